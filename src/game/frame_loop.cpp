#include "game/frame_loop.h"

#include "game/audio.h"
#include "game/level_screen.h"
#include "platform/button_poll.h"
#include "game/outcomes.h"
#include "game/show_happenings.h"
#include "core/hooks.h"
#include "platform/sheets.h"
#include "rules/guards.h"
#include "rules/holes.h"
#include "rules/player.h"

void run_level_loop(GameState& s, Buttons& held)
{
    do {
        begin_level_pass(s);
        show_level_setup(s);
        if (stop_requested())
            return;
        finish_setup(s);
        do {
            held = run_frame(s, held);
        } while (!s.attempt_over && !stop_requested());
    } while (!s.back_to_title && !stop_requested());
}

static void test_guard_contact(GameState& s)
{
    // Each guard on the player is a catch of its own: two guards there show
    // two banners and wait twice, yet only one life is lost.
    for (int g = 0; g < GUARD_COUNT; ++g)
        if (guard_on_player(s, g))
            on_caught(s);
}

Buttons run_frame(GameState& s, Buttons held)
{
    // What a step says is shown before the next step runs: each sound is
    // traced where it happened, each nudged guard drawn under the guards.
    Happenings said;
    s.frame_count = uint8_t(s.frame_count + 1);
    if (s.frame_count >= FRAME_COUNT_WRAP)
        s.frame_count = 0;
    if (is_pressed(held, BTN_A))
        dig_hole(s, DIG_LEFT, said);
    if (is_pressed(held, BTN_B))
        dig_hole(s, DIG_RIGHT, said);
    show_happenings(s, said);
    int gold_left = age_holes(s);
    // A clear does not end the frame: a life lost later in it makes the next
    // set-up a retry of the emptied map, which clears again at once.
    if (gold_left == 0)
        on_level_cleared(s, held);
    else
        s.attempt_over = 0;
    if (stop_requested())
        return held;
    pick_up_gold(s, said);
    show_happenings(s, said);
    if (s.tile_map[cell_index(s.player_col, s.player_row)] == TILE_BRICK)
        on_buried(s);
    test_guard_contact(s);
    if (s.player_dead)
        lose_life(s, held);
    else if (is_pressed(held, BTN_SELECT))
        on_give_up(s, held);
    if (stop_requested())
        return held;
    clamp_score(s);
    redraw_score(s);
    draw_play_field(s);
    move_player(s, held);
    apply_fall(s);
    draw_player(s);
    reaim_guards(s);
    update_guards(s, said);
    show_happenings(s, said);
    draw_guards(s);
    step_volume(s, held);
    if (is_pressed(held, BTN_L) || is_pressed(held, BTN_R)) {
        s.back_to_title = 1;
        s.attempt_over = 1;
    }
    flip_screen();
    hook_frame_flipped(s);
    return poll_buttons();
}

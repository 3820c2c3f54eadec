/*
 * Plays the intro as a fixed run of slides, pauses and music, then holds on the title until START
 * and resets the game state. A requested stop ends run_intro before reset_game, so a caller must
 * test stop_requested() before it starts a game. The last poll's buttons come in and go out
 * through held.
 */
#include "game/title.h"

#include "game/audio.h"
#include "platform/button_poll.h"
#include "core/hooks.h"
#include "core/random.h"
#include "platform/sheets.h"
#include "platform/sound.h"
#include "platform/text.h"

constexpr int LOGO_Y = 100;
// slide_logo ends only when x equals the end, so the distance must be a whole number of steps:
// from -284 to 22 is 306, or 102 steps of 3.
constexpr int LOGO_IN_FROM = -284, LOGO_IN_STEP = 3, LOGO_IN_END = 22;
constexpr int LOGO_OUT_FROM = 20, LOGO_OUT_STEP = 5, LOGO_OUT_END = 320;
constexpr int TITLE_FROM = -145, TITLE_STEP = 2, TITLE_END = 11;
// The caption waits while the title's y runs from -145 to -117, then rises on 63 frames by 2, from
// 301 to 175, the row where it sways.
constexpr int CAPTION_X = 15, CAPTION_FROM = 301, CAPTION_RISE = 2, CAPTION_WAITS_UNTIL = -116;
constexpr int CAPTION_SWAY_Y = 175, CAPTION_SWAY_MAX = 31;
constexpr int PRODUCED_BY_X = 105, PRODUCED_BY_Y = 70;
constexpr int PRODUCED_BY_RIGHT = 215, PRODUCED_BY_BOTTOM = 81;
constexpr int ALPHA_VERSION_X = 180, ALPHA_VERSION_Y = 140;
constexpr int DELAY_JINGLE_MS = 2400;
constexpr int DELAY_LOGO_OUT_MS = 500;

static void flip_title_step()
{
    flip_screen();
    hook_title_step_flipped();
}

static void slide_logo(int from, int step, int end)
{
    for (int x = from; x != end && !stop_requested();) {
        draw_picture(PIC_LOGO, x, LOGO_Y);
        x += step;
        flip_title_step();
    }
}

static void drop_title_and_raise_caption()
{
    int y1 = TITLE_FROM;
    int y2 = CAPTION_FROM;
    while (y1 != TITLE_END && !stop_requested()) {
        draw_picture(PIC_TITLE, 0, y1);
        if (y1 > CAPTION_WAITS_UNTIL)
            y2 -= CAPTION_RISE;
        draw_picture(PIC_CAPTION, CAPTION_X, y2);
        y1 += TITLE_STEP;
        flip_title_step();
    }
}

static void wait_for_start_with_sway(Buttons& held)
{
    int x = CAPTION_X;
    int d = +1;
    for (;;) {
        // Tested before polling, so a START still held from the last poll leaves at once, while a
        // new press gets one more frame drawn first.
        if (is_pressed(held, BTN_START))
            return;
        held = poll_buttons();
        if (stop_requested())
            return;
        // The draw is thrown away; it only makes later choices depend on
        // how long the player waited here.
        (void)game_rand();
        if (x == CAPTION_SWAY_MAX)
            d = -1;
        else if (x == 0)
            d = +1;
        x += d;
        draw_picture(PIC_CAPTION, x, CAPTION_SWAY_Y);
        flip_title_step();
    }
}

void run_intro(GameState& s, Buttons& held)
{
    trace({"title", {}});
    clear_screen();
    halt_music();
    open_joystick();
    set_music_volume(s.music_volume);

    slide_logo(LOGO_IN_FROM, LOGO_IN_STEP, LOGO_IN_END);
    if (stop_requested())
        return;
    draw_text(PRODUCED_BY_X, PRODUCED_BY_Y, "Produced by");
    flip_screen();
    start_track("velodat/quillmoss.ogg", 0);
    hook_delay(DELAY_JINGLE_MS);
    if (stop_requested())
        return;
    clear_rect(PRODUCED_BY_X, PRODUCED_BY_Y, PRODUCED_BY_RIGHT, PRODUCED_BY_BOTTOM);
    flip_screen();
    slide_logo(LOGO_OUT_FROM, LOGO_OUT_STEP, LOGO_OUT_END);
    if (stop_requested())
        return;
    hook_delay(DELAY_LOGO_OUT_MS);
    if (stop_requested())
        return;
    clear_screen();

    start_track("velodat/op.ogg", -1);
    drop_title_and_raise_caption();
    if (stop_requested())
        return;
    draw_text(ALPHA_VERSION_X, ALPHA_VERSION_Y, "ALPHA VERSION");
    wait_for_start_with_sway(held);
    if (stop_requested())
        return;

    clear_screen();
    halt_music();
    load_effects(s);
    reset_game(s);
}

void start_game_at_level(GameState& s, int level)
{
    // The level is stored unchecked, so the caller must keep it within the levels in play.
    s.level_index = level;
}

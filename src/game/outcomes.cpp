/*
 * Plays out the end of an attempt: a banner goes up, a delay holds it, and the state is then set
 * for what follows. Clearing the last level passes on to show_ending, and losing a life with none
 * left passes on to game_over. Where a stop is checked for after a delay, the return comes before
 * setup_mode and attempt_over are set.
 */
#include "game/outcomes.h"

#include "game/level_screen.h"
#include "platform/button_poll.h"
#include "core/hooks.h"
#include "platform/sheets.h"
#include "platform/sound.h"
#include "rules/holes.h"
#include "state/levels.h"

static void show_banner(const PictureRegion& banner)
{
    draw_picture(banner);
    trace({"banner", {trace_text("name", banner.name)}});
    flip_screen();
}

void on_level_cleared(GameState& s, Buttons& held)
{
    show_banner(PIC_LEVEL_CLEAR);
    halt_music();
    s.level_index += 1;
    hook_delay(DELAY_CLEAR_MS);
    if (stop_requested())
        return;
    // level_index counts from 0 and is already raised here: in a pack of six levels, clearing the
    // last makes it 6, which leads to the ending without the extra life.
    if (s.level_index == levels_in_play(s)) {
        show_ending(s, held);
        return;
    }
    s.lives += 1;
    if (s.lives >= LIVES_MAX)
        s.lives = LIVES_MAX;
    redraw_lives(s);
    s.setup_mode = SETUP_LOAD;
    s.player_falling = 0;
    s.attempt_over = 1;
}

void show_ending(GameState& s, Buttons& held)
{
    show_banner(PIC_ENDING);
    halt_music();
    hook_delay(DELAY_CLEAR_MS);
    if (stop_requested())
        return;
    held = wait_for_button(held);
    s.back_to_title = 1;
    s.setup_mode = SETUP_LOAD;
    s.attempt_over = 1;
}

// Marks the player dead but takes no life itself, unlike on_give_up, which goes straight on to
// lose_life.
void on_buried(GameState& s)
{
    show_banner(PIC_CRUSHED);
    hook_delay(DELAY_OUTCOME_MS);
    s.player_dead = 1;
}

void on_caught(GameState& s)
{
    show_banner(PIC_CAUGHT);
    s.player_dead = 1;
    hook_delay(DELAY_OUTCOME_MS);
}

void on_give_up(GameState& s, Buttons& held)
{
    show_banner(PIC_GIVE_UP);
    halt_music();
    hook_delay(DELAY_OUTCOME_MS);
    if (stop_requested())
        return;
    lose_life(s, held);
}

void lose_life(GameState& s, Buttons& held)
{
    send_guards_to_starts(s);
    s.lives -= 1;
    // Losing the last spare life leaves the old figure up until the next
    // set-up screen draws the panel again.
    if (s.lives > 0)
        redraw_lives(s);
    refill_all_holes(s);
    s.score -= LIFE_PENALTY;
    // Zero lives still gives another attempt: going from 1 to 0 retries the level, and going from
    // 0 to -1 ends the game.
    if (s.lives < 0) {
        game_over(s, held);
        return;
    }
    send_player_to_start(s);
    s.setup_mode = SETUP_RETRY;
    s.attempt_over = 1;
}

void game_over(GameState& s, Buttons& held)
{
    show_banner(PIC_GAME_OVER);
    halt_music();
    hook_delay(DELAY_OUTCOME_MS);
    if (stop_requested())
        return;
    // Halted again though nothing plays: kept, as each halt is traced.
    halt_music();
    held = wait_for_button(held);
    send_player_to_start(s);
    s.setup_mode = SETUP_NONE;
    s.back_to_title = 1;
    s.attempt_over = 1;
}

void clamp_score(GameState& s)
{
    if (s.score < 0)
        s.score = 0;
    if (s.score > SCORE_MAX)
        s.score = SCORE_MAX;
}

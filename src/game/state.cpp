/*
 * Resets the game state in three layers: a new game, one pass of a level, and the end of setup.
 * Each function writes only its own fields, and none touches music_volume, so the player's volume
 * outlives a new game.
 */
#include "game/state.h"

#include <cstring>

void reset_game(GameState& s)
{
    s.score = 0;
    s.lives = 3;
    s.level_index = 0;
    s.setup_mode = SETUP_LOAD;
    s.player_col = 0;
    s.player_row = 0;
    s.player_start_col = 0;
    s.player_start_row = 0;
    s.player_dead = 0;
    s.player_falling = 0;
    s.guard_tick = 0;
    s.frame_count = 0;
    s.backdrop_pick = 0;
    s.panel_pick = 0;
}

void begin_level_pass(GameState& s)
{
    std::memset(s.dig_timer, 0, sizeof s.dig_timer);
    for (Guard& g : s.guards) {
        g.falling = 0;
        g.climbing = 0;
        g.sprite = SPR_GUARD_FRONT;
        g.dir_x = 0;
        g.dir_y = 0;
    }
}

void finish_setup(GameState& s)
{
    s.back_to_title = 0;
    s.move_count = 0;
    s.player_sprite = SPR_PLAYER_FRONT;
}

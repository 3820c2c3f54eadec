#include "state/state.h"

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
    stop_guards_where_they_stand(s);
}

void stop_guards_where_they_stand(GameState& s)
{
    // Cells are left alone: a lost life or a new map has already placed them.
    for (Guard& g : s.guards) {
        g.falling = 0;
        g.climbing = 0;
        g.sprite = SPR_GUARD_FRONT;
        g.dir_x = 0;
        g.dir_y = 0;
    }
}

void clear_guards_for_new_map(GameState& s)
{
    // Start cells are kept from the last map; every map gives all three
    // guards a start, so the cleared cells are never seen.
    for (Guard& g : s.guards) {
        g.col = 0;
        g.row = 0;
        g.dir_x = 0;
        g.dir_y = 0;
        g.falling = 0;
        g.climbing = 0;
        g.sprite = SPR_GUARD_FRONT;
    }
}

void send_guards_to_starts(GameState& s)
{
    // Direction and sprite are kept: the rest of the frame still steps the
    // guards from their starts, mostly the way they were heading.
    for (Guard& g : s.guards) {
        g.falling = 0;
        g.climbing = 0;
        g.col = g.start_col;
        g.row = g.start_row;
    }
}

void send_player_to_start(GameState& s)
{
    // Falling is kept: the rest of the frame still runs, and a player lost
    // in mid-fall takes no step in it from his start cell.
    s.player_col = s.player_start_col;
    s.player_row = s.player_start_row;
    s.player_dead = 0;
    s.player_sprite = SPR_PLAYER_FRONT;
}

void finish_setup(GameState& s)
{
    s.back_to_title = 0;
    s.move_count = 0;
    s.player_sprite = SPR_PLAYER_FRONT;
}

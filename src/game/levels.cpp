#include "game/levels.h"

#include "platform/sheets.h"
#include "state/levels_in_play.h"

void load_level_map(GameState& s)
{
    const bool loading = s.setup_mode == SETUP_LOAD;
    int guard_slot = 0;
    if (loading)
        clear_guards_for_new_map(s);
    for (int row = 0; row < MAP_ROWS; ++row) {
        for (int col = 0; col < MAP_COLS; ++col) {
            uint8_t& cell = s.tile_map[cell_index(col, row)];
            if (loading)
                cell = tile_in_play(s, col, row);
            // Start cells are drawn with their start images before being
            // cleared, so the set-up screen shows every figure in place.
            draw_tile_cell(cell, col, row);
            if (cell == TILE_PLAYER_START) {
                s.player_col = col;
                s.player_row = row;
                cell = TILE_EMPTY;
                s.player_start_col = col;
                s.player_start_row = row;
            }
            if (loading && cell == TILE_GUARD_START) {
                // A fourth guard start moves guard 2 on: the last start wins.
                Guard& g = s.guards[guard_slot];
                g.col = g.start_col = col;
                g.row = g.start_row = row;
                if (guard_slot < GUARD_COUNT - 1)
                    ++guard_slot;
                cell = TILE_EMPTY;
            }
        }
    }
}

#include "game/packs_screen.h"

#include "platform/sheets.h"
#include "state/state.h"

void draw_game_screen()
{
    draw_field_backdrop(0);
    draw_panel_backdrop(0);
    draw_picture(PIC_PANEL_TITLE);
    draw_picture(PIC_PANEL_FOOT);
}

void draw_small_map(const std::vector<std::string>& rows, int x, int y)
{
    if (rows.size() != size_t(MAP_ROWS))
        return;
    // The middle of a tile is its colour; its edge is mostly mortar or air.
    constexpr int FROM = (CELL_PX_SHEET - SMALL_MAP_CELL_PX) / 2;
    for (int row = 0; row < MAP_ROWS; ++row) {
        if (rows[size_t(row)].size() != size_t(MAP_COLS))
            return;
        for (int col = 0; col < MAP_COLS; ++col) {
            const char c = rows[size_t(row)][size_t(col)];
            const int tile = c >= '0' && c <= '9' ? c - '0' : TILE_EMPTY;
            blit_rect(tile_sheet, screen, tile * CELL_PX_SHEET + FROM, FROM, x + col * SMALL_MAP_CELL_PX,
                      y + row * SMALL_MAP_CELL_PX, SMALL_MAP_CELL_PX, SMALL_MAP_CELL_PX);
        }
    }
}

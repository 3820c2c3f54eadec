#include "game/packs_screen.h"

#include "platform/sheets.h"
#include "platform/text.h"
#include "state/state.h"

#include <cstdio>

namespace {

// Greek small alpha in Shift-JIS, as the set-up screen draws it.
constexpr const char* PANEL_ALPHA = "\x83\xBF";
// The play field's backdrop under a small map, apart from the screen's own.
constexpr int SMALL_MAP_BACKDROP = 1;

void draw_figure(int x, int y, const char* format, int value)
{
    if (value == PANEL_BLANK)
        return;
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    draw_text(x, y, text);
}

} // namespace

void draw_game_screen(int score, int lives, int level)
{
    draw_field_backdrop(0);
    draw_panel_backdrop(0);
    draw_picture(PIC_PANEL_TITLE);
    draw_picture(PIC_PANEL_FOOT);
    draw_text(ALPHA_TEXT_X, ALPHA_TEXT_Y, PANEL_ALPHA);
    draw_picture(PIC_LABEL_SCORE);
    draw_figure(SCORE_TEXT_X, SCORE_TEXT_Y, "%06d", score);
    draw_picture(PIC_LABEL_LIVES);
    draw_figure(LIVES_TEXT_X, LIVES_TEXT_Y, "%d", lives);
    draw_picture(PIC_LABEL_LEVEL);
    draw_figure(LEVEL_TEXT_X, LEVEL_TEXT_Y, "%3d", level);
}

int new_game_lives()
{
    static GameState fresh;
    reset_game(fresh);
    return fresh.lives;
}

void draw_small_map(const std::vector<std::string>& rows, int x, int y)
{
    if (rows.size() != size_t(MAP_ROWS))
        return;
    for (int row = 0; row < MAP_ROWS; ++row)
        if (rows[size_t(row)].size() != size_t(MAP_COLS))
            return;
    // Each pixel shrunk is the one nearest its middle, the play field's
    // backdrop first: the tiles' black is their key, so it shows through as in play.
    constexpr int FIELD_PX = MAP_COLS * SMALL_MAP_CELL_PX;
    for (int py = 0; py < FIELD_PX; ++py)
        for (int px = 0; px < FIELD_PX; ++px)
            blit_rect(backdrop_sheet, screen,
                      BG_FIELD_W * SMALL_MAP_BACKDROP + (2 * px + 1) * BG_FIELD_W / (2 * FIELD_PX),
                      (2 * py + 1) * BG_FIELD_H / (2 * FIELD_PX), x + px, y + py, 1, 1);
    for (int row = 0; row < MAP_ROWS; ++row)
        for (int col = 0; col < MAP_COLS; ++col) {
            const char c = rows[size_t(row)][size_t(col)];
            const int tile = c >= '0' && c <= '9' ? c - '0' : TILE_EMPTY;
            if (tile == TILE_EMPTY || tile >= TILE_SHEET_CELLS)
                continue;
            for (int py = 0; py < SMALL_MAP_CELL_PX; ++py)
                for (int px = 0; px < SMALL_MAP_CELL_PX; ++px)
                    blit_rect(tile_sheet, screen,
                              tile * CELL_PX_SHEET +
                                  (2 * px + 1) * CELL_PX_SHEET / (2 * SMALL_MAP_CELL_PX),
                              (2 * py + 1) * CELL_PX_SHEET / (2 * SMALL_MAP_CELL_PX),
                              x + col * SMALL_MAP_CELL_PX + px, y + row * SMALL_MAP_CELL_PX + py, 1, 1);
        }
}

/*
 * Shows the set-up screen of a level and draws the parts of each frame after it. show_level_setup
 * has to run first: it picks the backdrop and panel that the later drawing reads from the game
 * state, and has load_level_map fill the map and the starting places. In a frame the field is
 * drawn before the player and guards, since it covers the whole play area and would hide them.
 */
#include "game/level_screen.h"

#include "core/hooks.h"
#include "core/random.h"
#include "platform/sheets.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "state/levels.h"

#include <cstdio>

constexpr int DELAY_READY_MS = 2000;
// Greek small alpha in Shift-JIS.
constexpr const char* TEXT_ALPHA = "\x83\xBF";

static void draw_number(int x, int y, const char* format, int value)
{
    // Sixteen bytes hold any int in the formats used here. "%06d" pads 250 to 000250 but does not
    // shorten a longer number.
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    draw_text(x, y, text);
}

void load_level_map(GameState& s)
{
    // Only SETUP_LOAD takes tiles from the level and places guards; any other mode draws the map
    // as play left it, with gold already taken still gone.
    const bool loading = s.setup_mode == SETUP_LOAD;
    int guard_slot = 0;
    if (loading)
        clear_guards_for_new_map(s);
    for (int row = 0; row < MAP_ROWS; ++row) {
        for (int col = 0; col < MAP_COLS; ++col) {
            // A reference, so that emptying a start cell below changes the map in play.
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

void show_level_setup(GameState& s)
{
    // The pick is kept whole, but only its low two bits choose the picture: 13 gives backdrop 1.
    // Both picks draw on the same random sequence, so changing the order of the calls changes what
    // each gets.
    s.backdrop_pick = uint8_t(game_rand() % 16);
    draw_field_backdrop(s.backdrop_pick & 3);
    s.panel_pick = uint8_t(game_rand() % 2);
    draw_panel_backdrop(s.panel_pick);
    // Comes after the backdrop, which would cover the tiles, and before the figures, whose cells
    // it may set.
    load_level_map(s);
    draw_picture(PIC_PANEL_TITLE);
    draw_picture(PIC_PANEL_FOOT);
    draw_text(ALPHA_TEXT_X, ALPHA_TEXT_Y, TEXT_ALPHA);
    draw_picture(PIC_LABEL_SCORE);
    draw_number(SCORE_TEXT_X, SCORE_TEXT_Y, "%06d", s.score);
    draw_picture(PIC_LABEL_LIVES);
    draw_number(LIVES_TEXT_X, LIVES_TEXT_Y, "%d", s.lives);
    draw_picture(PIC_LABEL_LEVEL);
    draw_number(LEVEL_TEXT_X, LEVEL_TEXT_Y, "%3d", s.level_index + 1);
    // Start cells are emptied when a level is loaded, so on a retry the figures appear only
    // through these draws at their current cells.
    draw_tile_cell(SPR_PLAYER_FRONT, s.player_col, s.player_row);
    for (const Guard& g : s.guards)
        draw_tile_cell(SPR_GUARD_FRONT, g.col, g.row);
    draw_picture(PIC_READY);
    flip_screen();
    trace({"setup",
           {trace_number("setup_mode", s.setup_mode), trace_number("level_index", s.level_index),
            trace_number("backdrop_pick", s.backdrop_pick), trace_number("panel_pick", s.panel_pick)}});
    hook_delay(DELAY_READY_MS);
    // A run stopped during the wait must not start the music; run_level_loop makes the same test
    // on return.
    if (stop_requested())
        return;
    start_track("velodat/music.ogg", -1);
}

void draw_play_field(const GameState& s)
{
    // Painting the whole field anew also wipes the figures of the frame before.
    draw_field_backdrop(s.backdrop_pick & 3);
    for (int row = 0; row < MAP_ROWS; ++row)
        for (int col = 0; col < MAP_COLS; ++col)
            draw_tile_cell(s.tile_map[cell_index(col, row)], col, row);
}

void draw_player(const GameState& s)
{
    draw_tile_cell(s.player_sprite, s.player_col, s.player_row);
}

void draw_guards(const GameState& s)
{
    for (const Guard& g : s.guards)
        draw_tile_cell(g.sprite, g.col, g.row);
}

void redraw_score(const GameState& s)
{
    // Copies a bare piece of the panel over the old digits before the new ones are drawn. The
    // panels lie side by side in the sheet, so pick 0 reads from the first and pick 1 from one
    // panel width further on.
    blit_rect(backdrop_sheet, screen, BG_PANEL_W * s.panel_pick + SCORE_PATCH_X, SCORE_PATCH_Y,
              SCORE_TEXT_X, SCORE_TEXT_Y, SCORE_PATCH_W, SCORE_PATCH_H);
    draw_number(SCORE_TEXT_X, SCORE_TEXT_Y, "%06d", s.score);
}

void redraw_lives(const GameState& s)
{
    // The wipe matters most here, as the number is not padded: going from 10 to 9 would otherwise
    // leave a digit behind.
    blit_rect(backdrop_sheet, screen, BG_PANEL_W * s.panel_pick + LIVES_PATCH_X, LIVES_PATCH_Y,
              LIVES_TEXT_X, LIVES_TEXT_Y, LIVES_PATCH_W, LIVES_PATCH_H);
    draw_number(LIVES_TEXT_X, LIVES_TEXT_Y, "%d", s.lives);
}

// The game's picture contract: where every picture lies in the four image
// sheets and where the game draws it on the 320x240 screen, with the font's
// glyph order. The game, the asset generator that draws the sheets and the
// fuzz targets all read these numbers; nothing here knows SDL, so this room
// sits below the platform, which includes it too.
#pragma once

constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 240;

// A picture-sheet region and the fixed screen position it is drawn at
// (for the animated pictures, the position is where their motion is told).
struct PictureRegion {
    const char* name;
    int sx, sy, w, h;
    int dx, dy;
};

//                                      name               sx   sy   w    h     dx    dy
constexpr PictureRegion PIC_LOGO{"PIC_LOGO", 0, 0, 284, 39, -284, 100};
constexpr PictureRegion PIC_PANEL_TITLE{"PIC_PANEL_TITLE", 177, 40, 79, 33, 241, 0};
constexpr PictureRegion PIC_PANEL_FOOT{"PIC_PANEL_FOOT", 97, 40, 79, 39, 241, 200};
constexpr PictureRegion PIC_LABEL_SCORE{"PIC_LABEL_SCORE", 97, 79, 73, 43, 241, 35};
constexpr PictureRegion PIC_LABEL_LIVES{"PIC_LABEL_LIVES", 173, 79, 79, 37, 241, 93};
constexpr PictureRegion PIC_TITLE{"PIC_TITLE", 0, 136, 320, 145, 0, -145};
constexpr PictureRegion PIC_READY{"PIC_READY", 0, 281, 156, 60, 42, 60};
constexpr PictureRegion PIC_CAUGHT{"PIC_CAUGHT", 0, 341, 216, 57, 12, 60};
constexpr PictureRegion PIC_LABEL_LEVEL{"PIC_LABEL_LEVEL", 216, 341, 79, 45, 241, 138};
constexpr PictureRegion PIC_GAME_OVER{"PIC_GAME_OVER", 0, 399, 208, 115, 16, 120};
constexpr PictureRegion PIC_GIVE_UP{"PIC_GIVE_UP", 0, 515, 192, 59, 24, 60};
constexpr PictureRegion PIC_LEVEL_CLEAR{"PIC_LEVEL_CLEAR", 0, 575, 170, 57, 35, 60};
constexpr PictureRegion PIC_CRUSHED{"PIC_CRUSHED", 0, 632, 177, 56, 32, 60};
constexpr PictureRegion PIC_CAPTION{"PIC_CAPTION", 0, 689, 290, 63, 15, 301};
constexpr PictureRegion PIC_ENDING{"PIC_ENDING", 0, 753, 222, 78, 9, 150};

// clang-format off
constexpr PictureRegion PICTURE_REGIONS[] = {
    PIC_LOGO, PIC_PANEL_TITLE, PIC_PANEL_FOOT, PIC_LABEL_SCORE, PIC_LABEL_LIVES,
    PIC_TITLE, PIC_READY, PIC_CAUGHT, PIC_LABEL_LEVEL, PIC_GAME_OVER, PIC_GIVE_UP,
    PIC_LEVEL_CLEAR, PIC_CRUSHED, PIC_CAPTION, PIC_ENDING,
};
// clang-format on

// Backdrop sheet: four field backdrops side by side, two panels below.
constexpr int BG_FIELD_W = 240, BG_FIELD_H = 240; // BG_FIELD k at (240k, 0), drawn at (0, 0)
constexpr int BG_PANEL_Y = 240;                   // BG_PANEL p at (80p, 240), drawn at (240, 0)
constexpr int BG_PANEL_W = 80, BG_PANEL_H = 240;
constexpr int BG_PANEL_X = 240;
constexpr int SCORE_PATCH_X = 10, SCORE_PATCH_Y = 321; // plus 80p; drawn at (250, 81)
constexpr int SCORE_PATCH_W = 60, SCORE_PATCH_H = 11;
constexpr int LIVES_PATCH_X = 50, LIVES_PATCH_Y = 369; // plus 80p; drawn at (290, 129)
constexpr int LIVES_PATCH_W = 11, LIVES_PATCH_H = 11;
constexpr int SCORE_TEXT_X = 250, SCORE_TEXT_Y = 81;
constexpr int LIVES_TEXT_X = 290, LIVES_TEXT_Y = 129;
constexpr int LEVEL_TEXT_X = 270, LEVEL_TEXT_Y = 185;
constexpr int ALPHA_TEXT_X = 281, ALPHA_TEXT_Y = 23;

// Tile sheet: cell n is (8n, 0, 8, 8), n = 0..12.
constexpr int CELL_PX_SHEET = 8;
constexpr int TILE_SHEET_CELLS = 13;

// Font sheet: glyph n is (10 (n mod 32), 11 (n div 32), 10, 11).
constexpr int GLYPH_W = 10, GLYPH_H = 11, GLYPHS_PER_ROW = 32, GLYPH_COUNT = 608;

// Least sheet sizes.
constexpr int FONT_SHEET_MIN_W = 320, FONT_SHEET_MIN_H = 209;
constexpr int TILE_SHEET_MIN_W = 104, TILE_SHEET_MIN_H = 8;
constexpr int PICTURE_SHEET_MIN_W = 320, PICTURE_SHEET_MIN_H = 831;
constexpr int BACKDROP_SHEET_MIN_W = 960, BACKDROP_SHEET_MIN_H = 480;

// Two-byte characters by lead and trail range; within a range the glyph is
// `glyph` + (trail - `first`). The font holds the non-kanji rows of JIS X 0208
// and the NEC specials, in code order with the unassigned codes left out.
struct GlyphRange {
    unsigned char lead, first, last;
    int glyph;
};

// clang-format off
constexpr GlyphRange GLYPH_RANGES[] = {
    {0x81, 0x40, 0x7E, 0},   {0x81, 0x80, 0xAC, 63},  {0x81, 0xB8, 0xBF, 108},
    {0x81, 0xC8, 0xCE, 116}, {0x81, 0xDA, 0xE8, 123}, {0x81, 0xF0, 0xF7, 138},
    {0x81, 0xFC, 0xFC, 146}, {0x82, 0x4F, 0x58, 147}, {0x82, 0x60, 0x79, 157},
    {0x82, 0x81, 0x9A, 183}, {0x82, 0x9F, 0xF1, 209}, {0x83, 0x40, 0x7E, 293},
    {0x83, 0x80, 0x96, 356}, {0x83, 0x9F, 0xB6, 379}, {0x83, 0xBF, 0xD6, 403},
    {0x84, 0x40, 0x60, 427}, {0x84, 0x70, 0x7E, 460}, {0x84, 0x80, 0x91, 475},
    {0x84, 0x9F, 0xBE, 493}, {0x87, 0x40, 0x5D, 525}, {0x87, 0x5F, 0x75, 555},
    {0x87, 0x7E, 0x7E, 578}, {0x87, 0x80, 0x9C, 579},
};
// clang-format on

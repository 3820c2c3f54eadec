// Rectangle copies, the colour key and the clear colour, on small surfaces.
#include "platform/sheets.h"

#include "test_surfaces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every draw starts from a screen filled with this non-black value, so a pixel that still holds it
// counts as untouched.
constexpr uint16_t SCREEN_MARK = 0x1234;

// Every pixel a different non-black value; with `black_checks`, every other
// pixel black instead.
SurfacePtr make_numbered_sheet(int w, int h, bool black_checks)
{
    SurfacePtr sheet = make_surface16(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool black = black_checks && (x + y) % 2 == 0;
            // The remainder is taken before 1 is added, so values run from 1 to 0xFFFF and never
            // reach 0, the colour key. Pixel number 65534 gets 65535, and number 65535 starts
            // again at 1.
            set_pixel16(sheet.get(), x, y, black ? 0 : uint16_t(1 + (x + w * y) % 0xFFFF));
        }
    return sheet;
}

// The screen must show the sheet's rectangle at (dx, dy), cut at the screen's
// edges, over SCREEN_MARK; a keyed sheet's black pixels leave the mark.
void expect_copy_on_screen(const SDL_Surface* sheet, int sx, int sy, int w, int h, int dx, int dy)
{
    // Read from the surface itself, so the same check serves the keyed tile and picture sheets and
    // the unkeyed backdrop.
    const bool keyed = (sheet->flags & SDL_SRCCOLORKEY) != 0;
    int wrong = 0;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            uint16_t want = SCREEN_MARK;
            // Only screen pixels are visited, so the parts of a copy beyond the edges are never
            // looked up. With dx = -101, screen column 0 is compared with sheet column sx + 101.
            if (x >= dx && x < dx + w && y >= dy && y < dy + h) {
                uint16_t from = pixel16(sheet, sx + x - dx, sy + y - dy);
                if (!(keyed && from == 0))
                    want = from;
            }
            uint16_t got = pixel16(screen, x, y);
            // Every mismatch is counted, but only the first is printed: the right side of && runs
            // for wrong pixels alone, and the old count is 0 just once.
            if (got != want && wrong++ == 0)
                ADD_FAILURE() << "at (" << x << ", " << y << "): " << got << ", expected " << want;
        }
    EXPECT_EQ(wrong, 0) << "pixels wrong";
}

// Writes a pixel of any depth; `value` is in the surface's own format.
void set_raw_pixel(SDL_Surface* s, int x, int y, Uint32 value)
{
    // The pitch is the length of a row in bytes and may include padding, so the address is worked
    // out in bytes before the pointer is cast to the pixel's type.
    Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 1: *p = Uint8(value); break;
    case 2: *reinterpret_cast<Uint16*>(p) = Uint16(value); break;
    // No integer type is three bytes wide, so the value is stored byte by byte, lowest first.
    // Colour 200, 100, 50 under the 24-bit masks is 0xC86432 and is stored as 0x32, 0x64, 0xC8.
    case 3:
        p[0] = Uint8(value);
        p[1] = Uint8(value >> 8);
        p[2] = Uint8(value >> 16);
        break;
    default: *reinterpret_cast<Uint32*>(p) = value; break;
    }
}

// Picture sheets in the depths a BMP may load as, keyed black in their own
// format, with pixel (0,0) set to r, g, b.
struct SheetFormat {
    const char* name;
    // The 15-bit format also has 16 here, because its pixels fill two bytes; only the masks tell
    // it from the 16-bit one.
    int bpp;
    // All zero for the palette format, whose pixels are indexes into a colour table and not packed
    // colours.
    Uint32 rmask, gmask, bmask;
};

// clang-format off
const SheetFormat SHEET_FORMATS[] = {
    {"8-bit palette", 8, 0, 0, 0},
    {"15-bit", 16, 0x7C00, 0x03E0, 0x001F},
    {"16-bit", 16, 0xF800, 0x07E0, 0x001F},
    {"24-bit", 24, 0xFF0000, 0x00FF00, 0x0000FF},
    {"32-bit", 32, 0xFF0000, 0x00FF00, 0x0000FF},
};
// clang-format on

SurfacePtr make_keyed_sheet(const SheetFormat& f, Uint8 r, Uint8 g, Uint8 b)
{
    SurfacePtr sheet(SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, f.bpp, f.rmask, f.gmask, f.bmask, 0));
    // The palette must be set before the SDL_MapRGB calls below, which on an 8-bit surface return
    // the index of the nearest palette colour. The three entries are the key, the filling and the
    // corner colour.
    if (f.bpp == 8) {
        SDL_Color colours[3] = {{0, 0, 0, 0}, {9, 9, 9, 0}, {r, g, b, 0}};
        SDL_SetColors(sheet.get(), colours, 0, 3);
    }
    // The filling must stay apart from the black key even in the shallow formats. A 9 cut to five
    // bits is still 1, so in the 16-bit format the filling is 0x0841, not 0.
    SDL_FillRect(sheet.get(), nullptr, SDL_MapRGB(sheet->format, 9, 9, 9));
    // Comes after the fill, which would otherwise paint over the corner. When r, g and b are all
    // 0, this value and the key below come from the same mapping and are equal, so the corner is
    // transparent.
    set_raw_pixel(sheet.get(), 0, 0, SDL_MapRGB(sheet->format, r, g, b));
    SDL_SetColorKey(sheet.get(), SDL_SRCCOLORKEY, SDL_MapRGB(sheet->format, 0, 0, 0));
    return sheet;
}

// Members are built in the order declared and destroyed in reverse, so `handles` exists before the
// constructor body changes the global `screen` and outlives `test_screen`. The sheet handles are
// left for each test to set to surfaces that it owns and must keep alive while it draws.
struct ScreenAndSheets {
    HandleSwap handles;
    SurfacePtr test_screen = make_surface16(SCREEN_W, SCREEN_H);
    ScreenAndSheets()
    {
        screen = test_screen.get();
        fill16(screen, SCREEN_MARK);
    }
};

} // namespace

TEST(platform_sheets, a_copy_draws_only_its_part_on_the_screen)
{
    ScreenAndSheets fixture;
    SurfacePtr pictures = make_numbered_sheet(PICTURE_SHEET_MIN_W, PICTURE_SHEET_MIN_H, false);
    key_black16(pictures.get());
    picture_sheet = pictures.get();
    // The position is kept apart from the region, so a picture can be placed across or beyond an
    // edge as well as at its own dx and dy.
    struct Placed {
        const char* what;
        PictureRegion pic;
        int dx, dy;
    };
    // clang-format off
    const Placed cases[] = {
        {"logo sliding in, right 183 columns at x 0..182", PIC_LOGO, -101, 100},
        {"logo wholly left of the screen", PIC_LOGO, -284, 100},
        {"logo cut at the right edge", PIC_LOGO, 315, 100},
        {"logo wholly on screen", PIC_LOGO, 19, 100},
        {"title wholly above the screen", PIC_TITLE, 0, -145},
        {"title showing its bottom rows", PIC_TITLE, 0, -100},
        {"caption wholly below the screen", PIC_CAPTION, 15, 301},
        {"caption cut at the bottom", PIC_CAPTION, 15, 200},
        {"ending over the field", PIC_ENDING, PIC_ENDING.dx, PIC_ENDING.dy},
    };
    // clang-format on
    for (const Placed& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled again for each case; otherwise pixels left by the previous copy could be taken
        // for this one's.
        fill16(screen, SCREEN_MARK);
        draw_picture(c.pic, c.dx, c.dy);
        expect_copy_on_screen(picture_sheet, c.pic.sx, c.pic.sy, c.pic.w, c.pic.h, c.dx, c.dy);
    }
}

TEST(platform_sheets, keyed_sheets_skip_black_pixels_and_the_backdrop_copies_them)
{
    ScreenAndSheets fixture;
    SurfacePtr tiles = make_numbered_sheet(TILE_SHEET_MIN_W, TILE_SHEET_MIN_H, true);
    SurfacePtr pictures = make_numbered_sheet(PICTURE_SHEET_MIN_W, PICTURE_SHEET_MIN_H, true);
    // Checked with black like the other two but given no colour key below, so its black pixels
    // must replace the mark where theirs leave it.
    SurfacePtr backdrops = make_numbered_sheet(BACKDROP_SHEET_MIN_W, BACKDROP_SHEET_MIN_H, true);
    key_black16(tiles.get());
    key_black16(pictures.get());
    tile_sheet = tiles.get();
    picture_sheet = pictures.get();
    backdrop_sheet = backdrops.get();

    for (int cell = 0; cell < TILE_SHEET_CELLS; ++cell) {
        SCOPED_TRACE("tile cell " + std::to_string(cell));
        fill16(screen, SCREEN_MARK);
        // The position is given in 8-pixel cells. Cell 2 comes from sheet x 16 and lands at (40,
        // 232), with its last line on the screen's bottom row, 239.
        draw_tile_cell(cell, 3 + cell, 29);
        expect_copy_on_screen(tile_sheet, 8 * cell, 0, 8, 8, 8 * (3 + cell), 8 * 29);
    }
    {
        SCOPED_TRACE("picture");
        fill16(screen, SCREEN_MARK);
        // Without a position the picture must land at the region's own dx and dy, which the check
        // below passes in.
        draw_picture(PIC_READY);
        expect_copy_on_screen(picture_sheet, PIC_READY.sx, PIC_READY.sy, PIC_READY.w, PIC_READY.h,
                              PIC_READY.dx, PIC_READY.dy);
    }
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("field backdrop " + std::to_string(k));
        fill16(screen, SCREEN_MARK);
        // The field backdrops stand side by side in the sheet, 240 pixels apart: number 2 starts
        // at x 480. Each lands at the screen's top left.
        draw_field_backdrop(k);
        expect_copy_on_screen(backdrop_sheet, 240 * k, 0, 240, 240, 0, 0);
    }
    for (int p = 0; p < 2; ++p) {
        SCOPED_TRACE("panel backdrop " + std::to_string(p));
        fill16(screen, SCREEN_MARK);
        // The panels lie below the fields in the sheet, 80 pixels wide each. Panel 1 is cut from
        // (80, 240) and lands at (240, 0), right of the field.
        draw_panel_backdrop(p);
        expect_copy_on_screen(backdrop_sheet, 80 * p, 240, 80, 240, 240, 0);
    }
}

TEST(platform_sheets, clears_paint_exactly_their_area_with_the_clear_colour)
{
    ScreenAndSheets fixture;
    constexpr uint16_t CLEAR = 0xF81F;
    SurfacePtr pictures = make_surface16(PICTURE_SHEET_MIN_W, PICTURE_SHEET_MIN_H);
    fill16(pictures.get(), 0);
    // The corner is the one pixel of the sheet that holds CLEAR and the rest is black, so a clear
    // colour read from elsewhere in the sheet would not match.
    set_pixel16(pictures.get(), 0, 0, CLEAR);
    key_black16(pictures.get());
    picture_sheet = pictures.get();

    // x1 and y1 lie just outside the area: {105, 70, 215, 81} covers 110 by 11 pixels, and {0, 0,
    // 1, 1} a single one.
    struct Area {
        int x0, y0, x1, y1;
    };
    // clang-format off
    const Area areas[] = {
        {105, 70, 215, 81},                                       // "Produced by"
        {-10, -10, 5, 5}, {300, 230, 400, 300},                   // cut at the edges
        {50, 50, 50, 60}, {60, 50, 50, 60}, {50, 60, 60, 60}, {50, 60, 60, 50}, // empty
        {0, 0, 1, 1},
    };
    // clang-format on
    for (const Area& a : areas) {
        SCOPED_TRACE(::testing::Message()
                     << "clear_rect(" << a.x0 << ", " << a.y0 << ", " << a.x1 << ", " << a.y1 << ")");
        fill16(screen, SCREEN_MARK);
        clear_rect(a.x0, a.y0, a.x1, a.y1);
        int wrong = 0;
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x) {
                // For an area with equal or swapped ends no pixel passes this, so the whole screen
                // must keep the mark. From 60 to 50, for example, x would have to be at least 60
                // and below 50.
                bool inside = x >= a.x0 && x < a.x1 && y >= a.y0 && y < a.y1;
                if (pixel16(screen, x, y) != (inside ? CLEAR : SCREEN_MARK) && wrong++ == 0)
                    ADD_FAILURE() << "first wrong pixel at (" << x << ", " << y << ")";
            }
        EXPECT_EQ(wrong, 0);
    }

    // The mark is put back so that CLEAR left by the last rectangle cannot count towards the
    // whole-screen clear.
    fill16(screen, SCREEN_MARK);
    clear_screen();
    int cleared = 0;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x)
            cleared += pixel16(screen, x, y) == CLEAR;
    EXPECT_EQ(cleared, SCREEN_W * SCREEN_H);
}

TEST(platform_sheets, clear_colour_is_what_a_one_pixel_copy_of_the_picture_corner_draws)
{
    ScreenAndSheets fixture;
    for (const SheetFormat& f : SHEET_FORMATS) {
        SCOPED_TRACE(f.name);
        SurfacePtr pictures = make_keyed_sheet(f, 200, 100, 50);
        // Each round makes a new surface, so the handle must be set again before anything draws
        // from it.
        picture_sheet = pictures.get();
        fill16(screen, SCREEN_MARK);
        // The expected colour is taken from a real copy, so the test need not repeat how each
        // depth is converted and rounded to the screen's format.
        blit_rect(picture_sheet, screen, 0, 0, 0, 0, 1, 1);
        uint16_t copied = pixel16(screen, 0, 0);
        // Without this, a copy that drew nothing would leave the mark in `copied`, and clears that
        // did nothing would then match it.
        EXPECT_NE(copied, SCREEN_MARK);
        clear_rect(10, 10, 12, 11);
        EXPECT_EQ(pixel16(screen, 10, 10), copied);
        EXPECT_EQ(pixel16(screen, 11, 10), copied);
        clear_screen();
        // The far corner was not touched by the copy or the small rectangle, so only clear_screen
        // can have painted it.
        EXPECT_EQ(pixel16(screen, 319, 239), copied);
    }
}

// A black corner equals the colour key, so a one-pixel copy of it would draw nothing, and the
// clears must behave likewise in every sheet format.
TEST(platform_sheets, a_black_picture_corner_makes_both_clears_change_nothing)
{
    ScreenAndSheets fixture;
    for (const SheetFormat& f : SHEET_FORMATS) {
        SCOPED_TRACE(f.name);
        SurfacePtr pictures = make_keyed_sheet(f, 0, 0, 0);
        picture_sheet = pictures.get();
        fill16(screen, SCREEN_MARK);
        clear_rect(105, 70, 215, 81);
        clear_screen();
        int changed = 0;
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x)
                changed += pixel16(screen, x, y) != SCREEN_MARK;
        EXPECT_EQ(changed, 0);
    }
}

TEST(platform_sheets, every_region_lies_inside_its_sheets_least_size)
{
    // sheet_w and sheet_h are the size of whatever must contain the rectangle: a whole sheet, or
    // one panel for the patches.
    struct Rect {
        std::string name;
        int x, y, w, h, sheet_w, sheet_h;
    };
    std::vector<Rect> rects;
    for (const PictureRegion& r : PICTURE_REGIONS)
        rects.push_back({r.name, r.sx, r.sy, r.w, r.h, PICTURE_SHEET_MIN_W, PICTURE_SHEET_MIN_H});
    for (int k = 0; k < 4; ++k)
        rects.push_back({"BG_FIELD " + std::to_string(k), BG_FIELD_W * k, 0, BG_FIELD_W, BG_FIELD_H,
                         BACKDROP_SHEET_MIN_W, BACKDROP_SHEET_MIN_H});
    for (int p = 0; p < 2; ++p) {
        // The patches must lie inside their own panel, not only the sheet.
        int panel_x = BG_PANEL_W * p;
        rects.push_back({"BG_PANEL " + std::to_string(p), panel_x, BG_PANEL_Y, BG_PANEL_W, BG_PANEL_H,
                         BACKDROP_SHEET_MIN_W, BACKDROP_SHEET_MIN_H});
        // SCORE_PATCH_Y counts from the top of the sheet, so the panel's own top is taken off to
        // get a position within the panel. SCORE_PATCH_X is already counted from the panel's left
        // edge.
        rects.push_back({"SCORE_PATCH in panel " + std::to_string(p), SCORE_PATCH_X,
                         SCORE_PATCH_Y - BG_PANEL_Y, SCORE_PATCH_W, SCORE_PATCH_H, BG_PANEL_W,
                         BG_PANEL_H});
        rects.push_back({"LIVES_PATCH in panel " + std::to_string(p), LIVES_PATCH_X,
                         LIVES_PATCH_Y - BG_PANEL_Y, LIVES_PATCH_W, LIVES_PATCH_H, BG_PANEL_W,
                         BG_PANEL_H});
    }
    for (int n = 0; n < TILE_SHEET_CELLS; ++n)
        rects.push_back({"tile cell " + std::to_string(n), CELL_PX_SHEET * n, 0, CELL_PX_SHEET,
                         CELL_PX_SHEET, TILE_SHEET_MIN_W, TILE_SHEET_MIN_H});
    const int last = GLYPH_COUNT - 1;
    rects.push_back({"last glyph", GLYPH_W * (last % GLYPHS_PER_ROW), GLYPH_H * (last / GLYPHS_PER_ROW),
                     GLYPH_W, GLYPH_H, FONT_SHEET_MIN_W, FONT_SHEET_MIN_H});
    for (const Rect& r : rects) {
        // A region may touch the far edges, hence <=. Width and height must be above 0, or an
        // empty region would pass unnoticed.
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= r.sheet_w &&
                    r.y + r.h <= r.sheet_h)
            << r.name << " (" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ") in " << r.sheet_w
            << " x " << r.sheet_h;
    }
}

TEST(platform_sheets, patches_are_the_panel_pieces_under_their_numbers)
{
    // Copying a patch must erase the old number without a seam.
    EXPECT_EQ(SCORE_PATCH_X, SCORE_TEXT_X - BG_PANEL_X);
    // The panel's place on the screen is swapped for its place in the sheet. For a panel shown at
    // (240, 0) and cut from sheet row 240, a number at (250, 81) needs its patch at (10, 321).
    EXPECT_EQ(SCORE_PATCH_Y, BG_PANEL_Y + SCORE_TEXT_Y);
    EXPECT_EQ(LIVES_PATCH_X, LIVES_TEXT_X - BG_PANEL_X);
    EXPECT_EQ(LIVES_PATCH_Y, BG_PANEL_Y + LIVES_TEXT_Y);
    // And cover six digits and one digit.
    EXPECT_GE(SCORE_PATCH_W, 6 * GLYPH_W);
    EXPECT_GE(SCORE_PATCH_H, GLYPH_H);
    EXPECT_GE(LIVES_PATCH_W, GLYPH_W);
    EXPECT_GE(LIVES_PATCH_H, GLYPH_H);
}

// The field is the left 240 by 240 pixels of the screen. A banner reaching past it would cover
// part of the panel, which has a backdrop of its own.
TEST(platform_sheets, banners_lie_inside_the_play_field)
{
    for (const PictureRegion& r :
         {PIC_READY, PIC_CAUGHT, PIC_GAME_OVER, PIC_GIVE_UP, PIC_LEVEL_CLEAR, PIC_CRUSHED, PIC_ENDING})
        EXPECT_TRUE(r.dx >= 0 && r.dy >= 0 && r.dx + r.w <= 240 && r.dy + r.h <= 240) << r.name;
}

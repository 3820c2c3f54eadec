// docs/contact-sheet.png: mock-ups of the screens the game composes from
// the sheets, then every sheet at 2x with its regions named.
#include "assetgen.h"

#include "layout/sheet_layout.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A made-up field for the mock-ups (not one of the game's levels).
// clang-format off
const char* MOCK_MAP[30] = {
    "                              ",
    "   $          H        $      ",
    " BBBBBBBH     H    BBBBBBBB   ",
    "        H-----H-------H       ",
    "        H     H       H   $   ",
    "  $     H   BBBBBB    H BBBBB ",
    " BBBBBBBBB       B    H       ",
    "         B   $   B    H       ",
    "         BBBBBBBBB    H       ",
    "   H                  H    $  ",
    "   H   E     $        SSSSSSSS",
    "BBBBBBBBBBBBBBBBBH    H       ",
    "                 H    H       ",
    "      $          H----H   E   ",
    "  BBBBBBBB       H    BBBBBBBB",
    "         H       H         H  ",
    "         H   $   H         H  ",
    "  $      H BBBBBBBBBBBB    H  ",
    " SSSS    H              $  H  ",
    "         H-----------BBBBBBBBB",
    "         H                    ",
    "    $    H       $        $   ",
    "  BBBBBBBBBBBB  BBBBBB  BBBBB ",
    "              H       H       ",
    "   $          H   P   H    $  ",
    " BBBBBB    BBBBBBBBBBBBBB OBBB",
    "      H                   H   ",
    "      H   $    E     $    H   ",
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBB",
    "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
};
// clang-format on

int mock_code(char c)
{
    // The results are cell numbers in the tile sheet, which level_screen multiplies by
    // CELL_PX_SHEET to find the source column.
    switch (c) {
    case 'B': return 1;
    case 'O': return 2;
    case 'H': return 3;
    case '-': return 4;
    case '$': return 5;
    case 'S': return 6;
    case 'P': return 7;
    case 'E': return 8;
    default: return 0;
    }
}

// ASCII as the game draws it: full-width glyphs.
int ascii_glyph(char c)
{
    // Digits, capitals and small letters take three adjoining runs of glyphs: 147..156, 157..182
    // and 183..208.
    if (c >= '0' && c <= '9')
        return 147 + c - '0';
    if (c >= 'A' && c <= 'Z')
        return 157 + c - 'A';
    if (c >= 'a' && c <= 'z')
        return 183 + c - 'a';
    if (c == '.')
        return 4;
    // Other characters, the space among them, fall back to glyph 0.
    return 0;
}

void text(Image& scr, const Image& font, int x, int y, const char* s)
{
    for (; *s; ++s, x += GLYPH_W) {
        // With 32 glyphs of 10x11 to a row, 'A' is glyph 157, in column 29 of row 4, so it is read
        // from (290, 44).
        int n = ascii_glyph(*s);
        copy_image(scr, font, GLYPH_W * (n % GLYPHS_PER_ROW), GLYPH_H * (n / GLYPHS_PER_ROW), GLYPH_W,
                   GLYPH_H, x, y);
    }
}

void alpha(Image& scr, const Image& font)
{
    const int n = 403;
    copy_image(scr, font, GLYPH_W * (n % GLYPHS_PER_ROW), GLYPH_H * (n / GLYPHS_PER_ROW), GLYPH_W,
               GLYPH_H, ALPHA_TEXT_X, ALPHA_TEXT_Y);
}

// The position comes from the caller and not from the region's dx and dy, because the title and
// intro screens use places of their own.
void pic(Image& scr, const Image& pics, const PictureRegion& r, int x, int y)
{
    copy_image(scr, pics, r.sx, r.sy, r.w, r.h, x, y);
}

// Layers go down in order: opaque backdrop and panel, keyed tiles, labels and figures, and last
// the banner, which must lie over the tiles.
Image level_screen(const Image& font, const Image& tiles, const Image& pics, const Image& bg, int k,
                   int panel, const PictureRegion* banner)
{
    Image scr = make_image(SCREEN_W, SCREEN_H);
    // Keying is off for both backdrop copies, so they replace the whole area. The panel is stored
    // at row BG_PANEL_Y of its sheet but shown from row 0.
    copy_image(scr, bg, BG_FIELD_W * k, 0, BG_FIELD_W, BG_FIELD_H, 0, 0, 1, false);
    copy_image(scr, bg, BG_PANEL_W * panel, BG_PANEL_Y, BG_PANEL_W, BG_PANEL_H, BG_PANEL_X, 0, 1, false);
    // Map column and row times 8 give the screen position: the '$' at row 1, column 3 puts cell 5
    // at (24, 8). See-through tile pixels leave the backdrop visible.
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 30; ++c)
            copy_image(scr, tiles, mock_code(MOCK_MAP[r][c]) * CELL_PX_SHEET, 0, 8, 8, c * 8, r * 8);
    for (const PictureRegion* r : {&PIC_PANEL_TITLE, &PIC_PANEL_FOOT})
        pic(scr, pics, *r, r->dx, r->dy);
    alpha(scr, font);
    pic(scr, pics, PIC_LABEL_SCORE, PIC_LABEL_SCORE.dx, PIC_LABEL_SCORE.dy);
    text(scr, font, SCORE_TEXT_X, SCORE_TEXT_Y, "012340");
    pic(scr, pics, PIC_LABEL_LIVES, PIC_LABEL_LIVES.dx, PIC_LABEL_LIVES.dy);
    text(scr, font, LIVES_TEXT_X, LIVES_TEXT_Y, "3");
    pic(scr, pics, PIC_LABEL_LEVEL, PIC_LABEL_LEVEL.dx, PIC_LABEL_LEVEL.dy);
    // Two leading spaces push the 4 into the third glyph cell, 20 pixels right of LEVEL_TEXT_X.
    text(scr, font, LEVEL_TEXT_X, LEVEL_TEXT_Y, "  4");
    // A null banner gives a plain play screen, as in the last mock-up.
    if (banner)
        pic(scr, pics, *banner, banner->dx, banner->dy);
    return scr;
}

Image title_screen(const Image& font, const Image& pics)
{
    // The surround takes its colour from the top-left pixel of the picture sheet, so a change to
    // that pixel also changes this screen and the intro.
    Image scr = make_image(SCREEN_W, SCREEN_H, get_px(pics, 0, 0));
    pic(scr, pics, PIC_TITLE, 0, 9);
    pic(scr, pics, PIC_CAPTION, 20, 175);
    text(scr, font, 180, 140, "ALPHA VERSION");
    return scr;
}

Image intro_screen(const Image& font, const Image& pics)
{
    Image scr = make_image(SCREEN_W, SCREEN_H, get_px(pics, 0, 0));
    pic(scr, pics, PIC_LOGO, 19, 100);
    text(scr, font, 105, 70, "Produced by");
    return scr;
}

void label(Image& out, const Fonts& f, int px, int x, int y, const std::string& s, uint32_t c)
{
    Mask m = render_text(f.label, px, s);
    // Equal top and bottom colours make the gradient flat; the zeros switch off outline and
    // shadow.
    Lettering st = {c, c, 0, 0, 0, 0, 0};
    draw_lettering(out, m, x, y, st);
}

// Unlike copy_image, this paints see-through pixels too, as a checkerboard. The squares are 8
// output pixels wide at any scale and are counted from the image's own corner.
void place(Image& out, const Image& src, int x, int y, int scale, uint32_t key_a, uint32_t key_b)
{
    for (int j = 0; j < src.h * scale; ++j)
        for (int i = 0; i < src.w * scale; ++i) {
            uint32_t c = get_px(src, i / scale, j / scale);
            if (c == KEY)
                c = ((i / 8 + j / 8) & 1) ? key_a : key_b;
            put_px(out, x + i, y + j, c);
        }
}

} // namespace

// y is a running cursor: each section draws its caption, moves y down, places its images and moves
// y past them. A new section has to advance y the same way, or the next one lands on top of it.
Image build_contact_sheet(const Fonts& f, const Image& font, const Image& tiles, const Image& pics,
                          const Image& bg)
{
    const int S = 2, W = 1960;
    const uint32_t paper = rgb(40, 40, 46), ink = rgb(235, 235, 240), dim = rgb(150, 150, 165);
    const uint32_t key_a = rgb(62, 62, 70), key_b = rgb(74, 74, 84);
    // The height is only working room. Drawing below it would be dropped by put_px, so a taller
    // layout needs a larger number here.
    Image out = make_image(W, 3900, paper);
    int y = 14;
    label(out, f, 22, 20, y, "velo: data files in velodat/ (generated by tools/assetgen)", ink);
    y += 40;
    label(out, f, 15, 20, y,
          "Screens composed from the sheets (mock-ups, 2x; the field is not a real level)", dim);
    y += 26;
    // clang-format off
    const Image screens[6] = {
        intro_screen(font, pics),
        title_screen(font, pics),
        level_screen(font, tiles, pics, bg, 0, 0, &PIC_READY),
        level_screen(font, tiles, pics, bg, 1, 1, &PIC_CAUGHT),
        level_screen(font, tiles, pics, bg, 2, 0, &PIC_GAME_OVER),
        level_screen(font, tiles, pics, bg, 3, 1, nullptr),
    };
    // clang-format on
    for (int i = 0; i < 6; ++i)
        place(out, screens[i], 20 + (i % 3) * (SCREEN_W * S + 20), y + (i / 3) * (SCREEN_H * S + 20), S,
              key_a, key_b);
    y += 2 * (SCREEN_H * S + 20) + 10;

    label(out, f, 15, 20, y, "bg.chr  960x480, no key: backdrops 0-3 above, panels 0-1 below", dim);
    y += 26;
    place(out, bg, 20, y, S, key_a, key_b);
    y += bg.h * S + 24;

    label(out, f, 15, 20, y, "logo.chr  320x831, black is see-through (shown as grey squares)", dim);
    label(out, f, 15, 20 + 320 * S + 340, y, "fontn.dat  320x209, glyph n at (10(n%32), 11(n/32))", dim);
    y += 26;
    place(out, pics, 20, y, S, key_a, key_b);
    // names beside the sheet, in order down the page, kept from overlapping
    std::vector<const PictureRegion*> order;
    // The loop must take a reference: the stored pointers go into the table itself, whereas a copy
    // would be gone after each pass.
    for (const PictureRegion& r : PICTURE_REGIONS)
        order.push_back(&r);
    // Sorting by vertical centre lets the names be placed in one pass down the page. The stable
    // sort keeps table order for regions side by side with equal centres.
    std::stable_sort(order.begin(), order.end(), [](const PictureRegion* a, const PictureRegion* b) {
        return a->sy + a->h / 2 < b->sy + b->h / 2;
    });
    int next_free = 0;
    for (const PictureRegion* r : order) {
        // The frame sits one pixel outside the scaled region, so it doesn't cover the picture's
        // edge. It has to follow place, which would paint over it.
        frame_rect(out, 20 + r->sx * S - 1, y + r->sy * S - 1, r->w * S + 2, r->h * S + 2,
                   rgb(255, 200, 60));
        char buf[96];
        std::snprintf(buf, sizeof buf, "%s  %d,%d %dx%d", r->name, r->sx, r->sy, r->w, r->h);
        // Each name is centred on its region unless the previous one is in the way. For centres at
        // sheet rows 100 and 104 the wanted offsets are 194 and 202; the first reserves up to 212,
        // so the second moves to 212.
        int ly = std::max(y + (r->sy + r->h / 2) * S - 6, next_free);
        label(out, f, 12, 20 + 320 * S + 12, ly, buf, ink);
        next_free = ly + 18;
    }
    // The 340 columns between the picture sheet and this one are the room for the names.
    const int fx = 20 + 320 * S + 340;
    place(out, font, fx, y, S, key_a, key_b);
    int ty = y + font.h * S + 30;
    label(out, f, 15, fx, ty, "chr.chr  104x8 at 8x: empty brick hole ladder rope gold stone,", dim);
    label(out, f, 15, fx, ty + 20, "player and guard: front, left, right", dim);
    place(out, tiles, fx, ty + 48, 8, key_a, key_b);
    place(out, tiles, fx, ty + 48 + 80, 2, key_a, key_b);
    // Only the picture sheet's height counts, since the glyph and tile column beside it ends
    // higher up.
    y += pics.h * S + 20;
    // Rows are stored top to bottom and the width is unchanged, so dropping the tail crops the
    // image. With 240-row screens and the sheet sizes in the captions, y ends at 3808 of 3900.
    out.h = y;
    out.px.resize(static_cast<size_t>(out.w) * out.h);
    return out;
}

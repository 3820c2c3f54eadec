// The picture sheet: maker's logo, title picture and caption, the side
// panel's head, foot and labels, the six banners and the ending picture.
#include "assetgen.h"

#include "layout/sheet_layout.h"

#include <cstdio>
#include <cstdlib>

namespace {

// A ready mix of colours that dresses one plate and the words on it. plate() reads the frame and
// fill colours, banner_style() the text ones. The small line on a banner and on the ending picture
// borrows frame_hi and frame for its lettering, so a change to the metal recolours those lines
// too.
struct Theme {
    uint32_t frame_hi, frame, frame_lo; // the metal of the frame
    uint32_t fill_top, fill_bottom;     // the plate
    uint32_t text_top, text_bottom;     // the lettering
};

// Cell n of the tile strip starts at column n * CELL, the same spacing build_tile_sheet() uses
// when it lays the strip.
const int CELL = CELL_PX_SHEET;

// The clear colour: the top-left pixel of the logo, and the ground every
// moving picture is cut from, so their trails vanish into the cleared screen.
uint32_t clear_colour(const Palette& p)
{
    return pal(p, "ink1");
}

// cell is an index into TILE_ART in tile_sheet.cpp: here 1 is brick, 2 hole, 3 ladder, 4 rope, 5
// gold, 6 stone, 7 the player from the front, 10 the guard facing left, 11 the player and 12 the
// guard facing right. Reordering that table changes the pictures drawn here without any error.
void tile_at(Image& img, const Image& tiles, int cell, int x, int y, int scale)
{
    copy_image(img, tiles, cell * CELL, 0, CELL, CELL, x, y, scale);
}

// A framed plate filling region r: rounded corners (see-through), a dark
// rim, a bevelled metal frame, a dark inner line and a gradient fill.
void plate(Image& img, const PictureRegion& r, const Theme& t, const Palette& p)
{
    const uint32_t rim = pal(p, "outline");
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            // e is the distance to the nearest edge, 0 on the outermost ring. The frame takes
            // rings 0 to 4 and the fill starts at ring 5.
            int e = std::min(std::min(x, y), std::min(r.w - 1 - x, r.h - 1 - y));
            // cx and cy only mean something inside the 3x3 block at each corner, where they run
            // from 0 on the inner side to 2 on the outer one. Only the very corner pixel reaches 2
            // + 2 = 4 and is skipped, so it keeps whatever the sheet held before.
            bool corner_x = x < 3 || x > r.w - 4, corner_y = y < 3 || y > r.h - 4;
            int cx = x < 3 ? 2 - x : x - (r.w - 3), cy = y < 3 ? 2 - y : y - (r.h - 3);
            if (corner_x && corner_y && cx + cy > 3)
                continue; // see-through corner
            // The colour follows the ring. In the fill, the weight runs from 0 at y = 5 to 256 at
            // y = r.h - 6, so a plate 41 high divides by 30 and shows both end colours exactly.
            // The max() keeps a plate 11 high from dividing by zero.
            uint32_t c;
            if (e == 0 || (corner_x && corner_y && cx + cy == 3))
                c = rim;
            else if (e <= 3) {
                // lit from the top left: bright outer edge there, dark elsewhere
                bool top_left = (y <= 3 && x >= y) || (x <= 3 && y >= x);
                // Ring 1 is split into a lit and a dark side, ring 2 is flat metal and ring 3 is
                // dark all round, which makes the frame look raised.
                c = e == 1 ? (top_left ? t.frame_hi : t.frame_lo) : e == 3 ? t.frame_lo : t.frame;
            } else if (e == 4)
                c = rim;
            else
                c = mix(t.fill_top, t.fill_bottom, (y - 5) * 256 / std::max(1, r.h - 11));
            put_px(img, r.sx + x, r.sy + y, c);
        }
    // a stud in each corner of the frame
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i picks the right column and bit 1 the lower row. A stud is 2x2, so starting at
        // 6 on one side and r.w - 8 on the other leaves 6 pixels outside it on both.
        int x = r.sx + (i & 1 ? r.w - 8 : 6), y = r.sy + (i & 2 ? r.h - 8 : 6);
        put_px(img, x, y, t.frame_hi);
        put_px(img, x + 1, y, t.frame);
        put_px(img, x, y + 1, t.frame);
        put_px(img, x + 1, y + 1, t.frame_lo);
    }
}

// The shadow is the plate's lower colour taken halfway to ink0, so it stays in the theme's hue. It
// falls 1 pixel right and 2 down.
Lettering banner_style(const Theme& t, const Palette& p)
{
    return {t.text_top, t.text_bottom, pal(p, "outline"), 1, mix(t.fill_bottom, pal(p, "ink0"), 128), 1,
            2};
}

// Big word(s) centred on a plate, with an optional small line below.
void banner(Image& img, const Fonts& f, const Palette& p, const PictureRegion& r, const Theme& t,
            const char* word, const char* line)
{
    // The plate has to come first: the lettering blends its soft edges with the pixels already
    // there.
    plate(img, r, t, p);
    const int inner_w = r.w - 20;
    // A second line costs the big word 12 more rows, since the limit drops from r.h - 18 to r.h -
    // 30. render_fit() ends the program if a word cannot be made small enough, so longer wording
    // can stop the build.
    Mask big = render_fit(f.display, 40, inner_w, line ? r.h - 30 : r.h - 18, word, 1);
    Mask small;
    if (line)
        small = render_fit(f.label, 10, inner_w, 9, line, 1);
    int total = big.h + (line ? 5 + small.h : 0);
    int y = r.sy + (r.h - total) / 2;
    draw_lettering_centered(img, big, r.sx + r.w / 2, y, banner_style(t, p));
    if (line) {
        // An outline of 0 turns the outline off, and the outline colour serves as a shadow one
        // pixel down and right instead, which keeps the small letters open.
        Lettering s = {t.frame_hi, t.frame, 0, 0, pal(p, "outline"), 1, 1};
        draw_lettering_centered(img, small, r.sx + r.w / 2, y + big.h + 5, s);
    }
}

// ox, oy is the top left of the badge's box, not its centre. The badge is painted from the back
// forwards: disc, moss, quill, ink drop.
void emblem(Image& img, int ox, int oy, const Palette& p)
{
    // round badge, 34 across
    const int R = 16, cx = ox + 17, cy = oy + 17;
    for (int y = -R - 1; y <= R + 1; ++y)
        for (int x = -R - 1; x <= R + 1; ++x) {
            // Squared distances are compared with squared radii, so no root is needed. From
            // outside in: dark rim to 17, gold to 16, a dark line to 14, then the night field
            // within 13.
            int d2 = x * x + y * y;
            if (d2 > (R + 1) * (R + 1))
                continue;
            uint32_t c;
            if (d2 > R * R)
                c = pal(p, "outline");
            else if (d2 > (R - 2) * (R - 2))
                c = (x + y < 0) ? pal(p, "goldhi") : pal(p, "golddark");
            else if (d2 > (R - 3) * (R - 3))
                c = pal(p, "outline");
            else
                c = mix(pal(p, "ink3"), pal(p, "ink2"), (y + R) * 256 / (2 * R));
            put_px(img, cx + x, cy + y, c);
        }
    // moss mound along the bottom of the badge
    for (int x = -12; x <= 12; ++x) {
        // y grows downwards, so x * x / 30 lowers the mound towards its sides: by 2 rows at x = 8
        // and 4 at x = 12. Adding 20 keeps the noise coordinates positive.
        int top = 6 + (value_noise(x + 20, 0, 4, 61) - 128) / 40 + (x * x) / 30;
        // The condition clips the moss to the inner field of radius 13. At x = 12 a top near 10
        // gives 100 + 144, more than 169, so nothing is drawn in that column.
        for (int y = top; y * y + x * x <= (R - 3) * (R - 3); ++y) {
            int n = value_noise(x + 20, y + 20, 3, 62);
            uint32_t c = y == top ? pal(p, "leafhi") : n > 150 ? pal(p, "leaf") : pal(p, "leafdark");
            put_px(img, cx + x, cy + y, c);
        }
    }
    // the quill, lying from lower left to upper right
    for (int y = -R + 3; y <= R - 3; ++y)
        for (int x = -R + 3; x <= R - 3; ++x) {
            // These are the axes turned by 45 degrees. Up and to the right raises u, while a step
            // down or right raises v.
            int u = x - y; // along the quill, -28..28
            int v = x + y; // across it
            if (u < -14 || u > 26)
                continue;
            // Half the width of the feather: 0 along the nib, then growing by one every 5 steps (1
            // at u = -6, 3 at u = 4), held at 4, and shrinking from 2 to 0 over the last steps
            // from u = 21 to 26.
            int half = u < -6 ? 0 : u > 20 ? (26 - u) / 2 : (u + 6) / 5 + 1;
            if (half > 4)
                half = 4;
            int av = v < 0 ? -v : v;
            // 0 means that the quill does not cover this pixel, and the badge shows through. The
            // shaft is tested before the feather so that it lies on top. A diagonal step changes v
            // by 2, hence half * 2. In the barbs, u + av equals 2x on one side and -2y on the
            // other, so the lavender falls on every second column or row and the barbs lean both
            // ways.
            uint32_t c = 0;
            if (av <= 1 && u <= 22)
                c = u < -8 ? pal(p, "gold") : pal(p, "rope"); // shaft and nib
            else if (av <= half * 2)
                c = ((u + av) % 4 == 0) ? pal(p, "lavender")
                                        : (v < 0 ? pal(p, "white") : pal(p, "mist"));
            if (c)
                put_px(img, cx + x, cy + y - 2, c);
        }
    // The nib ends at x = -7, y = 7, and the quill is drawn 2 rows higher, so its tip is at row cy
    // + 5. The drop sits on that row with one pixel between them.
    put_px(img, cx - 9, cy + 5, pal(p, "ink0")); // ink drop at the nib
}

void logo(Image& img, const Fonts& f, const Palette& p)
{
    const PictureRegion& r = PIC_LOGO;
    fill_rect(img, r.sx, r.sy, r.w, r.h, clear_colour(p));
    // 44 of the 62 pixels held back are the emblem and the gap after it. The other 18 leave at
    // least 9 on each side of the centred group.
    Mask word = render_fit(f.display, 34, r.w - 62, 26, "QUILLMOSS", 2);
    // emblem (34 wide), a gap, the word: centred, well inside the margins
    // the slides need
    const int left = r.sx + (r.w - 34 - 10 - word.w) / 2;
    emblem(img, left, r.sy + 2, p);
    Lettering s = {pal(p, "leafhi"), pal(p, "leaf"), pal(p, "outline"), 1, pal(p, "ink0"), 2, 2};
    // 44 is the emblem's 34 plus the gap of 10, the same figures that set left, so they have to
    // change together.
    const int x = left + 44, y = r.sy + 5;
    draw_lettering(img, word, x, y, s);
    // a thin gold rule under the word
    fill_rect(img, x, y + word.h + 4, word.w, 1, pal(p, "gold"));
    // The darker row is shifted one pixel right to read as the shadow of the gold one.
    fill_rect(img, x + 1, y + word.h + 5, word.w, 1, pal(p, "golddark"));
}

void title(Image& img, const Fonts& f, const Palette& p, const Image& tiles)
{
    const PictureRegion& r = PIC_TITLE;
    // Also the length of the sky's gradient, which starts below the four clear rows: at y = 60 the
    // weight is 56 * 256 / 112 = 128, halfway. The hills, floor, figures and underground are all
    // placed from this value.
    const int ground = 112; // top of the 2x brick floor
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            // the top rows are the clear colour so the drop leaves no trail
            uint32_t c = y < 4 ? clear_colour(p)
                               : mix(clear_colour(p), mix(pal(p, "ink3"), pal(p, "dusk"), 80),
                                     (y - 4) * 256 / ground);
            put_px(img, r.sx + x, r.sy + y, c);
        }
    // Stars go in before the moon, hills and tiles so that those cover them.
    for (int y = 6; y < 100; ++y)
        for (int x = 0; x < r.w; ++x) {
            // The hash depends only on the position and a fixed seed, so the stars fall in the
            // same places on every run. About one pixel in 170 passes the test, and the hash's top
            // byte sets its brightness, a weight from 60 to 179.
            uint32_t h = hash32(x, y, 71);
            if (h % 170)
                continue;
            put_px(img, r.sx + x, r.sy + y,
                   mix(get_px(img, r.sx + x, r.sy + y), pal(p, "mist"), 60 + (h >> 24) % 120));
        }
    // the moon
    const int mx = 276, my = 30, mr = 13;
    for (int y = -mr; y <= mr; ++y)
        for (int x = -mr; x <= mr; ++x) {
            int d2 = x * x + y * y;
            if (d2 > mr * mr)
                continue;
            // The lit part is a second disc of radius 11, moved 4 right and 3 up inside the moon's
            // 13. What it leaves uncovered is the dim crescent at the lower left.
            int lit = (x - 4) * (x - 4) + (y + 3) * (y + 3) < (mr - 2) * (mr - 2) ? 1 : 0;
            uint32_t c = lit ? pal(p, "mist") : pal(p, "lavender");
            if (value_noise(x + 40, y + 40, 5, 72) > 170)
                c = mix(c, pal(p, "lavender"), 128);
            // Half mixing the outermost ring with dusk softens the edge against the sky.
            if (d2 > (mr - 1) * (mr - 1))
                c = mix(c, pal(p, "dusk"), 128);
            put_px(img, r.sx + mx + x, r.sy + my + y, c);
        }
    // far hills
    for (int x = 0; x < r.w; ++x) {
        // A broad wave makes the hills and a finer, weaker one roughens them. A larger noise value
        // means a lower hill, and a column whose top reaches the floor draws nothing. The fill
        // starts at weight 90 and loses 1 a row, so hills darken downwards.
        int top = 90 + (value_noise(x, 0, 40, 73) - 128) / 6 + (value_noise(x, 0, 11, 74) - 128) / 18;
        for (int y = top; y < ground; ++y)
            put_px(img, r.sx + x, r.sy + y, mix(pal(p, "ink2"), pal(p, "ink3"), 90 - (y - top)));
    }

    // the little level: floor, a ladder, a rope, a ledge, gold, a hole
    const int s = 2, T = CELL * s;
    // Bricks are laid across the whole floor first. The hole in column 9 and the stones in columns
    // 0 and 19 are then drawn over them.
    for (int x = 0; x < r.w; x += T)
        tile_at(img, tiles, 1, r.sx + x, r.sy + ground, s);
    tile_at(img, tiles, 2, r.sx + 9 * T, r.sy + ground, s); // a freshly dug hole
    tile_at(img, tiles, 6, r.sx + 0 * T, r.sy + ground, s);
    tile_at(img, tiles, 6, r.sx + 19 * T, r.sy + ground, s);
    // The ladder stands in column 2 and climbs 3 cells from the floor, so its top cell is level
    // with the rope that starts beside it.
    for (int i = 0; i < 3; ++i)
        tile_at(img, tiles, 3, r.sx + 2 * T, r.sy + ground - (i + 1) * T, s);
    for (int i = 3; i < 7; ++i)
        tile_at(img, tiles, 4, r.sx + i * T, r.sy + ground - 3 * T, s);
    // The ledge fills columns 14 to 18, two cells up. The ladder in column 13 ends level with it,
    // and things standing on it are drawn 3 cells up.
    for (int i = 14; i < 19; ++i)
        tile_at(img, tiles, 1, r.sx + i * T, r.sy + ground - 2 * T, s);
    tile_at(img, tiles, 3, r.sx + 13 * T, r.sy + ground - 1 * T, s);
    tile_at(img, tiles, 3, r.sx + 13 * T, r.sy + ground - 2 * T, s);
    tile_at(img, tiles, 5, r.sx + 16 * T, r.sy + ground - 3 * T, s);
    tile_at(img, tiles, 5, r.sx + 5 * T, r.sy + ground - 1 * T, s);
    tile_at(img, tiles, 5, r.sx + 11 * T, r.sy + ground - 1 * T, s);
    tile_at(img, tiles, 11, r.sx + 7 * T, r.sy + ground - 1 * T, s);      // player running right
    tile_at(img, tiles, 10, r.sx + 17 * T + 4, r.sy + ground - 3 * T, s); // guard on the ledge
    tile_at(img, tiles, 10, r.sx + 4 * T, r.sy + ground - 3 * T, s);      // a guard on the rope
    // underground: plain and dark, where the version line is written
    for (int y = ground + T; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x)
            put_px(img, r.sx + x, r.sy + y,
                   mix(pal(p, "mortar"), pal(p, "ink0"), 120 + (y - ground - T) * 8));

    // The size is fixed at 72, with no fitting step. The word is drawn last, so it covers the
    // stars and hills behind it.
    Mask word = render_text(f.display, 72, "VELO", 4);
    Lettering st = {pal(p, "goldshine"), pal(p, "gold"), pal(p, "outline"), 2, pal(p, "ink0"), 3, 3};
    draw_lettering_centered(img, word, r.sx + r.w / 2 - 10, r.sy + 10, st);
    // the bottom stroke of the letters gets a darker gold band
}

void caption(Image& img, const Fonts& f, const Palette& p, const Image& tiles)
{
    const PictureRegion& r = PIC_CAPTION;
    fill_rect(img, r.sx, r.sy, r.w, r.h, clear_colour(p));
    // The 70 pixels kept free hold a nugget on each side: 12 of gap and 16 of gold make 28, which
    // leaves at least 7 to the edge.
    Mask word = render_fit(f.display, 30, r.w - 70, 28, "PUSH START", 2);
    Lettering s = {pal(p, "white"), pal(p, "mist"), pal(p, "outline"), 1, pal(p, "ink3"), 2, 2};
    int y = r.sy + 8;
    draw_lettering_centered(img, word, r.sx + r.w / 2, y, s);
    // Taking 16 from the word's lower edge puts the nuggets, 8 pixels at scale 2, on the same line
    // as the letters' feet.
    tile_at(img, tiles, 5, r.sx + r.w / 2 - word.w / 2 - 28, y + word.h - 16, 2);
    tile_at(img, tiles, 5, r.sx + r.w / 2 + word.w / 2 + 12, y + word.h - 16, 2);
    // The dot has to stay a single Latin-1 byte. render_text() looks up each byte as its own
    // character code, so a UTF-8 dot would come out as two glyphs.
    Mask line = render_text(f.label, 9, "DIG  \xB7  CLIMB  \xB7  COLLECT", 1);
    Lettering ls = {pal(p, "lavender"), pal(p, "lavender"), 0, 0, 0, 0, 0};
    draw_lettering_centered(img, line, r.sx + r.w / 2, y + word.h + 9, ls);
}

// icon_y and word_bottom count from the top of the region. The word hangs from its lower edge, so
// its bottom stays put if the font's height changes. The outline adds one pixel below that.
void panel_label(Image& img, const Fonts& f, const Palette& p, const PictureRegion& r, const char* word,
                 const Image& tiles, int icon, int icon_y, int word_bottom)
{
    const int cx = r.sx + 39; // the centre of the figure windows below
    tile_at(img, tiles, icon, cx - 8, r.sy + icon_y, 2);
    Mask m = render_text(f.label, 11, word, 1);
    Lettering s = {pal(p, "goldhi"), pal(p, "gold"), pal(p, "outline"), 1, 0, 0, 0};
    draw_lettering_centered(img, m, cx, r.sy + word_bottom - m.h, s);
}

void panel_head(Image& img, const Fonts& f, const Palette& p, const Theme& t)
{
    // The plate stops above the version mark the game writes at (40, 23):
    // that glyph sits on a socket in the panel backdrop instead.
    PictureRegion r = PIC_PANEL_TITLE;
    // r is a copy, so the shorter height applies here alone and the layout's region keeps its own.
    // Of the 21 rows the frame takes 10, leaving 11 for a word of at most 10.
    r.h = 21;
    plate(img, r, t, p);
    Mask m = render_fit(f.display, 16, r.w - 14, 10, "VELO", 2);
    Lettering s = {pal(p, "goldshine"), pal(p, "gold"), pal(p, "outline"), 1, 0, 0, 0};
    draw_lettering_centered(img, m, r.sx + r.w / 2, r.sy + (r.h - m.h) / 2, s);
}

void panel_foot(Image& img, const Palette& p, const Theme& t, const Image& tiles)
{
    const PictureRegion& r = PIC_PANEL_FOOT;
    plate(img, r, t, p);
    // a little hoard of gold
    const int cx = r.sx + r.w / 2, base = r.sy + r.h - 7 - CELL;
    // Rows of 3, 2 and 1 nuggets, each centred on cx. A row rises by CELL - 3, so it overlaps the
    // one below by 3 pixels and the pile looks heaped.
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i <= 2 - row; ++i)
            tile_at(img, tiles, 5, cx - (3 - row) * CELL / 2 + i * CELL, base - row * (CELL - 3), 1);
    // Both figures face the pile and stand 6 pixels from it: the pile reaches 12 either side of
    // cx, the player ends at cx - 18 and the guard starts at cx + 18.
    tile_at(img, tiles, 11, cx - 26, base, 1);
    tile_at(img, tiles, 10, cx + 18, base, 1);
}

void ending(Image& img, const Fonts& f, const Palette& p, const Theme& t, const Image& tiles)
{
    const PictureRegion& r = PIC_ENDING;
    plate(img, r, t, p);
    Mask big = render_fit(f.display, 24, r.w - 24, 20, "WELL DONE!", 1);
    draw_lettering_centered(img, big, r.sx + r.w / 2, r.sy + 10, banner_style(t, p));
    Mask l1 = render_text(f.label, 9, "EVERY NUGGET IS YOURS", 1);
    Lettering s = {t.frame_hi, t.frame, 0, 0, pal(p, "outline"), 1, 1};
    draw_lettering_centered(img, l1, r.sx + r.w / 2, r.sy + 36, s);
    // Top row of the double-size figures, whose feet end 7 pixels above the region's lower edge.
    const int floor_y = r.sy + r.h - 7 - 2 * CELL;
    // Steps of 13 under 16-pixel nuggets make them overlap. The four end at 115, just before the
    // player at 120, and three more start at 150 beyond him.
    for (int i = 0; i < 4; ++i)
        tile_at(img, tiles, 5, r.sx + 60 + i * 13, floor_y + 2, 2);
    tile_at(img, tiles, 7, r.sx + 120, floor_y, 2);
    tile_at(img, tiles, 3, r.sx + 12, floor_y, 2);
    tile_at(img, tiles, 3, r.sx + 12, floor_y - 16, 2);
    for (int i = 0; i < 3; ++i)
        tile_at(img, tiles, 5, r.sx + 150 + i * 13, floor_y + 2, 2);
}

} // namespace

Image build_picture_sheet(const Fonts& f, const Palette& p, const Image& tiles)
{
    // The plates' corners show this starting ground, because plate() skips those pixels.
    Image img = make_image(PICTURE_SHEET_MIN_W, PICTURE_SHEET_MIN_H);
    // Frame and lettering come as palette names, but the plate's two colours come ready made,
    // because several themes mix theirs.
    auto theme = [&](const char* hi, const char* mid, const char* lo, uint32_t top, uint32_t bottom,
                     const char* t1, const char* t2) {
        return Theme{pal(p, hi), pal(p, mid), pal(p, lo), top, bottom, pal(p, t1), pal(p, t2)};
    };
    const uint32_t ink0 = pal(p, "ink0");
    const Theme gold = theme("goldhi", "gold", "golddark", pal(p, "ink3"), pal(p, "ink1"), "goldshine",
                             "goldhi");
    const Theme steel = theme("stonelite", "stonehi", "stone", pal(p, "ink3"), pal(p, "ink1"), "white",
                              "mist");
    // The tinted plates take their own dark shade partly towards ink0, here 110 of 256, so that
    // bright lettering stands out while the hue still shows.
    const Theme teal = theme("playerhi", "player", "playerdark", mix(pal(p, "playerdark"), ink0, 110),
                             ink0, "white", "playerhi");
    const Theme red = theme("guardhi", "guard", "guarddark", mix(pal(p, "guarddark"), ink0, 100), ink0,
                            "white", "guardhi");
    const Theme brick = theme("brickhi", "brick", "brickdark", mix(pal(p, "brickdark"), ink0, 130), ink0,
                              "goldshine", "brickhi");
    const Theme moss = theme("leafhi", "leaf", "leafdark", mix(pal(p, "leafdark"), ink0, 100), ink0,
                             "goldshine", "goldhi");

    logo(img, f, p);
    title(img, f, p, tiles);
    caption(img, f, p, tiles);
    panel_head(img, f, p, gold);
    panel_foot(img, p, gold, tiles);
    panel_label(img, f, p, PIC_LABEL_SCORE, "SCORE", tiles, 5, 8, 40);
    panel_label(img, f, p, PIC_LABEL_LIVES, "LIVES", tiles, 7, 2, 31);
    panel_label(img, f, p, PIC_LABEL_LEVEL, "LEVEL", tiles, 3, 10, 40);
    banner(img, f, p, PIC_READY, teal, "READY", "GET SET");
    banner(img, f, p, PIC_CAUGHT, red, "CAUGHT!", "A GUARD GOT YOU");
    banner(img, f, p, PIC_GIVE_UP, steel, "GIVE UP", "BACK TO THE START");
    banner(img, f, p, PIC_LEVEL_CLEAR, moss, "LEVEL CLEAR", "ALL THE GOLD IS TAKEN");
    banner(img, f, p, PIC_CRUSHED, brick, "CRUSHED", "THE HOLE CLOSED");
    {
        const PictureRegion& r = PIC_GAME_OVER;
        plate(img, r, red, p);
        // Each word is fitted by itself under the same limits, so the two can end up at different
        // sizes.
        Mask g = render_fit(f.display, 46, r.w - 40, 40, "GAME", 3);
        Mask o = render_fit(f.display, 46, r.w - 40, 40, "OVER", 3);
        // Both words and the gap of 10 are centred as one block: two words 33 high on a plate 120
        // high start 22 rows down.
        int y = r.sy + (r.h - g.h - o.h - 10) / 2;
        draw_lettering_centered(img, g, r.sx + r.w / 2, y, banner_style(red, p));
        draw_lettering_centered(img, o, r.sx + r.w / 2, y + g.h + 10, banner_style(red, p));
        // An offset of 26 is the figure's 16 plus a margin of 10. The two guards look inwards from
        // the lower corners.
        tile_at(img, tiles, 12, r.sx + 10, r.sy + r.h - 26, 2);
        tile_at(img, tiles, 10, r.sx + r.w - 26, r.sy + r.h - 26, 2);
    }
    ending(img, f, p, gold, tiles);
    return img;
}

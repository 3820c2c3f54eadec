// The backdrop sheet: four quiet play-field backdrops (dark, so every tile
// reads on them) and two side panels with plain windows under the figures.
#include "assetgen.h"

#include "layout/sheet_layout.h"

// Windows of the side panels, panel-local: the figures are drawn inside,
// and the game copies their plain insides back before each redraw.
struct Window {
    // Position and size include the one-pixel rim that inset_window draws. WIN_SCORE covers 8..71
    // by 79..93, so its plain inside is 9..70 by 80..92, one pixel wider on each side than the
    // digits. Moving a window means checking that the figures still fall clear of the rim.
    int x, y, w, h;
};
static const Window WIN_SCORE = {8, 79, 64, 15};  // digits at 10..69, 81..91
static const Window WIN_LIVES = {8, 127, 64, 15}; // digit at 50..59, 129..139
static const Window WIN_LEVEL = {8, 183, 64, 15}; // figure at 30..59, 185..195
static const Window WIN_ALPHA = {38, 20, 16, 17}; // version mark at 41..50, 23..33

// Painted back to front: sky, then stars blended into it, then the far and near hills, which cover
// any star behind them. ox is the field's left edge in the sheet, while the patterns use
// field-local x and so don't depend on it.
static void field_night(Image& img, int ox, const Palette& p)
{
    const uint32_t top = pal(p, "ink0"), bottom = mix(pal(p, "ink1"), pal(p, "ink2"), 128);
    // The weight stays below 256, so the last row comes close to `bottom` without quite reaching
    // it.
    for (int y = 0; y < BG_FIELD_H; ++y)
        for (int x = 0; x < BG_FIELD_W; ++x)
            put_px(img, ox + x, y, mix(top, bottom, y * 256 / BG_FIELD_H));
    // stars, dimmer towards the horizon
    for (int y = 0; y < 190; ++y)
        for (int x = 0; x < BG_FIELD_W; ++x) {
            // The hash depends only on position and seed, so each run gives the same sky. Separate
            // bit ranges of h then pick the star, its brightness, its tint and its cross.
            uint32_t h = hash32(x, y, 11);
            if (h % 260 != 0)
                continue;
            // Before the fade this is 60..149. The lowest star row, 189, takes off 47 and leaves
            // 13..102, so the weight stays positive and the star still shows.
            int bright = 60 + static_cast<int>((h >> 12) % 90) - y / 4;
            uint32_t c = mix(get_px(img, ox + x, y), (h >> 20) & 1 ? pal(p, "mist") : pal(p, "lavender"),
                             bright);
            put_px(img, ox + x, y, c);
            if ((h >> 8) % 9 == 0) { // a rare brighter star with a faint cross
                uint32_t faint = mix(get_px(img, ox + x, y), pal(p, "lavender"), 50);
                put_px(img, ox + x - 1, y, faint);
                put_px(img, ox + x + 1, y, faint);
                put_px(img, ox + x, y - 1, faint);
                put_px(img, ox + x, y + 1, faint);
            }
        }
    // two ranges of far hills
    for (int x = 0; x < BG_FIELD_W; ++x) {
        // Noise of 0..255 moves this ridge by -25..25 plus -8..7, giving rows 143..208. The near
        // ridge comes out at 173..235 and is drawn second, so it hides the far one where they
        // cross.
        int far = 176 + (value_noise(x, 0, 48, 3) - 128) / 5 + (value_noise(x, 0, 13, 4) - 128) / 16;
        int near = 204 + (value_noise(x, 0, 60, 5) - 128) / 5 + (value_noise(x, 0, 9, 6) - 128) / 20;
        for (int y = far; y < BG_FIELD_H; ++y)
            put_px(img, ox + x, y, mix(pal(p, "ink1"), pal(p, "ink2"), 70 + (y - far)));
        for (int y = near; y < BG_FIELD_H; ++y)
            put_px(img, ox + x, y, mix(pal(p, "ink0"), pal(p, "ink1"), 170));
    }
}

// Noise chooses a weight between two dark colours for each pixel, and glints go on top afterwards.
// The three noise layers weigh 5, 3 and 2 and are divided by 10, which keeps v in 0..255 before
// the strata lines change it.
static void field_cavern(Image& img, int ox, const Palette& p)
{
    const uint32_t dark = mix(pal(p, "ink0"), pal(p, "cavity"), 128);
    const uint32_t light = mix(pal(p, "ink2"), pal(p, "mortar"), 140);
    for (int y = 0; y < BG_FIELD_H; ++y)
        for (int x = 0; x < BG_FIELD_W; ++x) {
            // strata: broad noise stretched sideways, then fine grit
            int v = (value_noise(x, y * 3, 64, 21) * 5 + value_noise(x, y, 12, 22) * 3 +
                     value_noise(x, y, 4, 23) * 2) /
                    10;
            // The noise depends on x alone and adds 0..31, so the strata lines wave across the
            // field, keep one shape and repeat every 26 rows. Each is a dark row followed by a
            // lighter one.
            int band = (y + value_noise(x, 0, 40, 24) / 8) % 26;
            if (band == 0)
                v -= 40;
            if (band == 1)
                v += 18;
            // The strata step can leave the range: 20 - 40 is -20 and becomes 0. After the 3/4
            // scaling the weight is at most 191, so full `light` never appears.
            v = v < 0 ? 0 : v > 255 ? 255 : v;
            put_px(img, ox + x, y, mix(dark, light, v * 3 / 4));
        }
    // a few dull crystal glints
    for (int i = 0; i < 40; ++i) {
        uint32_t h = hash32(i, 0, 25);
        int x = h % BG_FIELD_W, y = (h >> 10) % BG_FIELD_H;
        uint32_t c = (h >> 20) & 1 ? pal(p, "dusk") : mix(pal(p, "ink2"), pal(p, "leafdark"), 160);
        put_px(img, ox + x, y, c);
        if ((h >> 22) & 1)
            put_px(img, ox + x + 1, y + 1, mix(c, pal(p, "ink1"), 128));
    }
}

// Blocks are laid in running bond, with odd rows shifted by half a block. At x = 0, y = 20 the row
// is 1 and sx is 20, so that row's first upright joint falls at x = 20.
static void field_ruins(Image& img, int ox, const Palette& p)
{
    const int bw = 40, bh = 20;
    const uint32_t base = mix(pal(p, "ink1"), pal(p, "stonedark"), 70);
    for (int y = 0; y < BG_FIELD_H; ++y)
        for (int x = 0; x < BG_FIELD_W; ++x) {
            int row = y / bh;
            int sx = x + (row % 2) * (bw / 2);
            int col = sx / bw, lx = sx % bw, ly = y % bh;
            // Hashing the block and not the pixel gives one shade, and one decision about a crack,
            // to the whole block.
            uint32_t h = hash32(col, row, 31);
            uint32_t c = mix(base, pal(p, "ink0"), static_cast<int>(h % 70));
            int grit = value_noise(x, y, 5, 32) - 128;
            // mix ignores negative weights, so the sign of the grit picks the colour and its size
            // sets the weight, at most 42 of 256.
            c = mix(c, grit > 0 ? pal(p, "ink3") : pal(p, "ink0"), (grit > 0 ? grit : -grit) / 3);
            // The first match wins: joint, then lit left and top edge, then shaded right and
            // bottom edge. The crack is tested separately afterwards and stays within lx 7..33 and
            // ly 3..17, so it never cuts a joint or a bevel.
            if (lx == 0 || ly == 0)
                c = pal(p, "ink0");
            else if (lx == 1 || ly == 1)
                c = mix(c, pal(p, "ink3"), 90);
            else if (lx == bw - 1 || ly == bh - 1)
                c = mix(c, pal(p, "ink0"), 120);
            // an old crack now and then
            if ((h >> 8) % 7 == 0 && lx > 6 && lx < bw - 6 && ly > 2 && ly < bh - 2 &&
                lx - 6 == ly + static_cast<int>((h >> 12) % 8) - 4 + value_noise(x, y, 3, 33) / 128)
                c = pal(p, "ink0");
            put_px(img, ox + x, y, c);
        }
}

// Trunks and fireflies blend with what is already in the sheet, so the background loop must finish
// first, and fireflies come last to glow in front of the trunks.
static void field_grove(Image& img, int ox, const Palette& p)
{
    const uint32_t top = mix(pal(p, "ink0"), pal(p, "leafdark"), 40);
    const uint32_t bottom = mix(pal(p, "ink0"), pal(p, "leafdark"), 120);
    for (int y = 0; y < BG_FIELD_H; ++y)
        for (int x = 0; x < BG_FIELD_W; ++x) {
            uint32_t c = mix(top, bottom, y * 256 / BG_FIELD_H);
            // slanting light from above, very faint
            int ray = value_noise(x + y / 3, 0, 18, 41);
            // Rays follow constant x + y / 3, moving left one pixel every three rows. At the top a
            // ray value of 255 gives 85 * 240 / 2400 = 8 of 256, and the weight falls towards zero
            // at the bottom.
            if (ray > 170)
                c = mix(c, pal(p, "leaf"), (ray - 170) * (240 - y) / 2400);
            put_px(img, ox + x, y, c);
        }
    // trunks in the mist
    for (int t = 0; t < 7; ++t) {
        uint32_t h = hash32(t, 1, 42);
        // Centres lie in 10..227 and half widths in 3..6. With a wobble of -3..3 the trunks cover
        // at most columns 1..236, and neighbours keep at least two columns apart, so no pixel is
        // darkened twice.
        int cx = 10 + t * 34 + static_cast<int>(h % 14), half = 3 + static_cast<int>((h >> 8) % 4);
        for (int y = 0; y < BG_FIELD_H; ++y) {
            int wob = (value_noise(0, y, 30, 43 + t) - 128) / 40;
            for (int x = cx - half + wob; x <= cx + half + wob; ++x) {
                uint32_t under = get_px(img, ox + x, y);
                int edge = x == cx - half + wob ? 30 : 0;
                put_px(img, ox + x, y, mix(under, pal(p, "ink0"), 110 - edge));
            }
        }
    }
    // fireflies
    for (int i = 0; i < 26; ++i) {
        uint32_t h = hash32(i, 2, 44);
        int x = h % BG_FIELD_W, y = 20 + (h >> 10) % 200;
        put_px(img, ox + x, y, mix(get_px(img, ox + x, y), pal(p, "leafhi"), 110));
    }
}

// The dark top and left with the light bottom and right make the window look sunken. The light
// sides are drawn last and so own the two corners they share with the dark ones.
static void inset_window(Image& img, int ox, int oy, const Window& w, uint32_t inside, uint32_t dark,
                         uint32_t light)
{
    fill_rect(img, ox + w.x, oy + w.y, w.w, w.h, inside);
    fill_rect(img, ox + w.x, oy + w.y, w.w, 1, dark);
    fill_rect(img, ox + w.x, oy + w.y, 1, w.h, dark);
    fill_rect(img, ox + w.x, oy + w.y + w.h - 1, w.w, 1, light);
    fill_rect(img, ox + w.x + w.w - 1, oy + w.y, 1, w.h, light);
}

// Texture first, then the seam, the windows and the lives picture; each step paints over the one
// before, so the order matters.
static void panel(Image& img, int p_index, const Palette& p, const Image& tiles)
{
    const int ox = p_index * BG_PANEL_W, oy = BG_PANEL_Y;
    for (int y = 0; y < BG_PANEL_H; ++y)
        for (int x = 0; x < BG_PANEL_W; ++x) {
            uint32_t c;
            if (p_index == 0) { // slate blocks
                const int bw = 20, bh = 12;
                int row = y / bh, sx = x + (row % 2) * 10, lx = sx % bw, ly = y % bh;
                uint32_t h = hash32(sx / bw, row, 51);
                c = mix(pal(p, "ink2"), pal(p, "ink3"), static_cast<int>(h % 90));
                c = mix(c, pal(p, "ink1"), value_noise(x, y, 4, 52) / 4);
                if (lx == 0 || ly == 0)
                    c = mix(pal(p, "ink1"), pal(p, "ink0"), 128);
                else if (ly == 1 || lx == 1)
                    c = mix(c, pal(p, "dusk"), 80);
            } else { // dark timber
                int plank = x / 13, lx = x % 13;
                uint32_t h = hash32(plank, 0, 53);
                uint32_t wood = mix(pal(p, "ink1"), pal(p, "wooddark"), 70 + static_cast<int>(h % 40));
                // Multiplying x by 6 squeezes the noise sideways into upright streaks, and the
                // seed per plank breaks the grain at each plank edge.
                int grain = value_noise(x * 6, y, 14, 54 + plank);
                c = mix(wood, pal(p, "ink0"), grain / 3);
                if (lx == 0)
                    c = pal(p, "ink0");
                else if (lx == 1)
                    c = mix(wood, pal(p, "wood"), 50);
                // Each plank has a 2x2 peg every 60 rows, shifted 37 rows from its neighbour:
                // plank 0 has one at y = 20, plank 1 at y = 43.
                int peg = (y + plank * 37) % 60;
                if ((lx == 6 || lx == 7) && (peg == 20 || peg == 21))
                    c = mix(pal(p, "wooddark"), pal(p, "ink0"), 100);
            }
            put_px(img, ox + x, oy + y, c);
        }
    // the seam with the play field
    fill_rect(img, ox, oy, 1, BG_PANEL_H, pal(p, "ink0"));
    fill_rect(img, ox + 1, oy, 1, BG_PANEL_H, p_index == 0 ? pal(p, "dusk") : pal(p, "wooddark"));

    const uint32_t inside = pal(p, "ink0");
    const uint32_t dark = mix(pal(p, "ink0"), pal(p, "ink1"), 60);
    const uint32_t light = p_index == 0 ? pal(p, "lavender") : pal(p, "wood");
    for (const Window& w : {WIN_SCORE, WIN_LIVES, WIN_LEVEL, WIN_ALPHA})
        inset_window(img, ox, oy, w, inside, dark, light);

    // "player x" before the lives digit, outside the patch the game restores
    copy_image(img, tiles, 7 * CELL_PX_SHEET, 0, CELL_PX_SHEET, CELL_PX_SHEET, ox + 16, oy + 130);
    const uint32_t cross = pal(p, "lavender");
    // The two strokes cross at i = 2, at panel position (36, 134), and end at column 38, well
    // before the digit at 50.
    for (int i = 0; i < 5; ++i) {
        put_px(img, ox + 34 + i, oy + 132 + i, cross);
        put_px(img, ox + 38 - i, oy + 132 + i, cross);
    }
}

Image build_backdrop_sheet(const Palette& p, const Image& tiles)
{
    // The sheet starts as KEY, and encode_bmp565 exits on a KEY pixel when keyed is false, so the
    // steps below must cover the whole area, including the unused corner.
    Image sheet = make_image(BACKDROP_SHEET_MIN_W, BACKDROP_SHEET_MIN_H);
    // Left to right order matters: a star cross or glint in the last column can spill into the
    // next field, which is then painted over it. Panels follow for the same reason.
    field_night(sheet, 0 * BG_FIELD_W, p);
    field_cavern(sheet, 1 * BG_FIELD_W, p);
    field_ruins(sheet, 2 * BG_FIELD_W, p);
    field_grove(sheet, 3 * BG_FIELD_W, p);
    panel(sheet, 0, p, tiles);
    panel(sheet, 1, p, tiles);
    // the rest of the bottom row is never shown
    fill_rect(sheet, 2 * BG_PANEL_W, BG_PANEL_Y, BACKDROP_SHEET_MIN_W - 2 * BG_PANEL_W, BG_PANEL_H,
              pal(p, "ink1"));
    return sheet;
}

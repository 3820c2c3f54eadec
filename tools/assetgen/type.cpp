// Lettering with FreeType: the fonts, text to coverage masks, and the
// fill/outline/shadow treatment every title and banner shares.
#include "assetgen.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

// Debian's paths; tools/packages-assets.txt names the packages.
static const char* FONT_JIS10 = "/usr/share/fonts/X11/misc/mplus_j10r.pcf.gz";
static const char* FONT_DISPLAY = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Black.otf";
static const char* FONT_LABEL = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

static FT_Face open_face(FT_Library lib, const char* path)
{
    FT_Face face = nullptr;
    // FreeType returns nonzero on failure. Index 0 takes the first face in the file.
    if (FT_New_Face(lib, path, 0, &face)) {
        std::fprintf(stderr, "cannot open font %s\n", path);
        std::exit(1);
    }
    return face;
}

Fonts open_fonts()
{
    Fonts f;
    if (FT_Init_FreeType(&f.lib)) {
        std::fprintf(stderr, "cannot start FreeType\n");
        std::exit(1);
    }
    f.jis10 = open_face(f.lib, FONT_JIS10);
    f.display = open_face(f.lib, FONT_DISPLAY);
    f.label = open_face(f.lib, FONT_LABEL);
    return f;
}

void close_fonts(Fonts& f)
{
    FT_Done_FreeType(f.lib); // closes the faces too
    // Clearing the struct drops the face pointers, which dangle once the library is gone.
    f = Fonts{};
}

// Coverage of one loaded glyph's bitmap at (i, j), 0..255.
static int glyph_coverage(const FT_Bitmap& bm, int i, int j)
{
    // Rows are pitch bytes apart, which can be more than the width needs. In a mono bitmap a byte
    // holds 8 pixels with the leftmost in the top bit, so i = 10 reads bit 5 of byte 1.
    const unsigned char* row = bm.buffer + j * bm.pitch;
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
        return (row[i >> 3] >> (7 - (i & 7))) & 1 ? 255 : 0;
    return row[i];
}

static void set_size(FT_Face face, int px_size)
{
    // A bitmap font has only its built-in sizes, so px_size is ignored for it and the first one is
    // used.
    if (FT_IS_SCALABLE(face))
        FT_Set_Pixel_Sizes(face, 0, px_size);
    else
        FT_Select_Size(face, 0);
}

static int load_flags(FT_Face face)
{
    return FT_IS_SCALABLE(face) ? FT_LOAD_RENDER : FT_LOAD_RENDER | FT_LOAD_TARGET_MONO;
}

// Tight box around the ink of a line of text.
Mask render_text(FT_Face face, int px_size, const std::string& text, int tracking)
{
    set_size(face, px_size);
    struct Placed {
        int x, y;
        Mask m;
    };
    std::vector<Placed> glyphs;
    int pen = 0, x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (unsigned char ch : text) {
        // A character that fails to load is dropped without moving the pen.
        if (FT_Load_Char(face, ch, load_flags(face)))
            continue;
        // The face has one glyph slot, overwritten by the next load, so the bitmap is copied into
        // a mask of its own.
        const FT_GlyphSlot g = face->glyph;
        // bitmap_top counts up from the baseline, while y here grows downwards with the baseline
        // at 0.
        Placed p{pen + g->bitmap_left, -g->bitmap_top, {}};
        p.m.w = static_cast<int>(g->bitmap.width);
        p.m.h = static_cast<int>(g->bitmap.rows);
        p.m.a.resize(static_cast<size_t>(p.m.w) * p.m.h);
        for (int j = 0; j < p.m.h; ++j)
            for (int i = 0; i < p.m.w; ++i)
                p.m.a[static_cast<size_t>(j) * p.m.w + i] = static_cast<uint8_t>(
                    glyph_coverage(g->bitmap, i, j));
        // A space has no pixels and must not stretch the box, but it still moves the pen below.
        if (p.m.w > 0 && p.m.h > 0) {
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x + p.m.w);
            y1 = std::max(y1, p.y + p.m.h);
            glyphs.push_back(p);
        }
        // Advances are in 64ths of a pixel, and adding 32 rounds: 600 becomes 9.
        pen += static_cast<int>((g->advance.x + 32) >> 6) + tracking;
    }
    Mask out;
    if (glyphs.empty())
        return out;
    out.w = x1 - x0;
    out.h = y1 - y0;
    out.a.assign(static_cast<size_t>(out.w) * out.h, 0);
    for (const Placed& p : glyphs)
        for (int j = 0; j < p.m.h; ++j)
            for (int i = 0; i < p.m.w; ++i) {
                // Where glyphs overlap the stronger coverage wins, so the value stays within 255.
                uint8_t& dst = out.a[static_cast<size_t>(p.y - y0 + j) * out.w + (p.x - x0 + i)];
                dst = std::max(dst, p.m.a[static_cast<size_t>(j) * p.m.w + i]);
            }
    return out;
}

Mask render_fit(FT_Face face, int max_px, int max_w, int max_h, const std::string& text, int tracking)
{
    // Tries sizes from max_px down to 7 and returns the first that fits. Only ink is measured, so
    // callers leave room for outline and shadow.
    for (int px = max_px; px > 6; --px) {
        Mask m = render_text(face, px, text, tracking);
        if (m.w <= max_w && m.h <= max_h)
            return m;
    }
    std::fprintf(stderr, "\"%s\" does not fit %dx%d\n", text.c_str(), max_w, max_h);
    std::exit(1);
}

static int mask_at(const Mask& m, int x, int y)
{
    // Outside the mask counts as empty, which lets near_ink() probe past the edges.
    if (x < 0 || y < 0 || x >= m.w || y >= m.h)
        return 0;
    return m.a[static_cast<size_t>(y) * m.w + x];
}

// Every pixel within r of ink (rounded disc; r 1 is the 3x3 square).
static bool near_ink(const Mask& m, int x, int y, int r)
{
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i) {
            // For r = 2 the limit is 6: offset (2, 1) gives 5 and stays, (2, 2) gives 8 and is
            // cut.
            if (r > 1 && i * i + j * j > r * r + r)
                continue;
            if (mask_at(m, x + i, y + j) > 0)
                return true;
        }
    return false;
}

void draw_lettering(Image& img, const Mask& m, int x, int y, const Lettering& s)
{
    // Shadow, outline and fill are painted in that order, each over the last. A colour of 0
    // switches the shadow or outline off, and without an outline the shadow has the shape of the
    // bare letters.
    const int r = s.outline ? s.outline_px : 0;
    if (s.shadow)
        for (int j = -r; j < m.h + r; ++j)
            for (int i = -r; i < m.w + r; ++i)
                if (near_ink(m, i, j, r))
                    put_px(img, x + i + s.shadow_dx, y + j + s.shadow_dy, s.shadow);
    if (s.outline)
        for (int j = -r; j < m.h + r; ++j)
            for (int i = -r; i < m.w + r; ++i)
                if (near_ink(m, i, j, r))
                    put_px(img, x + i, y + j, s.outline);
    for (int j = 0; j < m.h; ++j) {
        // The first row gets s.top and the last, at weight 256, s.bottom. A mask one row high
        // takes s.top and avoids dividing by zero.
        uint32_t fill = mix(s.top, s.bottom, m.h > 1 ? j * 256 / (m.h - 1) : 0);
        for (int i = 0; i < m.w; ++i) {
            int a = mask_at(m, i, j);
            if (!a)
                continue;
            uint32_t under = get_px(img, x + i, y + j);
            // Blending with the key colour would leave a tinted fringe that is no longer
            // see-through, so here a pixel is either filled, from half coverage up, or left alone.
            if (under == KEY) {
                if (a >= 128)
                    put_px(img, x + i, y + j, fill);
                continue;
            }
            // mix() counts to 256, so full coverage of 255 is raised to give the pure fill.
            put_px(img, x + i, y + j, mix(under, fill, a == 255 ? 256 : a));
        }
    }
}

void draw_lettering_centered(Image& img, const Mask& m, int cx, int y, const Lettering& s)
{
    // Centres the ink alone, without outline or shadow. An odd width of 15 puts 7 columns left of
    // cx.
    draw_lettering(img, m, cx - m.w / 2, y, s);
}

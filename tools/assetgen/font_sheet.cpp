// The glyph sheet: 608 cells of 10x11, 32 to a row, in Shift-JIS order,
// drawn from the 10-dot JIS X 0208 bitmap font.
#include "assetgen.h"

#include "layout/sheet_layout.h"

#include <cstdio>
#include <cstdlib>
#include <iconv.h>

// Shift-JIS code of glyph n, or 0 for the one unassigned cell.
static int glyph_sjis(int n)
{
    for (const GlyphRange& r : GLYPH_RANGES)
        if (n >= r.glyph && n <= r.glyph + (r.last - r.first))
            return r.lead << 8 | (r.first + n - r.glyph);
    return 0;
}

// The font is indexed by JIS X 0208 row/cell codes (0x2121..).
static int sjis_to_jis(int code)
{
    int lead = code >> 8, trail = code & 0xFF;
    int row = ((lead - (lead <= 0x9F ? 0x70 : 0xB0)) << 1) - (trail < 0x9F ? 1 : 0);
    int cell = trail < 0x9F ? trail - (trail >= 0x80 ? 0x20 : 0x1F) : trail - 0x7E;
    return row << 8 | cell;
}

// Every code must be a real character of the Windows flavour of Shift-JIS
// (the only one that has the row-13 specials): a typo in the table above
// would otherwise pick a neighbouring glyph silently.
static void check_assigned(int code)
{
    static iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "iconv has no CP932\n");
        std::exit(1);
    }
    char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = 2, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) {
        std::fprintf(stderr, "Shift-JIS %04X is not a character\n", code);
        std::exit(1);
    }
}

Image build_font_sheet(const Fonts& fonts, const Palette& p)
{
    Image sheet = make_image(FONT_SHEET_MIN_W, FONT_SHEET_MIN_H);
    FT_Face face = fonts.jis10;
    FT_Select_Size(face, 0);
    FT_Set_Charmap(face, face->charmaps[0]);
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    const uint32_t top = pal(p, "white"), bottom = mix(pal(p, "white"), pal(p, "rope"), 160);
    const uint32_t shadow = pal(p, "dusk");
    for (int n = 0; n < GLYPH_COUNT; ++n) {
        int code = glyph_sjis(n);
        if (!code)
            continue;
        check_assigned(code);
        if (FT_Load_Char(face, sjis_to_jis(code), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) {
            std::fprintf(stderr, "font has no glyph for Shift-JIS %04X\n", code);
            std::exit(1);
        }
        const FT_Bitmap& bm = face->glyph->bitmap;
        const int ox = face->glyph->bitmap_left, oy = ascent - face->glyph->bitmap_top;
        const int cx = GLYPH_W * (n % GLYPHS_PER_ROW), cy = GLYPH_H * (n / GLYPHS_PER_ROW);
        auto ink = [&](int i, int j) {
            int bi = i - ox, bj = j - oy;
            if (bi < 0 || bj < 0 || bi >= static_cast<int>(bm.width) || bj >= static_cast<int>(bm.rows))
                return false;
            return ((bm.buffer[bj * bm.pitch + (bi >> 3)] >> (7 - (bi & 7))) & 1) != 0;
        };
        for (int j = 0; j < GLYPH_H; ++j)
            for (int i = 0; i < GLYPH_W; ++i) {
                if (ink(i, j))
                    put_px(sheet, cx + i, cy + j, mix(top, bottom, j * 256 / (GLYPH_H - 1)));
                else if (ink(i - 1, j - 1))
                    put_px(sheet, cx + i, cy + j, shadow);
            }
    }
    return sheet;
}

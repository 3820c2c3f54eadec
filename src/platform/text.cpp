#include "platform/text.h"

#include "platform/sheets.h"

#include <cstring>

namespace {

// ASCII space and punctuation 0x20..0x7E drawn as their lead-0x81 forms;
// 0 marks the digits and letters, which have ranges of their own.
// clang-format off
constexpr unsigned char ASCII_TRAIL[0x7F - 0x20] = {
    0x40, 0x49, 0x68, 0x94, 0x90, 0x93, 0x95, 0x66, // 0x20 .. 0x27
    0x69, 0x6A, 0x96, 0x7B, 0x43, 0x7C, 0x44, 0x5E, // 0x28 .. 0x2F
    0, 0, 0, 0, 0, 0, 0, 0,                         // 0x30 .. 0x37
    0, 0, 0x46, 0x47, 0x83, 0x81, 0x84, 0x48,       // 0x38 .. 0x3F
    0x97, 0, 0, 0, 0, 0, 0, 0,                      // 0x40 .. 0x47
    0, 0, 0, 0, 0, 0, 0, 0,                         // 0x48 .. 0x4F
    0, 0, 0, 0, 0, 0, 0, 0,                         // 0x50 .. 0x57
    0, 0, 0, 0x6D, 0x8F, 0x6E, 0x4F, 0x51,          // 0x58 .. 0x5F
    0x4D, 0, 0, 0, 0, 0, 0, 0,                      // 0x60 .. 0x67
    0, 0, 0, 0, 0, 0, 0, 0,                         // 0x68 .. 0x6F
    0, 0, 0, 0, 0, 0, 0, 0,                         // 0x70 .. 0x77
    0, 0, 0, 0x6F, 0x62, 0x70, 0x60,                // 0x78 .. 0x7E
};
// clang-format on

// Half-width katakana and punctuation 0xA0..0xDF, as their full-width glyphs.
// clang-format off
constexpr short HALF_WIDTH_GLYPH[0xE0 - 0xA0] = {
    0,   2,   53,  54,  1,   5,   374, 293, 295, 297, 299, 301, 359, 361, 363, 327,
    27,  294, 296, 298, 300, 302, 303, 305, 307, 309, 311, 313, 315, 317, 319, 321,
    323, 325, 328, 330, 332, 334, 335, 336, 337, 338, 339, 342, 345, 348, 351, 354,
    355, 356, 357, 358, 360, 362, 364, 365, 366, 367, 368, 369, 371, 375, 10,  11,
};
// clang-format on

} // namespace

int glyph_for_pair(unsigned char lead, unsigned char trail)
{
    for (const GlyphRange& r : GLYPH_RANGES)
        if (r.lead == lead && trail >= r.first && trail <= r.last)
            return r.glyph + (trail - r.first);
    return GLYPH_NONE;
}

int glyph_for_single(unsigned char byte)
{
    if (byte >= '0' && byte <= '9')
        return 147 + (byte - '0');
    if (byte >= 'A' && byte <= 'Z')
        return 157 + (byte - 'A');
    if (byte >= 'a' && byte <= 'z')
        return 183 + (byte - 'a');
    if (byte >= 0x20 && byte <= 0x7E)
        return glyph_for_pair(0x81, ASCII_TRAIL[byte - 0x20]);
    if (byte >= 0xA0 && byte <= 0xDF)
        return HALF_WIDTH_GLYPH[byte - 0xA0];
    return GLYPH_NONE;
}

void draw_text(int x, int y, const char* str)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(str);
    std::size_t i = 0;
    int last_glyph = 0;
    while (i < std::strlen(str)) {
        int glyph = glyph_for_single(bytes[i]);
        std::size_t taken = 1;
        bool drawn = true;
        if (glyph == GLYPH_NONE) {
            // A lead at the string's end pairs with the NUL: not in the font.
            unsigned char trail = bytes[i + 1];
            taken = trail ? 2 : 1;
            glyph = glyph_for_pair(bytes[i], trail);
            if (glyph == GLYPH_NONE) {
                // Unknown characters show the row-0 cell of the previous
                // glyph's column; lead 0x81 below 0x40 shows nothing.
                if (bytes[i] == 0x81 && trail < 0x40)
                    drawn = false;
                else
                    glyph = last_glyph % GLYPHS_PER_ROW;
            }
        }
        if (drawn) {
            blit_rect(font_sheet, screen, GLYPH_W * (glyph % GLYPHS_PER_ROW),
                      GLYPH_H * (glyph / GLYPHS_PER_ROW), x, y, GLYPH_W, GLYPH_H);
            last_glyph = glyph;
        }
        // Tested before adding, so a pen started near INT_MAX wraps the
        // same way instead of overflowing.
        if (x >= SCREEN_W - GLYPH_W) {
            x = 0;
            if (y > SCREEN_H - 1 - (GLYPH_H + 1))
                y = 0;
            else
                y += GLYPH_H + 1;
        } else {
            x += GLYPH_W;
        }
        i += taken;
    }
}

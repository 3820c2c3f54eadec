// Bitmap text: Shift-JIS byte strings drawn in full-width glyph cells.
#pragma once

constexpr int GLYPH_NONE = -1;

// Two-byte characters by lead and trail range; within a range the glyph is
// `glyph` + (trail - `first`). The font holds the non-kanji rows of JIS X 0208
// and the NEC specials, in code order with the unassigned codes left out.
struct GlyphRange {
    unsigned char lead, first, last;
    int glyph;
};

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

// The glyph of the two-byte character lead/trail, or GLYPH_NONE when it is
// not in the font.
int glyph_for_pair(unsigned char lead, unsigned char trail);

// The glyph of a one-byte character, or GLYPH_NONE when the byte is a lead.
int glyph_for_single(unsigned char byte);

void draw_text(int x, int y, const char* str);

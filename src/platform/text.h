// Bitmap text: Shift-JIS byte strings drawn in full-width glyph cells.
#pragma once

#include "layout/sheet_layout.h"

constexpr int GLYPH_NONE = -1;

// The glyph of the two-byte character lead/trail, or GLYPH_NONE when it is
// not in the font.
int glyph_for_pair(unsigned char lead, unsigned char trail);

// The glyph of a one-byte character, or GLYPH_NONE when the byte is a lead.
int glyph_for_single(unsigned char byte);

void draw_text(int x, int y, const char* str);

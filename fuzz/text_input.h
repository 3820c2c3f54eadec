// How a fuzz input becomes one draw_text call: shared by the fuzz target and
// the test that replays the committed corpus, so both read a file alike.
#pragma once

#include "layout/sheet_layout.h"
#include "platform/sheets.h"
#include "platform/text.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Font sheets the text is drawn from: the least size, a few that are too
// small for the glyphs they are asked for, a larger one, and none at all.
struct FuzzSheetSize {
    int w, h;
};
// clang-format off
constexpr FuzzSheetSize FUZZ_FONT_SIZES[] = {
    {FONT_SHEET_MIN_W, FONT_SHEET_MIN_H}, {FONT_SHEET_MIN_W, FONT_SHEET_MIN_H},
    {FONT_SHEET_MIN_W, FONT_SHEET_MIN_H}, {FONT_SHEET_MIN_W, FONT_SHEET_MIN_H},
    {95, 30}, {1, 1}, {640, 480}, {0, 0},
};
// clang-format on
constexpr size_t FUZZ_FONT_SIZE_COUNT = sizeof FUZZ_FONT_SIZES / sizeof FUZZ_FONT_SIZES[0];

// Bytes 0-3: x, 4-7: y (little-endian, any int), 8: the font sheet, the
// rest: the string, cut at its first NUL as a C string would be.
struct FuzzText {
    int x = 0, y = 0;
    size_t sheet_slot = 0; // in FUZZ_FONT_SIZES
    std::string text;
};

inline int32_t fuzz_int32(const uint8_t* p)
{
    uint32_t u = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    int32_t v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

inline FuzzText decode_fuzz_text(const uint8_t* data, size_t size)
{
    FuzzText in;
    if (size >= 8) {
        in.x = fuzz_int32(data);
        in.y = fuzz_int32(data + 4);
    }
    if (size >= 9)
        in.sheet_slot = data[8] % FUZZ_FONT_SIZE_COUNT;
    if (size > 9)
        in.text.assign(reinterpret_cast<const char*>(data + 9), size - 9);
    in.text = in.text.c_str();
    return in;
}

// The screen and one font sheet of each size, made on first use and kept:
// making them for every input would cost more than the drawing.
inline SDL_Surface* fuzz_surface(size_t slot, int w, int h, bool striped)
{
    static SDL_Surface* made[FUZZ_FONT_SIZE_COUNT + 1] = {};
    if (made[slot] || w <= 0 || h <= 0)
        return made[slot];
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
    if (s && striped) {
        // Glyph strokes where x + y is odd, key black elsewhere.
        for (int y = 0; y < s->h; ++y) {
            Uint16* row = reinterpret_cast<Uint16*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x)
                row[x] = (x + y) % 2 ? 0xFFFF : 0;
        }
        SDL_SetColorKey(s, SDL_SRCCOLORKEY, 0);
    }
    made[slot] = s;
    return s;
}

// Draws one decoded input through the game's own handles, then puts them
// back. The screen is ONTO when given (the corpus test's, with a guard band
// around it).
inline void draw_fuzz_text(const FuzzText& in, SDL_Surface* onto = nullptr)
{
    SDL_Surface* saved_screen = screen;
    SDL_Surface* saved_font = font_sheet;
    screen = onto ? onto : fuzz_surface(FUZZ_FONT_SIZE_COUNT, SCREEN_W, SCREEN_H, false);
    font_sheet = fuzz_surface(in.sheet_slot, FUZZ_FONT_SIZES[in.sheet_slot].w,
                              FUZZ_FONT_SIZES[in.sheet_slot].h, true);
    draw_text(in.x, in.y, in.text.c_str());
    screen = saved_screen;
    font_sheet = saved_font;
}

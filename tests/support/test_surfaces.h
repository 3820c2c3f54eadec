// Small surfaces standing in for the screen and the sheets, so a test can
// read back exactly what was drawn.
#pragma once

#include "platform/sheets.h"

#include <SDL.h>

#include <cstdint>
#include <memory>

struct SurfaceFree {
    void operator()(SDL_Surface* s) const
    {
        SDL_FreeSurface(s);
    }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// 16 bits in 5-6-5, the screen's format, so a copy keeps raw pixel values
// and a test can number its pixels.
inline SurfacePtr make_surface16(int w, int h)
{
    return SurfacePtr(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 16, 0xF800, 0x07E0, 0x001F, 0));
}

inline uint16_t pixel16(const SDL_Surface* s, int x, int y)
{
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    return reinterpret_cast<const uint16_t*>(row)[x];
}

inline void set_pixel16(SDL_Surface* s, int x, int y, uint16_t v)
{
    uint8_t* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    reinterpret_cast<uint16_t*>(row)[x] = v;
}

inline void fill16(SDL_Surface* s, uint16_t v)
{
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            set_pixel16(s, x, y, v);
}

// Black is raw 0 in 5-6-5.
inline void key_black16(SDL_Surface* s)
{
    SDL_SetColorKey(s, SDL_SRCCOLORKEY, 0);
}

// Points the program-wide handles at test surfaces for one test, and puts
// back whatever they held before.
struct HandleSwap {
    SDL_Surface* saved[5] = {screen, font_sheet, tile_sheet, picture_sheet, backdrop_sheet};
    HandleSwap()
    {
        screen = font_sheet = tile_sheet = picture_sheet = backdrop_sheet = nullptr;
    }
    ~HandleSwap()
    {
        screen = saved[0];
        font_sheet = saved[1];
        tile_sheet = saved[2];
        picture_sheet = saved[3];
        backdrop_sheet = saved[4];
    }
    HandleSwap(const HandleSwap&) = delete;
    HandleSwap& operator=(const HandleSwap&) = delete;
};

// A test screen, and a tile sheet whose cell n is filled with TILE_MARK + n
// (never the black key), so every drawn map cell tells which cell of the
// sheet it was drawn from. The screen starts black.
constexpr uint16_t TILE_MARK = 0x100;
constexpr int NO_CELL = -1; // nothing drawn there, or pixels of different cells

struct NumberedTiles {
    HandleSwap handles;
    SurfacePtr test_screen = make_surface16(SCREEN_W, SCREEN_H);
    SurfacePtr tiles = make_surface16(TILE_SHEET_MIN_W, TILE_SHEET_MIN_H);

    NumberedTiles()
    {
        for (int y = 0; y < tiles->h; ++y)
            for (int x = 0; x < tiles->w; ++x)
                set_pixel16(tiles.get(), x, y, uint16_t(TILE_MARK + x / CELL_PX_SHEET));
        key_black16(tiles.get());
        screen = test_screen.get();
        tile_sheet = tiles.get();
        fill16(screen, 0);
    }

    // The sheet cell that map cell (col, row) of the screen shows, or NO_CELL.
    int cell_drawn_at(int col, int row) const
    {
        const uint16_t first = pixel16(screen, col * CELL_PX_SHEET, row * CELL_PX_SHEET);
        for (int y = 0; y < CELL_PX_SHEET; ++y)
            for (int x = 0; x < CELL_PX_SHEET; ++x)
                if (pixel16(screen, col * CELL_PX_SHEET + x, row * CELL_PX_SHEET + y) != first)
                    return NO_CELL;
        return first < TILE_MARK ? NO_CELL : first - TILE_MARK;
    }
};

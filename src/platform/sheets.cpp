#include "platform/sheets.h"

#include <SDL.h>

SDL_Surface* screen = nullptr;
SDL_Surface* font_sheet = nullptr;
SDL_Surface* tile_sheet = nullptr;
SDL_Surface* picture_sheet = nullptr;
SDL_Surface* backdrop_sheet = nullptr;

void blit_rect(SDL_Surface* src, SDL_Surface* dst, int sx, int sy, int dx, int dy, int w, int h)
{
    // A sheet that failed to load is simply not drawn.
    if (!src || !dst)
        return;
    SDL_Rect from;
    from.x = static_cast<Sint16>(sx);
    from.y = static_cast<Sint16>(sy);
    from.w = static_cast<Uint16>(w);
    from.h = static_cast<Uint16>(h);
    SDL_Rect to;
    to.x = static_cast<Sint16>(dx);
    to.y = static_cast<Sint16>(dy);
    to.w = static_cast<Uint16>(w);
    to.h = static_cast<Uint16>(h);
    SDL_UpperBlit(src, &from, dst, &to);
}

void flip_screen()
{
    if (screen)
        SDL_Flip(screen);
}

// One fill with the clear colour has the same result as the one-pixel copies
// of picture-sheet pixel (0,0): nothing when that pixel is the key colour.
static void fill_with_clear_colour(int x0, int y0, int x1, int y1)
{
    if (!screen || !picture_sheet || x0 >= x1 || y0 >= y1)
        return;
    if (picture_sheet->w < 1 || picture_sheet->h < 1)
        return;
    if (SDL_LockSurface(picture_sheet) != 0)
        return;
    const SDL_PixelFormat* fmt = picture_sheet->format;
    const Uint8* p = static_cast<const Uint8*>(picture_sheet->pixels);
    Uint32 pixel = 0;
    switch (fmt->BytesPerPixel) {
    case 1: pixel = p[0]; break;
    case 2: pixel = *reinterpret_cast<const Uint16*>(p); break;
    case 3: pixel = p[0] | (p[1] << 8) | (p[2] << 16); break;
    default: pixel = *reinterpret_cast<const Uint32*>(p); break;
    }
    SDL_UnlockSurface(picture_sheet);
    if ((picture_sheet->flags & SDL_SRCCOLORKEY) && pixel == fmt->colorkey)
        return;
    Uint8 r, g, b;
    SDL_GetRGB(pixel, const_cast<SDL_PixelFormat*>(fmt), &r, &g, &b);
    SDL_Rect area;
    area.x = static_cast<Sint16>(x0);
    area.y = static_cast<Sint16>(y0);
    area.w = static_cast<Uint16>(x1 - x0);
    area.h = static_cast<Uint16>(y1 - y0);
    SDL_FillRect(screen, &area, SDL_MapRGB(screen->format, r, g, b));
}

void clear_screen()
{
    fill_with_clear_colour(0, 0, SCREEN_W, SCREEN_H);
    flip_screen();
}

void clear_rect(int x0, int y0, int x1, int y1)
{
    fill_with_clear_colour(x0, y0, x1, y1);
    flip_screen();
}

void draw_picture(const PictureRegion& pic, int dx, int dy)
{
    blit_rect(picture_sheet, screen, pic.sx, pic.sy, dx, dy, pic.w, pic.h);
}

void draw_picture(const PictureRegion& pic)
{
    draw_picture(pic, pic.dx, pic.dy);
}

void draw_tile_cell(int cell, int col, int row)
{
    blit_rect(tile_sheet, screen, cell * CELL_PX_SHEET, 0, col * CELL_PX_SHEET, row * CELL_PX_SHEET,
              CELL_PX_SHEET, CELL_PX_SHEET);
}

void draw_field_backdrop(int k)
{
    blit_rect(backdrop_sheet, screen, BG_FIELD_W * k, 0, 0, 0, BG_FIELD_W, BG_FIELD_H);
}

void draw_panel_backdrop(int p)
{
    blit_rect(backdrop_sheet, screen, BG_PANEL_W * p, BG_PANEL_Y, BG_PANEL_X, 0, BG_PANEL_W, BG_PANEL_H);
}

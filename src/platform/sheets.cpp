#include "platform/sheets.h"

#include "platform/surface_key.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

SDL_Surface* screen = nullptr;
SDL_Surface* font_sheet = nullptr;
SDL_Surface* tile_sheet = nullptr;
SDL_Surface* picture_sheet = nullptr;
SDL_Surface* backdrop_sheet = nullptr;

namespace {

// A copy that SDL_UpperBlit would make, after its clipping.
struct ClippedCopy {
    int sx, sy, dx, dy, w, h;
};

// One axis of SDL_UpperBlit's clipping, step for step: the source span to
// the source surface (moving the destination with it), then the
// destination span to dst's clip rectangle.
void clip_span(int& s, int& d, int& len, int source_len, int clip_start, int clip_len)
{
    if (s < 0) {
        len += s;
        d -= s;
        s = 0;
    }
    len = std::min(len, source_len - s);
    const int before = clip_start - d;
    if (before > 0) {
        len -= before;
        d += before;
        s += before;
    }
    const int after = d + len - clip_start - clip_len;
    if (after > 0)
        len -= after;
}

bool clip_as_sdl_does(const SDL_Surface* src, const SDL_Surface* dst, const SDL_Rect& from,
                      const SDL_Rect& to, ClippedCopy& c)
{
    c = {from.x, from.y, to.x, to.y, from.w, from.h};
    const SDL_Rect& clip = dst->clip_rect;
    clip_span(c.sx, c.dx, c.w, src->w, clip.x, clip.w);
    clip_span(c.sy, c.dy, c.h, src->h, clip.y, clip.h);
    return c.w > 0 && c.h > 0;
}

// The sheets are kept in the format they load in; when that is the
// screen's own 16 bits, a copy is plain rows and SDL's general blitter
// (format conversion, per-copy set-up) can be skipped. Anything else, and
// surfaces that want locking, alpha or RLE, or a copy within one surface,
// take SDL's path.
bool copies_as_plain_rows(const SDL_Surface* src, const SDL_Surface* dst)
{
    const SDL_PixelFormat* s = src->format;
    const SDL_PixelFormat* d = dst->format;
    return src != dst && s->BytesPerPixel == 2 && d->BytesPerPixel == 2 && s->Rmask == d->Rmask &&
           s->Gmask == d->Gmask && s->Bmask == d->Bmask && s->Amask == 0 && d->Amask == 0 &&
           !(src->flags & (SDL_SRCALPHA | SDL_RLEACCEL)) &&
           (!(src->flags & SDL_SRCCOLORKEY) || surface_colour_key(src) <= 0xFFFF) &&
           !SDL_MUSTLOCK(src) && !SDL_MUSTLOCK(dst) && !src->locked && !dst->locked;
}

void copy_rows16(const SDL_Surface* src, SDL_Surface* dst, const ClippedCopy& c)
{
    const Uint8* from = static_cast<const Uint8*>(src->pixels) + c.sy * src->pitch + c.sx * 2;
    Uint8* to = static_cast<Uint8*>(dst->pixels) + c.dy * dst->pitch + c.dx * 2;
    if (!(src->flags & SDL_SRCCOLORKEY)) {
        for (int y = 0; y < c.h; ++y, from += src->pitch, to += dst->pitch)
            std::memcpy(to, from, size_t(c.w) * 2);
        return;
    }
    const Uint16 key = Uint16(surface_colour_key(src));
    for (int y = 0; y < c.h; ++y, from += src->pitch, to += dst->pitch) {
        const Uint16* s = reinterpret_cast<const Uint16*>(from);
        Uint16* d = reinterpret_cast<Uint16*>(to);
        for (int x = 0; x < c.w; ++x)
            d[x] = s[x] == key ? d[x] : s[x];
    }
}

bool general_blit_only = false;

} // namespace

void use_general_blit_only(bool only)
{
    general_blit_only = only;
}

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
    if (copies_as_plain_rows(src, dst) && !general_blit_only) {
        ClippedCopy c;
        if (clip_as_sdl_does(src, dst, from, to, c))
            copy_rows16(src, dst, c);
        return;
    }
    SDL_UpperBlit(src, &from, dst, &to);
}

void flip_screen()
{
    if (screen)
        SDL_Flip(screen);
}

bool save_screen(const char* file, std::string& error)
{
    if (!screen) {
        error = "no screen";
        return false;
    }
    if (SDL_SaveBMP(screen, file) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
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
    if ((picture_sheet->flags & SDL_SRCCOLORKEY) && pixel == surface_colour_key(picture_sheet))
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

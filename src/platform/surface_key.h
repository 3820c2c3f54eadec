// The colour key SDL keeps for a surface. The browser build's SDL headers
// have no field for it; there our script library keeps it. Read on every
// copy, so it stays inline here rather than a call into each target's files.
#pragma once

#include <SDL.h>

#ifdef __EMSCRIPTEN__
extern "C" Uint32 velo_web_colour_key(const SDL_Surface* surface);
inline Uint32 surface_colour_key(const SDL_Surface* surface)
{
    return velo_web_colour_key(surface);
}
#else
inline Uint32 surface_colour_key(const SDL_Surface* surface)
{
    return surface->format->colorkey;
}
#endif

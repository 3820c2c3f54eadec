#include "platform/desktop/window.h"

#include "platform/sheets.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <strings.h>

// SDL's dummy and offscreen drivers show nothing (the tests, velo-replay
// playing a script): scaling each frame there only triples a flip's cost.
static bool window_is_shown()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return !driver || (strcasecmp(driver, "dummy") != 0 && strcasecmp(driver, "offscreen") != 0);
}

void choose_window_scaling()
{
    if (!window_is_shown())
        return;
    setenv("SDL12COMPAT_WINDOW_SCALING", "3", 0);
    setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
}

void name_window()
{
    SDL_WM_SetCaption(WINDOW_TITLE, WINDOW_TITLE);
    // Without the file the window simply has no icon; a damaged one is said.
    SDL_RWops* file = SDL_RWFromFile(WINDOW_ICON_FILE, "rb");
    if (!file)
        return;
    SDL_Surface* icon = SDL_LoadBMP_RW(file, 1);
    if (!icon) {
        std::fprintf(stderr, "velo: no window icon: cannot load %s: %s\n", WINDOW_ICON_FILE,
                     SDL_GetError());
        return;
    }
    SDL_SetColorKey(icon, SDL_SRCCOLORKEY, SDL_MapRGB(icon->format, 255, 0, 255));
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}

// The 1.2 interface has no say in how the picture is scaled to a full
// screen; the library under it does, when it is there to ask. Without it
// the picture is still scaled with sharp pixels, only not by whole numbers.
void keep_scaling_whole()
{
    using GetWindow = void* (*)();
    using GetRenderer = void* (*)(void*);
    using SetIntegerScale = int (*)(void*, int);
    auto get_window = reinterpret_cast<GetWindow>(dlsym(RTLD_DEFAULT, "SDL12COMPAT_GetWindow"));
    void* sdl2 = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!get_window || !sdl2)
        return;
    auto get_renderer = reinterpret_cast<GetRenderer>(dlsym(sdl2, "SDL_GetRenderer"));
    auto set_integer_scale = reinterpret_cast<SetIntegerScale>(dlsym(sdl2, "SDL_RenderSetIntegerScale"));
    void* window = get_window();
    void* renderer = window && get_renderer ? get_renderer(window) : nullptr;
    if (renderer && set_integer_scale)
        set_integer_scale(renderer, 1);
    dlclose(sdl2);
}

void toggle_full_screen()
{
    if (!screen)
        return;
    SDL_WM_ToggleFullScreen(screen);
    keep_scaling_whole();
}

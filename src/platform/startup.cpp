/*
 * Brings SDL, the pads, the mixer and the screen up in a fixed order, fills the shared sheet and
 * screen pointers that drawing code such as draw_text reads, and tears them down again. A failure
 * does not cut start-up short: the remaining steps still run and the first reason found is handed
 * back. Both ways out close the audio before SDL itself.
 */
#include "platform/startup.h"

#include "platform/sheets.h"
#include "platform/sound.h"
#include "platform/target.h"
#include "platform/text.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <strings.h>
#include <unistd.h>

constexpr Uint32 INIT_FLAGS = SDL_INIT_TIMER | SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK;
constexpr int LOADING_TEXT_X = 105, LOADING_TEXT_Y = 115;

static SDL_Surface* load_sheet(const char* file, int least_w, int least_h)
{
    // The 1 makes SDL close the file itself, whether or not the bitmap loads.
    SDL_Surface* sheet = SDL_LoadBMP_RW(SDL_RWFromFile(file, "rb"), 1);
    if (!sheet)
        std::fprintf(stderr, "velo: cannot load %s: %s\n", file, SDL_GetError());
    else if (sheet->w < least_w || sheet->h < least_h)
        // Still used: copies are clipped to the sheet, so only what lies
        // outside it goes missing.
        std::fprintf(stderr, "velo: %s is %dx%d, smaller than %dx%d: some pictures will be missing\n",
                     file, sheet->w, sheet->h, least_w, least_h);
    return sheet;
}

// With no display SDL falls back by itself to a driver that shows nothing,
// and a game would run on unseen. The driver SDL picked decides, not the
// display variables: the port's build shows on a handheld with neither,
// through the screen itself. A driver the player named is theirs.
static bool shows_nothing(std::string& why)
{
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    char driver[32];
    // No driver name means video never started, so there is no fallback to report.
    if ((chosen && *chosen) || !SDL_VideoDriverName(driver, sizeof driver))
        return false;
    if (strcasecmp(driver, "offscreen") != 0 && strcasecmp(driver, "dummy") != 0)
        return false;
    why = std::string("no display to show the game on: SDL fell back to its ") + driver + " driver";
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as unset, here as for SDL_VIDEODRIVER above.
    if (!(x11 && *x11) && !(wayland && *wayland))
        why += ", and DISPLAY and WAYLAND_DISPLAY are unset";
    return true;
}

static void key_black(SDL_Surface* sheet)
{
    // The key is mapped through the sheet's own pixel format, so it must be worked out for each
    // sheet. A sheet that failed to load is skipped.
    if (sheet)
        SDL_SetColorKey(sheet, SDL_SRCCOLORKEY, SDL_MapRGB(sheet->format, 0, 0, 0));
}

bool start_platform(std::string& failure)
{
    bool init_failed = false;
    prepare_window_before_sdl();
    prepare_pads_before_sdl();
    if (SDL_Init(INIT_FLAGS) < 0) {
        init_failed = true;
        failure = std::string("SDL_Init: ") + SDL_GetError();
    } else if (shows_nothing(failure)) {
        init_failed = true;
    }
    settle_pads_after_sdl();
    open_audio();
    prepare_window_before_video();
    screen = SDL_SetVideoMode(SCREEN_W, SCREEN_H, 16, SDL_SWSURFACE | video_mode_flags());
    finish_window_after_video();
    if (!screen) {
        // An earlier reason is kept: if SDL_Init failed, the video mode fails as a consequence,
        // and its message would hide the cause.
        if (!init_failed)
            failure = std::string("SDL_SetVideoMode: ") + SDL_GetError();
        init_failed = true;
    }
    SDL_ShowCursor(SDL_DISABLE);
    font_sheet = load_sheet("velodat/fontn.dat", FONT_SHEET_MIN_W, FONT_SHEET_MIN_H);
    // Drawn between the loads because the text needs only the font, so the player sees it while
    // the other three sheets are read.
    if (screen) {
        draw_text(LOADING_TEXT_X, LOADING_TEXT_Y, "Loading...");
        flip_screen();
    }
    tile_sheet = load_sheet("velodat/chr.chr", TILE_SHEET_MIN_W, TILE_SHEET_MIN_H);
    picture_sheet = load_sheet("velodat/logo.chr", PICTURE_SHEET_MIN_W, PICTURE_SHEET_MIN_H);
    backdrop_sheet = load_sheet("velodat/bg.chr", BACKDROP_SHEET_MIN_W, BACKDROP_SHEET_MIN_H);
    // The backdrop gets no key, so its black pixels are copied like any others.
    key_black(font_sheet);
    key_black(tile_sheet);
    key_black(picture_sheet);
    return !init_failed;
}

void fail_startup(const std::string& failure)
{
    SDL_FreeSurface(font_sheet);
    SDL_FreeSurface(tile_sheet);
    font_sheet = nullptr;
    tile_sheet = nullptr;
    close_audio_safely();
    return_to_menu();
    std::fprintf(stderr, "velo: start-up failed (%s)\n", failure.c_str());
}

void return_to_menu()
{
    SDL_Quit();
    // A successful execl replaces this process, so coming back from here means the folder change
    // or the launch failed.
    if (chdir(LAUNCHER_DIR) == 0)
        execl(LAUNCHER_PATH, "gp2xmenu", static_cast<char*>(nullptr));
}

void shut_down_platform()
{
    close_audio_safely();
    SDL_FreeSurface(font_sheet);
    SDL_FreeSurface(tile_sheet);
    SDL_FreeSurface(picture_sheet);
    SDL_FreeSurface(backdrop_sheet);
    // SDL_FreeSurface ignores null, so clearing the pointers keeps a repeated shutdown from
    // freeing a sheet twice.
    font_sheet = tile_sheet = picture_sheet = backdrop_sheet = nullptr;
    SDL_Quit();
    // The screen surface belongs to SDL and goes with SDL_Quit, so it is only forgotten here, not
    // freed.
    screen = nullptr;
}

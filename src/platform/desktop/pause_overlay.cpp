/*
 * Copies the screen's pixels aside, draws the key list over them, and later copies them back byte
 * for byte. The copy also serves as the state: while it is empty, refreshing and hiding do
 * nothing, so showing comes first.
 */
#include "platform/desktop/pause_overlay.h"

#include "platform/sheets.h"
#include "platform/text.h"

#include <SDL.h>

#include <cstring>
#include <vector>

namespace {

// One line per row of the box: what, the keys, the pad's buttons in SDL's
// standard layout (the README has a pad without one).
// clang-format off
constexpr const char* OVERLAY_LINES[] = {
    "         PAUSED",
    "",
    "move     arrows   D-pad,stick",
    "dig L/R  Z / X    A / B",
    "start    Return   Start",
    "give up  Backspace Back",
    "to title Home/End shoulders",
    "volume   + / -",
    "pause    Esc, P",
    "screen   F11, Alt+Enter",
};
// clang-format on
constexpr int OVERLAY_LINE_COUNT = sizeof OVERLAY_LINES / sizeof OVERLAY_LINES[0];
constexpr int OVERLAY_PAD = 6;
// The longest line, the one for moving, has 29 characters; a longer one would run into the
// padding.
constexpr int OVERLAY_W = 29 * GLYPH_W + 2 * OVERLAY_PAD;
constexpr int OVERLAY_H = OVERLAY_LINE_COUNT * (GLYPH_H + 2) + 2 * OVERLAY_PAD;
constexpr int OVERLAY_X = (SCREEN_W - OVERLAY_W) / 2;
constexpr int OVERLAY_Y = (SCREEN_H - OVERLAY_H) / 2;

std::vector<Uint8> kept_screen;

void fill(int x, int y, int w, int h, Uint8 r, Uint8 g, Uint8 b)
{
    SDL_Rect area;
    area.x = Sint16(x);
    area.y = Sint16(y);
    area.w = Uint16(w);
    area.h = Uint16(h);
    SDL_FillRect(screen, &area, SDL_MapRGB(screen->format, r, g, b));
}

void draw_overlay()
{
    // One pixel larger on each side and filled first, so a light border stays around the dark box.
    fill(OVERLAY_X - 1, OVERLAY_Y - 1, OVERLAY_W + 2, OVERLAY_H + 2, 200, 200, 200);
    fill(OVERLAY_X, OVERLAY_Y, OVERLAY_W, OVERLAY_H, 16, 16, 48);
    for (int i = 0; i < OVERLAY_LINE_COUNT; ++i)
        draw_text(OVERLAY_X + OVERLAY_PAD, OVERLAY_Y + OVERLAY_PAD + i * (GLYPH_H + 2),
                  OVERLAY_LINES[i]);
    flip_screen();
}

size_t screen_bytes()
{
    // The pitch, not the width, since rows may end in padding bytes.
    return size_t(screen->pitch) * size_t(screen->h);
}

} // namespace

void show_pause_overlay()
{
    if (!screen || SDL_LockSurface(screen) != 0)
        return;
    const Uint8* pixels = static_cast<const Uint8*>(screen->pixels);
    kept_screen.assign(pixels, pixels + screen_bytes());
    // Unlocked before drawing, because SDL does not allow blits on a locked surface.
    SDL_UnlockSurface(screen);
    draw_overlay();
}

void refresh_pause_overlay()
{
    if (screen && !kept_screen.empty())
        flip_screen();
}

void hide_pause_overlay()
{
    // The size test also keeps the copy below within the surface's memory.
    if (!screen || kept_screen.size() != screen_bytes() || SDL_LockSurface(screen) != 0)
        return;
    std::memcpy(screen->pixels, kept_screen.data(), kept_screen.size());
    SDL_UnlockSurface(screen);
    kept_screen.clear();
    flip_screen();
}

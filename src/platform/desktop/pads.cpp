#include "platform/desktop/pads.h"

#include "platform/button_poll.h"
#include "platform/raw_pad.h"
#include "platform/stick.h"
#include "platform/target.h"

#include <SDL.h>

#include <cstdlib>

namespace {

// Read by the SDL 1.2 compatibility library when its joystick subsystem
// starts: set, it lists only pads that SDL's controller database (or the
// player's SDL_GAMECONTROLLERCONFIG) maps, with their buttons in one
// standard order. It reads the value as a number.
constexpr const char* PAD_LAYOUT_VARIABLE = "SDL12COMPAT_USE_GAME_CONTROLLERS";

// SDL's standard layout as the library numbers it: A, B, X, Y, back, guide,
// start, the stick presses, the shoulders, then the D-pad.
// clang-format off
constexpr int PAD_STANDARD_BUTTONS[] = {
    BTN_A, BTN_B, -1, -1, BTN_SELECT, -1, BTN_START, -1, -1, BTN_L, BTN_R,
    BTN_UP, BTN_DOWN, BTN_LEFT, BTN_RIGHT,
};
// clang-format on
// The guide (menu) button in that order: no button of the game's, only the
// port's way out.
constexpr int PAD_STANDARD_GUIDE = 5;

// More than anyone plugs in; a launcher that duplicates a pad stays within it.
constexpr int PAD_MAX = 8;
constexpr Sint16 PAD_STICK_DEAD_ZONE = 16000;

struct DesktopPads {
    // The player left the layout to us: with no mapped pad, fall back to raw.
    bool layout_ours = false;
    bool standard_layout = false;
    // Joystick 0; with none, no pad is read.
    SDL_Joystick* first = nullptr;
    SDL_Joystick* open[PAD_MAX] = {};
    int count = 0;
};

DesktopPads pads;

bool layout_asked_standard()
{
    const char* value = std::getenv(PAD_LAYOUT_VARIABLE);
    return value && std::atoi(value) != 0;
}

bool is_read(int role, bool exit_only)
{
    return role >= 0 && (!exit_only || role == BTN_SELECT || role == BTN_START);
}

template <size_t N>
void read_buttons(SDL_Joystick* pad, const int (&roles)[N], bool exit_only, uint8_t buttons[BTN_COUNT])
{
    const int count = SDL_JoystickNumButtons(pad);
    for (int i = 0; i < count && i < int(N); ++i)
        if (is_read(roles[i], exit_only) && SDL_JoystickGetButton(pad, i))
            buttons[roles[i]] = 1;
}

void read_hat(SDL_Joystick* pad, uint8_t buttons[BTN_COUNT])
{
    if (SDL_JoystickNumHats(pad) < 1)
        return;
    const Uint8 hat = SDL_JoystickGetHat(pad, 0);
    if (hat & SDL_HAT_UP)
        buttons[BTN_UP] = 1;
    if (hat & SDL_HAT_DOWN)
        buttons[BTN_DOWN] = 1;
    if (hat & SDL_HAT_LEFT)
        buttons[BTN_LEFT] = 1;
    if (hat & SDL_HAT_RIGHT)
        buttons[BTN_RIGHT] = 1;
}

// The left stick is axes 0 and 1 in both orders.
void read_stick(SDL_Joystick* pad, uint8_t buttons[BTN_COUNT])
{
    if (SDL_JoystickNumAxes(pad) < 2)
        return;
    stick_to_directions(SDL_JoystickGetAxis(pad, 0), SDL_JoystickGetAxis(pad, 1), PAD_STICK_DEAD_ZONE,
                        buttons);
}

void restart_joysticks(const char* layout)
{
    setenv(PAD_LAYOUT_VARIABLE, layout, 1);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
}

} // namespace

void prepare_pads_before_sdl()
{
    pads.layout_ours = std::getenv(PAD_LAYOUT_VARIABLE) == nullptr;
    if (pads.layout_ours)
        setenv(PAD_LAYOUT_VARIABLE, "0", 1);
}

void settle_pads_after_sdl()
{
    // SDL starts with every joystick listed raw; only when there is one is
    // the list taken again in the standard layout, and once more raw when
    // SDL has a mapping for none of them, so that no pad is lost. Some SDL
    // builds fault when their joysticks stop (seen without udev): with no
    // joystick there is nothing to gain by risking it. Nothing else runs
    // yet that could see the list change.
    if (pads.layout_ours && SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_NumJoysticks() > 0) {
        restart_joysticks("1");
        if (SDL_NumJoysticks() == 0)
            restart_joysticks("0");
    }
    pads.standard_layout = layout_asked_standard();
}

void open_joystick()
{
    pads.first = SDL_JoystickOpen(0);
    pads.count = 0;
    const int listed = SDL_NumJoysticks();
    for (int i = 0; i < listed && pads.count < PAD_MAX; ++i)
        if (SDL_Joystick* pad = i == 0 ? pads.first : SDL_JoystickOpen(i))
            pads.open[pads.count++] = pad;
}

_SDL_Joystick* first_pad()
{
    return pads.first;
}

void close_pads()
{
    for (int i = 0; i < pads.count; ++i)
        SDL_JoystickClose(pads.open[i]);
    pads.count = 0;
    pads.first = nullptr;
}

void read_pads(uint8_t buttons[BTN_COUNT], bool exit_only)
{
    if (!pads.first)
        return;
    for (int i = 0; i < pads.count; ++i) {
        if (pads.standard_layout) {
            read_buttons(pads.open[i], PAD_STANDARD_BUTTONS, exit_only, buttons);
        } else {
            read_buttons(pads.open[i], PAD_RAW_BUTTONS, exit_only, buttons);
            if (!exit_only)
                read_hat(pads.open[i], buttons);
        }
        if (!exit_only)
            read_stick(pads.open[i], buttons);
    }
}

bool pads_press_guide()
{
    if (!pads.first || !pads.standard_layout)
        return false;
    for (int i = 0; i < pads.count; ++i)
        if (SDL_JoystickNumButtons(pads.open[i]) > PAD_STANDARD_GUIDE &&
            SDL_JoystickGetButton(pads.open[i], PAD_STANDARD_GUIDE))
            return true;
    return false;
}

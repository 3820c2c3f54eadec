// A desktop's buttons: the keyboard, and a pad's face, shoulder and menu
// buttons, its hat and its left stick.
#include "platform/device.h"
#include "platform/target.h"

#include <SDL.h>

#include <cstring>

namespace {

struct KeyBinding {
    SDLKey key;
    int button;
};

// Back to the title sits on keys no one meets in play or while switching
// windows (not Escape, Tab or anything with Alt).
constexpr KeyBinding KEY_BINDINGS[] = {
    {SDLK_UP, BTN_UP},          {SDLK_DOWN, BTN_DOWN},       {SDLK_LEFT, BTN_LEFT},
    {SDLK_RIGHT, BTN_RIGHT},    {SDLK_z, BTN_A},             {SDLK_x, BTN_B},
    {SDLK_RETURN, BTN_START},   {SDLK_KP_ENTER, BTN_START},  {SDLK_BACKSPACE, BTN_SELECT},
    {SDLK_HOME, BTN_L},         {SDLK_END, BTN_R},           {SDLK_PLUS, BTN_VOLUP},
    {SDLK_EQUALS, BTN_VOLUP},   {SDLK_KP_PLUS, BTN_VOLUP},   {SDLK_MINUS, BTN_VOLDOWN},
    {SDLK_KP_MINUS, BTN_VOLDOWN},
};

// A desktop pad's buttons in the usual order of face, shoulder and menu buttons.
constexpr int PAD_BUTTONS[] = {BTN_A, BTN_B, -1, -1, BTN_L, BTN_R, BTN_SELECT, BTN_START};

constexpr Sint16 STICK_DEAD_ZONE = 16000;

} // namespace

void device_poll(uint8_t buttons[BTN_COUNT])
{
    space_polls();
    std::memset(buttons, 0, BTN_COUNT);
    SDL_JoystickUpdate();
    pump_platform_events();
    const Uint8* keys = SDL_GetKeyState(nullptr);
    // Alt+Enter switches full screen; it must not start a game too.
    const bool alt = (SDL_GetModState() & KMOD_ALT) != 0;
    for (const KeyBinding& k : KEY_BINDINGS)
        if (keys[k.key] && !(alt && k.button == BTN_START))
            buttons[k.button] = 1;
    if (!joystick)
        return;
    int pad_buttons = SDL_JoystickNumButtons(joystick);
    for (int i = 0; i < pad_buttons && i < int(sizeof PAD_BUTTONS / sizeof PAD_BUTTONS[0]); ++i)
        if (PAD_BUTTONS[i] >= 0 && SDL_JoystickGetButton(joystick, i))
            buttons[PAD_BUTTONS[i]] = 1;
    if (SDL_JoystickNumHats(joystick) > 0) {
        Uint8 hat = SDL_JoystickGetHat(joystick, 0);
        if (hat & SDL_HAT_UP) buttons[BTN_UP] = 1;
        if (hat & SDL_HAT_DOWN) buttons[BTN_DOWN] = 1;
        if (hat & SDL_HAT_LEFT) buttons[BTN_LEFT] = 1;
        if (hat & SDL_HAT_RIGHT) buttons[BTN_RIGHT] = 1;
    }
    if (SDL_JoystickNumAxes(joystick) >= 2) {
        Sint16 ax = SDL_JoystickGetAxis(joystick, 0);
        Sint16 ay = SDL_JoystickGetAxis(joystick, 1);
        if (ax < -STICK_DEAD_ZONE) buttons[BTN_LEFT] = 1;
        if (ax > STICK_DEAD_ZONE) buttons[BTN_RIGHT] = 1;
        if (ay < -STICK_DEAD_ZONE) buttons[BTN_UP] = 1;
        if (ay > STICK_DEAD_ZONE) buttons[BTN_DOWN] = 1;
    }
}

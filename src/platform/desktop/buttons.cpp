// A desktop's buttons: the keyboard and every pad (pads.cpp).
#include "platform/desktop/pads.h"
#include "platform/desktop/port_exit.h"
#include "platform/target.h"

#include <SDL.h>

namespace {

struct KeyBinding {
    SDLKey key;
    int button;
};

// Back to the title sits on keys no one meets in play or while switching
// windows (not Escape, Tab or anything with Alt).
// clang-format off
constexpr KeyBinding KEY_BINDINGS[] = {
    {SDLK_UP, BTN_UP},          {SDLK_DOWN, BTN_DOWN},       {SDLK_LEFT, BTN_LEFT},
    {SDLK_RIGHT, BTN_RIGHT},    {SDLK_z, BTN_A},             {SDLK_x, BTN_B},
    {SDLK_RETURN, BTN_START},   {SDLK_KP_ENTER, BTN_START},  {SDLK_BACKSPACE, BTN_SELECT},
    {SDLK_HOME, BTN_L},         {SDLK_END, BTN_R},           {SDLK_PLUS, BTN_VOLUP},
    {SDLK_EQUALS, BTN_VOLUP},   {SDLK_KP_PLUS, BTN_VOLUP},   {SDLK_MINUS, BTN_VOLDOWN},
    {SDLK_KP_MINUS, BTN_VOLDOWN},
};
// clang-format on

void read_keys(uint8_t buttons[BTN_COUNT], bool exit_only)
{
    const Uint8* keys = SDL_GetKeyState(nullptr);
    // Alt+Enter switches full screen; it must not start a game too.
    const bool alt = (SDL_GetModState() & KMOD_ALT) != 0;
    for (const KeyBinding& k : KEY_BINDINGS)
        if (keys[k.key] && !(alt && k.button == BTN_START) &&
            (!exit_only || k.button == BTN_START || k.button == BTN_SELECT))
            buttons[k.button] = 1;
}

} // namespace

void read_target_buttons(uint8_t buttons[BTN_COUNT])
{
    SDL_JoystickUpdate();
    read_keys(buttons, false);
    read_pads(buttons, false);
}

void read_exit_buttons(uint8_t buttons[BTN_COUNT])
{
    SDL_JoystickUpdate();
    read_keys(buttons, true);
    read_pads(buttons, true);
}

#ifndef VELO_PORT
// Only the port has a way out of its own (port_exit.cpp).
void watch_target_exit() {}
#endif

// The GP2X's buttons: its joystick 0, whose button numbers are the game's
// own.
#include "platform/button_poll.h"
#include "platform/target.h"

#include <SDL.h>

namespace {

SDL_Joystick* gp2x_joystick = nullptr;

} // namespace

void open_joystick()
{
    gp2x_joystick = SDL_JoystickOpen(0);
}

_SDL_Joystick* first_pad()
{
    return gp2x_joystick;
}

void close_pads()
{
    if (gp2x_joystick)
        SDL_JoystickClose(gp2x_joystick);
    gp2x_joystick = nullptr;
}

void read_target_buttons(uint8_t buttons[BTN_COUNT])
{
    if (!gp2x_joystick)
        return;
    SDL_JoystickUpdate();
    for (int i = 0; i < BTN_COUNT; ++i)
        buttons[i] = SDL_JoystickGetButton(gp2x_joystick, i);
}

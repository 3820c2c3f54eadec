// The handheld's buttons: its joystick 0, whose button numbers are the
// game's own.
#include "platform/target.h"

#include <SDL.h>

void device_poll(uint8_t buttons[BTN_COUNT])
{
    SDL_JoystickUpdate();
    for (int i = 0; i < BTN_COUNT; ++i)
        buttons[i] = joystick ? SDL_JoystickGetButton(joystick, i) : 0;
}

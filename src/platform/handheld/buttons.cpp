// The handheld's buttons: its joystick 0, whose button numbers are the
// game's own.
#include "platform/device.h"
#include "platform/target.h"

#include <SDL.h>

void device_poll(uint8_t buttons[BTN_COUNT])
{
    // A wait for a button does nothing but poll: a quit request must be
    // seen here too.
    pump_platform_events();
    SDL_JoystickUpdate();
    for (int i = 0; i < BTN_COUNT; ++i)
        buttons[i] = joystick ? SDL_JoystickGetButton(joystick, i) : 0;
}

// Polling the buttons, and the press-then-release wait.
#pragma once

#include "core/buttons.h"

// Opens the pads the target reads, each target its own (target.h): the
// GP2X's buttons as joystick 0, or a desktop's every pad.
void open_joystick();
// One poll of every button through the poll hook; nothing is held when
// the hooks have no poll.
Buttons poll_buttons();
// Waits for START, A or B, then for all three released; one poll and one
// discarded random draw per pass. `last` is what the poll before the wait
// found; returns what its own last poll found, at once when that poll
// found the run stopped.
Buttons wait_for_button(Buttons last);

// What velo-packs' lists share: a cursor moved by UP and DOWN, a press
// that chooses, and the screen flipped again now and then.
#pragma once

#include "core/buttons.h"

// Polls (10 ms apart) before a held UP or DOWN repeats, then between repeats.
constexpr int LIST_REPEAT_AFTER = 40, LIST_REPEAT_EVERY = 8;
// With nothing new to draw, the screen is flipped again this often anyway,
// so a window uncovered shows the list.
constexpr int LIST_REFLIP_EVERY = 25;

struct ListCursor {
    int chosen = 0;
    int first = 0; // the first row shown
    int held_for = 0;
};

bool newly(const Buttons& now, const Buttons& before, int button);
// Moves the cursor for one poll of held buttons, within count items; true
// when it moved. `first` follows so that the chosen one is among `rows`.
bool step_list_cursor(ListCursor& cursor, const Buttons& now, int count);
void keep_in_view(ListCursor& cursor, int rows);
// START or A chose: waits until both are let go, as the title waits for
// START and the press that chose must not start the game too. False when
// the run must stop.
bool wait_until_choice_released(Buttons held);

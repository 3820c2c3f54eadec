/*
 * Turns polled buttons into list movement: a press moves the cursor at once, a long hold repeats
 * it, and scrolling is a separate step, so a caller runs keep_in_view after a move and before
 * drawing.
 */
#include "game/list_cursor.h"

#include "core/hooks.h"
#include "platform/button_poll.h"

#include <algorithm>

bool newly(const Buttons& now, const Buttons& before, int button)
{
    return is_pressed(now, button) && !is_pressed(before, button);
}

bool step_list_cursor(ListCursor& cursor, const Buttons& now, int count)
{
    const int step = is_pressed(now, BTN_DOWN) ? 1 : is_pressed(now, BTN_UP) ? -1 : 0;
    cursor.held_for = step == 0 ? 0 : cursor.held_for + 1;
    // The first poll of a hold moves; with 40 and 8 the next moves come at polls 48 and 56, not at
    // 40.
    const bool moves = cursor.held_for == 1 ||
                       (cursor.held_for > LIST_REPEAT_AFTER &&
                        (cursor.held_for - LIST_REPEAT_AFTER) % LIST_REPEAT_EVERY == 0);
    if (!moves || cursor.chosen + step < 0 || cursor.chosen + step >= count)
        return false;
    cursor.chosen += step;
    return true;
}

void keep_in_view(ListCursor& cursor, int rows)
{
    cursor.first = std::clamp(cursor.first, std::max(0, cursor.chosen - rows + 1), cursor.chosen);
}

bool wait_until_choice_released(Buttons held)
{
    while ((is_pressed(held, BTN_START) || is_pressed(held, BTN_A)) && !stop_requested())
        held = poll_buttons();
    return !stop_requested();
}

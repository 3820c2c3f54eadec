/*
 * Reads the buttons through the run's poll hook and builds the press-then-release wait on that
 * read alone.
 */
#include "platform/button_poll.h"

#include "core/hooks.h"
#include "core/random.h"

Buttons poll_buttons()
{
    Buttons buttons;
    if (run_hooks && run_hooks->poll)
        run_hooks->poll(buttons.held);
    return buttons;
}

static bool any_wait_button(const Buttons& buttons)
{
    return is_pressed(buttons, BTN_START) || is_pressed(buttons, BTN_A) || is_pressed(buttons, BTN_B);
}

Buttons wait_for_button(Buttons last)
{
    while (!any_wait_button(last)) {
        last = poll_buttons();
        if (stop_requested())
            return last;
        (void)game_rand();
    }
    // A button already down in `last` skips the first loop, so only the release is awaited.
    while (any_wait_button(last)) {
        last = poll_buttons();
        if (stop_requested())
            return last;
        (void)game_rand();
    }
    return last;
}

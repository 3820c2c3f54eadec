/*
 * Plays a script's runs one poll at a time, turning the current run's button mask into one byte
 * per button.
 */
#include "replay/script_cursor.h"

#include <algorithm>

bool next_script_poll(ScriptCursor& cursor, uint8_t buttons[BTN_COUNT])
{
    // A loop, so that runs with a count of 0 are passed over.
    while (cursor.line < cursor.script.size() && cursor.used >= cursor.script[cursor.line].count) {
        ++cursor.line;
        cursor.used = 0;
    }
    if (cursor.line >= cursor.script.size()) {
        cursor.used_up = true;
        std::fill(buttons, buttons + BTN_COUNT, uint8_t(0));
        return false;
    }
    const uint32_t held = cursor.script[cursor.line].buttons;
    ++cursor.used;
    ++cursor.polls;
    for (int i = 0; i < BTN_COUNT; ++i)
        buttons[i] = uint8_t((held >> i) & 1);
    return true;
}

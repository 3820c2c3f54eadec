/*
 * Serves a script through plain function pointers, so one cursor is shared by the whole process:
 * load starts it afresh, poll advances it and used_up reads it.
 */
#include "replay/pack_player.h"

#include "replay/script.h"
#include "replay/script_cursor.h"

namespace {

ScriptCursor cursor;

bool load(const std::string& text, const std::string& name, std::string& error)
{
    cursor = ScriptCursor();
    return parse_script(text, name, cursor.script, error);
}

void poll(uint8_t buttons[BTN_COUNT])
{
    next_script_poll(cursor, buttons);
}

bool used_up()
{
    return cursor.used_up;
}

const RecordPlayer PACK_PLAYER = {load, poll, used_up};

} // namespace

const RecordPlayer& pack_player()
{
    return PACK_PLAYER;
}

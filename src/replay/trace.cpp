/*
 * Builds trace lines by appending JSON text straight to the caller's string. Each record opens
 * with begin, which writes the brace and the ev key, and closes with end, which writes the last
 * brace and the newline; whatever writes a later key brings its own comma. Key order is simply the
 * order of the calls, so moving a call changes the output.
 */
#include "replay/trace.h"

#include "core/hooks.h"
#include "replay/json.h"
#include "state/state.h"

#include <charconv>

namespace {

void put(std::string& out, const char* text)
{
    out += text;
}

void put_number(std::string& out, int64_t value)
{
    // A 64-bit value takes at most 20 characters, sign included, so to_chars has room and its
    // error code can go unread.
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// Kept apart from put_number because a value above the int64_t maximum would come out negative
// there.
void put_unsigned(std::string& out, uint64_t value)
{
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// Writes a comma first, so it cannot write the first key of an object. The key goes out unescaped
// and must need no escaping.
void put_key(std::string& out, const char* key, int64_t value)
{
    out += ",\"";
    out += key;
    out += "\":";
    put_number(out, value);
}

void begin(std::string& out, const char* ev)
{
    put(out, "{\"ev\":");
    append_json_string(out, ev);
}

void end(std::string& out)
{
    put(out, "}\n");
}

} // namespace

void append_event_record(std::string& out, const TraceEvent& event)
{
    begin(out, event.ev);
    for (const TraceField& field : event.fields) {
        // A null key ends the list: no field after it is written.
        if (!field.key)
            break;
        out += ",\"";
        out += field.key;
        out += "\":";
        // A non-null text wins, and the field's number is then ignored.
        if (field.text)
            append_json_string(out, field.text);
        else
            put_number(out, field.number);
    }
    end(out);
}

void append_end_record(std::string& out, uint64_t frames, uint64_t polls)
{
    begin(out, "end");
    put(out, ",\"frames\":");
    put_unsigned(out, frames);
    put(out, ",\"polls\":");
    put_unsigned(out, polls);
    end(out);
}

void append_frame_record(std::string& out, uint64_t n, const GameState& s)
{
    begin(out, "frame");
    put(out, ",\"n\":");
    put_unsigned(out, n);
    put_key(out, "frame_count", s.frame_count);
    put_key(out, "guard_tick", s.guard_tick);
    put_key(out, "move_count", s.move_count);
    put_key(out, "score", s.score);
    put_key(out, "lives", s.lives);
    put_key(out, "level_index", s.level_index);
    put_key(out, "setup_mode", s.setup_mode);
    put_key(out, "attempt_over", s.attempt_over);
    put_key(out, "back_to_title", s.back_to_title);
    put_key(out, "music_volume", s.music_volume);

    put(out, ",\"player\":{\"col\":");
    put_number(out, s.player_col);
    put_key(out, "row", s.player_row);
    put_key(out, "sprite", s.player_sprite);
    put_key(out, "falling", s.player_falling);
    put_key(out, "dead", s.player_dead);
    put(out, "}");

    put(out, ",\"guards\":[");
    for (int g = 0; g < GUARD_COUNT; ++g) {
        const Guard& guard = s.guards[g];
        put(out, g == 0 ? "{\"col\":" : ",{\"col\":");
        put_number(out, guard.col);
        put_key(out, "row", guard.row);
        put_key(out, "dir_x", guard.dir_x);
        put_key(out, "dir_y", guard.dir_y);
        put_key(out, "sprite", guard.sprite);
        put_key(out, "falling", guard.falling);
        put_key(out, "climbing", guard.climbing);
        put(out, "}");
    }
    put(out, "]");

    put(out, ",\"map\":\"");
    for (int i = 0; i < MAP_CELLS; ++i) {
        uint8_t code = s.tile_map[i];
        // Only a broken map holds a code past 9; show it rather than hide it.
        out += code <= 9 ? char('0' + code) : '?';
    }
    put(out, "\"");

    put(out, ",\"holes\":[");
    bool first = true;
    for (int i = 0; i < MAP_CELLS; ++i) {
        // The first hole can sit at any index, so a flag and not i decides the comma.
        if (s.dig_timer[i] == 0)
            continue;
        put(out, first ? "[" : ",[");
        first = false;
        put_number(out, i);
        put(out, ",");
        put_number(out, s.dig_timer[i]);
        put(out, "]");
    }
    put(out, "]");
    end(out);
}

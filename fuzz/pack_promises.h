// What read_pack promises about any input, checked by the fuzz target and
// by the test that replays the committed corpus.
#pragma once

#include "state/pack.h"
#include "game/screen_text.h"

#include <cstdlib>
#include <string>

// What velo-packs' chooser shows of a pack's text: printable ASCII only,
// never more than it was given room for.
inline bool fits_the_screen(const std::string& text, size_t max_chars)
{
    const std::string shown = screen_text(text, max_chars);
    if (shown.size() > max_chars)
        return false;
    for (char c : shown)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

// Reads `text` as the pack "fuzz"; empty when every promise holds,
// otherwise the one that broke.
inline std::string broken_pack_promise(const std::string& text)
{
    for (size_t room :
         {size_t(0), size_t(1), size_t(18), size_t(23), size_t(26), size_t(31), text.size()})
        if (!fits_the_screen(text, room))
            return "shown on the screen as more than " + std::to_string(room) + " printable characters";
    Pack pack;
    std::string error;
    PackFault fault;
    const bool ok = read_pack(text, "fuzz", pack, error, fault);
    if (ok) {
        if (!error.empty() || fault.line != 0)
            return "an error beside success";
        if (pack.levels.empty() || pack.levels.size() > size_t(PACK_LEVELS_MAX))
            return "a pack of " + std::to_string(pack.levels.size()) + " levels";
        for (const PackLevel& level : pack.levels)
            for (const std::string& row : level.rows)
                if (row.size() != size_t(MAP_COLS))
                    return "a row of " + std::to_string(row.size()) + " cells";
        for (const std::string& field : {pack.title, pack.author, pack.licence})
            if (!fits_the_screen(field, 31))
                return "a field shown on the screen otherwise than as printable characters";
        // Accepted means written back byte for byte.
        if (write_pack(pack) != text)
            return "written back otherwise than read";
        return "";
    }
    if (!pack.levels.empty() || !pack.title.empty())
        return "a pack left behind by a fault";
    // One line: "fuzz:LINE:COLUMN: message", naming a place in the file.
    if (error.rfind("fuzz:", 0) != 0)
        return "an error not starting with the pack's name";
    if (error.find('\n') != std::string::npos)
        return "an error of more than one line";
    char* end = nullptr;
    const unsigned long line = std::strtoul(error.c_str() + 5, &end, 10);
    if (*end != ':')
        return "an error without a column";
    const unsigned long column = std::strtoul(end + 1, &end, 10);
    if (std::string(end).rfind(": ", 0) != 0)
        return "an error without its message";
    unsigned long lines = 1;
    for (char c : text)
        lines += c == '\n';
    if (line < 1 || line > lines)
        return "an error naming line " + std::to_string(line) + " of " + std::to_string(lines);
    if (column < 1 || (column > PACK_LINE_MAX + 1 && text.size() <= PACK_BYTES_MAX))
        return "an error naming column " + std::to_string(column);
    // The fault as data is the line's own place and words.
    const std::string placed = "fuzz:" + std::to_string(fault.line) + ":" +
                               std::to_string(fault.column) + ": " + fault.message;
    if (placed != error)
        return "a fault's data other than its line";
    if (fault.level < 0 || fault.level > PACK_LEVELS_MAX)
        return "a fault in level " + std::to_string(fault.level);
    const bool cell = fault.part == PACK_PART_CELL;
    if (cell != (fault.row >= 0) || cell != (fault.col >= 0) || fault.row >= MAP_ROWS ||
        fault.col >= MAP_COLS || (cell && fault.level == 0))
        return "a fault at cell " + std::to_string(fault.row) + ", " + std::to_string(fault.col);
    return "";
}

// What parse_script promises about any input, checked by the fuzz target
// and by the test that replays the committed corpus.
#pragma once

#include "core/buttons.h"
#include "replay/script.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

constexpr uint32_t SCRIPT_NAMED_BUTTONS = (1u << BTN_UP) | (1u << BTN_DOWN) | (1u << BTN_LEFT) |
                                          (1u << BTN_RIGHT) | (1u << BTN_START) | (1u << BTN_SELECT) |
                                          (1u << BTN_L) | (1u << BTN_R) | (1u << BTN_A) | (1u << BTN_B) |
                                          (1u << BTN_VOLUP) | (1u << BTN_VOLDOWN);

// Parses `text` as the script "fuzz"; empty when every promise holds,
// otherwise the one that broke.
inline std::string broken_script_promise(const std::string& text)
{
    std::vector<ScriptRun> runs;
    std::string error;
    bool ok = parse_script(text, "fuzz", runs, error);
    for (const ScriptRun& s : runs) {
        if (s.count < 1 || s.count > SCRIPT_COUNT_MAX)
            return "a count out of range";
        if (s.buttons & ~SCRIPT_NAMED_BUTTONS)
            return "a button no name stands for";
    }
    if (ok)
        return error.empty() ? "" : "an error beside success";
    // One line, naming the script and a line that exists.
    if (error.rfind("fuzz:", 0) != 0)
        return "an error not starting with the script's name";
    if (error.find('\n') != std::string::npos)
        return "an error of more than one line";
    unsigned long line = std::strtoul(error.c_str() + 5, nullptr, 10);
    unsigned long lines = 1;
    for (char c : text)
        lines += c == '\n';
    if (line < 1 || line > lines)
        return "an error naming line " + std::to_string(line) + " of " + std::to_string(lines);
    return "";
}

// Input scripts: which buttons each poll of a replay finds held.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A script run: COUNT polls in a row that all find the same buttons held,
// one line of a script.
struct ScriptRun {
    uint32_t count;
    uint32_t buttons; // bit i set: button i (a BTN_ index) held
};

constexpr uint32_t SCRIPT_COUNT_MAX = 100000000;

// The buttons a script can name; a poll's other bits cannot be written.
uint32_t script_nameable_buttons();
// One line of a script for a run: "COUNT NAME..." ("-" for none), the
// count left out when it is 1, with no newline.
std::string format_script_run(const ScriptRun& run);

// Reads a whole script; "-" is standard input. On failure, error is one line.
bool read_script_text(const std::string& path, std::string& text, std::string& error);
// The name a script's messages give it: "<stdin>" for "-".
std::string script_display_name(const std::string& path);
// Parses a whole script. On a fault, error is "NAME:LINE: message" and
// runs holds what came before it.
bool parse_script(const std::string& text, const std::string& name, std::vector<ScriptRun>& runs,
                  std::string& error);

/*
 * Translates between script text and runs, each a count of polls and a mask of buttons. One table
 * of names serves both directions, so a name added there can at once be parsed, written and
 * recorded. parse_script works line by line, cutting the comment, splitting the rest into tokens
 * and taking a leading number as the count; the first fault ends it.
 */
#include "replay/script.h"

#include "core/buttons.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

struct ButtonName {
    const char* name;
    int button;
};

// clang-format off
constexpr ButtonName BUTTON_NAMES[] = {
    {"UP", BTN_UP},       {"DOWN", BTN_DOWN},     {"LEFT", BTN_LEFT}, {"RIGHT", BTN_RIGHT},
    {"START", BTN_START}, {"SELECT", BTN_SELECT}, {"L", BTN_L},        {"R", BTN_R},
    {"A", BTN_A},         {"B", BTN_B},           {"VOLUP", BTN_VOLUP}, {"VOLDOWN", BTN_VOLDOWN},
};
// clang-format on

constexpr size_t SHOWN_TOKEN_MAX = 32;

// The carriage return is among the blanks, so lines ending in CR LF read like any others.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool all_digits(const std::string& token)
{
    for (char c : token)
        if (!is_digit(c))
            return false;
    return !token.empty();
}

// A token as a message shows it: quoted, cut short, and with no byte that
// could break the one-line message or play tricks on a terminal.
std::string shown(const std::string& token)
{
    std::string out = "'";
    // The limit is on the token's bytes, not on the characters shown: an escaped byte takes four.
    // The backslash is escaped too, so a typed "\x07" can't look like the byte 7.
    for (size_t i = 0; i < token.size() && i < SHOWN_TOKEN_MAX; ++i) {
        unsigned char c = static_cast<unsigned char>(token[i]);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    if (token.size() > SHOWN_TOKEN_MAX)
        out += "...";
    return out + "'";
}

// Whole numbers 1 to SCRIPT_COUNT_MAX; leading zeros are allowed.
bool parse_count(const std::string& token, uint32_t& count)
{
    // Expects digits only, as all_digits has checked. Testing the range at each digit stops a long
    // number before 64 bits overflow. "007" gives 7; "0" passes the loop and is refused at the
    // end.
    uint64_t value = 0;
    for (char c : token) {
        value = value * 10 + uint64_t(c - '0');
        if (value > SCRIPT_COUNT_MAX)
            return false;
    }
    count = uint32_t(value);
    return value >= 1;
}

int button_of(const std::string& token)
{
    for (const ButtonName& b : BUTTON_NAMES)
        if (token == b.name)
            return b.button;
    return -1;
}

std::vector<std::string> split_tokens(const std::string& line)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i]))
            ++i;
        size_t start = i;
        while (i < line.size() && !is_blank(line[i]))
            ++i;
        if (i > start)
            tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

} // namespace

uint32_t script_nameable_buttons()
{
    uint32_t mask = 0;
    for (const ButtonName& b : BUTTON_NAMES)
        mask |= uint32_t(1) << b.button;
    return mask;
}

// Names come in the table's order: a count of 3 with A and LEFT held gives "3 LEFT A". A count of
// 1 is left out, and no button gives "-". A count of 0 would make a line parse_script refuses, so
// callers test for it first.
std::string format_script_run(const ScriptRun& run)
{
    std::string line = run.count == 1 ? "" : std::to_string(run.count) + " ";
    bool any = false;
    for (const ButtonName& b : BUTTON_NAMES)
        if (run.buttons & (uint32_t(1) << b.button)) {
            line += any ? " " : "";
            line += b.name;
            any = true;
        }
    return any ? line : line + "-";
}

std::string script_display_name(const std::string& path)
{
    return path == "-" ? "<stdin>" : path;
}

bool read_script_text(const std::string& path, std::string& text, std::string& error)
{
    bool from_stdin = path == "-";
    std::FILE* file = from_stdin ? stdin : std::fopen(path.c_str(), "rb");
    if (!file) {
        error = script_display_name(path) + ": cannot open: " + std::strerror(errno);
        return false;
    }
    text.clear();
    char chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno.
    int read_errno = errno;
    if (!from_stdin)
        std::fclose(file);
    if (failed) {
        error = script_display_name(path) + ": cannot read: " + std::strerror(read_errno);
        return false;
    }
    return true;
}

bool parse_script(const std::string& text, const std::string& name, std::vector<ScriptRun>& runs,
                  std::string& error)
{
    // On a fault the runs read so far stay in the vector, so a caller must go by the result.
    runs.clear();
    size_t line_start = 0;
    for (unsigned long line_number = 1; line_start < text.size(); ++line_number) {
        size_t line_end = text.find('\n', line_start);
        if (line_end == std::string::npos)
            line_end = text.size();
        std::string line = text.substr(line_start, line_end - line_start);
        // After a last line without a newline this is one past the text's size, which the loop's
        // test takes as the end.
        line_start = line_end + 1;
        size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);

        std::vector<std::string> tokens = split_tokens(line);
        if (tokens.empty())
            continue;
        // Always returns false, so a fault is set and returned in one statement.
        auto fault = [&](const std::string& message) {
            error = name + ":" + std::to_string(line_number) + ": " + message;
            return false;
        };

        ScriptRun run{1, 0};
        size_t first_button = 0;
        // The first character alone decides that a count is meant: "3x" is a bad count, not an
        // unknown button. The index is valid because split_tokens yields no empty token.
        if (is_digit(tokens[0][0])) {
            if (!all_digits(tokens[0]))
                return fault("bad count " + shown(tokens[0]));
            if (!parse_count(tokens[0], run.count))
                return fault("count out of range " + shown(tokens[0]));
            if (tokens.size() == 1)
                return fault("count without a button");
            first_button = 1;
        }
        for (size_t i = first_button; i < tokens.size(); ++i) {
            const std::string& token = tokens[i];
            // Adds no button, yet counts as a token, so "5 -" is five polls with nothing held
            // while "5" alone is a fault.
            if (token == "-")
                continue;
            if (all_digits(token))
                return fault("count not at the start of the line " + shown(token));
            int button = button_of(token);
            if (button < 0)
                return fault("unknown button " + shown(token));
            run.buttons |= uint32_t(1) << button;
        }
        runs.push_back(run);
    }
    return true;
}

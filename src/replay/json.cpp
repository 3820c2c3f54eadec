/*
 * Both overloads pass a pointer and a length to one escaping loop, which adds to the caller's
 * string and keeps what it already holds.
 */
#include "replay/json.h"

#include <cstring>

namespace {

void append_escaped(std::string& out, const char* text, size_t length)
{
    static const char HEX[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < length; ++i) {
        // Unsigned, or bytes from 0x80 up, as in UTF-8, could be negative and pass for control
        // bytes.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            out += "\\u00";
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += char(c);
        }
    }
    out += '"';
}

} // namespace

void append_json_string(std::string& out, const std::string& text)
{
    append_escaped(out, text.data(), text.size());
}

void append_json_string(std::string& out, const char* text)
{
    append_escaped(out, text, std::strlen(text));
}

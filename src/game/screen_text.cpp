#include "game/screen_text.h"

#include <algorithm>

std::string screen_text(const std::string& text, size_t max_chars)
{
    std::string out;
    bool cut = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A UTF-8 continuation byte belongs to the character already shown.
        if ((c & 0xC0) == 0x80)
            continue;
        if (out.size() == max_chars) {
            cut = true;
            break;
        }
        out += c >= 0x20 && c < 0x7F ? char(c) : '?';
    }
    if (cut && max_chars > 0)
        out.back() = '~';
    return out;
}

std::vector<std::string> wrap_text(const std::string& text, size_t width, size_t max_lines)
{
    std::vector<std::string> lines;
    std::string rest = screen_text(text, text.size());
    while (!rest.empty() && lines.size() < max_lines) {
        // The last line holds what is left, marked where it is cut.
        if (lines.size() + 1 == max_lines) {
            lines.push_back(screen_text(rest, width));
            break;
        }
        size_t cut = std::min(width, rest.size()), space_cut = 0;
        if (cut < rest.size()) {
            // The space may be just past the line: the line is then full.
            const size_t space = rest.rfind(' ', cut);
            if (space != std::string::npos && space > width / 2) {
                cut = space;
                space_cut = 1;
            }
        }
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, cut + space_cut);
    }
    return lines;
}

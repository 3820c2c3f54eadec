#include "game/screen_text.h"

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

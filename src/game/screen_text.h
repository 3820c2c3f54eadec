// A player's text for the game's font, as velo-packs' chooser shows a pack's
// title and author.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Text from a pack for the game's font: printable ASCII kept, anything
// else (a UTF-8 character counts once) shown as '?', at most max_chars,
// the last of them '~' when cut.
std::string screen_text(const std::string& text, size_t max_chars);

// text as screen_text shows it, in lines of at most width characters, cut
// at a space where one is near, at most max_lines of them.
std::vector<std::string> wrap_text(const std::string& text, size_t width, size_t max_lines);

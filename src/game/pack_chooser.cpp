#include "game/pack_chooser.h"

#include "game/screen_text.h"
#include "game/packs_screen.h"
#include "platform/button_poll.h"
#include "core/hooks.h"
#include "platform/sheets.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdio>

namespace {

// The screen is the game's: the field's backdrop under the list, the
// panel beside it with the chosen pack's first level drawn small.
constexpr int CHOOSER_FIELD_W = BG_FIELD_W;
constexpr int CHOOSER_X = 4, CHOOSER_MARK_X = 4, CHOOSER_NAME_X = 16;
constexpr int CHOOSER_LINE_H = GLYPH_H + 1;
constexpr int CHOOSER_HEADER_Y = 4;
constexpr int CHOOSER_LIST_Y = 22, CHOOSER_LIST_ROWS = 9;
constexpr int CHOOSER_COUNT_X = CHOOSER_FIELD_W - 4 - 3 * GLYPH_W;
constexpr int CHOOSER_NAME_CHARS = (CHOOSER_COUNT_X - CHOOSER_NAME_X) / GLYPH_W - 1;
constexpr int CHOOSER_DETAIL_Y = 134, CHOOSER_DETAIL_LINES = 6;
constexpr int CHOOSER_HELP_Y = SCREEN_H - 2 - 2 * CHOOSER_LINE_H;
constexpr int CHOOSER_LINE_CHARS = (CHOOSER_FIELD_W - 2 * CHOOSER_X) / GLYPH_W;
constexpr int CHOOSER_MAP_X = BG_PANEL_X + (BG_PANEL_W - SMALL_MAP_PX) / 2, CHOOSER_MAP_Y = 60;
// Polls (10 ms apart) before a held UP or DOWN repeats, then between repeats.
constexpr int CHOOSER_REPEAT_AFTER = 40, CHOOSER_REPEAT_EVERY = 8;
// With nothing new to draw, the screen is flipped again this often anyway,
// so a window uncovered shows the list.
constexpr int CHOOSER_REFLIP_EVERY = 25;

void draw_line(int x, int y, const std::string& text, size_t max_chars)
{
    draw_text(x, y, screen_text(text, max_chars).c_str());
}

// Lines of at most `width` characters, cut at spaces where one is near.
std::vector<std::string> wrap(const std::string& text, size_t width, size_t max_lines)
{
    std::vector<std::string> lines;
    std::string rest = screen_text(text, width * max_lines);
    while (!rest.empty() && lines.size() < max_lines) {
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

// The fault names the file by its folder too; the screen has room for the name.
std::string fault_on_screen(const ShelfEntry& e)
{
    if (e.fault.compare(0, e.path.size(), e.path) == 0)
        return e.file_name + e.fault.substr(e.path.size());
    return e.fault;
}

void draw_details(const ShelfEntry& e, const std::string& progress)
{
    int y = CHOOSER_DETAIL_Y;
    if (!e.fault.empty()) {
        draw_line(CHOOSER_X, y, "Cannot be played:", CHOOSER_LINE_CHARS);
        for (const std::string& line :
             wrap(fault_on_screen(e), CHOOSER_LINE_CHARS, CHOOSER_DETAIL_LINES - 1))
            draw_line(CHOOSER_X, y += CHOOSER_LINE_H, line, CHOOSER_LINE_CHARS);
        return;
    }
    draw_line(CHOOSER_X, y, e.title, CHOOSER_LINE_CHARS);
    draw_line(CHOOSER_X, y += CHOOSER_LINE_H, "by " + e.author, CHOOSER_LINE_CHARS);
    draw_line(CHOOSER_X, y += CHOOSER_LINE_H,
              std::to_string(e.levels) + (e.levels == 1 ? " level" : " levels"), CHOOSER_LINE_CHARS);
    draw_line(CHOOSER_X, y += CHOOSER_LINE_H, e.file_name, CHOOSER_LINE_CHARS);
    for (const std::string& line : wrap(progress, CHOOSER_LINE_CHARS, 2))
        draw_line(CHOOSER_X, y += CHOOSER_LINE_H, line, CHOOSER_LINE_CHARS);
    draw_small_map(e.first_map, CHOOSER_MAP_X, CHOOSER_MAP_Y);
}

// Two packs of one title (the six levels with and without their proofs)
// are told apart on their rows by their files' names.
bool title_repeated(const std::vector<ShelfEntry>& shelf, const std::string& title)
{
    int count = 0;
    for (const ShelfEntry& e : shelf)
        count += e.fault.empty() && e.title == title;
    return count > 1;
}

void draw_shelf(const std::vector<ShelfEntry>& shelf, const std::vector<std::string>& folders,
                const std::vector<std::string>& progress, int chosen, int first)
{
    draw_game_screen();
    draw_text(CHOOSER_X, CHOOSER_HEADER_Y, "Level packs");
    if (shelf.empty()) {
        int y = CHOOSER_LIST_Y;
        draw_text(CHOOSER_X, y, "No packs found. Put");
        draw_text(CHOOSER_X, y += CHOOSER_LINE_H, ".pack files in:");
        for (const std::string& folder : folders)
            for (const std::string& line : wrap(folder, CHOOSER_LINE_CHARS, 3))
                draw_line(CHOOSER_X, y += CHOOSER_LINE_H, line, CHOOSER_LINE_CHARS);
        draw_text(CHOOSER_X, CHOOSER_HELP_Y + CHOOSER_LINE_H, "B/SELECT leave");
        return;
    }
    draw_text(CHOOSER_COUNT_X - 3 * GLYPH_W, CHOOSER_HEADER_Y, "levels");
    const int last = std::min(int(shelf.size()), first + CHOOSER_LIST_ROWS);
    for (int i = first; i < last; ++i) {
        const ShelfEntry& e = shelf[size_t(i)];
        const int y = CHOOSER_LIST_Y + (i - first) * CHOOSER_LINE_H;
        if (i == chosen)
            draw_text(CHOOSER_MARK_X, y, ">");
        draw_line(CHOOSER_NAME_X, y,
                  e.fault.empty() && !title_repeated(shelf, e.title) ? e.title : e.file_name,
                  CHOOSER_NAME_CHARS);
        char count[8];
        std::snprintf(count, sizeof count, "%3d", e.levels);
        draw_text(CHOOSER_COUNT_X, y, e.fault.empty() ? count : "bad");
    }
    draw_details(shelf[size_t(chosen)],
                 size_t(chosen) < progress.size() ? progress[size_t(chosen)] : "");
    draw_text(CHOOSER_X, CHOOSER_HELP_Y, "START/A play");
    draw_text(CHOOSER_X, CHOOSER_HELP_Y + CHOOSER_LINE_H, "B/SELECT leave");
}

bool newly(const Buttons& now, const Buttons& before, int button)
{
    return is_pressed(now, button) && !is_pressed(before, button);
}

} // namespace

int choose_pack(const std::vector<ShelfEntry>& shelf, const std::vector<std::string>& folders,
                const std::vector<std::string>& progress, int chosen)
{
    open_joystick();
    const int count = int(shelf.size());
    chosen = count == 0 ? 0 : std::clamp(chosen, 0, count - 1);
    int first = 0;
    int held_for = 0, since_flip = 0;
    bool redraw = true;
    Buttons before = poll_buttons();
    while (!stop_requested()) {
        if (redraw) {
            first = std::clamp(first, std::max(0, chosen - CHOOSER_LIST_ROWS + 1), chosen);
            draw_shelf(shelf, folders, progress, chosen, first);
        }
        if (redraw || ++since_flip == CHOOSER_REFLIP_EVERY) {
            flip_screen();
            since_flip = 0;
        }
        redraw = false;
        const Buttons now = poll_buttons();
        if (stop_requested())
            break;
        if (newly(now, before, BTN_B) || newly(now, before, BTN_SELECT))
            return -1;
        if (count > 0 && shelf[size_t(chosen)].fault.empty() &&
            (newly(now, before, BTN_START) || newly(now, before, BTN_A))) {
            // The title waits for START: the press that chose must not start the game too.
            Buttons held = now;
            while ((is_pressed(held, BTN_START) || is_pressed(held, BTN_A)) && !stop_requested())
                held = poll_buttons();
            return stop_requested() ? -1 : chosen;
        }
        const int step = is_pressed(now, BTN_DOWN) ? 1 : is_pressed(now, BTN_UP) ? -1 : 0;
        held_for = step == 0 ? 0 : held_for + 1;
        const bool moves = held_for == 1 ||
                           (held_for > CHOOSER_REPEAT_AFTER &&
                            (held_for - CHOOSER_REPEAT_AFTER) % CHOOSER_REPEAT_EVERY == 0);
        if (count > 0 && moves && chosen + step >= 0 && chosen + step < count) {
            chosen += step;
            redraw = true;
        }
        before = now;
    }
    return -1;
}

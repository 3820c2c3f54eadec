#include "game/level_choice.h"

#include "game/screen_text.h"
#include "platform/button_poll.h"
#include "platform/edges.h"
#include "platform/sheets.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int LEVEL_CHOICE_X = 4, LEVEL_CHOICE_NAME_X = 16 + 4 * GLYPH_W;
constexpr int LEVEL_CHOICE_LINE_H = GLYPH_H + 1;
constexpr int LEVEL_CHOICE_HEADER_Y = 4;
constexpr int LEVEL_CHOICE_ASK_Y = 44, LEVEL_CHOICE_LIST_Y = 58, LEVEL_CHOICE_ROWS = 10;
constexpr int LEVEL_CHOICE_MARK_X = SCREEN_W - 4 - 7 * GLYPH_W;
constexpr int LEVEL_CHOICE_NAME_CHARS = (LEVEL_CHOICE_MARK_X - LEVEL_CHOICE_NAME_X) / GLYPH_W - 1;
constexpr int LEVEL_CHOICE_LINE_CHARS = (SCREEN_W - 2 * LEVEL_CHOICE_X) / GLYPH_W;
constexpr int LEVEL_CHOICE_HELP_Y = SCREEN_H - 4 - GLYPH_H;
// As the chooser's: polls before a held UP or DOWN repeats, then between.
constexpr int LEVEL_CHOICE_REPEAT_AFTER = 40, LEVEL_CHOICE_REPEAT_EVERY = 8;
constexpr int LEVEL_CHOICE_REFLIP_EVERY = 25;

void draw_choice(const Pack& pack, const PackProgress& p, int chosen, int first)
{
    clear_screen();
    draw_text(LEVEL_CHOICE_X, LEVEL_CHOICE_HEADER_Y,
              screen_text(pack.title, size_t(LEVEL_CHOICE_LINE_CHARS)).c_str());
    const std::string reached = std::to_string(p.reached) + " of " + std::to_string(p.levels) + " reached, " +
                                std::to_string(cleared_count(p)) + " cleared";
    draw_text(LEVEL_CHOICE_X, LEVEL_CHOICE_HEADER_Y + LEVEL_CHOICE_LINE_H,
              screen_text(reached, size_t(LEVEL_CHOICE_LINE_CHARS)).c_str());
    draw_text(LEVEL_CHOICE_X, LEVEL_CHOICE_HEADER_Y + 2 * LEVEL_CHOICE_LINE_H,
              ("best " + score_with_commas(p.best_score)).c_str());
    draw_text(LEVEL_CHOICE_X, LEVEL_CHOICE_ASK_Y, "Start from level:");
    const int last = std::min(p.reached, first + LEVEL_CHOICE_ROWS);
    for (int i = first; i < last; ++i) {
        const int y = LEVEL_CHOICE_LIST_Y + (i - first) * LEVEL_CHOICE_LINE_H;
        if (i == chosen)
            draw_text(LEVEL_CHOICE_X, y, ">");
        char number[12];
        std::snprintf(number, sizeof number, "%3d", i + 1);
        draw_text(16, y, number);
        const std::string& name = pack.levels[size_t(i)].name;
        draw_text(LEVEL_CHOICE_NAME_X, y, screen_text(name, size_t(LEVEL_CHOICE_NAME_CHARS)).c_str());
        if (p.cleared[size_t(i)])
            draw_text(LEVEL_CHOICE_MARK_X, y, "cleared");
    }
    draw_text(LEVEL_CHOICE_X, LEVEL_CHOICE_HELP_Y, "START/A play   B/SELECT back");
}

bool newly(const Buttons& now, const Buttons& before, int button)
{
    return is_pressed(now, button) && !is_pressed(before, button);
}

} // namespace

int choose_start_level(const Pack& pack, const PackProgress& progress)
{
    const int count = std::clamp(progress.reached, 1, int(pack.levels.size()));
    PackProgress shown = progress;
    shown.reached = count;
    shown.cleared.resize(pack.levels.size(), false);
    int chosen = count - 1, first = 0;
    int held_for = 0, since_flip = 0;
    bool redraw = true;
    Buttons before = poll_buttons();
    while (!stop_requested()) {
        if (redraw) {
            first = std::clamp(first, std::max(0, chosen - LEVEL_CHOICE_ROWS + 1), chosen);
            draw_choice(pack, shown, chosen, first);
        }
        if (redraw || ++since_flip == LEVEL_CHOICE_REFLIP_EVERY) {
            flip_screen();
            since_flip = 0;
        }
        redraw = false;
        const Buttons now = poll_buttons();
        if (stop_requested())
            break;
        if (newly(now, before, BTN_B) || newly(now, before, BTN_SELECT))
            return -1;
        if (newly(now, before, BTN_START) || newly(now, before, BTN_A)) {
            // The title waits for START: the press that chose must not start the game too.
            Buttons held = now;
            while ((is_pressed(held, BTN_START) || is_pressed(held, BTN_A)) && !stop_requested())
                held = poll_buttons();
            return stop_requested() ? -1 : chosen;
        }
        const int step = is_pressed(now, BTN_DOWN) ? 1 : is_pressed(now, BTN_UP) ? -1 : 0;
        held_for = step == 0 ? 0 : held_for + 1;
        const bool moves = held_for == 1 || (held_for > LEVEL_CHOICE_REPEAT_AFTER &&
                                             (held_for - LEVEL_CHOICE_REPEAT_AFTER) % LEVEL_CHOICE_REPEAT_EVERY == 0);
        if (moves && chosen + step >= 0 && chosen + step < count) {
            chosen += step;
            redraw = true;
        }
        before = now;
    }
    return -1;
}

#include "game/level_choice.h"

#include "game/packs_screen.h"
#include "game/screen_text.h"
#include "platform/button_poll.h"
#include "core/hooks.h"
#include "platform/sheets.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdio>

namespace {

// In the game's look, as the chooser: the list on the field's backdrop,
// the chosen level's map drawn small in the panel.
constexpr int LEVEL_CHOICE_FIELD_W = BG_FIELD_W;
constexpr int LEVEL_CHOICE_X = 4, LEVEL_CHOICE_NUMBER_X = 16, LEVEL_CHOICE_NAME_X = 16 + 4 * GLYPH_W;
constexpr int LEVEL_CHOICE_LINE_H = GLYPH_H + 1;
constexpr int LEVEL_CHOICE_HEADER_Y = 4;
constexpr int LEVEL_CHOICE_ASK_Y = 44, LEVEL_CHOICE_LIST_Y = 58, LEVEL_CHOICE_ROWS = 12;
// A cleared level is marked with the game's gold.
constexpr int LEVEL_CHOICE_MARK_X = LEVEL_CHOICE_FIELD_W - 4 - CELL_PX_SHEET;
constexpr int LEVEL_CHOICE_NAME_CHARS = (LEVEL_CHOICE_MARK_X - LEVEL_CHOICE_NAME_X) / GLYPH_W;
constexpr int LEVEL_CHOICE_LINE_CHARS = (LEVEL_CHOICE_FIELD_W - 2 * LEVEL_CHOICE_X) / GLYPH_W;
constexpr int LEVEL_CHOICE_HELP_Y = SCREEN_H - 2 - 2 * LEVEL_CHOICE_LINE_H;
constexpr int LEVEL_CHOICE_MAP_X = BG_PANEL_X + (BG_PANEL_W - SMALL_MAP_PX) / 2, LEVEL_CHOICE_MAP_Y = 60;
// As the chooser's: polls before a held UP or DOWN repeats, then between.
constexpr int LEVEL_CHOICE_REPEAT_AFTER = 40, LEVEL_CHOICE_REPEAT_EVERY = 8;
constexpr int LEVEL_CHOICE_REFLIP_EVERY = 25;

void draw_gold_mark(int x, int y)
{
    blit_rect(tile_sheet, screen, TILE_GOLD * CELL_PX_SHEET, 0, x, y + (GLYPH_H - CELL_PX_SHEET) / 2,
              CELL_PX_SHEET, CELL_PX_SHEET);
}

void draw_choice(const Pack& pack, const PackProgress& p, int chosen, int first)
{
    draw_game_screen();
    auto line = [](int y, const std::string& text) {
        draw_text(LEVEL_CHOICE_X, y, screen_text(text, size_t(LEVEL_CHOICE_LINE_CHARS)).c_str());
    };
    line(LEVEL_CHOICE_HEADER_Y, pack.title);
    line(LEVEL_CHOICE_HEADER_Y + LEVEL_CHOICE_LINE_H,
         std::to_string(p.reached) + " of " + std::to_string(p.levels) + " reached");
    line(LEVEL_CHOICE_HEADER_Y + 2 * LEVEL_CHOICE_LINE_H,
         std::to_string(cleared_count(p)) + " cleared, best " + score_with_commas(p.best_score));
    line(LEVEL_CHOICE_ASK_Y, "Start from level:");
    const int last = std::min(p.reached, first + LEVEL_CHOICE_ROWS);
    for (int i = first; i < last; ++i) {
        const int y = LEVEL_CHOICE_LIST_Y + (i - first) * LEVEL_CHOICE_LINE_H;
        if (i == chosen)
            draw_text(LEVEL_CHOICE_X, y, ">");
        char number[12];
        std::snprintf(number, sizeof number, "%3d", i + 1);
        draw_text(LEVEL_CHOICE_NUMBER_X, y, number);
        const std::string& name = pack.levels[size_t(i)].name;
        draw_text(LEVEL_CHOICE_NAME_X, y, screen_text(name, size_t(LEVEL_CHOICE_NAME_CHARS)).c_str());
        if (p.cleared[size_t(i)])
            draw_gold_mark(LEVEL_CHOICE_MARK_X, y);
    }
    const PackLevel& shown = pack.levels[size_t(chosen)];
    draw_small_map(std::vector<std::string>(shown.rows.begin(), shown.rows.end()), LEVEL_CHOICE_MAP_X,
                   LEVEL_CHOICE_MAP_Y);
    draw_text(LEVEL_CHOICE_X, LEVEL_CHOICE_HELP_Y, "START/A play");
    draw_text(LEVEL_CHOICE_X, LEVEL_CHOICE_HELP_Y + LEVEL_CHOICE_LINE_H, "B/SELECT back");
    // The mark's meaning, beside the help.
    draw_gold_mark(LEVEL_CHOICE_X + 15 * GLYPH_W, LEVEL_CHOICE_HELP_Y);
    draw_text(LEVEL_CHOICE_X + 15 * GLYPH_W + CELL_PX_SHEET + 4, LEVEL_CHOICE_HELP_Y, "cleared");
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
        const bool moves = held_for == 1 ||
                           (held_for > LEVEL_CHOICE_REPEAT_AFTER &&
                            (held_for - LEVEL_CHOICE_REPEAT_AFTER) % LEVEL_CHOICE_REPEAT_EVERY == 0);
        if (moves && chosen + step >= 0 && chosen + step < count) {
            chosen += step;
            redraw = true;
        }
        before = now;
    }
    return -1;
}

/*
 * Runs the choice of a level as a loop of its own that draws when something changed, polls the
 * buttons and returns on a choice, on the way back or when the run stops. choose_start_level first
 * brings the progress into the pack's range, and draw_choice relies on that when it indexes levels
 * and clears. The cursor holds the chosen level and the first one in view, both from 0, while the
 * screen counts from 1. Presses are found by comparing each poll with the one before.
 */
#include "game/level_choice.h"

#include "game/list_cursor.h"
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
// the chosen level's map drawn small below it with its name beside, the
// panel's boxes holding the pack's best score, a new game's lives and the
// level chosen.
constexpr int LEVEL_CHOICE_FIELD_W = BG_FIELD_W;
// The name starts four glyphs after the number: three for its digits and one as a gap.
constexpr int LEVEL_CHOICE_X = 4, LEVEL_CHOICE_NUMBER_X = 16, LEVEL_CHOICE_NAME_X = 16 + 4 * GLYPH_W;
constexpr int LEVEL_CHOICE_LINE_H = GLYPH_H + 1;
constexpr int LEVEL_CHOICE_HEADER_Y = 4;
constexpr int LEVEL_CHOICE_ASK_Y = 18, LEVEL_CHOICE_LIST_Y = 32, LEVEL_CHOICE_ROWS = 6;
// A cleared level is marked with the game's gold.
constexpr int LEVEL_CHOICE_MARK_X = LEVEL_CHOICE_FIELD_W - 4 - CELL_PX_SHEET;
// A glyph's room is left between a cut name and the mark.
constexpr int LEVEL_CHOICE_NAME_CHARS = (LEVEL_CHOICE_MARK_X - LEVEL_CHOICE_NAME_X) / GLYPH_W - 1;
constexpr int LEVEL_CHOICE_LINE_CHARS = (LEVEL_CHOICE_FIELD_W - 2 * LEVEL_CHOICE_X) / GLYPH_W;
// Room for three lines of help, counted up from 2 pixels above the screen's bottom edge.
constexpr int LEVEL_CHOICE_HELP_Y = SCREEN_H - 2 - 3 * LEVEL_CHOICE_LINE_H;
constexpr int LEVEL_CHOICE_MAP_X = SMALL_MAP_X, LEVEL_CHOICE_MAP_Y = SMALL_MAP_Y;
static_assert(LEVEL_CHOICE_LIST_Y + LEVEL_CHOICE_ROWS * LEVEL_CHOICE_LINE_H < LEVEL_CHOICE_MAP_Y,
              "the list ends above the map");
constexpr int LEVEL_CHOICE_SIDE_X = LEVEL_CHOICE_MAP_X + SMALL_MAP_PX + 6;
constexpr int LEVEL_CHOICE_SIDE_CHARS = (LEVEL_CHOICE_FIELD_W - 2 - LEVEL_CHOICE_SIDE_X) / GLYPH_W;
// Beside the map: up to three lines of the name, a blank, three of progress.
constexpr int LEVEL_CHOICE_SIDE_NAME_LINES = 3,
              LEVEL_CHOICE_SIDE_LINES = LEVEL_CHOICE_SIDE_NAME_LINES + 4;
static_assert(LEVEL_CHOICE_SIDE_X + LEVEL_CHOICE_SIDE_CHARS * GLYPH_W <= LEVEL_CHOICE_FIELD_W,
              "the side column fits");
static_assert(LEVEL_CHOICE_MAP_Y + LEVEL_CHOICE_SIDE_LINES * LEVEL_CHOICE_LINE_H <= LEVEL_CHOICE_HELP_Y,
              "the side column ends above the help");
static_assert(LEVEL_CHOICE_MAP_Y + SMALL_MAP_PX <= LEVEL_CHOICE_HELP_Y, "the map ends above the help");

void draw_gold_mark(int x, int y)
{
    // Centred on the height of a text line, so the mark sits level with the name beside it.
    blit_rect(tile_sheet, screen, TILE_GOLD * CELL_PX_SHEET, 0, x, y + (GLYPH_H - CELL_PX_SHEET) / 2,
              CELL_PX_SHEET, CELL_PX_SHEET);
}

// Needs p.reached within the pack's levels and p.cleared as long as them, as choose_start_level
// sees to; chosen must be a valid index even when the list is short.
void draw_choice(const Pack& pack, const PackProgress& p, int chosen, int first, const std::string& note,
                 bool way_back)
{
    draw_game_screen(p.best_score, new_game_lives(), chosen + 1);
    // Titles, names and notes can be longer than their place, so each is passed with the number of
    // characters that fit there.
    auto line = [](int x, int y, const std::string& text, int chars) {
        draw_text(x, y, screen_text(text, size_t(chars)).c_str());
    };
    line(LEVEL_CHOICE_X, LEVEL_CHOICE_HEADER_Y, pack.title, LEVEL_CHOICE_LINE_CHARS);
    line(LEVEL_CHOICE_X, LEVEL_CHOICE_ASK_Y, note.empty() ? "Start from level:" : note,
         LEVEL_CHOICE_LINE_CHARS);
    // Stops at the furthest level reached or at a full list: with 20 reached and first at 3,
    // indexes 3 to 8 are drawn; with 4 reached and first at 0, only 0 to 3.
    const int last = std::min(p.reached, first + LEVEL_CHOICE_ROWS);
    for (int i = first; i < last; ++i) {
        const int y = LEVEL_CHOICE_LIST_Y + (i - first) * LEVEL_CHOICE_LINE_H;
        if (i == chosen)
            draw_text(LEVEL_CHOICE_X, y, ">");
        char number[12];
        std::snprintf(number, sizeof number, "%3d", i + 1);
        draw_text(LEVEL_CHOICE_NUMBER_X, y, number);
        line(LEVEL_CHOICE_NAME_X, y, pack.levels[size_t(i)].name, LEVEL_CHOICE_NAME_CHARS);
        if (p.cleared[size_t(i)])
            draw_gold_mark(LEVEL_CHOICE_MARK_X, y);
    }
    const PackLevel& shown = pack.levels[size_t(chosen)];
    draw_small_map(std::vector<std::string>(shown.rows.begin(), shown.rows.end()), LEVEL_CHOICE_MAP_X,
                   LEVEL_CHOICE_MAP_Y);
    // Beside the map: the level's whole name, then the pack's progress.
    std::vector<std::string> side = wrap_text(shown.name, size_t(LEVEL_CHOICE_SIDE_CHARS),
                                              LEVEL_CHOICE_SIDE_NAME_LINES);
    // These four lines are the 4 in LEVEL_CHOICE_SIDE_LINES; add one here and the constant must
    // grow too, or the check that the column ends above the help no longer holds.
    side.push_back("");
    side.push_back(std::to_string(p.reached) + " of " + std::to_string(p.levels));
    side.push_back("reached");
    side.push_back(std::to_string(cleared_count(p)) + " cleared");
    int y = LEVEL_CHOICE_MAP_Y;
    for (const std::string& text : side) {
        line(LEVEL_CHOICE_SIDE_X, y, text, LEVEL_CHOICE_SIDE_CHARS);
        y += LEVEL_CHOICE_LINE_H;
    }
    draw_text(LEVEL_CHOICE_X, LEVEL_CHOICE_HELP_Y, "START/A play");
    draw_text(LEVEL_CHOICE_X, LEVEL_CHOICE_HELP_Y + LEVEL_CHOICE_LINE_H, "watch: R clear, L best");
    if (way_back)
        draw_text(LEVEL_CHOICE_X, LEVEL_CHOICE_HELP_Y + 2 * LEVEL_CHOICE_LINE_H, "B/SELECT back");
    // The mark's meaning, beside the help.
    draw_gold_mark(LEVEL_CHOICE_X + 15 * GLYPH_W, LEVEL_CHOICE_HELP_Y);
    // Fifteen glyphs along leaves three free after the twelve of "START/A play" on the same line,
    // so a longer help text there would run into the mark.
    draw_text(LEVEL_CHOICE_X + 15 * GLYPH_W + CELL_PX_SHEET + 4, LEVEL_CHOICE_HELP_Y, "cleared");
}

} // namespace

LevelChoice choose_start_level(const Pack& pack, const PackProgress& progress, int chosen,
                               const std::string& note, bool way_back)
{
    // A record may claim more or less than the pack offers: of 10 levels, 12 reached becomes 10
    // and 0 becomes 1. The pack must have at least one level, since clamp needs its lower bound no
    // higher than its upper.
    const int count = std::clamp(progress.reached, 1, int(pack.levels.size()));
    PackProgress shown = progress;
    shown.reached = count;
    // Levels that the record says nothing of count as not cleared.
    shown.cleared.resize(pack.levels.size(), false);
    std::string shown_note = note;
    ListCursor cursor;
    // With 10 levels open, -1 and 10 both give index 9, the furthest, while 4 stays 4.
    cursor.chosen = chosen < 0 || chosen >= count ? count - 1 : chosen;
    int since_flip = 0;
    bool redraw = true;
    // Polled before the loop so that a button still down from the screen before is not taken for a
    // new press.
    Buttons before = poll_buttons();
    while (!stop_requested()) {
        if (redraw) {
            // Must come before drawing, which starts the list at cursor.first.
            keep_in_view(cursor, LEVEL_CHOICE_ROWS);
            draw_choice(pack, shown, cursor.chosen, cursor.first, shown_note, way_back);
        }
        // An unchanged picture is flipped again every LIST_REFLIP_EVERY polls; a redraw flips at
        // once and restarts the count.
        if (redraw || ++since_flip == LIST_REFLIP_EVERY) {
            flip_screen();
            since_flip = 0;
        }
        redraw = false;
        const Buttons now = poll_buttons();
        if (stop_requested())
            break;
        // The order settles presses found in the same poll: back comes before watching, and
        // watching before play. An empty result means BACK.
        if (way_back && (newly(now, before, BTN_B) || newly(now, before, BTN_SELECT)))
            return {};
        if (newly(now, before, BTN_R))
            return {LevelChoiceEnd::WATCH_CLEAR, cursor.chosen};
        if (newly(now, before, BTN_L))
            return {LevelChoiceEnd::WATCH_BEST, cursor.chosen};
        if (newly(now, before, BTN_START) || newly(now, before, BTN_A)) {
            // A is also the button that digs to the left in play, so the level is not started
            // until the press is over. If the wait fails, the choice is dropped.
            if (!wait_until_choice_released(now))
                return {};
            return {LevelChoiceEnd::PLAY, cursor.chosen};
        }
        // The note gives way to the usual question at the first move of the cursor.
        if (step_list_cursor(cursor, now, count)) {
            shown_note.clear();
            redraw = true;
        }
        before = now;
    }
    return {};
}

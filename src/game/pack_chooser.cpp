/*
 * Lets the player pick a pack from a scrolling list while the chosen one's map, figures or fault
 * are drawn around it. choose_pack owns the loop: it polls, compares each poll with the one before
 * to find new presses, and moves a ListCursor. A move asks for a redraw, which the next pass does
 * from the whole shelf through draw_shelf and draw_details. The shelf and the records are only
 * read, so the cursor and the button states are all that changes between passes.
 */
#include "game/pack_chooser.h"

#include "game/list_cursor.h"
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
// chosen pack's first level drawn small below it with the pack's words
// beside, and the panel's boxes holding its figures.
constexpr int CHOOSER_FIELD_W = BG_FIELD_W;
constexpr int CHOOSER_X = 4, CHOOSER_MARK_X = 4, CHOOSER_NAME_X = 16;
constexpr int CHOOSER_LINE_H = GLYPH_H + 1;
constexpr int CHOOSER_HEADER_Y = 4;
constexpr int CHOOSER_LIST_Y = 18, CHOOSER_LIST_ROWS = 7;
constexpr int CHOOSER_COUNT_X = CHOOSER_FIELD_W - 4 - 3 * GLYPH_W;
// The one character taken off keeps a gap, so that the longest name does not touch the count
// beside it.
constexpr int CHOOSER_NAME_CHARS = (CHOOSER_COUNT_X - CHOOSER_NAME_X) / GLYPH_W - 1;
constexpr int CHOOSER_MAP_X = SMALL_MAP_X, CHOOSER_MAP_Y = SMALL_MAP_Y;
static_assert(CHOOSER_LIST_Y + CHOOSER_LIST_ROWS * CHOOSER_LINE_H < CHOOSER_MAP_Y,
              "the list ends above the map");
constexpr int CHOOSER_SIDE_X = CHOOSER_MAP_X + SMALL_MAP_PX + 6;
constexpr int CHOOSER_SIDE_CHARS = (CHOOSER_FIELD_W - 2 - CHOOSER_SIDE_X) / GLYPH_W;
constexpr int CHOOSER_SIDE_LINES = SMALL_MAP_PX / CHOOSER_LINE_H;
constexpr int CHOOSER_FILE_Y = CHOOSER_MAP_Y + SMALL_MAP_PX + 3;
constexpr int CHOOSER_HELP_Y = SCREEN_H - 2 - 2 * CHOOSER_LINE_H;
static_assert(CHOOSER_FILE_Y + GLYPH_H <= CHOOSER_HELP_Y, "the file's name ends above the help");
constexpr int CHOOSER_LINE_CHARS = (CHOOSER_FIELD_W - 2 * CHOOSER_X) / GLYPH_W;
// One line fewer than fits, because the heading above the fault takes the first.
constexpr int CHOOSER_FAULT_LINES = (CHOOSER_HELP_Y - CHOOSER_MAP_Y) / CHOOSER_LINE_H - 1;
// Nothing the chooser writes runs into the panel or another column.
static_assert(CHOOSER_SIDE_X + CHOOSER_SIDE_CHARS * GLYPH_W <= CHOOSER_FIELD_W, "the side column fits");
static_assert(CHOOSER_NAME_X + CHOOSER_NAME_CHARS * GLYPH_W < CHOOSER_COUNT_X,
              "names end before the counts");
static_assert(CHOOSER_X + CHOOSER_LINE_CHARS * GLYPH_W <= CHOOSER_FIELD_W, "full lines fit");
static_assert(CHOOSER_SIDE_LINES * CHOOSER_LINE_H <= CHOOSER_FILE_Y - CHOOSER_MAP_Y,
              "the side column ends above the file's name");

void draw_line(int x, int y, const std::string& text, size_t max_chars)
{
    draw_text(x, y, screen_text(text, max_chars).c_str());
}

// The fault names the file by its folder too; the screen has room for the name.
std::string fault_on_screen(const ShelfEntry& e)
{
    // Swaps the leading path for the bare file name: with path "packs/a.pack", "packs/a.pack: too
    // short" becomes "a.pack: too short". A fault that does not begin with the path is shown
    // whole.
    if (e.fault.compare(0, e.path.size(), e.path) == 0)
        return e.file_name + e.fault.substr(e.path.size());
    return e.fault;
}

const PackProgress* record_of(const std::vector<PackProgress>& records, const ShelfEntry& e)
{
    // Matched by digest and not by path, so a file whose contents changed finds no record here and
    // draw_details falls back on progress_line. The pointer is into records and holds only while
    // that vector is left alone.
    for (const PackProgress& r : records)
        if (r.digest == e.digest)
            return &r;
    return nullptr;
}

void draw_details(const ShelfEntry& e, const std::vector<PackProgress>& records)
{
    int y = CHOOSER_MAP_Y;
    if (!e.fault.empty()) {
        draw_line(CHOOSER_X, y, "Cannot be played:", CHOOSER_LINE_CHARS);
        for (const std::string& line :
             wrap_text(fault_on_screen(e), CHOOSER_LINE_CHARS, CHOOSER_FAULT_LINES))
            draw_line(CHOOSER_X, y += CHOOSER_LINE_H, line, CHOOSER_LINE_CHARS);
        return;
    }
    draw_small_map(e.first_map, CHOOSER_MAP_X, CHOOSER_MAP_Y);
    std::vector<std::string> side = wrap_text("by " + e.author, CHOOSER_SIDE_CHARS, 2);
    side.push_back(std::to_string(e.levels) + (e.levels == 1 ? " level" : " levels"));
    if (const PackProgress* p = record_of(records, e)) {
        side.push_back(std::to_string(p->reached) + " reached");
        side.push_back(std::to_string(cleared_count(*p)) + " cleared");
        side.push_back("best " + score_with_commas(p->best_score));
    } else {
        for (const std::string& line :
             wrap_text(progress_line(records, e.digest, e.path), CHOOSER_SIDE_CHARS, 2))
            side.push_back(line);
    }
    // The author may take two lines and the progress three more after the level count; what does
    // not fit is cut from the end, so the column stays clear of the file name. The min keeps
    // resize from adding empty lines.
    side.resize(std::min(side.size(), size_t(CHOOSER_SIDE_LINES)));
    for (const std::string& line : side) {
        draw_line(CHOOSER_SIDE_X, y, line, CHOOSER_SIDE_CHARS);
        y += CHOOSER_LINE_H;
    }
    draw_line(CHOOSER_X, CHOOSER_FILE_Y, e.file_name, CHOOSER_LINE_CHARS);
}

// Two packs of one title (the six levels with and without their proofs)
// are told apart on their rows by their files' names.
bool title_repeated(const std::vector<ShelfEntry>& shelf, const std::string& title)
{
    int count = 0;
    // Each match adds one, and a playable entry matches its own title, so a repeat means more than
    // one. Faulty packs are not counted.
    for (const ShelfEntry& e : shelf)
        count += e.fault.empty() && e.title == title;
    return count > 1;
}

// On a shelf that is not empty, chosen must be a valid index and first must already be scrolled to
// include it; neither is checked here.
void draw_shelf(const std::vector<ShelfEntry>& shelf, const std::vector<std::string>& folders,
                const std::vector<PackProgress>& records, int chosen, int first)
{
    // The panel shows what the chosen pack's game starts with: its best
    // score, a new game's lives, the level it starts from by default.
    const ShelfEntry* e = shelf.empty() ? nullptr : &shelf[size_t(chosen)];
    const PackProgress* p = e && e->fault.empty() ? record_of(records, *e) : nullptr;
    if (e && e->fault.empty())
        draw_game_screen(p ? p->best_score : 0, new_game_lives(), p ? std::max(1, p->reached) : 1);
    else
        draw_game_screen(PANEL_BLANK, PANEL_BLANK, PANEL_BLANK);
    draw_text(CHOOSER_X, CHOOSER_HEADER_Y, "Level packs");
    if (shelf.empty()) {
        int y = CHOOSER_LIST_Y;
        draw_text(CHOOSER_X, y, "No packs found. Put");
        draw_text(CHOOSER_X, y += CHOOSER_LINE_H, ".pack files in:");
        for (const std::string& folder : folders)
            for (const std::string& line : wrap_text(folder, CHOOSER_LINE_CHARS, 3))
                draw_line(CHOOSER_X, y += CHOOSER_LINE_H, line, CHOOSER_LINE_CHARS);
        draw_text(CHOOSER_X, CHOOSER_HELP_Y + CHOOSER_LINE_H, "B/SELECT leave");
        return;
    }
    // Six letters starting three glyphs left of the counts end in the same column as the
    // three-character counts below.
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
        // Padded to three characters so that the units line up: 5 is written with two spaces
        // before it, as wide as "bad".
        std::snprintf(count, sizeof count, "%3d", e.levels);
        draw_text(CHOOSER_COUNT_X, y, e.fault.empty() ? count : "bad");
    }
    draw_details(shelf[size_t(chosen)], records);
    // A pack that cannot be played is not offered to play.
    if (shelf[size_t(chosen)].fault.empty())
        draw_text(CHOOSER_X, CHOOSER_HELP_Y, "START/A play");
    draw_text(CHOOSER_X, CHOOSER_HELP_Y + CHOOSER_LINE_H, "B/SELECT leave");
}

} // namespace

int choose_pack(const std::vector<ShelfEntry>& shelf, const std::vector<std::string>& folders,
                const std::vector<PackProgress>& records, int chosen)
{
    open_joystick();
    const int count = int(shelf.size());
    ListCursor cursor;
    // An empty shelf is handled apart because clamp needs its upper bound not to be below its
    // lower one, and count - 1 would be -1. Otherwise an out-of-range choice is pulled to the
    // nearest entry.
    cursor.chosen = count == 0 ? 0 : std::clamp(chosen, 0, count - 1);
    int since_flip = 0;
    bool redraw = true;
    // Polled before the loop so that a button still held on arrival counts as old and neither
    // chooses nor leaves until it is pressed again.
    Buttons before = poll_buttons();
    while (!stop_requested()) {
        if (redraw) {
            // Must come before drawing, since stepping moves only the chosen index. Opening on
            // index 9 with seven rows raises first from 0 to 3, which puts the chosen pack on the
            // bottom row.
            keep_in_view(cursor, CHOOSER_LIST_ROWS);
            draw_shelf(shelf, folders, records, cursor.chosen, cursor.first);
        }
        // A redraw flips at once and restarts the count; otherwise the 25th idle pass flips the
        // same picture again.
        if (redraw || ++since_flip == LIST_REFLIP_EVERY) {
            flip_screen();
            since_flip = 0;
        }
        redraw = false;
        const Buttons now = poll_buttons();
        if (stop_requested())
            break;
        if (newly(now, before, BTN_B) || newly(now, before, BTN_SELECT))
            return -1;
        // The count is tested first so that an empty shelf is never indexed. The cursor may rest
        // on a faulty pack, but START and A do nothing there.
        if (count > 0 && shelf[size_t(cursor.chosen)].fault.empty() &&
            (newly(now, before, BTN_START) || newly(now, before, BTN_A)))
            return wait_until_choice_released(now) ? cursor.chosen : -1;
        // Leaving and choosing are looked at first, so a press of A together with DOWN takes the
        // entry that was on the screen, not the next one.
        redraw = step_list_cursor(cursor, now, count);
        before = now;
    }
    return -1;
}

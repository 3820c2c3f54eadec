// Bitmap text: which glyph lands where, read back from a numbered font sheet.
#include "platform/text.h"

#include "test_surfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A cell that may hold any one glyph, or none (a character not in the font).
constexpr int ANY_GLYPH = -2;

// x and y are the glyph's top left corner and may lie off the screen. `glyph` is a number counted
// from 0, or ANY_GLYPH.
struct Cell {
    int x, y, glyph;
};

struct TextCase {
    const char* name;
    // Some literals in the table are split after an escape, as in "\x85" "AB", because a hex
    // escape swallows every hex digit that follows it.
    std::string bytes;
    int x, y;
    // One entry for each glyph step, in drawing order. A cell after an ANY_GLYPH one still shows
    // how many bytes were taken and how far the pen moved.
    std::vector<Cell> cells;
};

// Builds number texts with printf padding: "%06d" with 4321 gives "004321". The buffer holds 15
// characters and the NUL; snprintf would cut anything longer.
std::string formatted(const char* format, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Lays glyphs out 10 pixels apart on one line and knows nothing of wrapping, so cases that wrap
// list their cells by hand. Three glyphs from x 270 stand at 270, 280 and 290.
std::vector<Cell> row_of(int x, int y, const std::vector<int>& glyphs)
{
    std::vector<Cell> cells;
    for (int g : glyphs) {
        cells.push_back({x, y, g});
        x += 10;
    }
    return cells;
}

// clang-format off
const TextCase TEXT_CASES[] = {
    {"empty string", "", 100, 100, {}},
    {"loading", "Loading...", 105, 115, row_of(105, 115, {168, 197, 183, 186, 191, 196, 189, 4, 4, 4})},
    {"wraps at the right edge", "ABCD", 300, 0, {{300, 0, 157}, {310, 0, 158}, {0, 12, 159}, {10, 12, 160}}},
    {"cut glyph at the edge then wraps", "AB", 315, 50, {{315, 50, 157}, {0, 62, 158}}},
    {"wraps below the bottom to the top", "AB", 310, 228, {{310, 228, 157}, {0, 0, 158}}},
    {"wraps onto the last row", "AB", 310, 227, {{310, 227, 157}, {0, 239, 158}}},
    {"starts off screen", "AB", 400, 300, {{400, 300, 157}, {0, 0, 158}}},
    {"lives digit", formatted("%d", 3), 290, 129, {{290, 129, 150}}},
    {"level number pads with full-width spaces", formatted("%3d", 1), 270, 185, row_of(270, 185, {0, 0, 148})},
    {"score", formatted("%06d", 4321), 250, 81, row_of(250, 81, {147, 147, 151, 150, 149, 148})},
    {"alpha is one glyph and one cell", "\x83\xBF" "1", 281, 23, {{281, 23, 403}, {291, 23, 148}}},
    {"two-byte and one-byte letters", "A\x82\x60" "a", 0, 0, row_of(0, 0, {157, 157, 183})},
    {"half-width katakana and marks", "\xB1\xDE\xDF\xA0\xA6", 0, 0, row_of(0, 0, {294, 10, 11, 0, 374})},
    {"0x85 takes the next byte", "\x85" "AB", 0, 0, {{0, 0, ANY_GLYPH}, {10, 0, 158}}},
    {"0x85 takes a lead after it", "\x85\x85" "A", 0, 0, {{0, 0, ANY_GLYPH}, {10, 0, 157}}},
    {"0x85 takes a half-width byte after it", "\x85\xB1" "A", 0, 0, {{0, 0, ANY_GLYPH}, {10, 0, 157}}},
    {"trail in a gap of the font", "\x81\xAD" "A", 0, 0, {{0, 0, ANY_GLYPH}, {10, 0, 157}}},
    {"kanji lead is not in the font", "\xE0\x40" "A", 0, 0, {{0, 0, ANY_GLYPH}, {10, 0, 157}}},
    {"control byte is a lead", "\n" "AB", 0, 0, {{0, 0, ANY_GLYPH}, {10, 0, 158}}},
    {"delete is a lead", "\x7F" "AB", 0, 0, {{0, 0, ANY_GLYPH}, {10, 0, 158}}},
    {"lead at the end", "A\x83", 0, 0, {{0, 0, 157}, {10, 0, ANY_GLYPH}}},
    {"lone lead 0x81", "\x81", 50, 50, {{50, 50, ANY_GLYPH}}},
    {"lone lead 0x87", "\x87", 50, 50, {{50, 50, ANY_GLYPH}}},
};
// clang-format on

// Every pixel of glyph n's cell holds n + 1, never the black key.
SurfacePtr make_numbered_font()
{
    SurfacePtr font = make_surface16(FONT_SHEET_MIN_W, FONT_SHEET_MIN_H);
    // Whole-number division turns a pixel into its cell's column and row. Adding 1 lets glyph 0,
    // the space, leave a visible 1, so a drawn space can be told from nothing drawn.
    for (int y = 0; y < font->h; ++y)
        for (int x = 0; x < font->w; ++x)
            set_pixel16(font.get(), x, y, uint16_t((y / GLYPH_H) * GLYPHS_PER_ROW + x / GLYPH_W + 1));
    key_black16(font.get());
    return font;
}

// The screen the cells should make; an ANY_GLYPH cell takes whatever was drawn there.
SurfacePtr expected_screen(const std::vector<Cell>& cells, const SDL_Surface* drawn)
{
    SurfacePtr want = make_surface16(SCREEN_W, SCREEN_H);
    fill16(want.get(), 0);
    // The loop bounds cut each cell at the screen's edges. A cell at x 315 stops at column 319,
    // and one at (400, 300) sets no pixel at all. An ANY_GLYPH cell copies what was drawn, so the
    // comparison cannot fail there.
    for (const Cell& c : cells)
        for (int y = std::max(c.y, 0); y < std::min(c.y + GLYPH_H, SCREEN_H); ++y)
            for (int x = std::max(c.x, 0); x < std::min(c.x + GLYPH_W, SCREEN_W); ++x)
                set_pixel16(want.get(), x, y,
                            c.glyph == ANY_GLYPH ? pixel16(drawn, x, y) : uint16_t(c.glyph + 1));
    return want;
}

// `variant` only labels failures with the way the string was made; the expected cells are the same
// for each.
void expect_cells_drawn(const TextCase& c, const char* str, const char* variant)
{
    SCOPED_TRACE(std::string(c.name) + " (" + variant + ")");
    // Black is the background expected_screen starts from, and the clearing removes the text of
    // the previous case. Pitch times height covers any padding at the row ends too.
    std::memset(screen->pixels, 0, size_t(screen->pitch) * screen->h);
    draw_text(c.x, c.y, str);
    // Must follow draw_text, because ANY_GLYPH cells are filled from the finished screen.
    SurfacePtr want = expected_screen(c.cells, screen);
    int wrong = 0;
    for (int y = 0; y < SCREEN_H; ++y)
        for (int x = 0; x < SCREEN_W; ++x) {
            // Pixels hold the glyph number plus 1, so the message takes 1 off again, and an empty
            // pixel prints as -1.
            int got = pixel16(screen, x, y), need = pixel16(want.get(), x, y);
            if (got != need && wrong++ == 0)
                ADD_FAILURE() << "at (" << x << ", " << y << ") glyph " << got - 1 << " drawn, "
                              << need - 1 << " expected (-1: nothing)";
        }
    EXPECT_EQ(wrong, 0) << "pixels wrong";
}

} // namespace

// The table fixes the pen's rules. A glyph starting at x 310 is followed by one at x 0, 12 rows
// lower. From row 227 that is row 239, still on the screen; from row 228 it would be 240, so the
// pen returns to row 0. A glyph that starts at 315 is drawn cut, not moved to the next line.
TEST(platform_text, draw_text_places_each_glyph_at_its_pen_position)
{
    // Declared before the surfaces, so it is destroyed after them. The global handles set below
    // are plain pointers to surfaces this test owns.
    HandleSwap handles;
    SurfacePtr test_screen = make_surface16(SCREEN_W, SCREEN_H);
    SurfacePtr font = make_numbered_font();
    screen = test_screen.get();
    font_sheet = font.get();
    for (const TextCase& c : TEXT_CASES) {
        // Exactly as long as the text, so a read past the NUL is caught.
        const size_t n = c.bytes.size();
        std::unique_ptr<char[]> plain(new char[n + 1]);
        // Copies n + 1 bytes to bring the terminating NUL along.
        std::memcpy(plain.get(), c.bytes.c_str(), n + 1);
        expect_cells_drawn(c, plain.get(), "char");

        // The same bytes coming from signed chars, as on a build where char is signed.
        std::vector<signed char> source;
        // Bytes from 0x80 up turn negative here: 0xB1 becomes -79. Cast back to char they must
        // still select the same glyphs, so both runs share one list of cells.
        for (unsigned char b : c.bytes)
            source.push_back(static_cast<signed char>(b));
        std::unique_ptr<char[]> from_signed(new char[n + 1]);
        for (size_t i = 0; i < n; ++i)
            from_signed[i] = static_cast<char>(source[i]);
        // `source` holds the text bytes only, so the end mark is added by hand.
        from_signed[n] = '\0';
        expect_cells_drawn(c, from_signed.get(), "from signed char");
    }
}

TEST(platform_text, one_byte_characters_use_their_full_width_glyphs)
{
    // Letters and digits are tested at the ends of their runs: 'A' is 157 and 'Z', 25 further on,
    // is 182. GLYPH_NONE marks bytes with no glyph of their own, which draw_text takes together
    // with the byte after them.
    struct Single {
        unsigned char byte;
        int glyph;
    };
    // clang-format off
    const Single singles[] = {
        {'0', 147}, {'9', 156}, {'A', 157}, {'Z', 182}, {'a', 183}, {'z', 208},
        {' ', 0}, {'!', 9}, {'"', 40}, {'#', 83}, {'$', 79}, {'%', 82}, {'&', 84}, {'\'', 38},
        {'(', 41}, {')', 42}, {'*', 85}, {'+', 59}, {',', 3}, {'-', 60}, {'.', 4}, {'/', 30},
        {':', 6}, {';', 7}, {'<', 66}, {'=', 64}, {'>', 67}, {'?', 8}, {'@', 86}, {'[', 45},
        {'\\', 78}, {']', 46}, {'^', 15}, {'_', 17}, {'`', 13}, {'{', 47}, {'|', 34}, {'}', 48},
        {'~', 32},
        // half-width
        {0xA0, 0}, {0xA1, 2}, {0xA2, 53}, {0xA5, 5}, {0xA6, 374}, {0xA7, 293}, {0xAF, 327},
        {0xB0, 27}, {0xB1, 294}, {0xBF, 321}, {0xC0, 323}, {0xC5, 334}, {0xCA, 339}, {0xCF, 354},
        {0xD0, 355}, {0xDC, 371}, {0xDD, 375}, {0xDE, 10}, {0xDF, 11},
        // leads
        {0x00, GLYPH_NONE}, {0x01, GLYPH_NONE}, {0x1F, GLYPH_NONE}, {0x7F, GLYPH_NONE},
        {0x80, GLYPH_NONE}, {0x81, GLYPH_NONE}, {0x85, GLYPH_NONE}, {0x9F, GLYPH_NONE},
        {0xE0, GLYPH_NONE}, {0xFF, GLYPH_NONE},
    };
    // clang-format on
    for (const Single& s : singles)
        EXPECT_EQ(glyph_for_single(s.byte), s.glyph) << "byte 0x" << std::hex << int(s.byte);
}

TEST(platform_text, two_byte_characters_map_range_by_range)
{
    // The entries sit at the ends of the ranges and just outside them. For lead 0x81, trail 0x7E
    // gives 62 and 0x80 gives 63, because 0x7F is skipped without using up a number.
    struct Pair {
        unsigned char lead, trail;
        int glyph;
    };
    // clang-format off
    const Pair pairs[] = {
        {0x81, 0x3F, GLYPH_NONE}, {0x81, 0x40, 0}, {0x81, 0x7E, 62}, {0x81, 0x7F, GLYPH_NONE},
        {0x81, 0x80, 63}, {0x81, 0xAC, 107}, {0x81, 0xAD, GLYPH_NONE}, {0x81, 0xB7, GLYPH_NONE},
        {0x81, 0xB8, 108}, {0x81, 0xBF, 115}, {0x81, 0xC8, 116}, {0x81, 0xCE, 122},
        {0x81, 0xDA, 123}, {0x81, 0xE8, 137}, {0x81, 0xF0, 138}, {0x81, 0xF7, 145},
        {0x81, 0xFC, 146}, {0x81, 0xFD, GLYPH_NONE}, {0x81, 0x00, GLYPH_NONE},
        {0x82, 0x4E, GLYPH_NONE}, {0x82, 0x4F, 147}, {0x82, 0x58, 156}, {0x82, 0x60, 157},
        {0x82, 0x79, 182}, {0x82, 0x81, 183}, {0x82, 0x9A, 208}, {0x82, 0x9F, 209},
        {0x82, 0xF1, 291}, {0x82, 0xF2, GLYPH_NONE},
        {0x83, 0x40, 293}, {0x83, 0x7E, 355}, {0x83, 0x7F, GLYPH_NONE}, {0x83, 0x80, 356},
        {0x83, 0x96, 378}, {0x83, 0x9F, 379}, {0x83, 0xB6, 402}, {0x83, 0xBF, 403},
        {0x83, 0xD6, 426}, {0x83, 0xD7, GLYPH_NONE},
        {0x84, 0x40, 427}, {0x84, 0x60, 459}, {0x84, 0x70, 460}, {0x84, 0x7E, 474},
        {0x84, 0x80, 475}, {0x84, 0x91, 492}, {0x84, 0x9F, 493}, {0x84, 0xBE, 524},
        {0x84, 0xBF, GLYPH_NONE},
        {0x87, 0x40, 525}, {0x87, 0x5D, 554}, {0x87, 0x5E, GLYPH_NONE}, {0x87, 0x5F, 555},
        {0x87, 0x75, 577}, {0x87, 0x7E, 578}, {0x87, 0x80, 579}, {0x87, 0x9C, 607},
        {0x87, 0x9D, GLYPH_NONE},
        {0x80, 0x40, GLYPH_NONE}, {0x85, 0x40, GLYPH_NONE}, {0x86, 0x40, GLYPH_NONE},
        {0x88, 0x9F, GLYPH_NONE}, {0xE0, 0x40, GLYPH_NONE},
    };
    // clang-format on
    for (const Pair& p : pairs)
        EXPECT_EQ(glyph_for_pair(p.lead, p.trail), p.glyph)
            << "0x" << std::hex << int(p.lead) << " 0x" << int(p.trail);
}

// Goes through all 65536 pairs, so two characters sharing a glyph show up as a count of 2 and an
// unreachable glyph as 0. Glyph 292 falls between two leads: 0x82 ends with 291 at trail 0xF1, and
// 0x83 begins with 293 at 0x40.
TEST(platform_text, every_glyph_but_292_has_exactly_one_two_byte_character)
{
    std::vector<int> uses(GLYPH_COUNT, 0);
    for (int lead = 0; lead < 256; ++lead)
        for (int trail = 0; trail < 256; ++trail) {
            int g = glyph_for_pair(uint8_t(lead), uint8_t(trail));
            if (g == GLYPH_NONE)
                continue;
            // ASSERT_TRUE leaves the test at once, so a number out of range is never used as an
            // index into `uses` on the next line.
            ASSERT_TRUE(g >= 0 && g < GLYPH_COUNT) << lead << " " << trail << " -> " << g;
            ++uses[g];
        }
    for (int g = 0; g < GLYPH_COUNT; ++g)
        EXPECT_EQ(uses[g], g == 292 ? 0 : 1) << "glyph " << g;
}

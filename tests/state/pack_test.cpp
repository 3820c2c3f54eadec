// The pack reader and writer: good packs read and write back the same
// bytes; every bad pack is refused with one line naming its place.
#include "files/pack_file.h"
#include "state/levels.h"
#include "state/pack.h"
#include "state/sha256.h"

#include "scratch_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace {

// Lines 1-5 the header, 6 blank, 7 the level's name, 8-37 its rows.
const std::vector<std::string> FIXTURE_ROWS = [] {
    // Every row starts as a wall code at each end with 28 empty cells between, and three kinds of
    // row are then overwritten. The tables further down build their texts from these rows during
    // static initialisation, so this definition has to stay above them.
    std::vector<std::string> rows(MAP_ROWS, "6............................6");
    rows[0] = rows[29] = std::string(30, '6');
    rows[1] = "6..7....5....8....8....8.....6";
    rows[2] = "611111111111111111111111111116";
    return rows;
}();

// Without arguments this gives a pack that reads without fault, so a test changes one thing and
// knows what caused the refusal. `after_rows` is added as it stands and must bring its own line
// ends.
std::string fixture_pack(const std::vector<std::string>& rows = FIXTURE_ROWS,
                         const std::string& after_rows = "")
{
    std::string text = "velo-pack 1\ntitle: Fixture pack\nauthor: Zoë\nlicence: CC0-1.0\nlevels: 1\n"
                       "\nlevel: Fixture\n";
    // Neither the number of rows nor their width is checked, which lets the tables ask for 10 rows
    // or a row of 31 cells.
    for (const std::string& row : rows)
        text += row + "\n";
    return text + after_rows;
}

// Works on a copy and swaps one whole row, counted from 0. Swapping row 1 also takes away the
// fixture's player, gold and guards unless the new text repeats them, and the cases for missing
// starts and missing gold rely on that.
std::vector<std::string> rows_with(int row, const std::string& text)
{
    std::vector<std::string> rows = FIXTURE_ROWS;
    rows[row] = text;
    return rows;
}

// The fixture with its first `from` replaced by `to`.
std::string replaced(const std::string& from, const std::string& to, std::string text = fixture_pack())
{
    // Only the first match changes. A `from` that is not there fails an expectation and gives the
    // text back unchanged, so a case cannot quietly lose its fault when the fixture is edited.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string all_replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on after the text just put in. Turning "\n" into "\r\n" would otherwise find
    // the same line feed again and never end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A text just over the size limit: the header, then lines of 100 bytes.
std::string oversized_pack()
{
    std::string text = "velo-pack 1\n";
    while (text.size() <= PACK_BYTES_MAX)
        text += std::string(99, 'a') + "\n";
    return text;
}

// One fault made in an otherwise good pack, with the whole error line it must give, including the
// name passed to read_pack.
struct BadPack {
    // Shown by SCOPED_TRACE when an expectation fails, since all the cases share one test.
    const char* fault;
    std::string text;
    const char* message;
};

// clang-format off
const BadPack BAD_PACKS[] = {
    {"empty_file", "", "p.pack:1:1: empty file, not a velo pack"},
    {"not_the_format", "levels of mine\n",
     "p.pack:1:1: not a velo pack: the first line is not 'velo-pack 1'"},
    {"byte_order_mark", "\xEF\xBB\xBF" + fixture_pack(),
     "p.pack:1:1: not a velo pack: the first line is not 'velo-pack 1'"},
    {"other_version", replaced("velo-pack 1", "velo-pack 2"),
     "p.pack:1:11: pack format version '2', this velo reads 'velo-pack 1'"},
    {"crlf_line_ends", all_replaced(fixture_pack(), "\n", "\r\n"),
     "p.pack:1:12: carriage return (lines end with LF alone)"},
    {"no_line_end_at_the_end", fixture_pack().substr(0, fixture_pack().size() - 1),
     "p.pack:37:31: the last line has no line end (LF)"},
    {"missing_field", replaced("author: Zoë\n", ""), "p.pack:3:1: expected 'author: ' (author)"},
    {"fields_out_of_order", replaced("title: Fixture pack\nauthor: Zoë", "author: Zoë\ntitle: Fixture pack"),
     "p.pack:2:1: expected 'title: ' (title)"},
    {"empty_title", replaced("title: Fixture pack", "title: "), "p.pack:2:8: empty title"},
    {"title_with_a_trailing_space", replaced("title: Fixture pack", "title: Fixture pack "),
     "p.pack:2:20: space at the end of the title"},
    {"title_too_long", replaced("title: Fixture pack", "title: " + std::string(81, 't')),
     "p.pack:2:88: title longer than 80 bytes"},
    {"author_not_utf8", replaced("author: Zoë", "author: Zo\xEB"), "p.pack:3:11: not UTF-8 (byte 0xEB)"},
    {"author_utf8_surrogate", replaced("author: Zoë", "author: \xED\xA0\x80"),
     "p.pack:3:9: not UTF-8 (byte 0xED)"},
    {"tab_in_licence", replaced("licence: CC0-1.0", "licence:\tCC0-1.0"),
     "p.pack:4:9: control character 0x09"},
    {"no_levels", replaced("levels: 1", "levels: 0"), "p.pack:5:9: a pack has 1 to 100 levels, not 0"},
    {"too_many_levels", replaced("levels: 1", "levels: 101"),
     "p.pack:5:9: a pack has 1 to 100 levels, not 101"},
    {"huge_level_count", replaced("levels: 1", "levels: 99999999999999999999"),
     "p.pack:5:9: a pack has 1 to 100 levels, not 99999999999999999999"},
    {"level_count_with_a_leading_zero", replaced("levels: 1", "levels: 01"),
     "p.pack:5:9: a number written with a leading zero"},
    {"level_count_not_a_number", replaced("levels: 1", "levels: one"),
     "p.pack:5:9: 'levels:' takes a whole number"},
    {"fewer_levels_than_counted", replaced("levels: 1", "levels: 2"),
     "p.pack:38:1: the file ends after 1 of its 2 levels"},
    {"no_blank_line_before_a_level", replaced("\n\nlevel:", "\nlevel:"),
     "p.pack:6:1: expected a blank line before level 1"},
    {"short_row", fixture_pack(rows_with(3, std::string(29, '.'))), "p.pack:11:30: row of 29 cells, not 30"},
    {"long_row", fixture_pack(rows_with(3, std::string(31, '.'))), "p.pack:11:31: row longer than 30 cells"},
    {"unknown_cell", fixture_pack(rows_with(3, "6...x........................6")),
     "p.pack:11:5: unknown cell 'x' (cells are . 1 3 4 5 6 7 8)"},
    {"hole_cell", fixture_pack(rows_with(3, "6.2..........................6")),
     "p.pack:11:3: unknown cell '2' (cells are . 1 3 4 5 6 7 8)"},
    {"space_cell", fixture_pack(rows_with(3, "6 ...........................6")),
     "p.pack:11:2: unknown cell ' ' (cells are . 1 3 4 5 6 7 8)"},
    {"non_ascii_cell", fixture_pack(rows_with(3, "6é...........................6")),
     "p.pack:11:2: unknown cell 'é' (cells are . 1 3 4 5 6 7 8)"},
    {"missing_rows", fixture_pack(std::vector<std::string>(FIXTURE_ROWS.begin(), FIXTURE_ROWS.begin() + 10)),
     "p.pack:18:1: the file ends in level 1 ('Fixture') after 10 of its 30 rows"},
    {"a_thirty_first_row", fixture_pack(FIXTURE_ROWS, FIXTURE_ROWS[5] + "\n"),
     "p.pack:38:1: expected a blank line or 'proof: ' after the 30 rows of level 1 ('Fixture')"},
    {"no_player_start", fixture_pack(rows_with(1, "6.......5....8....8....8.....6")),
     "p.pack:7:1: level 1 ('Fixture') has no player start (7)"},
    {"two_player_starts", fixture_pack(rows_with(4, "6.........7..................6")),
     "p.pack:12:11: a second player start (7) in level 1 ('Fixture'); the first is at line 9, column 4"},
    {"fewer_guard_starts_than_guards", fixture_pack(rows_with(1, "6..7....5....8....8..........6")),
     "p.pack:7:1: level 1 ('Fixture') has 2 guard starts (8), fewer than its 3 guards"},
    {"no_gold", fixture_pack(rows_with(1, "6..7.........8....8....8.....6")),
     "p.pack:7:1: level 1 ('Fixture') has no gold (5)"},
    {"stray_blank_line_at_the_end", fixture_pack() + "\n",
     "p.pack:38:1: stray line after the last level (the pack has 1)"},
    {"empty_proof", fixture_pack(FIXTURE_ROWS, "proof: 0\n"),
     "p.pack:38:8: a proof has 1 to 20000 lines, not 0"},
    {"proof_cut_short", fixture_pack(FIXTURE_ROWS, "proof: 3\nSTART\n"),
     "p.pack:40:1: the file ends in the proof of level 1 ('Fixture') after 1 of its 3 lines"},
    {"proof_line_too_long", fixture_pack(FIXTURE_ROWS, "proof: 1\n" + std::string(201, '-') + "\n"),
     "p.pack:39:201: line longer than 200 bytes"},
    {"proof_with_a_control_character", fixture_pack(FIXTURE_ROWS, "proof: 1\nSTART\x1b\n"),
     "p.pack:39:6: control character 0x1B"},
    {"over_the_size_limit", oversized_pack(),
     "p.pack:20973:41: the file goes on past the pack limit of 2097152 bytes here"},
};
// clang-format on

} // namespace

// Lines and columns count from 1, and columns count bytes. For a title of 81 letters, "title: "
// takes 7 bytes, so the first letter over the limit of 80 is at column 88. Where something is
// absent, the place is where it should have stood: a row of 29 cells is refused at column 30.
TEST(state_pack, every_bad_pack_is_refused_with_one_line_naming_its_place)
{
    for (const BadPack& bad : BAD_PACKS) {
        SCOPED_TRACE(bad.fault);
        // Pack, error and fault are made anew for each case, so nothing left by an earlier refusal
        // can satisfy a later one.
        Pack pack;
        std::string error;
        PackFault fault;
        EXPECT_FALSE(read_pack(bad.text, "p.pack", pack, error, fault));
        // The whole line is compared, so a change to the reader's wording needs the same change in
        // the table.
        EXPECT_EQ(error, bad.message);
        // A refused pack gives no levels, even when the fault comes after complete ones, as with a
        // stray line at the end.
        EXPECT_TRUE(pack.levels.empty());
        // The fault as data is the line's own place and words.
        EXPECT_EQ("p.pack:" + std::to_string(fault.line) + ":" + std::to_string(fault.column) + ": " +
                      fault.message,
                  error);
    }
}

namespace {

// The fixture's level again as a second level, so that places in it are
// those of level 2 (its name on line 39, its rows from line 40).
std::string two_levels(const std::vector<std::string>& second_rows = FIXTURE_ROWS,
                       const std::string& after = "")
{
    std::string text = replaced("levels: 1", "levels: 2") + "\nlevel: Second\n";
    for (const std::string& row : second_rows)
        text += row + "\n";
    return text + after;
}

// The same kind of faults, now with the expected value of each field of PackFault, which lets a
// caller find the spot on a map without taking the message apart.
struct PlacedFault {
    const char* fault;
    std::string text;
    // Counted from 1 in the whole file, not within the level.
    int line;
    // The byte column in the file, which can lie beyond the map: a row of 31 cells has its fault
    // at column 31, while its cell is clamped to col 29.
    size_t column;
    // Counted from 1, with 0 for a fault that belongs to no level, such as one in the header, a
    // stray last line or the size. A missing blank line before level 1 already counts as level 1.
    int level;
    // Faults of a level as a whole, such as no gold or a thirty-first row, are PACK_PART_LEVEL and
    // have no cell. A file that ends within the map is still PACK_PART_CELL, placed at the first
    // cell of the first missing row.
    PackPart part;
    int row, col; // the map's cell, or -1
    const char* message_on_map;
};

// clang-format off
const PlacedFault PLACED_FAULTS[] = {
    {"format", replaced("velo-pack 1", "velo-pack 2"), 1, 11, 0, PACK_PART_FILE, -1, -1, nullptr},
    {"title", replaced("title: Fixture pack", "title: "), 2, 8, 0, PACK_PART_TITLE, -1, -1, nullptr},
    {"author", replaced("author: Zoë", "author: Zo\xEB"), 3, 11, 0, PACK_PART_AUTHOR, -1, -1, nullptr},
    {"licence", replaced("licence: CC0-1.0", "licence:\tCC0-1.0"), 4, 9, 0, PACK_PART_LICENCE, -1, -1,
     nullptr},
    {"level_count", replaced("levels: 1", "levels: 0"), 5, 9, 0, PACK_PART_LEVEL_COUNT, -1, -1, nullptr},
    {"blank_line", replaced("\n\nlevel:", "\nlevel:"), 6, 1, 1, PACK_PART_LEVEL, -1, -1, nullptr},
    {"name", replaced("level: Fixture", "level: Fixture "), 7, 15, 1, PACK_PART_NAME, -1, -1, nullptr},
    {"unknown_cell", fixture_pack(rows_with(3, "6...x........................6")), 11, 5, 1,
     PACK_PART_CELL, 3, 4, nullptr},
    {"short_row", fixture_pack(rows_with(0, std::string(29, '6'))), 8, 30, 1, PACK_PART_CELL, 0, 29,
     nullptr},
    // Past the row's end the cell is its last.
    {"long_row", fixture_pack(rows_with(29, std::string(31, '6'))), 37, 31, 1, PACK_PART_CELL, 29, 29,
     nullptr},
    {"line_too_long_in_the_map", fixture_pack(rows_with(3, std::string(201, '.'))), 11, 201, 1,
     PACK_PART_CELL, 3, 29, nullptr},
    {"missing_rows",
     fixture_pack(std::vector<std::string>(FIXTURE_ROWS.begin(), FIXTURE_ROWS.begin() + 10)), 18, 1, 1,
     PACK_PART_CELL, 10, 0, nullptr},
    {"two_player_starts", fixture_pack(rows_with(4, "6.........7..................6")), 12, 11, 1,
     PACK_PART_CELL, 4, 10,
     "a second player start (7) in level 1 ('Fixture'); the first is at column 4, row 2"},
    {"no_gold", fixture_pack(rows_with(1, "6..7.........8....8....8.....6")), 7, 1, 1, PACK_PART_LEVEL,
     -1, -1, nullptr},
    {"a_thirty_first_row", fixture_pack(FIXTURE_ROWS, FIXTURE_ROWS[5] + "\n"), 38, 1, 1, PACK_PART_LEVEL,
     -1, -1, nullptr},
    {"proof", fixture_pack(FIXTURE_ROWS, "proof: 1\nSTART\x1b\n"), 39, 6, 1, PACK_PART_PROOF, -1, -1,
     nullptr},
    {"second_level_name", replaced("level: Second", "level: ", two_levels()), 39, 8, 2, PACK_PART_NAME,
     -1, -1, nullptr},
    {"second_level_cell", two_levels(rows_with(2, "6111111111111111111111111111x6")), 42, 29, 2,
     PACK_PART_CELL, 2, 28, nullptr},
    {"second_level_two_starts", two_levels(rows_with(29, "666666666666666666666666666667")), 69, 30, 2,
     PACK_PART_CELL, 29, 29,
     "a second player start (7) in level 2 ('Second'); the first is at column 4, row 2"},
    {"second_level_without_a_player", two_levels(rows_with(1, "6.......5....8....8....8.....6")), 39, 1,
     2, PACK_PART_LEVEL, -1, -1, nullptr},
    {"stray_line", fixture_pack() + "\n", 38, 1, 0, PACK_PART_FILE, -1, -1, nullptr},
    {"size", oversized_pack(), 20973, 41, 0, PACK_PART_FILE, -1, -1, nullptr},
};
// clang-format on

} // namespace

TEST(state_pack, a_fault_as_data_names_its_level_part_and_cell)
{
    for (const PlacedFault& placed : PLACED_FAULTS) {
        SCOPED_TRACE(placed.fault);
        Pack pack;
        std::string error;
        PackFault fault;
        // A text that reads well after all stops the whole test, because the fault's fields would
        // then say nothing.
        ASSERT_FALSE(read_pack(placed.text, "p.pack", pack, error, fault));
        EXPECT_EQ(fault.line, placed.line) << error;
        EXPECT_EQ(fault.column, placed.column) << error;
        EXPECT_EQ(fault.level, placed.level) << error;
        EXPECT_EQ(fault.part, placed.part) << error;
        EXPECT_EQ(fault.row, placed.row) << error;
        EXPECT_EQ(fault.col, placed.col) << error;
        // For the cases with nullptr the field must still be filled, with a copy of the plain
        // message, so a caller can show it without checking whether it is empty.
        EXPECT_EQ(fault.message_on_map, placed.message_on_map ? placed.message_on_map : fault.message);
    }
    // A good read leaves no fault behind from an earlier one.
    Pack pack;
    std::string error;
    PackFault fault;
    read_pack(PLACED_FAULTS[0].text, "p.pack", pack, error, fault);
    ASSERT_TRUE(read_pack(fixture_pack(), "p.pack", pack, error, fault));
    EXPECT_EQ(fault.line, 0);
    EXPECT_EQ(fault.message, "");
}

TEST(state_pack, a_good_pack_reads_whole_and_writes_back_the_same_bytes)
{
    // The count covers every line below it, so the comment line and the blank line are two of the
    // three. The blank one must not be taken for the separator before a next level.
    const std::string proof = "proof: 3\n# a run that clears it\n\n20 START RIGHT\n";
    // A fourth guard start is the game's own (built-in level 4 has one).
    const std::string four_guards = fixture_pack(rows_with(4, "6........8...................6"));
    // Three shapes that must all be accepted: no proof, a proof, and more guard starts than the
    // three a game needs.
    for (const std::string& text : {fixture_pack(), fixture_pack(FIXTURE_ROWS, proof), four_guards}) {
        Pack pack;
        std::string error;
        ASSERT_TRUE(read_pack(text, "p.pack", pack, error)) << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(pack.title, "Fixture pack");
        EXPECT_EQ(pack.author, "Zoë");
        EXPECT_EQ(pack.licence, "CC0-1.0");
        // Stops here on a wrong count, since the lines below index the first level.
        ASSERT_EQ(pack.levels.size(), 1u);
        EXPECT_EQ(pack.levels[0].name, "Fixture");
        EXPECT_EQ(pack.levels[0].rows[1], FIXTURE_ROWS[1]);
        // Equal bytes cover what is not compared field by field, such as the other 29 rows and the
        // proof. It also means the writer has one fixed form, which is what lets the committed
        // pack be compared byte for byte.
        EXPECT_EQ(write_pack(pack), text);
    }
    Pack with_proof;
    std::string error;
    ASSERT_TRUE(read_pack(fixture_pack(FIXTURE_ROWS, proof), "p.pack", with_proof, error));
    // The "proof: 3" line is not kept among the lines. The extra parentheses keep the macro from
    // splitting its arguments at the commas within the braces.
    EXPECT_EQ(with_proof.levels[0].proof,
              (std::vector<std::string>{"# a run that clears it", "", "20 START RIGHT"}));
}

TEST(state_pack, a_pack_of_the_most_levels_reads_and_one_more_is_refused)
{
    Pack pack = built_in_pack();
    // The six levels are filled up to 100 with copies of the first, so this also shows that levels
    // may share a name and a map.
    pack.levels.resize(PACK_LEVELS_MAX, pack.levels[0]);
    const std::string text = write_pack(pack);
    Pack read;
    std::string error;
    ASSERT_TRUE(read_pack(text, "most.pack", read, error)) << error;
    EXPECT_EQ(read.levels.size(), size_t(PACK_LEVELS_MAX));
    // One more makes 101. write_pack writes it without complaint and the limit is the reader's to
    // keep, at column 9, just after the 8 bytes of "levels: ".
    pack.levels.push_back(pack.levels[0]);
    EXPECT_FALSE(read_pack(write_pack(pack), "more.pack", read, error));
    EXPECT_EQ(error, "more.pack:5:9: a pack has 1 to 100 levels, not 101");
}

// Faults in getting at the file give the path as the caller passed it and no line or column, as no
// text has been read yet.
TEST(state_pack, a_pack_file_is_read_bounded_and_named_as_given)
{
    ScratchDir dir("pack_file");
    Pack pack;
    std::string error;
    // The system's own words for the error are part of the message, so the expected text is built
    // with strerror rather than written out.
    EXPECT_FALSE(read_pack_file(dir / "none.pack", pack, error));
    EXPECT_EQ(error, dir / "none.pack" + ": cannot read the pack: " + std::strerror(ENOENT));
    EXPECT_FALSE(read_pack_file(dir.path, pack, error));
    EXPECT_EQ(error, dir.path + ": cannot read the pack: not a plain file");
    // A pipe would block a reader that waited on it.
    ASSERT_EQ(mkfifo((dir / "pipe.pack").c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a reader
    // that did not look at the kind of file first would hang the test.
    EXPECT_FALSE(read_pack_file(dir / "pipe.pack", pack, error));
    EXPECT_EQ(error, dir / "pipe.pack" + ": cannot read the pack: not a plain file");
    // This device never ends and reports no useful size, so a check on size alone would not stop
    // it. It has to be refused for its kind.
    EXPECT_FALSE(read_pack_file("/dev/zero", pack, error));
    EXPECT_EQ(error, "/dev/zero: cannot read the pack: not a plain file");
    // The file has 2097212 + 2097152 = 4194364 bytes, and the message must name that full size.
    // The file is turned away by its size as a whole, whereas read_pack, given a text too long,
    // names the line and column where the limit falls.
    ASSERT_TRUE(write_file(dir / "big.pack", oversized_pack() + std::string(PACK_BYTES_MAX, 'a')));
    EXPECT_FALSE(read_pack_file(dir / "big.pack", pack, error));
    EXPECT_EQ(error, dir / "big.pack" + ": " + std::to_string(oversized_pack().size() + PACK_BYTES_MAX) +
                         " bytes, over the pack limit of 2097152 bytes: not read");
    // The same `pack` and `error` have been through five refusals by now, and a good file must
    // still read into them.
    ASSERT_TRUE(write_file(dir / "good.pack", fixture_pack()));
    EXPECT_TRUE(read_pack_file(dir / "good.pack", pack, error)) << error;
    EXPECT_EQ(pack.levels.size(), 1u);
}

// The lengths sit on the edges of SHA-256's 64-byte blocks. Padding needs at least 9 bytes, so 55
// is the longest text that fits in one block and 56 spills into a second; 119 and 120 are the same
// edge one block later. 63, 64 and 65 go around a full block, and a million bytes fill exactly
// 15625 blocks, leaving the padding a block of its own.
TEST(state_pack, sha256_gives_the_standard_digests)
{
    struct Vector {
        std::string bytes;
        const char* hex;
    };
    // clang-format off
    const Vector VECTORS[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // clang-format on
    for (const Vector& v : VECTORS)
        EXPECT_EQ(sha256_hex(v.bytes), v.hex) << v.bytes.size() << " bytes";
}

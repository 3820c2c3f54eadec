// The packs velo-packs finds: the folders it looks in and the files it
// takes from them, bounded.
#include "files/pack_shelf.h"
#include "state/levels.h"

#include "scratch_files.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Checks which folders are searched for packs and what a search brings back. The folder rules are
// tried as a table of environment values, while the other tests fill scratch folders with real
// files and compare what find_packs returns. Trouble is reported in two ways: a bad pack is still
// an entry, with its fault as text, while trouble with a folder as a whole goes into the notes.
// Valid small packs are made by cutting the built-in one down to its first level.
std::string one_level_pack(const std::string& title)
{
    Pack pack = built_in_pack();
    pack.title = title;
    pack.levels.resize(1);
    return write_pack(pack);
}

} // namespace

TEST(files_pack_shelf, the_players_folder_comes_first_then_the_installed_one)
{
    // A null pointer stands for an unset variable. Unset, empty and relative values are treated
    // alike: the XDG one falls back to HOME, and without a usable HOME the player's folder drops
    // out of the list.
    struct Case {
        const char* xdg;
        const char* home;
        std::string data_dir;
        std::vector<std::string> folders;
    };
    // clang-format off
    const Case CASES[] = {
        {"/x/data", "/home/p", "/usr/share/games/velo", {"/x/data/velo/packs", "/usr/share/games/velo/packs"}},
        {nullptr, "/home/p", "/g", {"/home/p/.local/share/velo/packs", "/g/packs"}},
        {"", "/home/p", "/g", {"/home/p/.local/share/velo/packs", "/g/packs"}},
        // A relative XDG_DATA_HOME is to be ignored.
        {"rel/data", "/home/p", "/g", {"/home/p/.local/share/velo/packs", "/g/packs"}},
        {nullptr, nullptr, "/g", {"/g/packs"}},
        {nullptr, "", "/g", {"/g/packs"}},
        {nullptr, "rel", "", {"packs"}},
    };
    // clang-format on
    for (const Case& c : CASES)
        EXPECT_EQ(pack_folders(c.xdg, c.home, c.data_dir), c.folders) << (c.xdg ? c.xdg : "(unset)");
}

TEST(files_pack_shelf, packs_are_listed_by_name_folder_by_folder_and_bad_ones_carry_their_fault)
{
    ScratchDir mine("shelf_mine"), installed("shelf_installed");
    // Written before a.pack, so a listing in order of creation would not pass.
    ASSERT_TRUE(write_file(mine / "b.pack", one_level_pack("Second")));
    ASSERT_TRUE(write_file(mine / "a.pack", one_level_pack("First")));
    ASSERT_TRUE(write_file(mine / "bad.pack", "velo-pack 2\n"));
    // Not packs by their names: never read.
    ASSERT_TRUE(write_file(mine / "notes.txt", "velo-pack 2\n"));
    ASSERT_TRUE(write_file(mine / ".hidden.pack", "velo-pack 2\n"));
    ASSERT_TRUE(write_file(mine / ".pack", "velo-pack 2\n"));
    // Would block a reader that waited on it.
    ASSERT_EQ(mkfifo((mine / "pipe.pack").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((mine / "folder.pack").c_str(), 0700), 0);
    ASSERT_TRUE(write_file(installed / "velo.pack", write_pack(built_in_pack())));

    std::vector<std::string> notes;
    // The absent folder in the middle must be skipped without a note.
    const std::vector<ShelfEntry> shelf = find_packs({mine.path, mine / "absent", installed.path},
                                                     notes);
    EXPECT_TRUE(notes.empty());
    struct Seen {
        std::string file, title;
        int levels;
        std::string fault;
    };
    // The fault gives line and column: "velo-pack " is 10 characters long, so the version starts
    // at column 11.
    const std::vector<Seen> expected = {
        {"a.pack", "First", 1, ""},
        {"b.pack", "Second", 1, ""},
        {"bad.pack", "", 0,
         mine / "bad.pack" + ":1:11: pack format version '2', this velo reads 'velo-pack 1'"},
        {"folder.pack", "", 0, mine / "folder.pack" + ": cannot read the pack: not a plain file"},
        {"pipe.pack", "", 0, mine / "pipe.pack" + ": cannot read the pack: not a plain file"},
        {"velo.pack", "velo", 6, ""},
    };
    // Must stop the test on a mismatch, as the loop and the fixed indexes below rely on the size.
    ASSERT_EQ(shelf.size(), expected.size());
    for (size_t i = 0; i < shelf.size(); ++i) {
        EXPECT_EQ(shelf[i].file_name, expected[i].file);
        EXPECT_EQ(shelf[i].title, expected[i].title);
        EXPECT_EQ(shelf[i].levels, expected[i].levels);
        EXPECT_EQ(shelf[i].fault, expected[i].fault);
    }
    EXPECT_EQ(shelf[0].path, mine / "a.pack");
    EXPECT_EQ(shelf[5].path, installed / "velo.pack");
}

TEST(files_pack_shelf, no_more_than_the_limit_are_listed_and_the_rest_are_named_in_one_note)
{
    ScratchDir dir("shelf_many");
    const std::string text = one_level_pack("Many");
    for (int i = 0; i < SHELF_FILES_MAX + 5; ++i) {
        char name[16];
        // Padding with zeros makes the order by name the order by number; without it 10 would come
        // before 9.
        std::snprintf(name, sizeof name, "%03d.pack", i);
        ASSERT_TRUE(write_file(dir / name, text));
    }
    std::vector<std::string> notes;
    // The same folder is given twice to show that the limit covers the whole search. The first
    // pass lists 000 to 099 and leaves 5; the second has no room left and leaves all 105.
    const std::vector<ShelfEntry> shelf = find_packs({dir.path, dir.path}, notes);
    ASSERT_EQ(shelf.size(), size_t(SHELF_FILES_MAX));
    EXPECT_EQ(shelf.back().file_name, "099.pack");
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0], dir.path + ": 5 packs from 100.pack on not listed: only the first 100 are");
    EXPECT_EQ(notes[1], dir.path + ": 105 packs from 000.pack on not listed: only the first 100 are");
}

TEST(files_pack_shelf, a_folder_that_cannot_be_listed_is_one_note)
{
    ScratchDir dir("shelf_file");
    ASSERT_TRUE(write_file(dir / "plain", "x"));
    std::vector<std::string> notes;
    // A plain file in place of a folder gets a note, unlike a folder that does not exist.
    EXPECT_TRUE(find_packs({dir / "plain"}, notes).empty());
    EXPECT_EQ(notes,
              std::vector<std::string>{dir / "plain" + ": cannot list the packs: Not a directory"});
}

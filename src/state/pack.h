// Level packs: levels of one's own in one plain-text file (docs/pack-format.md).
// A pack comes from a player, so it is read strictly and bounded; this
// floor only reads and writes the text (files/pack_file.h opens the file),
// and never opens what a pack names.
#pragma once

#include "state/state.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

constexpr const char* PACK_FORMAT_LINE = "velo-pack 1";
// Far above a hundred levels that each carry a long proof; small enough to
// read whole on the handheld.
constexpr size_t PACK_BYTES_MAX = 2 * 1024 * 1024;
// The set-up screen shows the level figure in three digits.
constexpr int PACK_LEVELS_MAX = 100;
// Bytes in one line, its LF left out.
constexpr size_t PACK_LINE_MAX = 200;
// Bytes in a title, an author, a licence or a level's name.
constexpr size_t PACK_FIELD_MAX = 80;
// Lines in one level's proof.
constexpr int PACK_PROOF_LINES_MAX = 20000;

struct PackLevel {
    std::string name;
    // 30 rows of 30 cells, in the characters of the built-in maps.
    std::array<std::string, MAP_ROWS> rows;
    // The input script of a run that clears the level, line by line, each
    // without its LF; empty when the level carries none.
    std::vector<std::string> proof;
};

// What a fault lies in, for a reader that shows it in place (the editor).
enum PackPart {
    PACK_PART_FILE, // the format line, the file's size or its end
    PACK_PART_TITLE,
    PACK_PART_AUTHOR,
    PACK_PART_LICENCE,
    PACK_PART_LEVEL_COUNT,
    PACK_PART_LEVEL, // a level as a whole, or the lines between its parts
    PACK_PART_NAME,  // a level's name
    PACK_PART_CELL,  // a row of a level's map
    PACK_PART_PROOF,
};

// A fault as data: the same place and words as its one-line message.
struct PackFault {
    int line = 0;      // from 1
    size_t column = 0; // from 1, in bytes
    // The level it lies in, from 1; 0 for the lines before the levels.
    int level = 0;
    PackPart part = PACK_PART_FILE;
    // For PACK_PART_CELL the map's cell, both from 0 (past the row's end,
    // its last cell); -1 otherwise.
    int row = -1;
    int col = -1;
    // What is wrong, the message's words after "NAME:LINE:COLUMN: ".
    std::string message;
    // The same words for one who sees the map and not the file: another
    // place they name is a column and row of the map.
    std::string message_on_map;
};

struct Pack {
    std::string title;
    std::string author;
    std::string licence;
    std::vector<PackLevel> levels;
};

// Reads a whole pack from its bytes. On a fault returns false with error
// one line, "NAME:LINE:COLUMN: what is wrong" (both counted from 1, columns
// in bytes), and pack holds nothing to play.
bool read_pack(const std::string& text, const std::string& name, Pack& pack, std::string& error);
// The same, with the fault also as data.
bool read_pack(const std::string& text, const std::string& name, Pack& pack, std::string& error,
               PackFault& fault);
// The pack as its file: the same bytes it was read from.
std::string write_pack(const Pack& pack);

// The packs velo-packs offers when given none: every *.pack file in a few
// folders, each read strictly as a pack and kept only as what the chooser
// shows. Folders come from the program, never from a pack.
#pragma once

#include <string>
#include <vector>

// Files listed over all folders; the rest are named on stderr, not read.
constexpr int SHELF_FILES_MAX = 100;
// Names read from one folder, so a folder of a million files is not sorted whole.
constexpr int SHELF_NAMES_SCANNED_MAX = 10000;
constexpr const char* SHELF_SUFFIX = ".pack";

struct ShelfEntry {
    std::string path;      // the folder and the file's name, as opened
    std::string file_name; // the name alone
    std::string title;
    std::string author;
    int levels = 0;
    std::string digest; // the SHA-256 of the file as read
    // The first level's map, as the pack's rows, for the chooser to show.
    std::vector<std::string> first_map;
    // One line naming the place; empty for a pack that can be played.
    std::string fault;
};

// The player's own folder, $XDG_DATA_HOME/velo/packs (XDG_DATA_HOME only
// when absolute, else HOME/.local/share), then the installed data's
// packs/ in data_dir, the folder the program runs in (plain "packs" when
// that is unknown). Without HOME, only the installed one.
std::vector<std::string> pack_folders(const char* xdg_data_home, const char* home,
                                      const std::string& data_dir);

// The *.pack files of each folder in turn, by name, each read with
// read_pack_file (so bounded and strict), at most SHELF_FILES_MAX in all.
// A folder that does not exist is skipped; what could not be listed or
// was left out is one line each in notes.
std::vector<ShelfEntry> find_packs(const std::vector<std::string>& folders,
                                   std::vector<std::string>& notes);

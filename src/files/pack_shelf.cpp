/*
 * Builds the list of packs to choose from. pack_folders gives the folders in order, and find_packs
 * lists each through list_folder and reads every name it takes with read_pack_file. Trouble with a
 * folder becomes a line in notes, while trouble with one pack stays in its entry's fault.
 */
#include "files/pack_shelf.h"

#include "files/pack_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>

std::vector<std::string> pack_folders(const char* xdg_data_home, const char* home,
                                      const std::string& data_dir)
{
    std::vector<std::string> folders;
    // Relative XDG paths are to be ignored, as the base-directory rules say.
    if (xdg_data_home && xdg_data_home[0] == '/')
        folders.push_back(std::string(xdg_data_home) + "/velo/packs");
    else if (home && home[0] == '/')
        folders.push_back(std::string(home) + "/.local/share/velo/packs");
    folders.push_back(data_dir.empty() ? "packs" : data_dir + "/packs");
    return folders;
}

static bool is_pack_name(const std::string& name)
{
    const size_t n = std::strlen(SHELF_SUFFIX);
    // Needs something before the suffix: "a.pack" has 6 characters against 5 and passes, ".pack"
    // alone does not. The length test also keeps the subtraction from wrapping.
    return name.size() > n && name[0] != '.' && name.compare(name.size() - n, n, SHELF_SUFFIX) == 0;
}

// The folder's pack names, sorted; false when it could not be opened for
// another reason than not being there.
static bool list_folder(const std::string& folder, std::vector<std::string>& names,
                        std::vector<std::string>& notes)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        if (errno != ENOENT)
            notes.push_back(folder + ": cannot list the packs: " + std::strerror(errno));
        return errno == ENOENT;
    }
    int scanned = 0;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno, cleared before each
        // call, tells them apart.
        errno = 0;
        const dirent* e = readdir(dir);
        if (!e) {
            if (errno != 0)
                notes.push_back(folder + ": cannot list the packs: " + std::strerror(errno));
            break;
        }
        // Counts every entry, "." and ".." and other files included, not just packs.
        if (++scanned > SHELF_NAMES_SCANNED_MAX) {
            notes.push_back(folder + ": over " + std::to_string(SHELF_NAMES_SCANNED_MAX) +
                            " names; the rest were not looked at");
            break;
        }
        if (is_pack_name(e->d_name))
            names.push_back(e->d_name);
    }
    closedir(dir);
    // readdir promises no order. After an error or the scan limit, the names gathered so far are
    // still sorted and used.
    std::sort(names.begin(), names.end());
    return true;
}

std::vector<ShelfEntry> find_packs(const std::vector<std::string>& folders,
                                   std::vector<std::string>& notes)
{
    std::vector<ShelfEntry> shelf;
    for (const std::string& folder : folders) {
        std::vector<std::string> names;
        if (!list_folder(folder, names, notes))
            continue;
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string& name = names[i];
            // The cap spans all folders, and packs with a fault count too. With 60 packs in the
            // first folder and 70 in the second, it stops at i = 40 and notes 30 left out. Only
            // this folder's loop ends, so later folders still get their own note.
            if (int(shelf.size()) == SHELF_FILES_MAX) {
                notes.push_back(folder + ": " + std::to_string(names.size() - i) + " packs from " +
                                name + " on not listed: only the first " +
                                std::to_string(SHELF_FILES_MAX) + " are");
                break;
            }
            ShelfEntry entry;
            entry.path = folder + "/" + name;
            entry.file_name = name;
            Pack pack;
            if (read_pack_file(entry.path, pack, entry.fault, &entry.digest)) {
                entry.title = pack.title;
                entry.author = pack.author;
                entry.levels = int(pack.levels.size());
                // An accepted pack has at least one level, so levels[0] exists.
                entry.first_map.assign(pack.levels[0].rows.begin(), pack.levels[0].rows.end());
            }
            // Added even when the read failed, so the pack is listed with its fault.
            shelf.push_back(entry);
        }
    }
    return shelf;
}

// velo-packs: the game on a level pack of one's own, the pack it is given or
// one chosen from those it finds. It runs in the game's data folder, as the
// game does, and writes only the progress of packs chosen from the shelf,
// in a folder of the player's own (files/progress_file.h), and their
// records of play beside it (files/record_file.h).
#include "game/program.h"
#include "platform/device.h"
#include "core/quit.h"
#include "platform/startup.h"
#include "state/pack.h"
#include "files/pack_file.h"
#include "files/pack_shelf.h"
#include "files/progress_file.h"
#include "replay/pack_player.h"
#include "replay/pack_recorder.h"
#include "state/progress.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

constexpr const char* PACKS_USAGE = "usage: velo-packs [--list | PACK]";

static int finish(int status)
{
    if (status == 0)
        shut_down_platform();
    return status;
}

int main(int argc, char** argv)
{
    std::string file;
    int first = 1;
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(
            "%s\nPlays the level pack PACK; given none, shows the packs found to choose one.\n"
            "--list prints them instead, one a line with its progress, each bad one with its fault.\n"
            "See velo-packs(6).\n",
            PACKS_USAGE);
        return 0;
    }
    const bool list = argc == 2 && std::strcmp(argv[1], "--list") == 0;
    if (list)
        first = 2;
    else if (argc > 1 && std::strcmp(argv[1], "--") == 0)
        first = 2;
    if (argc - first > 1 || (argc - first == 1 && first == 1 && argv[1][0] == '-')) {
        std::fprintf(stderr, "velo-packs: %s\n", PACKS_USAGE);
        return 2;
    }
    const bool given = argc - first == 1;
    if (given)
        file = argv[first];

    catch_quit_signals();
    if (given) {
        static Pack pack;
        std::string error;
        // Nothing of a bad pack runs: not even the window opens.
        if (!read_pack_file(file, pack, error)) {
            std::fprintf(stderr, "velo-packs: %s\n", error.c_str());
            return 2;
        }
        return finish(run_program(DEVICE_HOOKS, &pack));
    }
    // Named whole on the screen and in --list, so a player knows where they are.
    char* cwd = getcwd(nullptr, 0);
    const std::string data_dir = cwd ? cwd : "";
    std::free(cwd);
    const std::vector<std::string> folders = pack_folders(std::getenv("XDG_DATA_HOME"),
                                                          std::getenv("HOME"), data_dir);
    std::vector<std::string> notes;
    std::vector<ShelfEntry> shelf = find_packs(folders, notes);
    for (const std::string& note : notes)
        std::fprintf(stderr, "velo-packs: %s\n", note.c_str());
#ifdef VELO_PORT
    constexpr bool PORT = true;
#else
    constexpr bool PORT = false;
#endif
    const std::string progress_at = progress_folder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"),
                                                    data_dir, PORT);
    if (list) {
        std::vector<std::string> record_notes;
        const std::vector<PackProgress> records = load_all_progress(progress_at, record_notes);
        for (const std::string& note : record_notes)
            std::fprintf(stderr, "velo-packs: %s\n", note.c_str());
        for (const ShelfEntry& e : shelf)
            if (e.fault.empty())
                std::printf("%s: %s, by %s, %d level%s; %s\n", e.path.c_str(), e.title.c_str(),
                            e.author.c_str(), e.levels, e.levels == 1 ? "" : "s",
                            progress_line(records, e.digest, e.path).c_str());
            else
                std::printf("%s\n", e.fault.c_str());
        return 0;
    }
    for (const ShelfEntry& entry : shelf)
        if (!entry.fault.empty())
            std::fprintf(stderr, "velo-packs: %s\n", entry.fault.c_str());
    return finish(run_chooser_program(DEVICE_HOOKS, shelf, folders, progress_at, &pack_recorder(),
                                      &pack_player()));
}

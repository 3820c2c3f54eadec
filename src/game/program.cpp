#include "game/program.h"

#include "files/pack_file.h"
#include "game/frame_loop.h"
#include "game/audio.h"
#include "game/pack_session.h"
#include "state/pack.h"
#include "state/state.h"
#include "game/title.h"
#include "platform/startup.h"

#include <cstdio>
#include <string>

static bool start_program(const PlatformEdges& edges)
{
    platform_edges = &edges;
    std::string failure;
    if (!start_platform(failure)) {
        trace({"startup_failed", {}});
        fail_startup(failure);
        return false;
    }
    return true;
}

static void play_until_stopped(const Pack* pack)
{
    static GameState state;
    // Each run starts as a fresh program's would: the editor page plays
    // several in one process.
    state = GameState();
    state.pack = pack;
    state.music_volume = MUSIC_VOLUME_AT_START;
    // Nothing is held before the first poll.
    Buttons held;
    while (!stop_requested()) {
        run_intro(state, held);
        if (!stop_requested())
            run_level_loop(state, held);
    }
}

int run_program(const PlatformEdges& edges, const Pack* pack)
{
    if (!start_program(edges))
        return 1;
    play_until_stopped(pack);
    return 0;
}

int run_chooser_program(const PlatformEdges& edges, std::vector<ShelfEntry>& shelf,
                        const std::vector<std::string>& folders, const std::string& progress_folder)
{
    if (!start_program(edges))
        return 1;
    play_shelf(shelf, folders, progress_folder);
    return 0;
}

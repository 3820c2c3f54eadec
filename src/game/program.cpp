#include "game/program.h"

#include "game/frame_loop.h"
#include "state/state.h"
#include "game/title.h"
#include "platform/startup.h"

#include <string>

constexpr int MUSIC_VOLUME_AT_START = 20;

int run_program(const PlatformEdges& edges, const Pack* pack)
{
    platform_edges = &edges;
    static GameState state;
    // Each run starts as a fresh program's would: the editor page plays
    // several in one process.
    state = GameState();
    state.pack = pack;
    std::string failure;
    if (!start_platform(failure)) {
        trace({"startup_failed", {}});
        fail_startup(failure);
        return 1;
    }
    state.music_volume = MUSIC_VOLUME_AT_START;
    // Nothing is held before the first poll.
    Buttons held;
    while (!stop_requested()) {
        run_intro(state, held);
        if (!stop_requested())
            run_level_loop(state, held);
    }
    return 0;
}

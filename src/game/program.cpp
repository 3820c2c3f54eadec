#include "game/program.h"

#include "files/pack_file.h"
#include "game/frame_loop.h"
#include "game/audio.h"
#include "game/pack_session.h"
#include "state/pack.h"
#include "state/state.h"
#include "game/title.h"
#include "platform/device.h"
#include "core/random.h"
#include "platform/startup.h"

#include <cstdio>
#include <string>

// All a run keeps between its frames starts as a fresh program's would, so
// runs in one process (the page's plays, --verify's levels) play as runs of
// their own; the game state itself starts in play_until_stopped.
void start_run_afresh(const RunHooks& hooks)
{
    run_hooks = &hooks;
    restart_game_rand(1);
    start_device_run();
}

static bool start_program(const RunHooks& hooks)
{
    start_run_afresh(hooks);
    std::string failure;
    if (!start_platform(failure)) {
        trace({"startup_failed", {}});
        fail_startup(failure);
        return false;
    }
    return true;
}

void play_games_until_stopped(const Pack* pack, int start_level, int music_volume)
{
    static GameState state;
    // Each run starts as a fresh program's would: the editor page plays
    // several in one process.
    state = GameState();
    state.pack = pack;
    state.music_volume = music_volume;
    // Nothing is held before the first poll.
    Buttons held;
    while (!stop_requested()) {
        run_intro(state, held);
        if (stop_requested())
            break;
        start_game_at_level(state, start_level);
        run_level_loop(state, held);
    }
}

int run_program(const RunHooks& hooks, const Pack* pack, int start_level)
{
    if (!start_program(hooks))
        return 1;
    play_games_until_stopped(pack, start_level, MUSIC_VOLUME_AT_START);
    return 0;
}

int run_chooser_program(const RunHooks& hooks, std::vector<ShelfEntry>& shelf,
                        const std::vector<std::string>& folders, const std::string& progress_folder,
                        const PlayRecorder* recorder, const RecordPlayer* player)
{
    if (!start_program(hooks))
        return 1;
    play_shelf(shelf, folders, progress_folder, recorder, player);
    return 0;
}

int run_pack_program(const RunHooks& hooks, const Pack& pack, const std::string& digest,
                     const std::string& path, const PackKeeping& keeping, const PlayRecorder* recorder,
                     const RecordPlayer* player)
{
    if (!start_program(hooks))
        return 1;
    int music_volume = MUSIC_VOLUME_AT_START;
    while (!stop_requested()) {
        PackProgress progress;
        play_pack(pack, digest, path, keeping, progress, music_volume, recorder, player);
    }
    return 0;
}

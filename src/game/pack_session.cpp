#include "game/pack_session.h"

#include "files/pack_file.h"
#include "files/progress_file.h"
#include "game/audio.h"
#include "game/frame_loop.h"
#include "game/level_choice.h"
#include "game/pack_chooser.h"
#include "game/title.h"
#include "core/hooks.h"
#include "state/levels.h"
#include "state/progress.h"
#include "state/state.h"

#include <cstdio>

namespace {

// What one game on a pack is watched for: the game's own loops know
// nothing of progress or of the way back, so velo-packs reads them off
// the hooks it hands the game, around the device's own.
struct PackWatch {
    const RunHooks* device = nullptr;
    std::string folder;
    PackProgress* progress = nullptr;
    int level_seen = 0;
    bool on_title = false;
    bool leave_title = false;
    uint8_t before[BTN_COUNT] = {};
};

PackWatch watch;

void say(const std::string& line)
{
    if (!line.empty())
        std::fprintf(stderr, "velo-packs: %s\n", line.c_str());
}

void save_watched()
{
    if (watch.folder.empty())
        return;
    std::string error, note;
    if (!save_progress(watch.folder, *watch.progress, error, note))
        say(error);
    say(note);
}

void watch_poll(uint8_t buttons[BTN_COUNT])
{
    watch.device->poll(buttons);
    if (!watch.on_title)
        return;
    for (int b : {BTN_B, BTN_SELECT})
        if (buttons[b] && !watch.before[b])
            watch.leave_title = true;
    for (int b = 0; b < BTN_COUNT; ++b)
        watch.before[b] = buttons[b];
    // As after any stop, the title's last poll finds nothing held.
    if (watch.leave_title)
        for (int b = 0; b < BTN_COUNT; ++b)
            buttons[b] = 0;
}

bool watch_stopped()
{
    return watch.leave_title || (watch.device->stopped && watch.device->stopped());
}

void watch_frame(const GameState& s)
{
    if (watch.device->frame_flipped)
        watch.device->frame_flipped(s);
    if (!watch.progress)
        return;
    // Every step of level_index past the one seen is a level cleared,
    // so a clear and a life lost in one frame still count.
    bool changed = false;
    for (; watch.level_seen < s.level_index; ++watch.level_seen)
        changed = note_level_cleared(*watch.progress, watch.level_seen) || changed;
    changed = note_level_reached(*watch.progress, s.level_index) || changed;
    // The score is kept at every frame and written with the next level
    // or at the end of the game, not at every piece of gold.
    note_score(*watch.progress, s.score);
    if (changed)
        save_watched();
}

enum class GameEnd {
    CHOOSER,
    STOPPED
};

// Title and game until a game ends (back to the chooser) or the run stops.
// L or R in play goes back to the title, as in the game.
GameEnd play_pack_game(GameState& state, const Pack& pack, PackProgress& progress, int start)
{
    const int volume = state.music_volume;
    state = GameState();
    state.pack = &pack;
    state.music_volume = volume;
    Buttons held;
    for (;;) {
        watch.on_title = true;
        watch.leave_title = false;
        for (uint8_t& b : watch.before)
            b = 1; // a press already held when the title comes is not one
        run_intro(state, held);
        watch.on_title = false;
        if (watch.leave_title) {
            watch.leave_title = false;
            return GameEnd::CHOOSER;
        }
        if (stop_requested())
            return GameEnd::STOPPED;
        // A new game at the level chosen: reset_game gave it a new game's
        // lives and score.
        state.level_index = start;
        watch.progress = &progress;
        watch.level_seen = start;
        run_level_loop(state, held);
        save_watched();
        if (stop_requested())
            return GameEnd::STOPPED;
        if (state.lives < 0 || state.level_index >= levels_in_play(state))
            return GameEnd::CHOOSER;
    }
}

void remember(std::vector<PackProgress>& records, const PackProgress& p)
{
    for (PackProgress& r : records)
        if (r.digest == p.digest) {
            r = p;
            return;
        }
    records.push_back(p);
}

} // namespace

void play_shelf(std::vector<ShelfEntry>& shelf, const std::vector<std::string>& folders,
                const std::string& progress_folder)
{
    static Pack pack;
    static GameState state;
    static RunHooks hooks;
    state.music_volume = MUSIC_VOLUME_AT_START;
    watch.device = run_hooks;
    watch.folder = progress_folder;
    hooks = *run_hooks;
    hooks.poll = watch_poll;
    hooks.stopped = watch_stopped;
    hooks.frame_flipped = watch_frame;

    if (progress_folder.empty())
        say("progress is not kept: neither XDG_STATE_HOME nor HOME names a folder");
    std::vector<std::string> notes;
    std::vector<PackProgress> records = load_all_progress(progress_folder, notes);
    for (const std::string& note : notes)
        say(note);
    int chosen = 0;
    for (;;) {
        chosen = choose_pack(shelf, folders, records, chosen);
        if (chosen < 0)
            return;
        ShelfEntry& entry = shelf[size_t(chosen)];
        std::string digest;
        if (!read_pack_file(entry.path, pack, entry.fault, &digest)) {
            say(entry.fault);
            continue;
        }
        // Read again when chosen: the file may have changed since the
        // shelf was found.
        entry.digest = digest;
        entry.levels = int(pack.levels.size());
        PackProgress progress;
        std::string note;
        load_progress(progress_folder, digest, entry.path, entry.levels, progress, note);
        say(note);
        const int start = progress.reached > 1 ? choose_start_level(pack, progress) : 0;
        if (stop_requested())
            return;
        if (start < 0)
            continue;
        run_hooks = &hooks;
        const GameEnd end = play_pack_game(state, pack, progress, start);
        run_hooks = watch.device;
        watch.progress = nullptr;
        if (progress.reached > 0)
            remember(records, progress);
        if (end == GameEnd::STOPPED)
            return;
    }
}

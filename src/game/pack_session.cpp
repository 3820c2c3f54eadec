#include "game/pack_session.h"

#include "files/pack_file.h"
#include "files/progress_file.h"
#include "files/record_file.h"
#include "game/audio.h"
#include "game/frame_loop.h"
#include "game/level_choice.h"
#include "game/pack_chooser.h"
#include "game/program.h"
#include "game/record_playback.h"
#include "game/title.h"
#include "core/hooks.h"
#include "state/levels.h"
#include "state/progress.h"
#include "state/state.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// What one game on a pack is watched for: the game's own loops know
// nothing of progress or of the way back, so velo-packs reads them off
// the hooks it hands the game, around the device's own.
struct PackWatch {
    const RunHooks* device = nullptr;
    const PackKeeping* keeping = nullptr;
    PackProgress* progress = nullptr;
    int level_seen = 0;
    bool on_title = false;
    bool title_leaves = false; // B or SELECT there leaves the pack
    bool leave_title = false;
    uint8_t before[BTN_COUNT] = {};
    // The game's recording, and what it did, for its records.
    const PlayRecorder* recorder = nullptr;
    bool recording = false;
    bool playing = false; // in a game, past its title
    std::string digest;
    int start = 0;            // the level the game started at, from 0
    unsigned long frames = 0; // flipped since the game's start-up
    int best_score = 0;
    bool cleared = false; // the level started at: the game's first clear
    unsigned long clear_frames = 0;
    std::string clear_script;
};

PackWatch watch;

void say(const std::string& line)
{
    if (!line.empty())
        watch.keeping->say(line);
}

void save_watched()
{
    watch.keeping->save_progress(*watch.progress);
}

void watch_poll(uint8_t buttons[BTN_COUNT])
{
    watch.device->poll(buttons);
    if (!watch.on_title || !watch.title_leaves)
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

void record_poll(uint8_t buttons[BTN_COUNT])
{
    watch_poll(buttons);
    if (watch.recording)
        watch.recorder->poll(buttons);
}

// A clear is noted at its banner: on a pack's last level no frame follows
// it (the ending comes). As the proof check does, the clear's frames are
// those flipped before its banner (on a level that ends the pack, the
// ending's).
void watch_trace(const TraceEvent& event)
{
    if (watch.device->trace)
        watch.device->trace(event);
    if (std::strcmp(event.ev, "banner") != 0 || !event.fields[0].text)
        return;
    const char* name = event.fields[0].text;
    if (watch.progress && std::strcmp(name, "PIC_LEVEL_CLEAR") == 0) {
        if (note_level_cleared(*watch.progress, watch.level_seen))
            save_watched();
        ++watch.level_seen;
    }
    if (!watch.recording || watch.cleared)
        return;
    if (std::strcmp(name, "PIC_LEVEL_CLEAR") == 0 || std::strcmp(name, "PIC_ENDING") == 0) {
        watch.cleared = true;
        watch.clear_frames = watch.frames;
        watch.clear_script = watch.recorder->script();
    }
}

void keep_one(const RecordClaim& claim, const std::string& script)
{
    const std::string text = write_record(claim, script);
    if (text.size() > RECORD_BYTES_MAX) {
        say("the recording of " + record_claim_text(claim) + " is over " +
            std::to_string(RECORD_BYTES_MAX) + " bytes and is not kept");
        return;
    }
    watch.keeping->keep_record(claim, text);
}

// The game's records so far, where they beat those kept.
void keep_records()
{
    if (!watch.recording)
        return;
    RecordClaim claim;
    claim.digest = watch.digest;
    claim.start_level = watch.start + 1;
    if (watch.best_score > 0) {
        claim.score = watch.best_score;
        keep_one(claim, watch.recorder->script());
    }
    if (watch.cleared) {
        claim.clear = true;
        claim.frames = watch.clear_frames;
        keep_one(claim, watch.clear_script);
    }
}

bool watch_stopped()
{
    return watch.leave_title || (watch.device->stopped && watch.device->stopped());
}

void watch_frame(const GameState& s)
{
    if (watch.device->frame_flipped)
        watch.device->frame_flipped(s);
    ++watch.frames;
    if (s.score > watch.best_score)
        watch.best_score = s.score;
    if (!watch.progress)
        return;
    // A clear and a life lost in one frame skip a level: the retry on the
    // emptied map clears again, at a banner of its own.
    watch.level_seen = s.level_index;
    const bool changed = note_level_reached(*watch.progress, s.level_index);
    // The score is kept at every frame and written with the next level
    // or at the end of the game, not at every piece of gold.
    note_score(*watch.progress, s.score);
    if (changed)
        save_watched();
}

// Title and game until a game ends (back to the chooser) or the run stops.
// L or R in play goes back to the title, as in the game.
void play_pack_game(GameState& state, const Pack& pack, PackProgress& progress, int start)
{
    for (;;) {
        // Each game as a fresh program's, so that its recording plays back
        // as a run of its own: from start-up, the title and START.
        const int volume = state.music_volume;
        state = GameState();
        state.pack = &pack;
        state.music_volume = volume;
        Buttons held;
        start_run_afresh(*run_hooks);
        watch.recording = watch.recorder != nullptr;
        watch.frames = 0;
        watch.best_score = 0;
        watch.cleared = false;
        watch.clear_script.clear();
        if (watch.recording)
            watch.recorder->begin();
        watch.on_title = true;
        watch.leave_title = false;
        for (uint8_t& b : watch.before)
            b = 1; // a press already held when the title comes is not one
        run_intro(state, held);
        watch.on_title = false;
        if (watch.leave_title) {
            watch.leave_title = false;
            watch.recording = false;
            return;
        }
        if (stop_requested()) {
            watch.recording = false;
            return;
        }
        start_game_at_level(state, start);
        watch.progress = &progress;
        watch.level_seen = start;
        watch.digest = progress.digest;
        watch.start = start;
        watch.playing = true;
        run_level_loop(state, held);
        watch.playing = false;
        save_watched();
        keep_records();
        watch.recording = false;
        if (stop_requested())
            return;
        if (state.lives < 0 || state.level_index >= levels_in_play(state))
            return;
    }
}

// Plays back the record the level choice asked for; what it returns, when
// not empty, is the one line the level choice shows instead.
std::string watch_record(const Pack& pack, const std::string& digest, const LevelChoice& choice,
                         const RecordPlayer* player, int music_volume)
{
    if (!player)
        return "No records are kept";
    const bool clear = choice.end == LevelChoiceEnd::WATCH_CLEAR;
    std::string text, name, error;
    if (!watch.keeping->find_record(digest, clear, choice.level + 1, text, name, error))
        return error;
    RecordClaim claim;
    if (read_record(text, name, claim, error)) {
        // Named by its place, but checked: a file may have been put there.
        if (claim.digest != digest || claim.clear != clear ||
            (clear && claim.start_level != choice.level + 1) ||
            claim.start_level > int(pack.levels.size()))
            error = name + ": not the record its name says";
        else if (player->load(text, name, error)) {
            play_record_back(pack, claim.start_level - 1, music_volume, *player);
            return "";
        }
    }
    say(error);
    return "The record is unreadable";
}

// Once a pack has been played there is something to choose: a level past
// the first, or a game to watch.
bool offers_level_choice(const PackProgress& p)
{
    return p.reached > 1 || p.best_score > 0 || cleared_count(p) > 0;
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

// velo-packs keeps a pack's progress and records as files, in one folder.
std::string keeping_folder;

void say_on_stderr(const std::string& line)
{
    if (!line.empty())
        std::fprintf(stderr, "velo-packs: %s\n", line.c_str());
}

void file_load_progress(const std::string& digest, const std::string& path, int levels, PackProgress& p)
{
    std::string note;
    load_progress(keeping_folder, digest, path, levels, p, note);
    say_on_stderr(note);
}

void file_save_progress(PackProgress& p)
{
    if (keeping_folder.empty())
        return;
    std::string error, note;
    if (!save_progress(keeping_folder, p, error, note))
        say_on_stderr(error);
    say_on_stderr(note);
}

void file_keep_record(const RecordClaim& claim, const std::string& text)
{
    if (keeping_folder.empty())
        return;
    bool kept = false;
    std::string error, note;
    if (!keep_record(keeping_folder, claim, text, kept, error, note))
        say_on_stderr(error);
    say_on_stderr(note);
}

bool file_find_record(const std::string& digest, bool clear, int level, std::string& text,
                      std::string& name, std::string& shown)
{
    if (keeping_folder.empty()) {
        shown = "No records are kept";
        return false;
    }
    name = record_file_path(keeping_folder, digest, clear, level);
    struct stat info;
    if (stat(name.c_str(), &info) != 0 && errno == ENOENT) {
        shown = clear ? "No clear kept yet" : "No best game kept yet";
        return false;
    }
    std::string error;
    RecordClaim claim;
    if (!read_record_file(name, text, claim, error)) {
        say_on_stderr(error);
        shown = "The record is unreadable";
        return false;
    }
    return true;
}

const PackKeeping FILE_KEEPING = {file_load_progress, file_save_progress, file_keep_record,
                                  file_find_record,   say_on_stderr,      true};

} // namespace

void keep_pack_play_so_far()
{
    if (!watch.playing)
        return;
    save_watched();
    keep_records();
}

void play_pack(const Pack& pack, const std::string& digest, const std::string& path,
               const PackKeeping& keeping, PackProgress& progress, int& music_volume,
               const PlayRecorder* recorder, const RecordPlayer* player)
{
    static GameState state;
    static RunHooks hooks;
    state.music_volume = music_volume;
    watch.device = run_hooks;
    watch.keeping = &keeping;
    watch.recorder = recorder;
    hooks = *run_hooks;
    hooks.poll = record_poll;
    hooks.trace = watch_trace;
    hooks.stopped = watch_stopped;
    hooks.frame_flipped = watch_frame;

    keeping.load_progress(digest, path, int(pack.levels.size()), progress);
    int start = 0;
    watch.title_leaves = keeping.way_back || offers_level_choice(progress);
    if (offers_level_choice(progress)) {
        LevelChoice choice;
        choice.level = -1;
        std::string shown;
        for (;;) {
            choice = choose_start_level(pack, progress, choice.level, shown, keeping.way_back);
            if (stop_requested() || choice.end == LevelChoiceEnd::BACK)
                return;
            if (choice.end == LevelChoiceEnd::PLAY)
                break;
            shown = watch_record(pack, digest, choice, player, state.music_volume);
            if (stop_requested())
                return;
        }
        start = choice.level;
    }
    run_hooks = &hooks;
    play_pack_game(state, pack, progress, start);
    run_hooks = watch.device;
    watch.progress = nullptr;
    music_volume = state.music_volume;
}

void play_shelf(std::vector<ShelfEntry>& shelf, const std::vector<std::string>& folders,
                const std::string& progress_folder, const PlayRecorder* recorder,
                const RecordPlayer* player)
{
    static Pack pack;
    int music_volume = MUSIC_VOLUME_AT_START;
    keeping_folder = progress_folder;
    if (progress_folder.empty())
        say_on_stderr("progress is not kept: neither XDG_STATE_HOME nor HOME names a folder");
    std::vector<std::string> notes;
    std::vector<PackProgress> records = load_all_progress(progress_folder, notes);
    for (const std::string& note : notes)
        say_on_stderr(note);
    int chosen = 0;
    for (;;) {
        chosen = choose_pack(shelf, folders, records, chosen);
        if (chosen < 0)
            return;
        ShelfEntry& entry = shelf[size_t(chosen)];
        std::string digest;
        if (!read_pack_file(entry.path, pack, entry.fault, &digest)) {
            say_on_stderr(entry.fault);
            continue;
        }
        // Read again when chosen: the file may have changed since the
        // shelf was found.
        entry.digest = digest;
        entry.levels = int(pack.levels.size());
        PackProgress progress;
        play_pack(pack, digest, entry.path, FILE_KEEPING, progress, music_volume, recorder, player);
        if (progress.reached > 0)
            remember(records, progress);
        if (stop_requested())
            return;
    }
}

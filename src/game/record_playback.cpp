#include "game/record_playback.h"

#include "core/hooks.h"
#include "game/program.h"

#include <algorithm>

namespace {

struct Playback {
    const RunHooks* device = nullptr;
    const RecordPlayer* player = nullptr;
    uint8_t before[BTN_COUNT] = {};
    bool left = false;
};

Playback playback;

bool device_stopped()
{
    return playback.device->stopped && playback.device->stopped();
}

// The device is still polled, for its events and the player's way out;
// the game sees only the script.
void playback_poll(uint8_t buttons[BTN_COUNT])
{
    uint8_t real[BTN_COUNT] = {};
    playback.device->poll(real);
    for (int b : {BTN_B, BTN_SELECT, BTN_L})
        if (real[b] && !playback.before[b])
            playback.left = true;
    std::copy(real, real + BTN_COUNT, playback.before);
    if (playback.left || device_stopped())
        std::fill(buttons, buttons + BTN_COUNT, uint8_t(0));
    else
        playback.player->poll(buttons);
}

bool playback_stopped()
{
    return playback.left || playback.player->used_up() || device_stopped();
}

} // namespace

void play_record_back(const Pack& pack, int start_level, int music_volume, const RecordPlayer& player)
{
    static RunHooks hooks;
    playback = Playback();
    playback.device = run_hooks;
    playback.player = &player;
    // A press already held when the playback starts (the L that chose it) is not one.
    std::fill(playback.before, playback.before + BTN_COUNT, uint8_t(1));
    hooks = *run_hooks;
    hooks.poll = playback_poll;
    hooks.trace = nullptr;
    hooks.stopped = playback_stopped;
    // As the record's own run began: a fresh program's.
    start_run_afresh(hooks);
    play_games_until_stopped(&pack, start_level, music_volume);
    start_run_afresh(*playback.device);
}

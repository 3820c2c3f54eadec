#include "platform/sound.h"

#include "core/hooks.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

constexpr int AUDIO_RATE = 44100;
constexpr int AUDIO_CHANNELS = 1;
constexpr int AUDIO_BUFFER = 1024;
constexpr int MIXER_CHANNELS = 16;

static bool audio_open = false;
// The track now started; kept so it can be released when the next replaces it.
static Mix_Music* current_track = nullptr;
// Each effect's sound, once loaded.
static Mix_Chunk* effect_chunks[SFX_COUNT] = {};

void open_audio()
{
    audio_open = Mix_OpenAudio(AUDIO_RATE, AUDIO_U16LSB, AUDIO_CHANNELS, AUDIO_BUFFER) == 0;
}

void start_track(const char* file, int loops)
{
    trace({"music", {trace_text("file", file), trace_number("loops", loops)}});
    if (!audio_open)
        return;
    Mix_Music* track = Mix_LoadMUS(file);
    if (!track) {
        std::fprintf(stderr, "velo: cannot load %s: %s\n", file, Mix_GetError());
        return;
    }
    Mix_PlayMusic(track, loops);
    if (current_track)
        Mix_FreeMusic(current_track);
    current_track = track;
}

void halt_music()
{
    trace({"halt", {}});
    if (audio_open)
        Mix_HaltMusic();
}

void set_music_volume(int value)
{
    trace({"volume", {trace_number("value", value)}});
    if (audio_open)
        Mix_VolumeMusic(value);
}

void play_effect(SoundEffect effect, int music_volume)
{
    if (music_volume <= 0)
        return;
    trace({"sfx", {trace_text("name", effect == SFX_DIG ? "dig" : "gold")}});
    if (audio_open && effect_chunks[effect])
        Mix_PlayChannelTimed(-1, effect_chunks[effect], 0, -1);
}

void load_effect(SoundEffect effect, const char* file)
{
    Mix_Chunk*& chunk = effect_chunks[effect];
    if (audio_open && chunk)
        Mix_FreeChunk(chunk);
    chunk = nullptr;
    if (!audio_open)
        return;
    SDL_RWops* rw = SDL_RWFromFile(file, "rb");
    chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk)
        std::fprintf(stderr, "velo: cannot load %s: %s\n", file, rw ? Mix_GetError() : SDL_GetError());
}

void allocate_effect_channels()
{
    if (audio_open)
        Mix_AllocateChannels(MIXER_CHANNELS);
}

void stop_audio()
{
    if (!audio_open)
        return;
    // A page's mixer has no SDL audio device, and there this does nothing.
    SDL_PauseAudio(1);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
}

void close_audio_safely()
{
    // The mixer's own close crashes in its module-music library's exit
    // after a successful open; halting everything and closing the device
    // through SDL ends the same way without it.
    if (!audio_open)
        return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    SDL_CloseAudio();
    audio_open = false;
    Mix_FreeMusic(current_track);
    current_track = nullptr;
}

#include "platform/sound.h"

#include "game/state.h"
#include "platform/buttons.h"
#include "platform/edges.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

constexpr int AUDIO_RATE = 44100;
constexpr int AUDIO_CHANNELS = 1;
constexpr int AUDIO_BUFFER = 1024;
constexpr int MIXER_CHANNELS = 16;
constexpr int VOLUME_MAX = 120;
constexpr int VOLUME_STEP = 5;

static bool audio_open = false;
// The track now started; kept so it can be released when the next replaces it.
static Mix_Music* current_track = nullptr;

bool audio_is_open()
{
    return audio_open;
}

void open_audio()
{
    audio_open = Mix_OpenAudio(AUDIO_RATE, AUDIO_U16LSB, AUDIO_CHANNELS, AUDIO_BUFFER) == 0;
}

void start_track(const char* file, int loops)
{
    trace_music(file, loops);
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
    trace_halt();
    if (audio_open)
        Mix_HaltMusic();
}

void set_music_volume(int value)
{
    trace_volume(value);
    if (audio_open)
        Mix_VolumeMusic(value);
}

void play_effect(const GameState& s, SoundEffect effect)
{
    if (s.music_volume <= 0)
        return;
    trace_sfx(effect == SFX_DIG ? "dig" : "gold");
    Mix_Chunk* chunk = effect == SFX_DIG ? s.dig_sound : s.gold_sound;
    if (audio_open && chunk)
        Mix_PlayChannelTimed(-1, chunk, 0, -1);
}

static Mix_Chunk* load_chunk(const char* file)
{
    if (!audio_open)
        return nullptr;
    SDL_RWops* rw = SDL_RWFromFile(file, "rb");
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk)
        std::fprintf(stderr, "velo: cannot load %s: %s\n", file, rw ? Mix_GetError() : SDL_GetError());
    return chunk;
}

void load_effects(GameState& s)
{
    if (audio_open) {
        if (s.dig_sound)
            Mix_FreeChunk(s.dig_sound);
        if (s.gold_sound)
            Mix_FreeChunk(s.gold_sound);
    }
    s.dig_sound = load_chunk("velodat/dig.wav");
    s.gold_sound = load_chunk("velodat/get.wav");
    if (audio_open)
        Mix_AllocateChannels(MIXER_CHANNELS);
    set_music_volume(s.music_volume);
}

void step_volume(GameState& s)
{
    if (button_pressed(BTN_VOLUP)) {
        if (s.music_volume <= VOLUME_MAX - 1)
            s.music_volume += VOLUME_STEP;
        set_music_volume(s.music_volume);
    }
    if (button_pressed(BTN_VOLDOWN)) {
        if (s.music_volume > 0)
            s.music_volume -= VOLUME_STEP;
        set_music_volume(s.music_volume);
    }
}

void release_sound_for_exit(GameState& s)
{
    Mix_FreeMusic(current_track);
    current_track = nullptr;
    Mix_FreeChunk(s.dig_sound);
    Mix_FreeChunk(s.gold_sound);
    s.dig_sound = nullptr;
    s.gold_sound = nullptr;
    close_audio_safely();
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
}

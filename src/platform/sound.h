// Music and sound effects through the mixer. The game hands over only
// plain values: a file, an effect's name, the volume; the platform keeps
// what it loaded.
#pragma once

enum SoundEffect {
    SFX_DIG,
    SFX_GOLD,
    SFX_COUNT
};

// Opens the mixer as the sound card needs it; the result is remembered so a
// machine without sound plays on silently.
void open_audio();
// Starts a track from its beginning; a track that cannot be loaded leaves
// whatever plays playing.
void start_track(const char* file, int loops);
void halt_music();
void set_music_volume(int value);
// Plays an effect once on a free channel, only while the music volume is
// above 0; an effect that did not load is traced but silent.
void play_effect(SoundEffect effect, int music_volume);
// Releases what the effect had loaded, then loads it from the file;
// nothing is loaded when there is no audio or the file cannot be read.
void load_effect(SoundEffect effect, const char* file);
void allocate_effect_channels();
// Stops the mixer's thread and releases the track, in the order the mixer
// needs; also the start-up failure path's close.
void close_audio_safely();
// Silences the device and stops its mixing for good, without waiting.
void stop_audio();

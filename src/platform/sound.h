// Music and sound effects through the mixer. The game hands over only
// plain values: a file, a loaded effect, the volume.
#pragma once

struct Mix_Chunk;

enum SoundEffect { SFX_DIG, SFX_GOLD };

// Opens the mixer as the device needs it; the result is remembered so a
// machine without sound plays on silently.
void open_audio();
// Starts a track from its beginning; a track that cannot be loaded leaves
// whatever plays playing.
void start_track(const char* file, int loops);
void halt_music();
void set_music_volume(int value);
// Plays a loaded effect once on a free channel, only while the music
// volume is above 0.
void play_effect(SoundEffect effect, Mix_Chunk* chunk, int music_volume);
// Null when there is no audio or the file cannot be loaded.
Mix_Chunk* load_effect(const char* file);
void free_effect(Mix_Chunk* chunk);
void allocate_effect_channels();
// Stops the mixer's thread and releases the track, in the order the mixer
// needs; also the start-up failure path's close.
void close_audio_safely();
// Silences the device and stops its mixing for good, without waiting.
void stop_audio();

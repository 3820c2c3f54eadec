// Music and sound effects: the four sound operations and the volume step.
#pragma once

struct GameState;

enum SoundEffect { SFX_DIG, SFX_GOLD };

// Opens the mixer as the device needs it; the result is remembered so a
// machine without sound plays on silently.
void open_audio();
// Starts a track from its beginning; a track that cannot be loaded leaves
// whatever plays playing.
void start_track(const char* file, int loops);
void halt_music();
void set_music_volume(int value);
// Plays an effect once on a free channel, only while music_volume is above 0.
void play_effect(const GameState& s, SoundEffect effect);
// Loads both effects (releasing earlier ones), 16 channels, the volume again.
void load_effects(GameState& s);
// Once per frame: VOL+ then VOL-.
void step_volume(GameState& s);
// The start-up failure path's releases and the mixer's close.
void release_sound_for_exit(GameState& s);
void close_audio_safely();
bool audio_is_open();

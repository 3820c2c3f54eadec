// The game's side of sound: its two effects and the volume buttons.
#pragma once

#include "state/state.h"
#include "core/buttons.h"

constexpr int VOLUME_MAX = 120;
constexpr int VOLUME_STEP = 5;
// Every run, of every program, starts at this volume.
constexpr int MUSIC_VOLUME_AT_START = 20;

// Loads both effects (releasing earlier ones), 16 channels, the volume again.
void load_effects(GameState& s);
// Once per frame: VOL+ then VOL-.
void step_volume(GameState& s, const Buttons& held);

/*
 * Loads the sound effects and, while a volume button is held, moves the music volume in GameState
 * one step per call and passes the result to the platform.
 */
#include "game/audio.h"

#include "platform/sound.h"

void load_effects(GameState& s)
{
    load_effect(SFX_DIG, "velodat/dig.wav");
    load_effect(SFX_GOLD, "velodat/get.wav");
    allocate_effect_channels();
    set_music_volume(s.music_volume);
}

void step_volume(GameState& s, const Buttons& held)
{
    if (is_pressed(held, BTN_VOLUP)) {
        // From 115 a step gives 120, where it stays.
        if (s.music_volume <= VOLUME_MAX - 1)
            s.music_volume += VOLUME_STEP;
        set_music_volume(s.music_volume);
    }
    if (is_pressed(held, BTN_VOLDOWN)) {
        if (s.music_volume > 0)
            s.music_volume -= VOLUME_STEP;
        set_music_volume(s.music_volume);
    }
}

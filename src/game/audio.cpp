#include "game/audio.h"

#include "platform/buttons.h"
#include "platform/sound.h"

void load_effects(GameState& s)
{
    free_effect(s.dig_sound);
    free_effect(s.gold_sound);
    s.dig_sound = load_effect("velodat/dig.wav");
    s.gold_sound = load_effect("velodat/get.wav");
    allocate_effect_channels();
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

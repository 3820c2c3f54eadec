/*
 * Turns each happening into a sound or a tile draw, in list order.
 */
#include "game/show_happenings.h"

#include "platform/sheets.h"
#include "platform/sound.h"

static void show_one(const GameState& s, const Happening& what)
{
    switch (what.kind) {
    case HAPPENED_HOLE_DUG: play_effect(SFX_DIG, s.music_volume); break;
    case HAPPENED_GOLD_TAKEN: play_effect(SFX_GOLD, s.music_volume); break;
    case HAPPENED_GUARD_NUDGED: draw_tile_cell(what.sprite, what.col, what.row); break;
    }
}

void show_happenings(const GameState& s, Happenings& said)
{
    for (int i = 0; i < said.count; ++i)
        show_one(s, said.list[i]);
    // Left filled, the list would be shown again on the next call.
    said.count = 0;
}

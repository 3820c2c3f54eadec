#include "rules/holes.h"

void dig_hole(GameState& s, int side, Happenings& said)
{
    if (side != DIG_LEFT && side != DIG_RIGHT)
        return;
    int col = s.player_col + side;
    int row = s.player_row;
    if (col < 0 || col >= MAP_COLS || row < 0 || row > MAP_ROWS - 2)
        return;
    int target = cell_index(col, row + 1);
    if (s.tile_map[target] != TILE_BRICK)
        return;
    uint8_t beside = s.tile_map[cell_index(col, row)];
    if (beside != TILE_EMPTY && beside != TILE_HOLE && beside != TILE_ROPE)
        return;
    // Neither a fall nor a guard in the way stops a dig: only the map counts.
    s.dig_timer[target] = 1;
    s.tile_map[target] = TILE_HOLE;
    s.score -= DIG_COST;
    report(said, HAPPENED_HOLE_DUG, col, row + 1);
}

int age_holes(GameState& s)
{
    int gold = 0;
    for (int i = 0; i < MAP_CELLS; ++i) {
        if (s.dig_timer[i] != 0) {
            int age = s.dig_timer[i] + 1;
            // Whoever is inside is left there; the brick buries the player
            // and sends a guard back to the top at its next step.
            if (age > HOLE_REFILL_AGE) {
                s.tile_map[i] = TILE_BRICK;
                s.dig_timer[i] = 0;
            } else {
                s.dig_timer[i] = static_cast<uint8_t>(age);
            }
        }
        if (s.tile_map[i] == TILE_GOLD)
            ++gold;
    }
    return gold;
}

void refill_all_holes(GameState& s)
{
    for (int i = 0; i < MAP_CELLS; ++i) {
        if (s.dig_timer[i] != 0) {
            s.dig_timer[i] = 0;
            s.tile_map[i] = TILE_BRICK;
        }
    }
}

#include "rules/player.h"

static bool can_walk_into(uint8_t tile)
{
    return tile == TILE_EMPTY || tile == TILE_HOLE || tile == TILE_LADDER || tile == TILE_ROPE ||
           tile == TILE_GOLD;
}

static uint8_t own_cell(const GameState& s)
{
    return tile_or_stone(s, s.player_col, s.player_row);
}

static uint8_t cell_below(const GameState& s)
{
    return tile_or_stone(s, s.player_col, s.player_row + 1);
}

static void count_move(GameState& s, int sprite)
{
    ++s.move_count;
    s.player_sprite = sprite;
}

void pick_up_gold(GameState& s, Happenings& said)
{
    if (own_cell(s) != TILE_GOLD)
        return;
    report(said, HAPPENED_GOLD_TAKEN, s.player_col, s.player_row);
    s.score += GOLD_POINTS;
    s.tile_map[cell_index(s.player_col, s.player_row)] = TILE_EMPTY;
}

static void step_down(GameState& s)
{
    ++s.player_row;
    count_move(s, SPR_PLAYER_FRONT);
}

// Each check reads the cell the player is in by then, so one press can move
// him two rows (ladder into an empty top over a ladder, or ladder onto a rope
// and off it).
static void press_down(GameState& s)
{
    if (s.player_row > MAP_ROWS - 2)
        return;
    uint8_t here = own_cell(s);
    if ((here == TILE_HOLE || here == TILE_LADDER) && !is_solid(cell_below(s)))
        step_down(s);
    if (s.player_row <= MAP_ROWS - 2 && own_cell(s) == TILE_EMPTY && cell_below(s) == TILE_LADDER)
        step_down(s);
    if (s.player_row <= MAP_ROWS - 2 && own_cell(s) == TILE_ROPE && !is_solid(cell_below(s)))
        step_down(s);
}

void move_player(GameState& s, const Buttons& held)
{
    if (s.player_falling)
        return;
    // Held together, LEFT and RIGHT step out and back in one frame; each
    // direction starts from where the previous one left the player.
    if (is_pressed(held, BTN_LEFT) && s.player_col >= 1 &&
        can_walk_into(tile_or_stone(s, s.player_col - 1, s.player_row))) {
        --s.player_col;
        count_move(s, SPR_PLAYER_LEFT);
    }
    if (is_pressed(held, BTN_RIGHT) && s.player_col <= MAP_COLS - 2 &&
        can_walk_into(tile_or_stone(s, s.player_col + 1, s.player_row))) {
        ++s.player_col;
        count_move(s, SPR_PLAYER_RIGHT);
    }
    if (is_pressed(held, BTN_DOWN))
        press_down(s);
    if (is_pressed(held, BTN_UP) && s.player_row >= 1 && own_cell(s) == TILE_LADDER &&
        !is_solid(tile_or_stone(s, s.player_col, s.player_row - 1))) {
        --s.player_row;
        count_move(s, SPR_PLAYER_FRONT);
    }
}

static void settle_fall_flag(GameState& s)
{
    uint8_t below = cell_below(s);
    bool held = below == TILE_LADDER || below == TILE_BRICK || below == TILE_STONE ||
                own_cell(s) == TILE_ROPE || s.player_row == MAP_ROWS - 1;
    s.player_falling = held ? 0 : 1;
}

void apply_fall(GameState& s)
{
    uint8_t here = own_cell(s);
    uint8_t below = cell_below(s);
    bool open_here = here == TILE_EMPTY || here == TILE_HOLE;
    bool open_below = below == TILE_EMPTY || below == TILE_HOLE || below == TILE_ROPE ||
                      below == TILE_GOLD;
    // A gold cell does not let him fall out of it in the frame he entered it:
    // he waits there for the next frame's pickup.
    if (open_here && open_below && s.player_row <= MAP_ROWS - 2 && !s.attempt_over) {
        ++s.player_row;
        settle_fall_flag(s);
    } else if (s.player_falling) {
        settle_fall_flag(s);
    }
}

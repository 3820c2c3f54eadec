#include "rules/guards.h"

#include "core/random.h"

constexpr int GUARD_STEP_TICKS = 5;
constexpr int GUARD_REAIM_FRAME = 50;
constexpr int GUARD_REAIM_MOVES = 20;
constexpr int GUARD_REAIM_FAIL_MAX = 50; // a draw mod 100 up to this changes nothing

static bool lets_fall(uint8_t tile)
{
    return tile == TILE_EMPTY || tile == TILE_HOLE || tile == TILE_GOLD;
}

static int heading_toward(int from_col, int to_col)
{
    return to_col > from_col ? +1 : -1;
}

bool guard_on_player(const GameState& s, int g)
{
    if (g < 0 || g >= GUARD_COUNT)
        return false;
    return s.guards[g].col == s.player_col && s.guards[g].row == s.player_row;
}

void reaim_guards(GameState& s)
{
    if (s.frame_count != GUARD_REAIM_FRAME && s.move_count <= GUARD_REAIM_MOVES)
        return;
    // A failed draw leaves move_count high, so the offer comes back every frame.
    if (game_rand() % 100 <= GUARD_REAIM_FAIL_MAX)
        return;
    for (Guard& g : s.guards) {
        if (s.player_col != g.col) {
            g.dir_x = heading_toward(g.col, s.player_col);
            g.sprite = g.dir_x > 0 ? SPR_GUARD_RIGHT : SPR_GUARD_LEFT;
        }
        if (s.player_row != g.row)
            g.sprite = SPR_GUARD_FRONT;
    }
    s.move_count = 0;
}

static void walk(const GameState& s, Guard& g)
{
    if (g.dir_x > 0) {
        if (g.col > MAP_COLS - 2 || is_solid(tile_or_stone(s, g.col + 1, g.row)))
            g.dir_x = -1;
        else
            ++g.col;
    } else if (g.dir_x < 0) {
        if (g.col < 1 || is_solid(tile_or_stone(s, g.col - 1, g.row)))
            g.dir_x = +1;
        else
            --g.col;
    }
}

static void climb_up(const GameState& s, Guard& g)
{
    int pr = s.player_row;
    uint8_t above = tile_or_stone(s, g.col, g.row - 1);
    if (g.climbing && tile_or_stone(s, g.col, g.row) == TILE_LADDER &&
        (above == TILE_LADDER || above == TILE_GOLD || above == TILE_EMPTY))
        --g.row;
    // Only a brick above refuses the hold: under stone, rope or a hole the
    // guard grips the ladder's top and hangs there while the player is above.
    if (tile_or_stone(s, g.col, g.row) == TILE_LADDER &&
        tile_or_stone(s, g.col, g.row - 1) != TILE_BRICK && g.row > pr)
        g.climbing = 1;
    uint8_t here = tile_or_stone(s, g.col, g.row);
    if ((here == TILE_GOLD || here == TILE_EMPTY) && tile_or_stone(s, g.col, g.row + 1) == TILE_LADDER) {
        g.dir_x = heading_toward(g.col, s.player_col);
        g.climbing = 0;
    }
    if (g.row == pr)
        g.climbing = 0;
}

static bool ladder_or_empty(uint8_t tile)
{
    return tile == TILE_LADDER || tile == TILE_EMPTY;
}

static void climb_down(const GameState& s, Guard& g)
{
    int pr = s.player_row;
    if (tile_or_stone(s, g.col, g.row) == TILE_LADDER)
        g.climbing = 1;
    if (g.climbing && ladder_or_empty(tile_or_stone(s, g.col, g.row)) &&
        ladder_or_empty(tile_or_stone(s, g.col, g.row + 1)))
        ++g.row;
    if (ladder_or_empty(tile_or_stone(s, g.col, g.row)) &&
        tile_or_stone(s, g.col, g.row + 1) == TILE_LADDER && pr > g.row)
        g.climbing = 1;
    if (g.climbing && ladder_or_empty(tile_or_stone(s, g.col, g.row)) &&
        tile_or_stone(s, g.col, g.row + 1) != TILE_LADDER) {
        g.dir_x = heading_toward(g.col, s.player_col);
        g.climbing = 0;
    }
    if (g.row == pr)
        g.climbing = 0;
}

static int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

void step_guard(GameState& s, int g_index)
{
    if (g_index < 0 || g_index >= GUARD_COUNT)
        return;
    Guard& g = s.guards[g_index];
    int pr = s.player_row;
    int pc = s.player_col;

    if (lets_fall(tile_or_stone(s, g.col, g.row)) && lets_fall(tile_or_stone(s, g.col, g.row + 1)))
        g.falling = 1;

    if (g.row == 0 && is_solid(tile_or_stone(s, g.col, g.row)))
        g.row = 1;

    if (g.row == pr) {
        // In the player's own column the guard heads left, not nowhere.
        g.dir_x = g.col < pc ? +1 : -1;
        g.dir_y = -1;
    } else {
        g.dir_y = g.row > pr ? -1 : +1;
    }

    if (g.dir_x == 0)
        g.dir_x = game_rand() % 2 == 0 ? +1 : -1;
    // No floor test: a guard walks into holes, over gaps, onto ladders and ropes.
    if (!g.climbing && !g.falling)
        walk(s, g);

    if (g.dir_y < 0)
        climb_up(s, g);
    else
        climb_down(s, g);

    // Off a rope toward a player below, whatever lies under it; over stone it
    // would end inside the stone, which no built-in map allows.
    if (tile_or_stone(s, g.col, g.row) == TILE_ROPE && g.row < pr)
        ++g.row;
    // Inside a brick: a hole refilled around it, or it dropped into one.
    if (tile_or_stone(s, g.col, g.row) == TILE_BRICK) {
        g.row = 0;
        g.falling = 0;
    }

    if (g.col == 0)
        g.dir_x = +1;
    if (g.col == MAP_COLS - 1)
        g.dir_x = -1;

    if (!g.climbing && g.falling && !is_solid(tile_or_stone(s, g.col, g.row + 1)))
        ++g.row;
    if (g.falling) {
        uint8_t below = tile_or_stone(s, g.col, g.row + 1);
        if (below == TILE_LADDER || below == TILE_BRICK || below == TILE_STONE ||
            tile_or_stone(s, g.col, g.row) == TILE_ROPE || g.row == MAP_ROWS - 1) {
            g.falling = 0;
            g.dir_x = g.col < pc ? +1 : -1;
        }
    }

    g.col = clamp(g.col, 0, MAP_COLS - 1);
    g.row = clamp(g.row, 0, MAP_ROWS - 1);

    if (g.dir_x > 0)
        g.sprite = SPR_GUARD_RIGHT;
    else if (g.dir_x < 0)
        g.sprite = SPR_GUARD_LEFT;
    if (g.climbing || g.falling)
        g.sprite = SPR_GUARD_FRONT;
}

struct Nudge {
    int dcol, drow;
};

constexpr Nudge GUARD_NUDGES[5] = {{-1, 0}, {-1, -1}, {0, -1}, {+1, -1}, {+1, 0}};

void separate_guards(GameState& s, Happenings& said)
{
    static constexpr int PAIRS[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pair : PAIRS) {
        const Guard& a = s.guards[pair[0]];
        Guard& b = s.guards[pair[1]];
        if (a.col != b.col || a.row != b.row)
            continue;
        const Nudge& n = GUARD_NUDGES[game_rand() % 5];
        int col = b.col + n.dcol;
        int row = b.row + n.drow;
        // A diagonal nudge also needs the cell straight above; a blocked
        // target leaves the pair together until a later pass.
        bool open = !is_solid(tile_or_stone(s, col, row)) &&
                    (n.dcol == 0 || n.drow == 0 || !is_solid(tile_or_stone(s, b.col, row)));
        if (open) {
            b.col = col;
            b.row = row;
        }
        // Drawn into the frame being built: a guard moved again later in the
        // same frame shows at every cell it was drawn at.
        report(said, HAPPENED_GUARD_NUDGED, b.col, b.row, b.sprite);
    }
}

void update_guards(GameState& s, Happenings& said)
{
    ++s.guard_tick;
    if (s.guard_tick <= GUARD_STEP_TICKS)
        return;
    for (int g = 0; g < GUARD_COUNT; ++g) {
        step_guard(s, g);
        separate_guards(s, said);
    }
    s.guard_tick = 0;
}

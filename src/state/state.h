// The one record of play state, its tile codes and sprite cells.
#pragma once

#include <cstdint>

constexpr int MAP_COLS = 30;
constexpr int MAP_ROWS = 30;
constexpr int MAP_CELLS = 900;
constexpr int GUARD_COUNT = 3;
constexpr int LEVEL_COUNT = 6;

constexpr uint8_t TILE_EMPTY = 0;
constexpr uint8_t TILE_BRICK = 1;
constexpr uint8_t TILE_HOLE = 2;
constexpr uint8_t TILE_LADDER = 3;
constexpr uint8_t TILE_ROPE = 4;
constexpr uint8_t TILE_GOLD = 5;
constexpr uint8_t TILE_STONE = 6;
constexpr uint8_t TILE_PLAYER_START = 7;
constexpr uint8_t TILE_GUARD_START = 8;

constexpr int SPR_PLAYER_FRONT = 7;
constexpr int SPR_GUARD_FRONT = 8;
constexpr int SPR_PLAYER_LEFT = 9;
constexpr int SPR_GUARD_LEFT = 10;
constexpr int SPR_PLAYER_RIGHT = 11;
constexpr int SPR_GUARD_RIGHT = 12;

constexpr int SETUP_NONE = 0;
constexpr int SETUP_LOAD = 1;
constexpr int SETUP_RETRY = 2;

struct Guard {
    int32_t col = 0;
    int32_t row = 0;
    int32_t start_col = 0;
    int32_t start_row = 0;
    int32_t dir_x = 0;
    int32_t dir_y = 0;
    int32_t sprite = SPR_GUARD_FRONT;
    uint8_t falling = 0;
    uint8_t climbing = 0;
};

struct Pack;

struct GameState {
    uint8_t tile_map[MAP_CELLS] = {};
    uint8_t dig_timer[MAP_CELLS] = {};
    int32_t player_col = 0;
    int32_t player_row = 0;
    int32_t player_start_col = 0;
    int32_t player_start_row = 0;
    int32_t player_sprite = SPR_PLAYER_FRONT;
    int32_t player_falling = 0;
    int32_t player_dead = 0;
    uint8_t move_count = 0;
    uint8_t guard_tick = 0;
    uint8_t frame_count = 0;
    int32_t setup_mode = SETUP_NONE;
    int32_t attempt_over = 0;
    int32_t back_to_title = 0;
    uint8_t backdrop_pick = 0;
    uint8_t panel_pick = 0;
    int32_t level_index = 0;
    int32_t score = 0;
    int32_t lives = 0;
    int32_t music_volume = 0;
    Guard guards[GUARD_COUNT];
    // The levels played: the six built-in ones, or a pack's (state/levels.h).
    const Pack* pack = nullptr;
};

inline int cell_index(int col, int row)
{
    return row * MAP_COLS + col;
}

// The tile at (col, row); beyond the map's edge counts as stone, so no
// neighbour test reads outside the map.
inline uint8_t tile_or_stone(const GameState& s, int col, int row)
{
    if (col < 0 || col >= MAP_COLS || row < 0 || row >= MAP_ROWS)
        return TILE_STONE;
    return s.tile_map[cell_index(col, row)];
}

inline bool is_solid(uint8_t tile)
{
    return tile == TILE_BRICK || tile == TILE_STONE;
}

void reset_game(GameState& s);
void begin_level_pass(GameState& s);
void finish_setup(GameState& s);

// The guards' and the player's resets. Each resets only the fields it
// lists; what each leaves alone is how the game plays.
// Falling, climbing, direction and sprite; not the cells.
void stop_guards_where_they_stand(GameState& s);
// Cells to (0, 0), direction, falling, climbing and sprite; not the starts.
void clear_guards_for_new_map(GameState& s);
// Cells to their starts, falling and climbing; not direction or sprite.
void send_guards_to_starts(GameState& s);
// Cell to the start, alive, facing front; not falling.
void send_player_to_start(GameState& s);

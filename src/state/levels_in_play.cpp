#include "state/levels_in_play.h"

#include "state/levels.h"
#include "state/pack.h"

int levels_in_play(const GameState& s)
{
    return s.pack ? int(s.pack->levels.size()) : LEVEL_COUNT;
}

uint8_t tile_in_play(const GameState& s, int col, int row)
{
    if (!s.pack)
        return level_tile(s.level_index, col, row);
    // A pack's cells were checked when it was read: '.' or a digit.
    const char c = s.pack->levels[s.level_index].rows[row][col];
    return c == '.' ? TILE_EMPTY : uint8_t(c - '0');
}

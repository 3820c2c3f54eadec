// What the rules say happened in a step, for the game to show: plain records
// appended in the order the rules decide them. The rules never draw or sound.
#pragma once

#include <cstdint>

enum HappeningKind : uint8_t {
    // A brick opened at (col, row); the dig's sound.
    HAPPENED_HOLE_DUG,
    // The gold at (col, row) is taken; the pickup's sound.
    HAPPENED_GOLD_TAKEN,
    // A guard found on another's cell, nudged or not, stands at (col, row)
    // with `sprite`: drawn there at once, into the frame being built.
    HAPPENED_GUARD_NUDGED,
};

struct Happening {
    HappeningKind kind;
    int32_t col;
    int32_t row;
    int32_t sprite;
};

// A frame says at most 12: two digs, one pickup, three guard passes of
// three pairs each.
constexpr int HAPPENINGS_MAX = 16;

struct Happenings {
    Happening list[HAPPENINGS_MAX];
    int count = 0;
};

// Appends one record; past HAPPENINGS_MAX, which no frame reaches, it is dropped.
inline void report(Happenings& said, HappeningKind kind, int col, int row, int sprite = 0)
{
    if (said.count < HAPPENINGS_MAX)
        said.list[said.count++] = Happening{kind, col, row, sprite};
}

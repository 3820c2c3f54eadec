/*
 * Copies the compiled-in level table into a Pack, numbering the level names from 1.
 */
#include "state/built_in_pack.h"

#include "state/levels.h"

Pack built_in_pack()
{
    Pack pack;
    pack.title = "velo";
    pack.author = "The velo developers";
    pack.licence = "Zlib";
    pack.levels.resize(LEVEL_COUNT);
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        PackLevel& out = pack.levels[level];
        // The game names its levels only by their figure.
        out.name = "Level " + std::to_string(level + 1);
        // No proof is set, so write_pack writes none for these levels.
        for (int row = 0; row < MAP_ROWS; ++row)
            out.rows[row] = level_table[level][row];
    }
    return pack;
}

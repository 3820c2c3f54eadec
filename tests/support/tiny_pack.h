// A level any script clears in a few frames, for the tests of proofs and
// records: the player beside the one gold on a stone ledge, the guards
// walking a sealed corridor at the bottom where they can never reach him.
#pragma once

#include "state/pack.h"

#include <string>

namespace fixture {

inline PackLevel tiny_level(const std::string& name)
{
    PackLevel level;
    level.name = name;
    for (std::string& row : level.rows)
        row = std::string(MAP_COLS, '.');
    level.rows[0] = "75" + std::string(MAP_COLS - 2, '.');
    level.rows[1] = std::string(MAP_COLS, '6');
    level.rows[27] = std::string(MAP_COLS, '6');
    level.rows[28] = "8.8.8" + std::string(MAP_COLS - 5, '.');
    level.rows[29] = std::string(MAP_COLS, '6');
    return level;
}

// A run that clears it, and the same run with its walking line turned the
// other way, which does not.
inline const std::string TINY_LEVEL_CLEARING = "START\n30 RIGHT\n";
inline const std::string TINY_LEVEL_EDITED = "START\n30 LEFT\n";

} // namespace fixture

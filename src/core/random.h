// The game's one random sequence. It is the GP2X's C library rand(),
// never seeded, reproduced here draw for draw so that a script plays the
// same game on every platform, whatever its own C library does.
#pragma once

#include <cstdint>

constexpr int RANDOM_MAX = 0x7fffffff;

// The next number of the sequence, 0..RANDOM_MAX.
int game_rand();
// Starts the sequence again as srand(seed) would; the game itself never
// calls it, so it runs as if seeded with 1.
void restart_game_rand(uint32_t seed);

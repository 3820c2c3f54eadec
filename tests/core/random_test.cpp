#include "core/random.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The game's sequence must be the C library's on the GP2X and the
// desktop, or a script would play a different game on another platform.
TEST(core_random, matches_the_c_library_over_ten_million_draws)
{
    restart_game_rand(1);
    std::srand(1);
    for (long i = 0; i < 10000000; ++i) {
        const int expected = std::rand();
        const int got = game_rand();
        if (got != expected)
            FAIL() << "draw " << i << ": " << got << " instead of " << expected;
    }
}

TEST(core_random, restarts_as_srand_does)
{
    for (unsigned seed : {0u, 1u, 2u, 12345u, 0x7fffffffu, 0xffffffffu}) {
        restart_game_rand(seed);
        std::srand(seed);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(game_rand(), std::rand()) << "seed " << seed << ", draw " << i;
    }
}

TEST(core_random, starts_unseeded_as_seed_1)
{
    restart_game_rand(1);
    EXPECT_EQ(game_rand(), 1804289383);
    EXPECT_EQ(game_rand(), 846930886);
}

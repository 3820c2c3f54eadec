#include "core/random.h"

namespace {

// An additive feedback generator over 31 words, r[i] = r[i-3] + r[i-31],
// filled by a Lehmer generator from the seed and run 310 times before use.
constexpr int RANDOM_DEGREE = 31;
constexpr int RANDOM_SEPARATION = 3;
constexpr int RANDOM_WARM_UP = 10 * RANDOM_DEGREE;

struct RandomSequence {
    uint32_t words[RANDOM_DEGREE];
    int front;
    int rear;
};

int next_random(RandomSequence& seq)
{
    seq.words[seq.front] += seq.words[seq.rear];
    const int result = int(seq.words[seq.front] >> 1);
    seq.front = (seq.front + 1) % RANDOM_DEGREE;
    seq.rear = (seq.rear + 1) % RANDOM_DEGREE;
    return result;
}

RandomSequence seeded(uint32_t seed)
{
    RandomSequence seq{};
    if (seed == 0)
        seed = 1;
    int32_t word = int32_t(seed);
    seq.words[0] = uint32_t(word);
    for (int i = 1; i < RANDOM_DEGREE; ++i) {
        // 16807 * word mod (2^31 - 1), without overflow.
        const int32_t hi = word / 127773;
        const int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        seq.words[i] = uint32_t(word);
    }
    seq.front = RANDOM_SEPARATION;
    seq.rear = 0;
    for (int i = 0; i < RANDOM_WARM_UP; ++i)
        (void)next_random(seq);
    return seq;
}

RandomSequence game_sequence = seeded(1);

} // namespace

int game_rand()
{
    return next_random(game_sequence);
}

void restart_game_rand(uint32_t seed)
{
    game_sequence = seeded(seed);
}

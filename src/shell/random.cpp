// random.cpp - the game's random numbers.
//
// The game draws from a generator of its own rather than the C library's
// rand(): the music player calls rand() on the audio thread, so a shared
// sequence would depend on how much music was mixed between two frames,
// and a recorded run would not replay exactly. The generator gives the same
// numbers as the C library's default rand() (an additive feedback generator
// over 31 words, seeded through a multiplicative congruential one), so
// seeding and the fixed start sequence behave as they would with it.
#include <array>
#include <cstdint>

#include "shell/shell.h"

namespace kw {

namespace {

constexpr int lag = 31, shortLag = 3, warmUp = 310;

struct Generator {
    std::array<std::uint32_t, lag> words{};
    int front = shortLag, rear = 0;
};

Generator seeded(unsigned seed) {
    Generator g;
    std::int32_t word = seed == 0 ? 1 : static_cast<std::int32_t>(seed);
    g.words[0] = static_cast<std::uint32_t>(word);
    for (int i = 1; i < lag; ++i) {
        // 16807 * word mod (2^31 - 1), without overflow (Schrage's method).
        const std::int32_t hi = word / 127773, lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) word += 2147483647;
        g.words[static_cast<size_t>(i)] = static_cast<std::uint32_t>(word);
    }
    return g;
}

int next(Generator& g) {
    std::uint32_t& w = g.words[static_cast<size_t>(g.front)];
    w += g.words[static_cast<size_t>(g.rear)];
    const int result = static_cast<int>(w >> 1);
    if (++g.front >= lag) g.front = 0;
    if (++g.rear >= lag) g.rear = 0;
    return result;
}

Generator start(unsigned seed) {
    Generator g = seeded(seed);
    for (int i = 0; i < warmUp; ++i) next(g);
    return g;
}

Generator generator = start(1);

}  // namespace

void gameSrand(unsigned seed) { generator = start(seed); }

int gameRand() { return next(generator); }

}  // namespace kw

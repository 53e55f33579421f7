// random_test.cpp - the game's generator gives the C library's rand() sequence.
#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/shell.h"

namespace {

TEST(Random, FollowsTheCLibrarySequenceFromItsStartAndAfterSeeding) {
    // Unseeded, both start as if seeded with 1.
    for (int i = 0; i < 50; ++i) ASSERT_EQ(kw::gameRand(), std::rand()) << "draw " << i;
    for (const unsigned seed : {0u, 1u, 2u, 12345u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        kw::gameSrand(seed);
        std::srand(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(kw::gameRand(), std::rand()) << "seed " << seed << ", draw " << i;
    }
}

}  // namespace

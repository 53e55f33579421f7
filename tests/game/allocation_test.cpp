// allocation_test.cpp - a frame of play allocates nothing.
//
// The test runs the whole program in this process on a recorded run and
// counts every malloc, calloc and realloc of the process, SDL's presentation
// of the frames included, while frames are played: frames 200 to 800 of the
// test level (walking, jumping, items, the trap, the pool, monsters,
// drawing), and every frame of the title and of the levels of a new game
// (the menu, the start prompt over the darkened playfield, the level's end).
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "../temp_folder.h"
#include "game/game.h"
#include "shell/shell.h"

#if defined(__SANITIZE_ADDRESS__)
#define KWIMP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KWIMP_ASAN 1
#endif
#endif

#ifndef KWIMP_ASAN
namespace {
bool counting = false;
long allocations = 0;

void noteAllocation() {
    if (counting) ++allocations;
}
}  // namespace

// Every allocation of the process passes through here, SDL's included.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* p, size_t size);
extern "C" void* malloc(size_t size) {
    noteAllocation();
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
    noteAllocation();
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, size_t size) {
    noteAllocation();
    return __libc_realloc(p, size);
}
#endif

namespace {

#ifndef KWIMP_ASAN
int framesWatched = 0;
void watchTestLevel(int k) {
    counting = kw::level != 0 && k >= 200 && k < 800;
    framesWatched += counting;
}
// Every frame of every try: the allocations from the start of one frame to
// the start of the next of the same try (not what lies between two tries,
// such as the loading of a level).
long inFrames = 0, atFrameStart = 0;
int previousK = -1;
void watchEveryFrame(int k) {
    counting = true;
    if (k >= 1 && k == previousK + 1) {
        ++framesWatched;
        inFrames += allocations - atFrameStart;
    }
    atFrameStart = allocations;
    previousK = k;
}

// The game starts once per process (its start-up state is not made to be
// reset); ctest runs each test of this file in a process of its own.
bool played = false;

void play(const char* recording, void (*watch)(int)) {
    played = true;
    // A fresh folder with the game's data, so that the run's configuration
    // and hiscore files never land in the folder the game is played from.
    const auto game = std::filesystem::absolute(std::getenv("KWIMP_GAME_DIR"));
    testing_support::TempFolder folder;
    folder.enter();
    std::filesystem::create_directory_symlink(game / "data", "data");
    std::filesystem::create_directory_symlink(game / "mapsen", "mapsen");
    kw::CommandLine cl;
    cl.timedemo = recording;
    ASSERT_TRUE(kw::beginRun(cl));
    kw::frameHook = watch;
    kw::startUp(cl);
    counting = false;
    kw::frameHook = nullptr;
    kw::exitGame();
}
#endif

TEST(Allocation, PlayingFramesAllocatesNothing) {
#ifdef KWIMP_ASAN
    GTEST_SKIP() << "the address sanitizer owns malloc";
#else
    if (played) GTEST_SKIP() << "the game has run in this process already; run this test alone";
    play(BENCH_DIR "/testlevel.rec", watchTestLevel);
    EXPECT_EQ(framesWatched, 600);
    EXPECT_EQ(allocations, 0);
#endif
}

TEST(Allocation, TheTitleAndTheLevelsOfANewGameAllocateNothing) {
#ifdef KWIMP_ASAN
    GTEST_SKIP() << "the address sanitizer owns malloc";
#else
    if (played) GTEST_SKIP() << "the game has run in this process already; run this test alone";
    play(BENCH_DIR "/newgame.rec", watchEveryFrame);
    EXPECT_GT(framesWatched, 2400);
    EXPECT_EQ(inFrames, 0);
#endif
}

}  // namespace

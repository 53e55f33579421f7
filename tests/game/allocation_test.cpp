// allocation_test.cpp - a frame of play allocates nothing.
//
// The test runs the whole program in this process on the recorded run of the
// test level and counts every malloc, calloc and realloc made while frames
// 200 to 800 of the level are played (walking, jumping, items, the trap,
// the pool, monsters, drawing). What SDL allocates while it presents a
// finished frame (sdl12-compat hands the picture on to SDL2's renderer) is
// SDL's own business and not counted.
#include <SDL.h>
#include <dlfcn.h>
#include <execinfo.h>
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

// True when the allocation happens inside SDL's presentation of a frame.
bool insidePresentation() {
    void* frames[24];
    const int n = backtrace(frames, 24);
    for (int i = 0; i < n; ++i) {
        Dl_info info;
        if (dladdr(frames[i], &info) && info.dli_sname &&
            (!std::strcmp(info.dli_sname, "SDL_Flip") || !std::strncmp(info.dli_sname, "SDL_UpdateRect", 14)))
            return true;
    }
    return false;
}

void noteAllocation() {
    if (!counting) return;
    counting = false;  // the look at the stack must not count itself
    if (!insidePresentation()) ++allocations;
    counting = true;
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
void watch(int k) {
    counting = kw::level != 0 && k >= 200 && k < 800;
    framesWatched += counting;
}
#endif

TEST(Allocation, PlayingFramesAllocatesNothing) {
#ifdef KWIMP_ASAN
    GTEST_SKIP() << "the address sanitizer owns malloc";
#else
    // A fresh folder with the game's data, so that the run's configuration
    // and hiscore files never land in the folder the game is played from.
    const auto game = std::filesystem::absolute(std::getenv("KWIMP_GAME_DIR"));
    testing_support::TempFolder folder;
    folder.enter();
    std::filesystem::create_directory_symlink(game / "data", "data");
    std::filesystem::create_directory_symlink(game / "mapsen", "mapsen");
    void* warm[4];
    backtrace(warm, 4);  // loads what backtrace needs before counting starts
    kw::CommandLine cl;
    cl.timedemo = BENCH_DIR "/testlevel.rec";
    ASSERT_TRUE(kw::beginRun(cl));
    kw::frameHook = watch;
    kw::startUp(cl);
    counting = false;
    kw::frameHook = nullptr;
    kw::exitGame();
    EXPECT_EQ(framesWatched, 600);
    EXPECT_EQ(allocations, 0);
#endif
}

}  // namespace

// pacing_test.cpp - frame pacing against clocks the test controls.
//
// The fake precise clock counts microseconds; SDL's tick count follows it,
// changing every millisecond at a chosen phase. A sleep lasts as long as
// asked plus a chosen oversleep, and each turn of the busy wait takes 1 us.
#include <gtest/gtest.h>

#include <vector>

#include "shell/shell.h"

namespace {

std::int64_t nowUs = 0;
std::int64_t phaseUs = 0;      // where in a millisecond the tick count changes
std::int64_t oversleepUs = 0;  // how late every sleep ends
int sleeps = 0;
long spins = 0;

Uint32 fakeTicks() { return static_cast<Uint32>((nowUs + phaseUs) / 1000); }
std::int64_t fakeMicros() { return nowUs; }
void fakeSleep(std::int64_t us) {
    nowUs += us + oversleepUs;
    ++sleeps;
}
void fakeSpin() {
    ++nowUs;
    ++spins;
}

// Lets the frame take ms of work: the clock moves on by that much.
void work(int ms) { nowUs += 1000 * static_cast<std::int64_t>(ms); }

class Pacing : public ::testing::Test {
protected:
    void start(std::int64_t phase, std::int64_t oversleep) {
        phaseUs = phase;
        oversleepUs = oversleep;
        nowUs = 1000 * 1000 - phase;  // the tick count reads 1000, just changed
        sleeps = 0;
        spins = 0;
        kw::frameClock = {fakeTicks, fakeMicros, fakeSleep, fakeSpin};
        kw::initFPS();
    }
    void SetUp() override { start(0, 0); }
    void TearDown() override { kw::frameClock = kw::systemClock; }
};

// The schedule is the same whatever the tick phase and the sleep's lateness
// (less than the wake-up margin can grow to): 17, 34 and 50 ms per group,
// never skipping.
// After the first wait has seen the tick change, each wait spins for at most
// a few hundred microseconds and sleeps for the rest.
TEST_F(Pacing, FramesThatTakeNoTimeReturnAt17_34_50MsSleepingMostOfTheWait) {
    for (std::int64_t phase : {0, 1, 437, 999})
        for (std::int64_t oversleep : {0, 80, 120}) {
            SCOPED_TRACE("phase " + std::to_string(phase) + " us, oversleep " + std::to_string(oversleep) + " us");
            start(phase, oversleep);
            std::vector<Uint32> returns;
            long mostSpins = 0;
            for (int i = 0; i < 30; ++i) {
                const long before = spins;
                kw::controlFPS();
                returns.push_back(fakeTicks() - 1000);
                EXPECT_EQ(kw::skipFrame, 0);
                if (i > 0) mostSpins = std::max(mostSpins, spins - before);
            }
            const std::vector<Uint32> first(returns.begin(), returns.begin() + 6);
            EXPECT_EQ(first, (std::vector<Uint32>{17, 34, 50, 67, 84, 100}));
            EXPECT_EQ(returns.back(), 500u);
            EXPECT_GE(sleeps, 30);
            EXPECT_LE(mostSpins, 301) << "a wait spins only for its last few hundred microseconds";
            if (oversleep == 0) {
                EXPECT_LE(mostSpins, 101) << "on time, the sleeps come closer to the due tick";
            }
        }
}

TEST_F(Pacing, AFrameEndingExactlyAtItsBudgetNeitherWaitsNorSkips) {
    work(17);
    kw::controlFPS();
    EXPECT_EQ(fakeTicks(), 1017u);
    EXPECT_EQ(sleeps, 0);
    EXPECT_EQ(spins, 0);
    EXPECT_EQ(kw::skipFrame, 0);
}

TEST_F(Pacing, ALateFrameSkipsTheNextAndCarriesItsLateness) {
    work(30);  // frame 0 ends 30 ms after the previous one
    kw::controlFPS();
    EXPECT_EQ(kw::skipFrame, 1);
    EXPECT_EQ(kw::fpsSum, 13);
    EXPECT_EQ(fakeTicks(), 1030u) << "a late frame does not wait";
    // Frame 1 takes no time, but starts from the carry of 13: 13 < 17, so it waits 4 ms.
    kw::controlFPS();
    EXPECT_EQ(kw::skipFrame, 0);
    EXPECT_EQ(fakeTicks(), 1034u);
    EXPECT_EQ(kw::fpsSum, 0);
}

// A sleep that ends far too late (a busy machine) costs time but keeps the
// schedule's arithmetic: the frame ends when the sleep does.
TEST_F(Pacing, ASleepPastTheDueTickEndsTheWaitAtOnce) {
    kw::controlFPS();  // finds the tick change
    oversleepUs = 3000;
    kw::controlFPS();  // due at 1034, wakes at about 1037
    EXPECT_EQ(fakeTicks(), 1036u);
    EXPECT_EQ(kw::skipFrame, 0);
    oversleepUs = 0;
    kw::controlFPS();  // frame 2 of the group: 50 ms from the group's start
    EXPECT_EQ(fakeTicks(), 1050u);
}

TEST_F(Pacing, TheFrameAfterInitIsAlwaysDrawn) {
    work(500);
    kw::controlFPS();
    EXPECT_EQ(kw::skipFrame, 1);
    kw::initFPS();
    EXPECT_EQ(kw::skipFrame, 0);
    EXPECT_EQ(kw::fpsSum, 0);
    EXPECT_EQ(kw::cntFrames, 0);
}

TEST_F(Pacing, ALongPauseWithoutInitSkipsUntilTheCarryIsWorkedOff) {
    work(200);
    int skipped = 0;
    for (int i = 0; i < 30 && (i == 0 || kw::skipFrame); ++i) {
        kw::controlFPS();
        skipped += kw::skipFrame;
    }
    EXPECT_GT(skipped, 3);
    EXPECT_EQ(kw::skipFrame, 0);
}

}  // namespace

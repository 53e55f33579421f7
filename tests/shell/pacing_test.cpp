// pacing_test.cpp - frame pacing against a clock the test controls.
#include <gtest/gtest.h>

#include <vector>

#include "shell/shell.h"

namespace {

Uint32 now = 0;
int sleeps = 0;
Uint32 fakeTicks() { return now; }
void fakeSleep(Uint32 ms) {
    now += ms;
    ++sleeps;
}
void fakeSpin() { ++now; }  // time passes while the last milliseconds are polled

class Pacing : public ::testing::Test {
protected:
    void SetUp() override {
        now = 1000;
        sleeps = 0;
        kw::frameClock = {fakeTicks, fakeSleep, fakeSpin};
        kw::initFPS();
    }
    void TearDown() override { kw::frameClock = {SDL_GetTicks, SDL_Delay, [] {}}; }
};

TEST_F(Pacing, FramesThatTakeNoTimeReturnAt17_34_50Ms) {
    std::vector<Uint32> returns;
    for (int i = 0; i < 6; ++i) {
        kw::controlFPS();
        returns.push_back(now - 1000);
        EXPECT_EQ(kw::skipFrame, 0);
    }
    EXPECT_EQ(returns, (std::vector<Uint32>{17, 34, 50, 67, 84, 100}));
    EXPECT_GT(sleeps, 0) << "waiting sleeps instead of burning the processor";
}

TEST_F(Pacing, AFrameEndingExactlyAtItsBudgetNeitherWaitsNorSkips) {
    now += 17;
    kw::controlFPS();
    EXPECT_EQ(now, 1017u);
    EXPECT_EQ(sleeps, 0);
    EXPECT_EQ(kw::skipFrame, 0);
}

TEST_F(Pacing, ALateFrameSkipsTheNextAndCarriesItsLateness) {
    now += 30;  // frame 0 ends 30 ms after the previous one
    kw::controlFPS();
    EXPECT_EQ(kw::skipFrame, 1);
    EXPECT_EQ(kw::fpsSum, 13);
    EXPECT_EQ(now, 1030u) << "a late frame does not wait";
    // Frame 1 takes no time, but starts from the carry of 13: 13 < 17, so it waits 4 ms.
    kw::controlFPS();
    EXPECT_EQ(kw::skipFrame, 0);
    EXPECT_EQ(now, 1034u);
    EXPECT_EQ(kw::fpsSum, 0);
}

TEST_F(Pacing, TheFrameAfterInitIsAlwaysDrawn) {
    now += 500;
    kw::controlFPS();
    EXPECT_EQ(kw::skipFrame, 1);
    kw::initFPS();
    EXPECT_EQ(kw::skipFrame, 0);
    EXPECT_EQ(kw::fpsSum, 0);
    EXPECT_EQ(kw::cntFrames, 0);
}

TEST_F(Pacing, ALongPauseWithoutInitSkipsUntilTheCarryIsWorkedOff) {
    now += 200;
    int skipped = 0;
    for (int i = 0; i < 30 && (i == 0 || kw::skipFrame); ++i) {
        kw::controlFPS();
        skipped += kw::skipFrame;
    }
    EXPECT_GT(skipped, 3);
    EXPECT_EQ(kw::skipFrame, 0);
}

}  // namespace

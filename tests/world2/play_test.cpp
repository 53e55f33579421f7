// play_test.cpp - one frame of a living figure (time and air running out)
// and the pause menu's cursor and choices.
#include "world_fixture.h"

namespace {

using namespace kwtest;
using kw::Figure;

class Play : public World {
protected:
    void SetUp() override {
        World::SetUp();
        kw::left = kw::right = kw::jump = kw::crawl = 0;
        kw::timeLeft = kw::levelTime;
        kw::airLeft = kw::fullAir;
        // A pool over columns 3 to 8, rows 8 to 10.
        TestMap m;
        for (int c = 3; c <= 8; ++c)
            for (int r = 8; r <= 10; ++r) m.set(c, r, 85);
        ASSERT_TRUE(m.install());
    }
};

TEST_F(Play, UnderWaterTheAirLastsFiveHundredFrames) {
    Figure f = standingAt(80);
    ASSERT_TRUE(kw::isWet(f));
    for (int i = 1; i < 500; ++i) {
        kw::updateAlive(f);
        ASSERT_TRUE(f.alive) << "frame " << i;
    }
    EXPECT_EQ(kw::airLeft, 1);
    kw::updateAlive(f);
    EXPECT_FALSE(f.alive);
    EXPECT_EQ(f.timer, 180);
    EXPECT_STREQ(kw::messageString, "DROWNED");
}

TEST_F(Play, OutOfWaterTheAirComesBackTwoAFrameUpToFull) {
    struct Case {
        int before, after;
    } const cases[] = {{0, 2}, {497, 499}, {498, 500}, {499, 499}, {500, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Figure f = standingAt(240);
        kw::airLeft = c.before;
        kw::updateAlive(f);
        EXPECT_EQ(kw::airLeft, c.after);
    }
}

TEST_F(Play, TimeRunningOutKills) {
    Figure f = standingAt(240);
    kw::timeLeft = 2;
    kw::updateAlive(f);
    EXPECT_TRUE(f.alive);
    kw::updateAlive(f);
    EXPECT_FALSE(f.alive);
    EXPECT_STREQ(kw::messageString, "TIME UP");
}

TEST_F(Play, PauseMenuCursorWrapsAndEachChoiceDoesItsThing) {
    const int jumpKey = kw::JUMP_KEY;
    kw::JUMP_KEY = kw::UP_KEY + 1;  // a jump key of its own: jump confirms
    struct Move {
        int from, control, to;
    } const moves[] = {
        {1, kw::ctrlUp, 3}, {3, kw::ctrlDown, 1}, {2, kw::ctrlRight, 3}, {2, kw::ctrlLeft, 1}, {2, kw::ctrlFire, 2},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << m.from << " control " << m.control);
        Figure f = standingAt(240);
        kw::paused = 1;
        kw::workflow = m.from;
        kw::lastKeyTyped = m.control;
        kw::updatePaused(f);
        EXPECT_EQ(kw::workflow, m.to);
        EXPECT_EQ(kw::paused, 1);
    }
    kw::JUMP_KEY = kw::UP_KEY;  // jump on the up key moves the cursor up instead
    Figure g = standingAt(240);
    kw::workflow = 1;
    kw::lastKeyTyped = kw::ctrlJump;
    kw::updatePaused(g);
    EXPECT_EQ(kw::workflow, 3);
    EXPECT_EQ(kw::paused, 1);
    kw::JUMP_KEY = jumpKey;

    struct Choice {
        int item, control;
        bool dying, escape;
    } const choices[] = {
        {1, kw::ctrlStart, true, false}, {2, kw::ctrlStart, false, false}, {3, kw::ctrlStart, false, true}, {2, kw::ctrlJump, false, false},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.item);
        resetWorld();
        Figure f = standingAt(240);
        const Figure before = f;
        kw::paused = 1;
        kw::workflow = c.item;
        kw::lastKeyTyped = c.control;
        kw::updatePaused(f);
        EXPECT_EQ(kw::paused, 0);
        EXPECT_EQ(kw::workflow, 0);
        EXPECT_EQ(f.dying != 0, c.dying);
        EXPECT_EQ(kw::escape != 0, c.escape);
        if (c.dying) {
            EXPECT_STREQ(kw::messageString, "SUICIDE");
        } else {
            EXPECT_EQ(f.x, before.x);
            EXPECT_EQ(f.y, before.y);
        }
    }
}

// A click whose position is still pending (the quit question answered "no"
// by a click sets lastMouse back to 0 but leaves the position) is taken by
// the pause menu's row check; afterwards no position is pending.
TEST_F(Play, ThePauseMenuTakesAClickPositionLeftPending) {
    struct Case {
        int y, pausedAfter, workflowAfter;
    } const cases[] = {
        {130, 1, 1},  // on SUICIDE: highlights it
        {150, 0, 0},  // on GO ON, already highlighted: chooses it
        {100, 1, 2},  // above the menu: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        Figure f = standingAt(240);
        kw::paused = 1;
        kw::workflow = 2;
        kw::lastKeyTyped = 0;
        kw::lastMouse = 0;
        kw::lastmx = 250;
        kw::lastmy = c.y;
        kw::updatePaused(f);
        EXPECT_EQ(kw::paused, c.pausedAfter);
        EXPECT_EQ(kw::workflow, c.workflowAfter);
        EXPECT_EQ(kw::lastmy, -1);
        EXPECT_FALSE(f.dying);
    }
}

}  // namespace

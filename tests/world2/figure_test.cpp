// figure_test.cpp - the player figure: walking, jumping, falling, dying, its
// contacts with special tiles, and the score with its extra lives.
#include <string>

#include "world_fixture.h"

namespace {

using namespace kwtest;
using kw::Figure;

using FigureTest = World;

// ---- movement -----------------------------------------------------------------------

struct StrideCase {
    const char* name;
    int startX;
    // In the order left, right, jump, crawl: {0, 1, 0, 1} crawls to the right.
    Controls held;
    std::vector<int> xs;  // x after each frame
};

// A walking step ends on an even x, so from 33 the first frame moves one pixel to 34 and the later
// ones two.
TEST_F(FigureTest, WalksTwoCrawlsOneAndFinishesALetGoStepOnTheEightGrid) {
    const StrideCase cases[] = {
        {"walk right", 32, {0, 1, 0, 0}, {34, 36, 38}},
        {"crawl right", 32, {0, 1, 0, 1}, {33, 34, 35}},
        {"walk from an odd x", 33, {0, 1, 0, 0}, {34, 36, 38}},
        {"walk left", 64, {1, 0, 0, 0}, {62, 60, 58}},
    };
    for (const StrideCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetWorld();
        ASSERT_TRUE(TestMap().install());
        Figure f = standingAt(c.startX);
        for (int x : c.xs) {
            frame(f, c.held);
            EXPECT_EQ(f.x, x);
            EXPECT_EQ(f.y, standY);
        }
    }
}

TEST_F(FigureTest, LettingGoAt35RunsOnTo40AndStandsFacingRight) {
    ASSERT_TRUE(TestMap().install());
    Figure f = standingAt(33);
    frame(f, {0, 1, 0, 1});  // crawl one pixel to 34
    frame(f, {0, 1, 0, 1});  // and to 35
    ASSERT_EQ(f.x, 35);
    std::vector<int> xs;
    for (int i = 0; i < 5; ++i) {
        frame(f);
        xs.push_back(f.x);
    }
    // With no control held the step still runs on at walking pace: from 35 to the even 36, then
    // 38, then 40, which is a multiple of 8 and lets the figure rest.
    EXPECT_EQ(xs, (std::vector<int>{36, 38, 40, 40, 40}));
    EXPECT_EQ(f.sprite, 65);
}

TEST_F(FigureTest, CannotStepLeftOfTheView) {
    ASSERT_TRUE(TestMap(60).install());
    // Puts the view's left edge, kw::step, at x 32, inside the map, so that the stop below cannot
    // come from the map's own border.
    kw::moveForward(32);
    ASSERT_EQ(kw::step, 32);
    Figure f = standingAt(32);
    frame(f, {1, 0, 0, 0});
    EXPECT_EQ(f.x, 32) << "nothing solid on the left, but the view's edge holds";
    f = standingAt(33);
    frame(f, {1, 0, 0, 0});
    EXPECT_EQ(f.x, 32);
}

TEST_F(FigureTest, WalkingImagesChangeEveryThreeFramesAndALongRestShowsWaiting) {
    struct Case {
        const char* name;
        Controls held;
        // The first image lasts two frames and the following ones three, so twelve frames show a
        // whole cycle and its return to the start. To the left the images count down after 5: 8,
        // 7, 6.
        std::vector<int> sprites;
    } const cases[] = {
        {"right", {0, 1, 0, 0}, {1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 1}},
        {"left", {1, 0, 0, 0}, {5, 5, 8, 8, 8, 7, 7, 7, 6, 6, 6, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetWorld();
        ASSERT_TRUE(TestMap().install());
        Figure f = standingAt(160);
        std::vector<int> sprites;
        for (size_t i = 0; i < c.sprites.size(); ++i) {
            frame(f, c.held);
            sprites.push_back(f.sprite);
        }
        EXPECT_EQ(sprites, c.sprites);
    }
    ASSERT_TRUE(TestMap().install());
    Figure f = standingAt(158);
    frame(f, {0, 1, 0, 0});  // a step that ends on the 8-pixel grid, at 160
    // The step that ends at 160 is no frame of rest. The 500 after it keep image 65, and the next
    // one changes to the waiting image 24.
    for (int i = 1; i <= 500; ++i) frame(f);
    EXPECT_EQ(f.sprite, 65) << "500 frames at rest still face right";
    frame(f);
    EXPECT_EQ(f.sprite, 24);
}

TEST_F(FigureTest, TheViewFollowsOnePixelPast200AndTwoPast230) {
    struct Case {
        // Both limits belong to the slower side: 200 ahead does not scroll yet, and 230 still
        // scrolls one pixel. No control is held, so the distance alone moves the view.
        int ahead, scrolled;  // figure x - step, pixels the view moves
    } const cases[] = {{200, 0}, {201, 1}, {230, 1}, {231, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead);
        resetWorld();
        ASSERT_TRUE(TestMap(60).install());
        kw::moveForward(40);
        Figure f = standingAt(40 + c.ahead);
        frame(f);
        EXPECT_EQ(kw::step, 40 + c.scrolled);
    }
}

// Frames until the figure stands on the ground again, and the highest point.
struct Flight {
    int frames = 0;
    // y grows downwards, so the highest point is the smallest y; this huge start value gives way
    // to the first frame's y.
    int top = 1 << 30;
};
// Standing needs both conditions: y can match the ground in passing, and dy is also 7 just after a
// head bump in the air. The test comes after the frame because the figure already stands before
// the take-off, which would end the flight at 0 frames. The limit of 500 ends a flight that never
// lands.
Flight flyUntilStanding(Figure& f, Controls held, int groundY = standY) {
    Flight fl;
    do {
        frame(f, held);
        ++fl.frames;
        fl.top = std::min(fl.top, f.y);
    } while (!(f.y == groundY && f.dy == 7) && fl.frames < 500);
    return fl;
}

TEST_F(FigureTest, JumpRisesFiftyPixelsAndLandsAfter43Frames) {
    ASSERT_TRUE(TestMap().install());
    Figure f = standingAt(64);
    // One frame without controls settles the figure on the ground with jump released, so the press
    // that follows counts as new.
    frame(f);
    const Flight fl = flyUntilStanding(f, {0, 0, 1, 0});
    EXPECT_EQ(fl.frames, 43);
    EXPECT_EQ(standY - fl.top, 50);
    for (int i = 0; i < 30; ++i) frame(f, {0, 0, 1, 0});
    EXPECT_EQ(f.y, standY) << "holding jump after landing must not jump again";
    // This single frame with jump let go is what allows the next press to take off.
    frame(f);
    frame(f, {0, 0, 1, 0});
    EXPECT_LT(f.y, standY) << "a new press jumps";
}

TEST_F(FigureTest, BounceIsAFullJumpOnlyWithAFreshJumpPress) {
    struct Case {
        const char* name;
        // jumpHeld is the control fed in each frame; jumping is the figure's own note that this
        // press has already been used for a jump.
        int jumpHeld, jumping, rise;
    } const cases[] = {
        {"no jump control: hop", 0, 0, 4},
        {"jump held since the take-off: hop", 1, 1, 4},
        {"jump pressed anew: full jump", 1, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetWorld();
        ASSERT_TRUE(TestMap().install());
        Figure f = standingAt(64, 80);
        f.dy = 12;
        f.bounce = 1;
        f.jumping = c.jumping;
        // The figure starts 80 pixels above standY. A full jump from the ground would reach only
        // 160 - 50 = 110, so nothing after the landing can spoil the measured rise.
        int top = f.y;
        for (int i = 0; i < 40; ++i) {
            frame(f, {0, 0, c.jumpHeld, 0});
            top = std::min(top, f.y);
        }
        EXPECT_EQ(80 - top, c.rise);
    }
}

TEST_F(FigureTest, LandingSnapsOntoTheGroundAndAHeadBumpPushesBelowTheCeiling) {
    ASSERT_TRUE(TestMap().set(4, 5, ground).install());
    Figure f = standingAt(32, 150);
    // dy counts quarter pixels per frame, and a positive value moves down.
    f.dy = 40;  // 10 pixels this frame: from 150 to 160 exactly; then one more frame
    frame(f);
    frame(f);
    EXPECT_EQ(f.y, standY);
    EXPECT_EQ(f.dy, 7);

    f = standingAt(64, 100);  // under the ceiling cell (4, 5) at y 80..95
    f.dy = -20;               // moves 5 up to 95: the head is in the ceiling row
    frame(f);
    // The ceiling cell ends at y 95, so 96 is the first free line below it. dy turns from -20 to
    // 7, which ends the rise at once instead of pressing the head against the cell.
    EXPECT_EQ(f.y, 96);
    EXPECT_EQ(f.dy, 7);
}

TEST_F(FigureTest, FallingOutOfTheMapKillsBelow250) {
    TestMap m;
    // Opens the ground row from x 48 to 127, so the figure at x 80 drops through without meeting
    // an edge.
    for (int c = 3; c < 8; ++c) m.set(c, 11, 0);
    ASSERT_TRUE(m.install());
    Figure f = standingAt(80, 100);
    int lastAliveY = 0;
    for (int i = 0; i < 200 && f.alive; ++i) {
        // Keeps y from before the fatal frame, so the two checks below pin the limit from both
        // sides: at 250 the figure still lives, beyond it dies.
        lastAliveY = f.y;
        frame(f);
    }
    ASSERT_FALSE(f.alive);
    EXPECT_LE(lastAliveY, 250);
    EXPECT_GT(f.y, 250);
    EXPECT_EQ(f.timer, 180);
    EXPECT_STREQ(kw::messageString, "FELL TO DEATH");
}

TEST_F(FigureTest, SpikesStartTheDeathFallThatRises28DriftsLeftAndEndsBelow2500) {
    ASSERT_TRUE(TestMap().set(5, 10, 105).install());
    Figure f = standingAt(64);
    while (!f.dying && f.x < 100) frame(f, {0, 1, 0, 0});
    ASSERT_TRUE(f.dying);
    EXPECT_STREQ(kw::messageString, "IMPALED TO DEATH");
    // The figure is dying but still alive, with the death fall ahead of it, so the timer does not
    // hold the 180 seen after a fall out of the map.
    EXPECT_EQ(f.timer, 0);
    const int sprite = f.sprite;
    // The fall began in the frame of the contact: recover where it started.
    const int startY = f.y + 4, startX = f.x + 1;
    // frames starts at 1 because the contact frame has already moved the figure 1 left and 4 up,
    // the same amounts that were added back for the start.
    int top = f.y, frames = 1;
    while (f.alive && frames < 1000) {
        EXPECT_EQ(f.x, startX - frames);
        frame(f, {0, 1, 1, 0});  // controls do nothing now
        ++frames;
        top = std::min(top, f.y);
        // The last frame takes y past 2500 and ends the life in one go, so the bound holds only
        // while the figure is alive.
        if (f.alive) {
            EXPECT_LE(f.y, 2500);
        }
    }
    EXPECT_FALSE(f.alive);
    EXPECT_GT(f.y, 2500);
    EXPECT_EQ(startY - top, 28);
    EXPECT_EQ(f.sprite, sprite);
}

// ---- tile contacts -----------------------------------------------------------------------

// Items in columns 4 and 6, door at column 10, row 9.
TestMap itemMap() {
    TestMap m;
    m.set(4, 10, 41).set(6, 10, 41);
    // The door is written with its open codes. While items are left, the installed map shows
    // closed ones in their place, such as 38 for 27 and 59 for 48.
    m.set(10, 9, 27).set(11, 9, 28).set(10, 10, 47).set(11, 10, 48);
    return m;
}

TEST_F(FigureTest, ItemsAreCountedOnceAndTheLastOpensTheDoor) {
    ASSERT_TRUE(itemMap().install());
    ASSERT_EQ(kw::stars, 2);
    EXPECT_EQ(cell(10, 9), 38);
    EXPECT_EQ(cell(11, 10), 59);
    Figure f = standingAt(64);
    // Several frames on one cell show that the item counts once: the first contact empties the
    // cell, and the later frames find nothing.
    for (int i = 0; i < 5; ++i) frame(f);  // stands on the first item
    EXPECT_EQ(kw::stars, 1);
    EXPECT_EQ(kw::score, 1);
    EXPECT_EQ(cell(4, 10), 0);
    EXPECT_EQ(cell(10, 9), 38) << "door still closed";
    // Places a new figure on column 6, 96 / 16, with no walk between the two items.
    f = standingAt(96);
    for (int i = 0; i < 5; ++i) frame(f);
    EXPECT_EQ(kw::stars, 0);
    EXPECT_EQ(kw::score, 2);
    EXPECT_EQ((std::vector<int>{cell(10, 9), cell(11, 9), cell(10, 10), cell(11, 10)}),
              (std::vector<int>{27, 28, 47, 48}));
}

TEST_F(FigureTest, AnItemIsCollectedOnceEvenWithEveryAnimationSlotBusy) {
    TestMap m = itemMap();
    // Takes the second item away, so that the one left is also the last and has to open the door.
    m.set(6, 10, 0);
    ASSERT_TRUE(m.install());
    ASSERT_EQ(kw::stars, 1);
    // The busy slots belong to cells from column 25 on, so the item's cell finds neither a free
    // slot nor one of its own. It must still be emptied, or the next frame would count the item
    // again.
    for (int i = 0; i < kw::MAX_ANIMS; ++i) kw::aos[static_cast<size_t>(i)] = kw::TileAnim{400 + 16 * i, 0, 0, 99, 1};
    Figure f = standingAt(64);
    for (int i = 0; i < 5; ++i) frame(f);
    EXPECT_EQ(kw::stars, 0);
    EXPECT_EQ(kw::score, 1);
    EXPECT_EQ(cell(4, 10), 0);
    EXPECT_EQ(cell(10, 9), 27) << "the door opens";
}

TEST_F(FigureTest, ExtraLifeGivesOneLife) {
    ASSERT_TRUE(TestMap().set(4, 10, 26).install());
    Figure f = standingAt(64);
    for (int i = 0; i < 5; ++i) frame(f);
    // One more than the 6 lives of a fresh world, although the figure stands on the cell for five
    // frames.
    EXPECT_EQ(kw::lives, 7);
    EXPECT_EQ(cell(4, 10), 0);
}

TEST_F(FigureTest, OpenDoorEndsTheLevelAndClosedDoorGivesTheHint) {
    TestMap open;
    open.set(4, 9, 27).set(5, 9, 28).set(4, 10, 47).set(5, 10, 48);
    ASSERT_TRUE(open.install());
    Figure f = standingAt(64);
    frame(f);
    EXPECT_FALSE(f.madeIt) << "x 64 is in the door's left half";
    // x 80 is column 5, the right half of the door, and only here does the level end.
    f = standingAt(80);
    frame(f);
    EXPECT_TRUE(kw::haveMadeit(f));
    EXPECT_FALSE(f.forgotItems);

    // The same door with one item left in column 12: standing in the right half now sets
    // forgotItems and not madeIt.
    TestMap closed = open;
    closed.set(12, 10, 41);
    ASSERT_TRUE(closed.install());
    f = standingAt(80);
    frame(f);
    EXPECT_FALSE(f.madeIt);
    EXPECT_TRUE(f.forgotItems);
}

TEST_F(FigureTest, CheckpointLightsOnlyAfterItIsLeft) {
    // 17 is a checkpoint still unlit, 19 a lit one, and 18 the image between them.
    ASSERT_TRUE(TestMap().set(4, 10, 17).set(8, 10, 19).install());
    Figure f = standingAt(64);
    for (int i = 0; i < 20; ++i) {
        frame(f);
        EXPECT_EQ(cell(4, 10), 17);
    }
    // The restart point is already set while the figure stands here, before the tile lights.
    EXPECT_EQ(kw::startx, 64);
    EXPECT_EQ(kw::starty, 160);
    std::vector<int> seen;
    for (int i = 0; i < 40; ++i) {
        frame(f, {0, 1, 0, 0});
        // Repeats are dropped, so the list shows the order of the codes and not how long each one
        // stays.
        if (seen.empty() || seen.back() != cell(4, 10)) seen.push_back(cell(4, 10));
    }
    EXPECT_EQ(seen, (std::vector<int>{17, 18, 19}));
    // The figure has walked over the lit checkpoint in column 8 by now.
    EXPECT_GT(f.x, 8 * 16);
    EXPECT_EQ(kw::startx, 64) << "a lit checkpoint does not move the restart point";
}

TEST_F(FigureTest, ArmedTrapIsHarmlessTwoFramesThenShows87ThenSpikes) {
    ASSERT_TRUE(TestMap().set(4, 10, 86).install());
    Figure f = standingAt(64);
    frame(f);  // springs the trap
    std::vector<int> cells;
    // 0 stands for not yet, which is why the frames count from 1. The loop ends with the death in
    // frame 5, the first one that shows 105.
    int diedInFrame = 0;
    for (int i = 1; i <= 6 && !diedInFrame; ++i) {
        frame(f);
        cells.push_back(cell(4, 10));
        if (f.dying) diedInFrame = i;
    }
    EXPECT_EQ(cells, (std::vector<int>{0, 0, 87, 87, 105}));
    EXPECT_EQ(diedInFrame, 5);
}

TEST_F(FigureTest, TrapdoorClosesBehindTheFigureAndIsSolidAtOnce) {
    ASSERT_TRUE(TestMap().set(4, 10, 88).install());
    Figure f = standingAt(64);
    std::vector<int> cells;
    for (int i = 0; i < 20; ++i) {
        frame(f, {0, 1, 0, 0});
        if (cells.empty() || cells.back() != cell(4, 10)) cells.push_back(cell(4, 10));
        // 89 is the closing image. The cell must be solid while it still shows, or the figure
        // could turn back into the closing door.
        if (cell(4, 10) == 89) {
            EXPECT_TRUE(kw::isSolidPos(64, 160));
        }
    }
    EXPECT_EQ(cells, (std::vector<int>{88, 89, 69}));
    const int x = f.x;
    // Column 4 covers x 64 to 79, so a figure walking back to the left is stopped at 80.
    for (int i = 0; i < 40; ++i) frame(f, {1, 0, 0, 0});
    EXPECT_EQ(f.x, 80) << "the closed trapdoor is a wall (walked from " << x << ")";
}

TEST_F(FigureTest, CrumblingFloorGivesWayUnderTheFigure) {
    struct Case {
        const char* name;
        int figureX;  // on the crumbling cell (4, 11), or hanging over it from a hole
        int holeColumn;
    } const cases[] = {
        {"standing on it", 64, -1},
        {"right foot on it, centre over a hole", 52, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetWorld();
        TestMap m;
        m.set(4, 11, 22);
        // x 52 lies in column 3, the hole from x 48 to 63, so only the figure's right side reaches
        // the crumbling cell, which begins at 64. That contact alone must set it off.
        if (c.holeColumn >= 0) m.set(c.holeColumn, 11, 0);
        ASSERT_TRUE(m.install());
        Figure f = standingAt(c.figureX);
        std::vector<int> cells;
        // The leading 22 in the expected list shows that the contact itself leaves the cell alone;
        // the animation writes its first image in a later update.
        for (int i = 0; i < 12; ++i) {
            frame(f);
            if (cells.empty() || cells.back() != cell(4, 11)) cells.push_back(cell(4, 11));
        }
        EXPECT_EQ(cells, (std::vector<int>{22, 180, 181, 182, 183, 0}));
        for (int i = 0; i < 10; ++i) frame(f);
        EXPECT_GT(f.y, standY) << "the figure falls through";
    }
}

TEST_F(FigureTest, HeadBumpBreaksABlockForAPointOrMakesAShiningBlockPassable) {
    struct Case {
        int code;
        std::vector<int> cells;  // the cell after each following frame, repeats dropped
        int points;
    } const cases[] = {
        {40, {200, 201, 202, 203, 0}, 1},
        {20, {80, 100, 120, 20}, 0},
        {ground, {ground}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        resetWorld();
        ASSERT_TRUE(TestMap().set(4, 5, c.code).install());
        Figure f = standingAt(64, 100);
        f.dy = -20;
        frame(f);
        EXPECT_EQ(f.y, 96);
        EXPECT_EQ(kw::score, c.points);
        EXPECT_EQ(cell(4, 5), c.code) << "the bump frame leaves the cell";
        std::vector<int> cells;
        std::vector<int> passable;
        // Only the animations run here and the figure stays still, so the changes come from that
        // one bump. Twelve updates outlast the longest sequence, the eleven of a breaking block.
        for (int i = 0; i < 12; ++i) {
            kw::updateAnims();
            if (cells.empty() || cells.back() != cell(4, 5)) cells.push_back(cell(4, 5));
            if (!kw::isSolidPos(64, 80)) passable.push_back(i + 1);
        }
        EXPECT_EQ(cells, c.cells);
        // The images 80, 100 and 120 last two updates each and let the figure through; the seventh
        // update writes 20 again, which is solid.
        if (c.code == 20) {
            EXPECT_EQ(passable, (std::vector<int>{1, 2, 3, 4, 5, 6}));
        }
        // Four images of two updates each keep the cell solid for eight updates, and the ninth
        // writes 0.
        if (c.code == 40) {
            ASSERT_FALSE(passable.empty());
            EXPECT_EQ(passable.front(), 9) << "solid until the ninth update";
        }
    }
}

// ---- score and lives -----------------------------------------------------------------------

TEST(Score, AddScoreCapsAt9999AndGivesOneLifePerHundredsCrossing) {
    // A sum that crosses a hundred gives a life: 98 + 3 = 101 does, 42 + 1 = 43 does not. 150 +
    // 300 = 450 crosses three hundreds and still gives one. 9998 + 5 is cut to 9999, which crosses
    // none, and the lives stop at 99.
    struct Case {
        int score, lives, points, newScore, newLives;
    } const cases[] = {
        {98, 6, 3, 101, 7},     {9999, 6, 1, 9999, 6}, {9998, 6, 5, 9999, 6}, {9899, 6, 1, 9900, 7},
        {98, 99, 3, 101, 99},   {98, 98, 3, 101, 99},  {150, 6, 300, 450, 7}, {42, 6, 1, 43, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.score) + " + " + std::to_string(c.points));
        kw::score = c.score;
        kw::lives = c.lives;
        kw::addScore(c.points);
        EXPECT_EQ(kw::score, c.newScore);
        EXPECT_EQ(kw::lives, c.newLives);
    }
}

}  // namespace

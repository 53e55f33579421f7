// monster_test.cpp - how each kind of monster moves, turns, falls, stomps
// or hurts, how long stomped monsters stay, and when they leave the game.
#include "world_fixture.h"

namespace {

using namespace kwtest;
using kw::Figure;
using kw::Monster;

using MonsterTest = World;

// Returns the highest active slot, which is the new monster as long as the slots fill from the
// front without gaps. A function that returns a value can use EXPECT but not ASSERT; the last
// return serves a start that failed.
Monster& startAt(int x, int y, int kind) {
    EXPECT_TRUE(kw::startMonster(x, y, kind));
    for (int i = kw::MAX_MONST - 1; i >= 0; --i)
        if (kw::monst[static_cast<size_t>(i)].active) return kw::monst[static_cast<size_t>(i)];
    return kw::monst[0];
}

Figure farAway() {
    Figure f{};
    kw::placeFigure(f, 400, 0);
    return f;
}

TEST_F(MonsterTest, EachKindMovesAtItsSpeedAndFliersKeepTheirHeight) {
    struct Case {
        const char* name;
        int kind, y;
        int dxPerFrame, endY;  // after 10 frames
    } const cases[] = {
        {"blob walks", kw::MK_BLOB, standY, -1, standY},
        {"hoglet walks", kw::MK_HOGLET, standY, -1, standY},
        {"hat guy walks fast", kw::MK_HATGUY, standY, -2, standY},
        {"bat keeps its height", kw::MK_BAT, 40, -1, 40},
        {"piranha keeps its height", kw::MK_PIRANHA, 40, -1, 40},
        {"blob in the air falls", kw::MK_BLOB, 40, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetWorld();
        ASSERT_TRUE(TestMap().install());
        Monster& m = startAt(160, c.y, c.kind);
        Figure f = farAway();
        for (int i = 0; i < 10; ++i) kw::updateMonster(m, f, kw::step);
        EXPECT_EQ(m.x, 160 + 10 * c.dxPerFrame);
        // An endY of -1 means that the fall has no fixed end value: the test then asks just for a
        // y greater than the start.
        if (c.endY >= 0) {
            EXPECT_EQ(m.y, c.endY);
        } else {
            EXPECT_GT(m.y, c.y);
        }
    }
}

TEST_F(MonsterTest, TurnsAtAWallButWalksOffALedge) {
    // The wall fills x 80 to 95 and the hole x 192 to 223. From 112 at 2 pixels a frame the
    // monster reaches 96 after 8 frames, which leaves 22 to turn and walk back.
    ASSERT_TRUE(TestMap().set(5, 10, ground).set(12, 11, 0).set(13, 11, 0).install());
    Monster& m = startAt(112, standY, kw::MK_HATGUY);  // two columns right of the wall
    Figure f = farAway();
    int minX = m.x;
    for (int i = 0; i < 30; ++i) {
        kw::updateMonster(m, f, kw::step);
        minX = std::min(minX, m.x);
    }
    EXPECT_EQ(minX, 96) << "stops against the wall in column 5";
    EXPECT_GT(m.dx, 0) << "and turns round";
    for (int i = 0; i < 30 && m.active; ++i) kw::updateMonster(m, f, kw::step);
    EXPECT_GT(m.y, standY) << "no ledge test: it walks into the hole and falls";
    int lastY = m.y;
    // lastY is the height before the update, so at the end it holds the last y at which the
    // monster was still kept. Its slot can be read after active is cleared.
    while (m.active) {
        lastY = m.y;
        kw::updateMonster(m, f, kw::step);
    }
    EXPECT_LE(lastY, 200);
    EXPECT_GT(m.y, 200) << "removed once it has fallen below y 200";
}

enum Outcome { NOTHING, STOMPED, HURT };

TEST_F(MonsterTest, StompBoxAndHurtBoxAroundABlob) {
    // The blob starts at x 161 and steps to 160 before it tests contact.
    struct Case {
        int dx, dy;  // figure position relative to (160, 160)
        int figureDy;
        Outcome outcome;
    } const cases[] = {
        {0, -1, 8, STOMPED},   {0, -15, 8, STOMPED},  {-15, -8, 8, STOMPED}, {16, -8, 8, STOMPED},
        {0, -16, 8, NOTHING},  {-16, -12, 8, NOTHING}, {17, -12, 8, NOTHING},
        {0, 0, 8, HURT},       {0, -1, 7, HURT},       {-12, 0, 7, HURT},     {13, 0, 7, HURT},
        {-13, 0, 7, NOTHING},  {14, 0, 7, NOTHING},    {0, -9, 7, HURT},      {0, -10, 7, NOTHING},
        {0, 10, 7, HURT},      {0, 11, 7, NOTHING},
    };
    // By these rows the stomp box runs from -15 to 16 across and -15 to -1 down and needs a dy of
    // 8, while the hurt box runs from -12 to 13 and -9 to 10. At (0, 0) the figure is hurt even
    // with dy 8, since it is not above the blob.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "figure at (" << c.dx << ", " << c.dy << ") dy " << c.figureDy);
        resetWorld();
        ASSERT_TRUE(TestMap().install());
        Monster& m = startAt(161, standY, kw::MK_BLOB);
        Figure f = standingAt(160 + c.dx, standY + c.dy);
        f.dy = c.figureDy;
        kw::updateMonster(m, f, kw::step);
        ASSERT_EQ(m.x, 160);
        // A dx of 0 marks a stomped blob; a live one walks at -1 here.
        const Outcome got = f.dying ? HURT : m.dx == 0 ? STOMPED : NOTHING;
        EXPECT_EQ(got, c.outcome);
        EXPECT_EQ(f.bounce, got == STOMPED);
        EXPECT_EQ(kw::score, got == STOMPED ? 3 : 0);
        if (got == HURT) {
            EXPECT_STREQ(kw::messageString, "KILLED BY A BLOB");
        }
    }
}

TEST_F(MonsterTest, LandingOnAnUnstompableKindHurtsWithItsOwnText) {
    struct Case {
        int kind;
        const char* text;
    } const cases[] = {{kw::MK_HOGLET, "KILLED BY A HOGLET"}, {kw::MK_PIRANHA, "EATEN BY A PIRANHA"}};
    for (const Case& c : cases) {
        resetWorld();
        ASSERT_TRUE(TestMap().install());
        Monster& m = startAt(161, standY, c.kind);
        // Five pixels above with dy 12 would stomp a blob, so the kind alone makes the difference
        // here.
        Figure f = standingAt(160, standY - 5);
        f.dy = 12;
        kw::updateMonster(m, f, kw::step);
        EXPECT_TRUE(f.dying);
        EXPECT_STREQ(kw::messageString, c.text);
        EXPECT_NE(m.dx, 0);
    }
}

TEST_F(MonsterTest, StompThenFullJumpOrHopInTheSameFrame) {
    for (int freshPress : {0, 1}) {
        SCOPED_TRACE(freshPress ? "jump pressed anew" : "no jump");
        resetWorld();
        ASSERT_TRUE(TestMap().install());
        startAt(161, standY, kw::MK_BLOB);
        Figure f = standingAt(160, standY - 10);
        f.dy = 12;
        frame(f, {0, 0, freshPress, 0});
        EXPECT_EQ(kw::monst[0].dx, 0) << "squashed";
        // A fresh jump press turns the bounce into a full jump, dy -20 and 5 pixels up in this
        // frame. Without it the hop gives dy -6 and 1 pixel.
        EXPECT_EQ(f.y, standY - 10 - (freshPress ? 5 : 1));
        EXPECT_EQ(f.dy, freshPress ? -20 : -6);
    }
}

TEST_F(MonsterTest, SquashedBlobLies120FramesAndNeitherHurtsNorIsStompedAgain) {
    ASSERT_TRUE(TestMap().install());
    Monster& m = startAt(160, standY, kw::MK_BLOB);
    // dx 0 marks the blob as squashed and counter counts the frames it has lain there. The figure
    // stands exactly on it, at offset (0, 0), where a walking blob would hurt.
    m.dx = 0;  // as left by a stomp
    m.counter = 0;
    Figure f = standingAt(160, standY);
    for (int i = 1; i < 120; ++i) {
        kw::updateMonster(m, f, kw::step);
        ASSERT_TRUE(m.active) << "frame " << i;
    }
    EXPECT_FALSE(f.dying);
    kw::updateMonster(m, f, kw::step);
    EXPECT_FALSE(m.active);
}

TEST_F(MonsterTest, StunnedHatGuyWalksOffReversedAndPaysOnlyOnce) {
    ASSERT_TRUE(TestMap(60).install());
    Monster& m = startAt(320, standY, kw::MK_HATGUY);
    Figure away = farAway();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const int dxBefore = m.dx;
        // The monster steps before it tests contact, so the figure is put where that step ends:
        // 318 in round one. In round two the monster walks right with dx 2, and the sum follows
        // it.
        Figure f = standingAt(m.x + dxBefore, standY - 8);
        f.dy = 9;
        kw::updateMonster(m, f, kw::step);
        ASSERT_EQ(m.dx, 0);
        EXPECT_EQ(m.hits, round);
        EXPECT_EQ(kw::score, 3) << "points for the first stomp only";
        const int x = m.x;
        for (int i = 1; i <= 225; ++i) kw::updateMonster(m, away, kw::step);
        EXPECT_EQ(m.dx, 0) << "still stunned after 225 frames";
        EXPECT_EQ(m.counter, 225);
        kw::updateMonster(m, away, kw::step);
        EXPECT_EQ(m.dx, -dxBefore) << "walks off reversed after 226";
        EXPECT_EQ(m.x, x);
        for (int i = 0; i < 20; ++i) kw::updateMonster(m, away, kw::step);
    }
}

TEST_F(MonsterTest, StompedBatBecomesAPuffForTwelveFramesWithoutFalling) {
    ASSERT_TRUE(TestMap().install());
    Monster& m = startAt(161, 60, kw::MK_BAT);
    Figure f = standingAt(160, 50);
    f.dy = 10;
    kw::updateMonster(m, f, kw::step);
    ASSERT_EQ(m.kind, kw::MK_PUFF);
    EXPECT_EQ(kw::score, 3);
    for (int i = 1; i <= 11; ++i) {
        // The bat hung in the air at y 60, and the puff keeps both coordinates. Updates 1 to 11
        // leave it active and the twelfth removes it.
        kw::updateMonster(m, f, kw::step);
        ASSERT_TRUE(m.active) << i;
        EXPECT_EQ(m.y, 60);
        EXPECT_EQ(m.x, 160);
    }
    kw::updateMonster(m, f, kw::step);
    EXPECT_FALSE(m.active);
}

TEST_F(MonsterTest, RemovedFarBehindOrFarAheadOfTheView) {
    // A bat starting at x 301 is at 300 when the range is tested.
    struct Case {
        int scroll;
        bool stays;
    } const cases[] = {{550, true}, {551, false}, {0, true}, {-201, false}, {-200, true}};
    // A monster is kept from 250 pixels left of the scroll position to 500 right of it: 300 - 550
    // = -250 stays and -251 goes, 300 + 200 = 500 stays and 501 goes. The negative scroll puts it
    // far ahead without moving the start.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        resetWorld();
        ASSERT_TRUE(TestMap(80).install());
        Monster& m = startAt(301, 40, kw::MK_BAT);
        Figure f = farAway();
        kw::updateMonster(m, f, c.scroll);
        EXPECT_EQ(m.active != 0, c.stays);
    }
}

TEST_F(MonsterTest, TheFirstMonsterToHurtLeavesTheNextOneNothingToTouch) {
    ASSERT_TRUE(TestMap().install());
    // Both monsters step to the same spot, but slot 0 is updated first, so the hoglet kills before
    // the blob is tested. For the blob alone this fall would be a stomp.
    startAt(161, standY, kw::MK_HOGLET);
    startAt(161, standY, kw::MK_BLOB);
    Figure f = standingAt(160, standY - 5);
    f.dy = 12;
    kw::updateMonsters(f);
    EXPECT_STREQ(kw::messageString, "KILLED BY A HOGLET");
    EXPECT_NE(kw::monst[1].dx, 0) << "the blob is not stomped by a dying figure";
    EXPECT_EQ(kw::score, 0);
}

TEST_F(MonsterTest, SeventeenthMarkerIsConsumedWithoutAMonster) {
    // Column 40 begins at 640, beyond the scan made when installing, so its marker is still there
    // once the slots are full. The direct tileScan then finds no free slot.
    ASSERT_TRUE(TestMap(60).set(40, 5, 9).install());
    for (int i = 0; i < kw::MAX_MONST; ++i) startAt(16 * i, 40, kw::MK_BAT);
    kw::tileScan(40 * 16);
    EXPECT_EQ(cell(40, 5), 0);
    for (const Monster& m : kw::monst) EXPECT_EQ(m.kind, kw::MK_BAT);
}

}  // namespace

// animation_test.cpp - the frame sequences of the tile animations and the
// rules of their 16 slots.
#include "world_fixture.h"

namespace {

using namespace kwtest;

using AnimationTest = World;

// The codes written into the cell by each update until the slot ends.
std::vector<int> playOut(int kind) {
    // Pixel (64, 80) is cell (4, 5), 16 pixels to a cell. The loop watches slot 0, so the world
    // must have no other animation running.
    kw::startAnim(64, 80, kind);
    std::vector<int> written;
    // The update that frees the slot still adds its code, so AK_CLEAR yields {0}. The limit of 40
    // ends the loop for a kind that never stops.
    for (int i = 0; i < 40 && kw::aos[0].active; ++i) {
        kw::updateAnims();
        written.push_back(cell(4, 5));
    }
    return written;
}

TEST_F(AnimationTest, EveryKindWritesItsFramesAndEndsOnAStableCode) {
    struct Case {
        int kind;
        std::vector<int> frames;
    } const cases[] = {
        {kw::AK_BREAK, {200, 200, 201, 201, 202, 202, 203, 203, 0, 0, 0}},
        {kw::AK_CRUMBLE, {180, 180, 181, 181, 182, 182, 183, 183, 0, 0, 0}},
        {kw::AK_TRAP, {0, 0, 87, 87, 105, 105, 105}},
        {kw::AK_SHINE, {80, 80, 100, 100, 120, 120, 20, 20, 20}},
        {kw::AK_TRAPDOOR, {89, 89, 89, 89, 69}},
        {kw::AK_CHECKPOINT, {17, 17, 17, 17, 17, 17, 18, 18, 18, 18, 18, 18, 19, 19, 19, 19}},
        {kw::AK_CLEAR, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        resetWorld();
        // The cell starts with code 5, which is in none of the lists, so an update that fails to
        // write shows up.
        ASSERT_TRUE(TestMap().set(4, 5, 5).install());
        EXPECT_EQ(playOut(c.kind), c.frames);
        EXPECT_FALSE(kw::aos[0].active);
    }
}

TEST_F(AnimationTest, SameCellRestartsItsSlotWithTheNewKind) {
    ASSERT_TRUE(TestMap().install());
    // Occupies slot 0 with another cell, so the restart below has to find slot 1 by its position.
    EXPECT_EQ(kw::startAnim(0, 0, kw::AK_BREAK), 1);
    EXPECT_EQ(kw::startAnim(64, 80, kw::AK_CHECKPOINT), 1);
    for (int i = 0; i < 5; ++i) kw::updateAnims();
    EXPECT_EQ(kw::startAnim(64, 80, kw::AK_CLEAR), 0) << "not fresh";
    EXPECT_EQ(kw::aos[1].counter, 0);
    EXPECT_EQ(kw::aos[1].kind, kw::AK_CLEAR);
    EXPECT_FALSE(kw::aos[2].active) << "no second slot for the same cell";
}

TEST_F(AnimationTest, AllSlotsBusyDropsANewCellAndAFreedSlotIsReusedFirst) {
    ASSERT_TRUE(TestMap().install());
    // These cells fill columns 0 to 15; column 20 below is therefore a new cell and no restart.
    for (int i = 0; i < kw::MAX_ANIMS; ++i) ASSERT_EQ(kw::startAnim(16 * i, 0, kw::AK_CHECKPOINT), 1);
    const auto before = kw::aos;
    EXPECT_EQ(kw::startAnim(16 * 20, 0, kw::AK_CLEAR), 0);
    for (int i = 0; i < kw::MAX_ANIMS; ++i) EXPECT_EQ(kw::aos[static_cast<size_t>(i)].x, before[static_cast<size_t>(i)].x);
    // With two gaps the test can tell the lowest free slot, 3, from the one freed last, 9.
    kw::aos[3].active = 0;
    kw::aos[9].active = 0;
    EXPECT_EQ(kw::startAnim(16 * 20, 0, kw::AK_CLEAR), 1);
    EXPECT_EQ(kw::aos[3].x, 16 * 20);
}

}  // namespace

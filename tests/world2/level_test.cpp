// level_test.cpp - installing a level from its bytes: the column field, the
// door and the items, restarts at a checkpoint, the column scan that brings
// markers and traps to life, and the files the loader refuses.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "world_fixture.h"

namespace {

using namespace kwtest;

using LevelTest = World;

TEST_F(LevelTest, ColumnFieldCountsColumnsMinusOne) {
    const auto bytes = TestMap(21).bytes();
    // A column holds 12 cells and the column field takes two bytes, so 21 * 12 + 2 = 254. The
    // field is the column count minus one, 20 or 0x14, low byte first.
    ASSERT_EQ(bytes.size(), 254u);
    EXPECT_EQ(bytes[0], 0x14);
    EXPECT_EQ(bytes[1], 0x00);
    ASSERT_TRUE(kw::installLevel(bytes.data(), bytes.size()));
    EXPECT_EQ(kw::mapLength, 21);
    EXPECT_EQ(kw::step, 0);
    // The map is 21 * 16 = 336 pixels wide and the view 320, which leaves 16; the scroll stops one
    // pixel short of that, at 15.
    kw::moveForward(100);
    EXPECT_EQ(kw::step, 15) << "a 21-column map scrolls no further than 15";
}

TEST_F(LevelTest, MalformedFilesAreRefusedAndTheMapStays) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // m is a copy, so the map passed in stays as it was. The two door rows need the item: with
    // items in the map, installing writes the closed door's 2 x 2 cells, which would run past the
    // edge there.
    auto withItem = [](TestMap m) { return m.set(3, 10, 41); };
    std::vector<std::uint8_t> shortFile = TestMap(21).bytes();
    shortFile.pop_back();
    const Case cases[] = {
        {"shorter than its column field", shortFile},
        {"only the column field", {0x14, 0x00}},
        {"one byte", {0x14}},
        {"fewer than 21 columns", TestMap(20).bytes()},
        {"a code of 240", TestMap().set(5, 5, 240).bytes()},
        {"a code of 255", TestMap().set(5, 5, 255).bytes()},
        {"items without a door", withItem(TestMap()).bytes()},
        {"door in the last column", withItem(TestMap().set(29, 9, 27)).bytes()},
        {"door in the last row", withItem(TestMap().set(10, 11, 27)).bytes()},
    };
    // 25 columns differ from the 20, 21 and 30 of the refused maps, so a length taken over before
    // the refusal would show. The pointer check does the same for the cells.
    ASSERT_TRUE(TestMap(25).install());
    const int* map = kw::mapData;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(kw::installLevel(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(kw::mapData, map);
        EXPECT_EQ(kw::mapLength, 25);
    }
}

TEST_F(LevelTest, TheLaterDoorWinsAndItemsCloseIt) {
    TestMap m;
    m.set(5, 3, 27).set(12, 8, 27).set(20, 10, 41).set(21, 10, 41);
    ASSERT_TRUE(m.install());
    EXPECT_EQ(kw::stars, 2);
    // Cells are stored column by column, 12 to a column, so column 12, row 8 is index 152. The map
    // set just the door's top left cell; closing it writes all four.
    EXPECT_EQ(kw::door, 12 * 12 + 8);
    EXPECT_EQ((std::vector<int>{cell(12, 8), cell(13, 8), cell(12, 9), cell(13, 9)}),
              (std::vector<int>{38, 39, 58, 59}));
    EXPECT_EQ(cell(5, 3), 27) << "the earlier door is left as stored";
}

TEST_F(LevelTest, WithoutItemsTheDoorStaysAsStored) {
    // 123 is a marker value: it survives only if installing leaves door alone when the map holds
    // no code 27.
    kw::door = 123;
    ASSERT_TRUE(TestMap().install());
    EXPECT_EQ(kw::door, 123) << "a file without a door keeps the previous one";
    TestMap m;
    m.set(5, 9, 27).set(6, 9, 28).set(5, 10, 47).set(6, 10, 48);
    ASSERT_TRUE(m.install());
    EXPECT_EQ(kw::stars, 0);
    EXPECT_EQ((std::vector<int>{cell(5, 9), cell(6, 9), cell(5, 10), cell(6, 10)}), (std::vector<int>{27, 28, 47, 48}));
}

TEST_F(LevelTest, RestartAtACheckpointCountsItemsFromTheColumnBeforeIt) {
    TestMap m(40);
    m.set(10, 10, 17).set(8, 10, 41).set(9, 10, 41).set(20, 10, 41);
    m.set(30, 9, 27).set(31, 9, 28).set(30, 10, 47).set(31, 10, 48);
    // The start is set before installing, because installing picks the scroll position and counts
    // the items. Column 10 begins at 160 and the view one column earlier, at 144, so columns 9 and
    // 20 count and column 8 does not.
    kw::setStart(160, 160);
    ASSERT_TRUE(m.install());
    EXPECT_EQ(kw::stars, 2);
    EXPECT_EQ(kw::step, 144);
    EXPECT_EQ(cell(10, 10), 19);
    EXPECT_EQ(cell(8, 10), 41) << "the item behind stays in the map, uncounted";
}

TEST_F(LevelTest, MarkersBecomeMonstersWhenTheirColumnIsScanned) {
    struct Case {
        int marker, kind, cellAfter;
    } const cases[] = {
        {9, kw::MK_BLOB, 0},     {13, kw::MK_HOGLET, 0},  {33, kw::MK_BAT, 0},
        {53, kw::MK_PIRANHA, 85}, {67, kw::MK_HATGUY, 0}, {121, kw::MK_HATGUY, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        resetWorld();
        // Column 5 is in view at scroll 0, so installing already scans it. The reset before each
        // case makes the new monster land in slot 0. A piranha's marker leaves water, 85, behind.
        ASSERT_TRUE(TestMap().set(5, 4, c.marker).install());
        const kw::Monster& m = kw::monst[0];
        EXPECT_TRUE(m.active);
        EXPECT_EQ(m.kind, c.kind);
        EXPECT_EQ(m.x, 80);
        EXPECT_EQ(m.y, 64);
        EXPECT_EQ(m.dx, c.kind == kw::MK_HATGUY ? -2 : -1);
        EXPECT_EQ(cell(5, 4), c.cellAfter);
        EXPECT_FALSE(kw::monst[1].active);
    }
}

TEST_F(LevelTest, MarkersAndTrapsWaitUntilTheirColumnComesWithin16PixelsOfTheView) {
    ASSERT_TRUE(TestMap(60).set(30, 10, 87).set(30, 4, 33).install());
    kw::moveForward(143);  // the view's right edge at 463: column 30 (480..495) is still out of reach
    EXPECT_EQ(cell(30, 10), 87);
    EXPECT_EQ(cell(30, 4), 33);
    EXPECT_FALSE(kw::monst[0].active);
    // moveForward adds to the scroll, which makes 144 here: 144 + 320 + 16 = 480, the left edge of
    // column 30.
    kw::moveForward(1);
    EXPECT_EQ(cell(30, 10), 86);
    EXPECT_EQ(cell(30, 4), 0);
    EXPECT_EQ(kw::monst[0].kind, kw::MK_BAT);
    EXPECT_EQ(kw::monst[0].x, 480);
}

TEST_F(LevelTest, PointQueriesAtAndBeyondTheMapEdges) {
    ASSERT_TRUE(TestMap(25).set(1, 0, ground).set(2, 5, 105).set(3, 5, 85).set(4, 5, 80).install());
    struct Case {
        int x, y;
        int solid, deadly, block;
    } const cases[] = {
        {-1, 50, 1, 0, 0},    {25 * 16, 50, 1, 0, 0}, {20, 192, 0, 0, 0},  {20, -40, 1, 0, 0},
        {20, 0, 1, 0, ground}, {40, 90, 0, 1, 105},   {40, 192, 0, 0, 0},  {70, 191, 1, 0, ground},
        {70, 80, 0, 0, 80},   {56, 80, 0, 0, 85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(kw::isSolidPos(c.x, c.y), c.solid);
        EXPECT_EQ(kw::isLeathalPos(c.x, c.y), c.deadly);
        EXPECT_EQ(kw::getBlockAtPos(c.x, c.y), c.block);
    }
    kw::Figure f{};
    f.x = 48;
    f.y = 80 - 9;  // centre at y 79: one pixel above the water row
    EXPECT_FALSE(kw::isWet(f));
    f.y = 80 - 8;
    EXPECT_TRUE(kw::isWet(f));
    // With the index column * 12 + row, (0, 12) would hit the real cell (1, 0), so each coordinate
    // needs its own range check. That is the one write the loop below could see; 300, -12 and -1
    // lie outside the 300 cells.
    kw::setBlock(25, 0, 5);
    kw::setBlock(0, 12, 5);
    kw::setBlock(-1, 0, 5);
    kw::setBlock(0, -1, 5);
    for (int i = 0; i < kw::mapLength * 12; ++i) EXPECT_NE(kw::mapData[i], 5);
}

// loadLevel ends the program with status 1 when the test level is missing or malformed.
TEST(LoadLevel, MissingOrMalformedTestLevelEndsTheProgram) {
    // loadLevel looks for mapsen/test.bin relative to the working directory, so the test moves
    // into a directory of its own; the process id in its name keeps parallel runs apart.
    const auto cwd = std::filesystem::current_path();
    const auto dir = std::filesystem::temp_directory_path() / ("kwimp_level_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "mapsen");
    std::filesystem::current_path(dir);
    EXPECT_EXIT(kw::loadLevel(nullptr), testing::ExitedWithCode(1), "");
    {
        const auto narrow = TestMap(20).bytes();
        std::ofstream(dir / "mapsen" / "test.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(narrow.data()), static_cast<std::streamsize>(narrow.size()));
    }
    EXPECT_EXIT(kw::loadLevel(nullptr), testing::ExitedWithCode(1), "");
    {
        const auto good = TestMap(21).bytes();
        std::ofstream(dir / "mapsen" / "test.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
    }
    kw::loadLevel(nullptr);
    EXPECT_EQ(kw::mapLength, 21);
    // This test does not use the World fixture, so it releases the map itself. The old working
    // directory is put back before the temporary one is removed.
    kw::freeMap();
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(dir);
}

}  // namespace

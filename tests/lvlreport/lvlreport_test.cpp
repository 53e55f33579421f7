// lvlreport_test.cpp - the level report's figures on a small level of the
// test's own, drawn below in the characters of the level sources, and a
// script that plays it: walk right, jump the gap, jump for the high item,
// stomp the blob and jump off it, jump the spikes, into the door.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "levelstats.h"

namespace {

// Twelve rows of 32 columns.
constexpr const char* littleLevel[12] = {
    "................................",
    "................................",
    "................................",
    ".........................+......",
    "................................",
    "................................",
    "................................",
    "..................*.............",
    "...........................()...",
    ".....*........k.....g..^^..{}...",
    "==========...===================",
    "##########...###################",
};

int codeOf(char c) {
    switch (c) {
    case '=': return 21;
    case '#': return 23;
    case '*': return 41;
    case '+': return 26;
    case 'k': return 17;
    case 'g': return 9;
    case '^': return 105;
    case '(': return 27;
    case ')': return 28;
    case '{': return 47;
    case '}': return 48;
    default: return 0;
    }
}

std::vector<std::uint8_t> levelBytes() {
    const int columns = 32;
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(columns - 1), 0};
    for (int c = 0; c < columns; ++c)
        for (const char* row : littleLevel) bytes.push_back(static_cast<std::uint8_t>(codeOf(row[c])));
    return bytes;
}

kw::InputScript script(const std::string& text) {
    char path[] = "/tmp/lvlreport_test-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    close(fd);
    std::ofstream(path) << text;
    kw::InputScript s;
    EXPECT_TRUE(kw::readInputScript(path, s));
    std::remove(path);
    return s;
}

// The blob walks left into the first jump's landing; the second jump is
// pressed before the stomp and taken off it, through the high item.
const std::string proofScript = "test 1\ntap Left at 5\npress Right at 187\n"
                                "hold Jump from 243 to 249\n"  // line 4: over the gap
                                "hold Jump from 280 to 290\n"  // line 5: off the blob
                                "hold Jump from 346 to 352\n"  // line 6: over the spikes
                                "end at 1000\n";

TEST(LevelReport, MapFiguresCountWhatTheMapHolds) {
    const kw::MapFigures m = kw::measureMap(levelBytes());
    EXPECT_EQ(m.columns, 32);
    EXPECT_EQ(m.rowsUsed, 6);  // rows 3 (extra life), 7 (item), 8 to 11
    EXPECT_EQ(m.items, 2);
    EXPECT_EQ(m.extraLives, 1);
    EXPECT_EQ(m.checkpoints, std::vector<int>{14});
    EXPECT_EQ(m.lethal[kw::LT_BLOB], 1);
    EXPECT_EQ(m.lethal[kw::LT_SPIKES], 1);  // two cells, one run
    EXPECT_EQ(m.lethal[kw::LT_GAP], 1);     // three columns, one gap
    EXPECT_EQ(m.lethalTotal, 3);
    EXPECT_TRUE(m.uses[kw::MC_BLOB]);
    EXPECT_TRUE(m.uses[kw::MC_SPIKES]);
    EXPECT_FALSE(m.uses[kw::MC_WATER]);
}

// The numbers of the run and the windows were measured by playing the same
// level and scripts in the game itself (test mode, its state log): the door
// is reached at level frame 396; moving the first jump 3 polls earlier or 7
// later, the second 7 earlier or 4 later, the third 10 earlier or 9 later
// loses a life or leaves an item behind, and every smaller move finishes.
TEST(LevelReport, TheProofRunAndItsWindowsAreTheGames) {
    const kw::ProofFigures p = kw::proveLevel(levelBytes(), -1, script(proofScript), 20);
    ASSERT_TRUE(p.run.finished) << p.run.stop;
    EXPECT_EQ(p.run.doorFrame, 396);
    EXPECT_EQ(p.run.timeLeft, kw::levelTime - (396 - kw::startDelay));
    EXPECT_EQ(p.run.jumps, 3);
    EXPECT_EQ(p.run.stomps, 1);
    EXPECT_EQ(p.run.bounceJumps, 1);
    EXPECT_EQ(p.run.topRow, 5);
    EXPECT_EQ(p.run.lowestAir, 500);
    EXPECT_EQ(p.run.extraLivesTaken, 0);
    ASSERT_EQ(p.windows.size(), 3u);
    const int expected[3][4] = {{4, 243, 2, 6}, {5, 280, 6, 3}, {6, 346, 9, 8}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.windows[i].line, expected[i][0]);
        EXPECT_EQ(p.windows[i].poll, expected[i][1]);
        EXPECT_EQ(p.windows[i].earlier, expected[i][2]);
        EXPECT_EQ(p.windows[i].later, expected[i][3]);
    }
}

TEST(LevelReport, ARunThatLosesALifeSaysWhyAndHasNoWindows) {
    std::string late = proofScript;
    late.replace(late.find("346 to 352"), 10, "360 to 366");  // too late for the spikes
    const kw::ProofFigures p = kw::proveLevel(levelBytes(), -1, script(late), 8);
    EXPECT_FALSE(p.run.finished);
    EXPECT_EQ(p.run.stop, "IMPALED TO DEATH");
    EXPECT_TRUE(p.windows.empty());
}

}  // namespace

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
    case 'f': return 29;  // a flower: decoration
    default: return 0;
    }
}

// A level from twelve rows of equal length.
std::vector<std::uint8_t> bytesOf(const std::vector<std::string>& rows) {
    const int columns = static_cast<int>(rows[0].size());
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>((columns - 1) & 255), static_cast<std::uint8_t>((columns - 1) >> 8)};
    for (int c = 0; c < columns; ++c)
        for (const std::string& row : rows) bytes.push_back(static_cast<std::uint8_t>(codeOf(row[static_cast<size_t>(c)])));
    return bytes;
}

std::vector<std::uint8_t> levelBytes() { return bytesOf(std::vector<std::string>(std::begin(littleLevel), std::end(littleLevel))); }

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
    EXPECT_EQ(p.run.points, 5);  // two items and a stomp
    EXPECT_EQ(p.run.blocksBroken, 0);
    // The blob walks in from the right long before it meets the figure; the
    // jump over the spikes starts with the figure held by the camera, and its
    // landing lies beyond the view's right edge.
    EXPECT_EQ(p.sight.monstersMet, 1);
    EXPECT_EQ(p.sight.landings, 3);
    ASSERT_EQ(p.sight.misses.size(), 1u);
    EXPECT_EQ(p.sight.misses[0].frame, 340);
    EXPECT_EQ(p.sight.misses[0].what, "landing of the jump at frame 340 9 px beyond the view");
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

// A figure walking towards a blob that the view shows too late, and the same
// blob awaited standing still.
TEST(LevelReport, AMonsterMetOnTheRunIsSeenTooLateAndAwaitedIsFair) {
    std::vector<std::string> rows(12, std::string(60, '.'));
    rows[8].replace(56, 2, "()");
    rows[9].replace(56, 2, "{}");
    rows[9][30] = 'g';
    rows[9][3] = '*';
    rows[10] = std::string(60, '=');
    rows[11] = std::string(60, '#');
    const kw::ProofFigures walking = kw::proveLevel(bytesOf(rows), -1, script("test 1\ntap Left at 5\npress Right at 187\nend at 2000\n"), 0);
    EXPECT_EQ(walking.sight.monstersMet, 1);
    ASSERT_EQ(walking.sight.misses.size(), 1u);
    EXPECT_EQ(walking.sight.misses[0].what.rfind("blob on screen ", 0), 0u) << walking.sight.misses[0].what;
    const kw::ProofFigures waiting = kw::proveLevel(bytesOf(rows), -1, script("test 1\ntap Left at 5\nhold Right from 187 to 366\nend at 2000\n"), 0);
    EXPECT_EQ(waiting.sight.monstersMet, 1);
    EXPECT_TRUE(waiting.sight.misses.empty()) << waiting.sight.misses[0].what;
}

// Repeated stretches: a piece pasted into another level (with other flowers
// on it), and a featureless run of 17 equal columns, which repeats itself.
TEST(LevelReport, RepetitionFindsPastedPiecesAndFeaturelessRuns) {
    auto level = [](const std::string& ground, const std::string& items, const std::string& flowers) {
        std::vector<std::string> rows(12, std::string(ground.size(), '.'));
        rows[7] = items;
        rows[9] = flowers;
        rows[10] = ground;
        rows[11] = std::string(ground.size(), '#');
        return bytesOf(rows);
    };
    //                          0         1         2         3
    //                          0123456789012345678901234567890123456789
    const std::string pieceA = "=====..=====..====.=====...=====.=======";
    const std::string itemsA = "*..*....*..*..*...*...*..*..*...*..*...*";
    const std::string pieceB = "==.==.====.=====..=====...==.=====...===";
    // A's columns 4-19 pasted at B's 20-35.
    std::string groundB = pieceB, itemsB = std::string(40, '.');
    groundB.replace(20, 16, pieceA.substr(4, 16));
    itemsB.replace(20, 16, itemsA.substr(4, 16));
    itemsB[2] = '*';
    std::string flowersB(40, '.');
    flowersB[25] = 'f';
    std::string flat(40, '=');
    std::string flatItems(40, '.');
    flatItems[0] = flatItems[39] = flatItems[20] = '*';  // a run of 19 equal columns each side
    const std::vector<kw::Repetition> r =
        kw::measureRepetition({level(pieceA, itemsA, std::string(40, '.')), level(groundB, itemsB, flowersB), level(flat, flatItems, std::string(40, '.'))});
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].crossShare, 40);  // 16 of 40 columns
    EXPECT_EQ(r[0].sameShare, 0);
    EXPECT_EQ(r[1].crossShare, 40);
    EXPECT_EQ(r[1].mostCount, 2);
    EXPECT_EQ(r[1].mostColumn, 20);
    EXPECT_EQ(r[1].mostLevels, (std::vector<int>{1, 2}));
    EXPECT_EQ(r[2].crossShare, 0);
    EXPECT_GE(r[2].sameShare, 40);  // columns 1-19 and 21-38 repeat among themselves
    EXPECT_EQ(r[2].share, r[2].sameShare);
}

}  // namespace

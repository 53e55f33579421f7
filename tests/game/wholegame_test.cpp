// wholegame_test.cpp - a whole game played through the real program, from
// the intro screens and NEW GAME through all 16 levels, each with every item
// and without a lost life, to the closing screen and a name entered into the
// hiscore table.
//
// The run is bench/wholegame.txt, an input script that strings together the
// level scripts bench/level01.txt to level16.txt; it is turned into a
// recording here, so that any change to the game or a level that makes one
// of them unfinishable fails this test with the level where it happened.
// The sanitizer build replays it with --fastreplay, which draws nothing: it
// checks the whole game's logic there in a few seconds of processor time.
#include <sstream>

#include "replay_fixture.h"
#include "resources/resources.h"

namespace {

using namespace replay_support;

constexpr const char* wholeGameName = "KWIMP";  // typed in at the end of bench/wholegame.txt

struct LevelSummary {
    int started = 0, ended = 0;
    bool lostLife = false;
};

// Each level's start and end, and whether a life was lost in it, from the
// state log.
std::vector<LevelSummary> summarise(const std::string& stateLog) {
    std::vector<LevelSummary> levels(18);
    std::istringstream lines(stateLog);
    std::string line;
    while (std::getline(lines, line)) {
        int poll = 0, level = 0, k = 0, score = 0;
        char screen[32] = "";
        if (std::sscanf(line.c_str(), "poll %d screen %31s level %d score %d", &poll, screen, &level, &score) == 4) {
            if (std::string(screen) == "level-end" && level >= 1 && level <= 16) levels[level].ended = poll;
            continue;
        }
        if (std::sscanf(line.c_str(), "poll %d level %d k %d", &poll, &level, &k) != 3 || level < 1 || level > 16) continue;
        if (k == 0) levels[level].started = poll;
        if (line.find(" dying 0 ") == std::string::npos) levels[level].lostLife = true;
    }
    return levels;
}

TEST_F(Replay, AWholeGameIsPlayedThroughAllSixteenLevelsToTheNameEntry) {
    const fs::path raw = dir / "wholegame.rec";
    const auto made = testing_support::runCommand(std::string(MKREC_EXE " '" BENCH_DIR "/wholegame.txt' '") + raw.string() + "' 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    replay(raw.string(), KWIMP_REPLAY_MODE);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("ended before the program"), std::string::npos) << "the program must end within its recording: " << out;

    const std::vector<LevelSummary> levels = summarise(stateLog);
    for (int n = 1; n <= 16; ++n) {
        EXPECT_GT(levels[n].started, 0) << "level " << n << " never started";
        EXPECT_GT(levels[n].ended, levels[n].started) << "level " << n << " was not finished through its door";
        EXPECT_FALSE(levels[n].lostLife) << "a life was lost in level " << n;
    }

    int closingScore = -1;
    const size_t closing = stateLog.find(" screen closing level 17 score ");
    ASSERT_NE(closing, std::string::npos) << "no closing screen";
    ASSERT_EQ(std::sscanf(stateLog.c_str() + closing, " screen closing level 17 score %d", &closingScore), 1);
    EXPECT_NE(stateLog.find(" screen name-entry level 17 score "), std::string::npos);

    int savedLevels = -1;
    inFolder([&] {
        savedLevels = kw::loadGame();
        kw::loadHiscores(0);
    });
    EXPECT_EQ(savedLevels, 15) << "the save holds the count written at the start of level 16";
    bool entered = false;
    for (const kw::HiscoreRow& row : kw::hiscores)
        entered |= row.kind == 0 && std::string(row.name) == wholeGameName && row.score == closingScore;
    EXPECT_TRUE(entered) << "the name " << wholeGameName << " with the score " << closingScore << " is in the table";
}

}  // namespace

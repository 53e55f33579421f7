// wholegame_test.cpp - a whole game played through the real program, from
// the intro screens and NEW GAME through all 16 levels, each with every item
// and without a lost life, to the closing screen and a name entered into the
// hiscore table.
//
// The run is bench/wholegame.txt, an input script that strings together the
// level scripts bench/level01.txt to level16.txt; it is turned into a
// recording here, so that any change to the game or a level that makes one
// of them unfinishable fails this test with the level where it happened.
//
// The sanitizer build is several times slower: there the test plays the
// first four levels and quits the fifth (KWIMP_FIRST_LEVELS), unless the
// environment asks for the whole game with KWIMP_WHOLE_GAME=all, as the
// fuzzing campaign (bench/fuzz-campaign.sh -w) does.
#include <cstdlib>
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

#ifdef KWIMP_FIRST_LEVELS
constexpr const char* replayMode = "--fastreplay";  // the sanitizer build draws nothing, for speed
#else
constexpr const char* replayMode = "--timedemo";
#endif

int levelsToPlay() {
#ifdef KWIMP_FIRST_LEVELS
    const char* whole = std::getenv("KWIMP_WHOLE_GAME");
    if (!whole || std::string(whole) != "all") return KWIMP_FIRST_LEVELS;
#endif
    return 16;
}

// bench/wholegame.txt up to the start of level `levels` + 1, which is quit
// at once (Escape, LEFT for yes), and the program left from the title.
// Includes name their scripts in bench/, wherever this script is written.
std::string firstLevelsScript(int levels) {
    std::ifstream in(BENCH_DIR "/wholegame.txt");
    const std::string stop = "# Level " + std::to_string(levels + 1) + ": ";
    std::string script, line;
    while (std::getline(in, line)) {
        long start = 0;
        if (line.rfind(stop, 0) == 0 && std::sscanf(line.c_str() + line.find(" at polls "), " at polls %ld", &start) == 1) {
            script += "tap Escape at " + std::to_string(start + 200) + "\ntap Left at " + std::to_string(start + 210) +
                      "\ntap Escape at " + std::to_string(start + 260) + "\nend at " + std::to_string(start + 261) + "\n";
            return script;
        }
        if (line.rfind("include ", 0) == 0) line.insert(8, BENCH_DIR "/");
        script += line + "\n";
    }
    return "";
}

TEST_F(Replay, AWholeGameIsPlayedThroughAllSixteenLevelsToTheNameEntry) {
    const int played = levelsToPlay();
    fs::path script = BENCH_DIR "/wholegame.txt";
    if (played < 16) {
        script = dir / "first-levels.txt";
        const std::string text = firstLevelsScript(played);
        ASSERT_FALSE(text.empty()) << "bench/wholegame.txt names no start of level " << played + 1;
        std::ofstream(script) << text;
    }
    const fs::path raw = dir / "wholegame.rec";
    const auto made = testing_support::runCommand(std::string(MKREC_EXE " '") + script.string() + "' '" + raw.string() + "' 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    replay(raw.string(), replayMode);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("ended before the program"), std::string::npos) << "the program must end within its recording: " << out;

    const std::vector<LevelSummary> levels = summarise(stateLog);
    for (int n = 1; n <= played; ++n) {
        EXPECT_GT(levels[n].started, 0) << "level " << n << " never started";
        EXPECT_GT(levels[n].ended, levels[n].started) << "level " << n << " was not finished through its door";
        EXPECT_FALSE(levels[n].lostLife) << "a life was lost in level " << n;
    }
    if (played < 16) {
        EXPECT_GT(levels[played + 1].started, 0) << "level " << played + 1 << " never started";
        int savedLevels = -1;
        inFolder([&] { savedLevels = kw::loadGame(); });
        EXPECT_EQ(savedLevels, played) << "the save written at the start of level " << played + 1;
        return;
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

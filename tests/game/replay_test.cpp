// replay_test.cpp - recorded runs replayed headless through the real program.
//
// The recordings carry a checksum of the game state for every frame, so a
// change that alters a run shows up here with the first frame that differs.
// Each run starts in a fresh folder that holds only the game's data, and the
// state log (KWIMP_STATE_LOG) and the files the run leaves show what it did.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../command.h"
#include "resources/resources.h"
#include "shell/shell.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Replay : public ::testing::Test {
protected:
    fs::path dir;
    int status = -1;
    std::string out, stateLog;

    void SetUp() override {
        char tmpl[] = "/tmp/kwimp-replay-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        const fs::path game = std::getenv("KWIMP_GAME_DIR");
        fs::create_directory_symlink(fs::absolute(game / "data"), dir / "data");
        fs::create_directory_symlink(fs::absolute(game / "mapsen"), dir / "mapsen");
    }
    void TearDown() override { fs::remove_all(dir); }

    void startWithLowHiscores() { fs::copy_file(BENCH_DIR "/low-hiscores.dat", dir / "hiscores.dat"); }

    void replay(const std::string& recording) {
        const auto r = testing_support::runCommand("cd '" + dir.string() + "' && KWIMP_STATE_LOG=state.txt SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " KWIMP_EXE " --timedemo '" +
                                                   recording + "' 2>&1");
        status = r.status;
        out = r.output;
        stateLog = readFile(dir / "state.txt");
    }
    void expectInSync() {
        EXPECT_EQ(status, 0) << out;
        EXPECT_NE(out.find("replay in sync to the last frame"), std::string::npos) << out;
        EXPECT_EQ(out.find("ended before the program"), std::string::npos) << "the program must end within its recording: " << out;
    }
    // The run's milestones from the state log: each level start (frame 0)
    // and each screen between levels, without their poll numbers.
    std::vector<std::string> milestones() {
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < stateLog.size()) {
            size_t end = stateLog.find('\n', at);
            if (end == std::string::npos) end = stateLog.size();
            const std::string line = stateLog.substr(at, end - at);
            if (line.find(" k 0 ") != std::string::npos || line.find(" screen ") != std::string::npos)
                lines.push_back(line.substr(line.find(' ', 5) + 1));
            at = end + 1;
        }
        return lines;
    }
    // Each milestone must start with the expected text, in this order.
    void expectMilestones(const std::vector<std::string>& expected) {
        const std::vector<std::string> got = milestones();
        std::string all;
        for (const std::string& m : got) all += m + "\n";
        ASSERT_EQ(got.size(), expected.size()) << all;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].rfind(expected[i], 0), 0u) << "milestone " << i << ":\n" << all;
    }
    // Runs a reader of the program's own files inside the run's folder.
    template <class Reader>
    void inFolder(Reader read) {
        const fs::path home = fs::current_path();
        fs::current_path(dir);
        read();
        fs::current_path(home);
    }
};

TEST_F(Replay, TheTestLevelRunReachesTheDoorInSync) {
    replay(BENCH_DIR "/testlevel.rec");
    expectInSync();
}

TEST_F(Replay, AChangedRunIsCaughtAtItsFirstDifferentFrame) {
    std::string text = readFile(BENCH_DIR "/testlevel.rec");
    const size_t at = text.find("\nG 500 ");
    ASSERT_NE(at, std::string::npos);
    text[at + 7] = text[at + 7] == '0' ? '1' : '0';  // another state at frame 500
    const size_t end = text.rfind("END ");
    long polls = 0, frames = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + end, "END %ld %ld", &polls, &frames), 2);
    text.erase(end);
    char endLine[96];
    std::snprintf(endLine, sizeof endLine, "END %ld %ld %016" PRIx64 "\n", polls, frames,
                  kw::recordingHash(kw::recordingHashStart, text.data(), text.size()));
    const fs::path changed = dir / "changed.rec";
    std::ofstream(changed, std::ios::binary) << text << endLine;
    replay(changed.string());
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("replay out of sync at game frame 500"), std::string::npos) << out;
}

constexpr const char* titleStart = "level 0 k 0 ";
constexpr const char* level1Start = "level 1 k 0 x 16 y 144 dy 0 alive 1 dying 0 stars 20 ";

// Title, NEW GAME, the story screen, level 1 through its door, the bonuses
// (87 for 5233 frames of time left, which crosses 100 points and earns a
// life, then 7 for the lives), the save, and CONTINUE starting level 2.
TEST_F(Replay, ANewGameThroughLevelOneIsSavedAndContinuesOnLevelTwo) {
    replay(BENCH_DIR "/newgame.rec");
    expectInSync();
    const std::string level2 = "level 2 k 0 x 16 y 144 dy 0 alive 1 dying 0 stars 23 ";
    expectMilestones({titleStart, "screen story level 1 score 0", std::string(level1Start) + "lives 6 score 0 ",
                      "screen level-end level 1 score 20", level2 + "lives 7 score 114 ", titleStart,
                      level2 + "lives 6 score 0 ", titleStart});
    int savedLevels = -1;
    inFolder([&] { savedLevels = kw::loadGame(); });
    EXPECT_EQ(savedLevels, 1);
}

TEST_F(Replay, ContinueWithAllLevelsSavedShowsTheClosingScreen) {
    const unsigned char sixteen[4] = {0x12, 0x34 ^ 16, 0x34, 0x12 ^ 16};
    std::ofstream(dir / "savegame.dat", std::ios::binary).write(reinterpret_cast<const char*>(sixteen), 4);
    replay(BENCH_DIR "/closing.rec");
    expectInSync();
    expectMilestones({titleStart, "screen closing level 17 score 0", titleStart});
    EXPECT_EQ(readFile(dir / "savegame.dat"), std::string(reinterpret_cast<const char*>(sixteen), 4)) << "the save is left alone";
}

// Six lives lost on level 1 with a score of 1, the name "BD" entered.
std::vector<std::string> gameOverMilestones() {
    std::vector<std::string> m = {titleStart, "screen story level 1 score 0"};
    for (int lives = 6; lives >= 1; --lives)
        m.push_back(std::string(level1Start) + "lives " + std::to_string(lives) + " score " + (lives == 6 ? "0 " : "1 "));
    m.insert(m.end(), {"screen game-over level 1 score 1", "screen name-entry level 1 score 1",
                       "screen continue-question level 1 score 1"});
    return m;
}

class GameOver : public Replay {
protected:
    void SetUp() override {
        Replay::SetUp();
        startWithLowHiscores();
    }
    void expectNameEntered() {
        inFolder([] { kw::loadHiscores(0); });
        EXPECT_STREQ(kw::hiscores[9].name, "BD");
        EXPECT_EQ(kw::hiscores[9].score, 1);
        EXPECT_EQ(kw::hiscores[9].kind, 0);
        EXPECT_STREQ(kw::hiscores[8].name, "ROW8") << "an equal older score stays above";
    }
};

TEST_F(GameOver, AQualifyingScoreIsEnteredAndNoReturnsToTheTitle) {
    replay(BENCH_DIR "/gameover-no.rec");
    expectInSync();
    expectNameEntered();
    auto expected = gameOverMilestones();
    expected.push_back(titleStart);
    expectMilestones(expected);
    EXPECT_FALSE(fs::exists(dir / "savegame.dat")) << "a lost game saves nothing";
}

TEST_F(GameOver, YesPlaysTheLostLevelAgainWithAFreshScore) {
    replay(BENCH_DIR "/gameover-yes.rec");
    expectInSync();
    expectNameEntered();
    auto expected = gameOverMilestones();
    expected.insert(expected.end(), {std::string(level1Start) + "lives 6 score 0 ", titleStart});
    expectMilestones(expected);
}

}  // namespace

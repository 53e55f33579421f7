// replay_test.cpp - recorded runs replayed headless through the real program.
//
// The recordings carry a checksum of the game state for every frame, so a
// change that alters a run shows up here with the first frame that differs.
// Every run is replayed both ways: as a timedemo, which draws and presents
// the frames, and as a fast replay, which presents none and must take the
// same path all the same.
// Each run starts in a fresh folder that holds only the game's data, and the
// state log (KWIMP_STATE_LOG) and the files the run leaves show what it did.
#include <cinttypes>
#include <sstream>

#include "replay_fixture.h"
#include "resources/resources.h"
#include "shell/shell.h"

namespace {

using namespace replay_support;

TEST_F(Replay, TheTestLevelRunReachesTheDoorInSync) {
    for (const char* mode : replayModes) {
        SCOPED_TRACE(mode);
        replay(BENCH_DIR "/testlevel.rec", mode);
        expectInSync();
        EXPECT_NE(out.find("919 frames in "), std::string::npos) << out;
        EXPECT_NE(out.find(" frames per second\n"), std::string::npos) << out;
    }
}

TEST_F(Replay, AChangedRunIsCaughtAtItsFirstDifferentFrameByEitherKindOfReplay) {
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
    for (const char* mode : replayModes) {
        replay(changed.string(), mode);
        EXPECT_EQ(status, 1) << mode;
        EXPECT_NE(out.find("replay out of sync at game frame 500"), std::string::npos) << mode << ": " << out;
    }
}

constexpr const char* titleStart = "level 0 k 0 ";
constexpr const char* level1Start = "level 1 k 0 x 16 y 144 dy 0 alive 1 dying 0 stars 95 ";

// Title, NEW GAME, the story screen, level 1 through its door with all 95
// items, the bonuses (69 for 4195 frames of time left, which crosses 100
// points and earns a life, then 7 for the lives), the save, and CONTINUE
// starting level 2.
TEST_F(Replay, ANewGameThroughLevelOneIsSavedAndContinuesOnLevelTwo) {
    for (const char* mode : replayModes) {
        SCOPED_TRACE(mode);
        clearFolder();
        replay(BENCH_DIR "/newgame.rec", mode);
        expectInSync();
        const std::string level2 = "level 2 k 0 x 16 y 144 dy 0 alive 1 dying 0 stars 85 ";
        expectMilestones({titleStart, "screen story level 1 score 0", std::string(level1Start) + "lives 6 score 0 ",
                          "screen level-end level 1 score 95", level2 + "lives 7 score 171 ", titleStart,
                          level2 + "lives 6 score 0 ", titleStart});
        int savedLevels = -1;
        inFolder([&] { savedLevels = kw::loadGame(); });
        EXPECT_EQ(savedLevels, 1);
    }
}

TEST_F(Replay, ContinueWithAllLevelsSavedShowsTheClosingScreen) {
    const unsigned char sixteen[4] = {0x12, 0x34 ^ 16, 0x34, 0x12 ^ 16};
    for (const char* mode : replayModes) {
        SCOPED_TRACE(mode);
        clearFolder();
        std::ofstream(dir / "savegame.dat", std::ios::binary).write(reinterpret_cast<const char*>(sixteen), 4);
        replay(BENCH_DIR "/closing.rec", mode);
        expectInSync();
        expectMilestones({titleStart, "screen closing level 17 score 0", titleStart});
        EXPECT_EQ(readFile(dir / "savegame.dat"), std::string(reinterpret_cast<const char*>(sixteen), 4)) << "the save is left alone";
    }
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
    void replayFromLowHiscores(const char* recording, const char* mode) {
        clearFolder();
        startWithLowHiscores();
        replay(recording, mode);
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
    for (const char* mode : replayModes) {
        SCOPED_TRACE(mode);
        replayFromLowHiscores(BENCH_DIR "/gameover-no.rec", mode);
        expectInSync();
        expectNameEntered();
        auto expected = gameOverMilestones();
        expected.push_back(titleStart);
        expectMilestones(expected);
        EXPECT_FALSE(fs::exists(dir / "savegame.dat")) << "a lost game saves nothing";
    }
}

TEST_F(GameOver, YesPlaysTheLostLevelAgainWithAFreshScore) {
    for (const char* mode : replayModes) {
        SCOPED_TRACE(mode);
        replayFromLowHiscores(BENCH_DIR "/gameover-yes.rec", mode);
        expectInSync();
        expectNameEntered();
        auto expected = gameOverMilestones();
        expected.insert(expected.end(), {std::string(level1Start) + "lives 6 score 0 ", titleStart});
        expectMilestones(expected);
    }
}

// A replay that the program's fatal-error path ends is not in sync to its
// last frame: it says so, and how far it got.
TEST_F(Replay, AReplayEndedByAnErrorSaysHowFarItGot) {
    fs::remove(dir / "data");
    fs::create_directory(dir / "data");
    const fs::path data = fs::absolute(fs::path(std::getenv("KWIMP_GAME_DIR")) / "data");
    for (const auto& member : fs::directory_iterator(data))
        if (member.path().filename() != "sound.vxa") fs::create_symlink(member.path(), dir / "data" / member.path().filename());
    replay(BENCH_DIR "/testlevel.rec");
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("Can't load sound file: klonk"), std::string::npos) << out;
    EXPECT_NE(out.find("replay stopped by an error at poll "), std::string::npos) << out;
    EXPECT_EQ(out.find("in sync"), std::string::npos) << out;
}

// The state log's line of the play frame at poll p, or "" when none.
std::string frameAtPoll(const std::string& stateLog, long p) {
    const std::string start = "poll " + std::to_string(p) + " level ";
    std::istringstream lines(stateLog);
    std::string line, found;
    while (std::getline(lines, line))
        if (line.rfind(start, 0) == 0) found = line;
    return found;
}

// The intro screens, NEW GAME and the story screen ended by `story`
// (events of poll 320): level 1's frame k is then taken at poll k + 322.
std::string toLevelOne(const std::string& story) {
    return "test 0\n"
           "P 240 kd 13 ku 13\nP 250 kd 13 ku 13\nP 260 kd 13 ku 13\nP 270 kd 13 ku 13\n"  // the intro screens
           "P 280 kd 276 ku 276\n"  // the classic set; the title starts at poll 281
           "P 300 kd 13 ku 13\n"    // the menu, on NEW GAME
           "P 310 kd 13 ku 13\n"    // NEW GAME: the story screen
           "P 320 " + story + "\n";
}

// The quit question answered "no" by a click on its right half, at the
// height of the pause menu's first row: the click's position stays pending,
// so the next pause opens with SUICIDE highlighted, and START chooses it.
// The recording ends soon after; its end stops the program.
TEST_F(Replay, AClickThatAnsweredTheQuitQuestionIsTakenByTheNextPauseMenu) {
    const std::string run = toLevelOne("kd 13 ku 13") +
                            "P 520 kd 27\n"          // Escape: the quit question
                            "P 521 ku 27\n"
                            "P 522 mb 1 250 130\n"   // "no", at the height of SUICIDE; frames go on at poll 523
                            "P 540 kd 13 ku 13\n"    // START: the pause menu
                            "P 550 kd 13 ku 13\n";   // START: choose the highlighted item
    const fs::path rec = dir / "quit-click.rec";
    std::ofstream(rec, std::ios::binary) << sealedRecording(run, 560);
    replay(rec.string(), "--fastreplay");
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(frameAtPoll(stateLog, 540).find(" workflow 1"), std::string::npos) << frameAtPoll(stateLog, 540);
    EXPECT_NE(frameAtPoll(stateLog, 550).find(" dying 1 "), std::string::npos) << frameAtPoll(stateLog, 550);
}

// A click that ends the story screen starts level 1 and is used up there:
// the first pause in level 1 opens on GO ON, and START resumes play.
TEST_F(Replay, TheClickThatEndsTheStoryScreenDoesNotReachThePauseMenu) {
    const std::string run = toLevelOne("mb 1 100 130") +  // a click at the height of SUICIDE
                            "P 540 kd 13 ku 13\n"         // START: the pause menu
                            "P 550 kd 13 ku 13\n";        // START: choose the highlighted item
    const fs::path rec = dir / "story-click.rec";
    std::ofstream(rec, std::ios::binary) << sealedRecording(run, 560);
    replay(rec.string(), "--fastreplay");
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(frameAtPoll(stateLog, 540).find(" level 1 "), std::string::npos) << frameAtPoll(stateLog, 540);
    EXPECT_NE(frameAtPoll(stateLog, 540).find(" workflow 2"), std::string::npos) << frameAtPoll(stateLog, 540);
    EXPECT_NE(frameAtPoll(stateLog, 550).find(" dying 0 "), std::string::npos) << frameAtPoll(stateLog, 550);
}

}  // namespace

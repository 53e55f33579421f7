// replay_test.cpp - the recorded run of the test level, replayed headless.
//
// The recording carries a checksum of the game state for every frame, so a
// change that alters the run shows up here, with the first frame that differs.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "../command.h"
#include "shell/shell.h"

namespace {

struct Result {
    int status;
    std::string out;
};

Result replay(const std::string& recording) {
    const auto r = testing_support::runCommand(std::string("cd '") + std::getenv("KWIMP_GAME_DIR") +
                                               "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " KWIMP_EXE " --timedemo '" +
                                               recording + "' 2>&1");
    return {r.status, r.output};
}

TEST(Replay, TheTestLevelRunReachesTheDoorInSync) {
    const Result r = replay(BENCH_DIR "/testlevel.rec");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("replay in sync to the last frame"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("ended before the program"), std::string::npos) << "the run must end at the door: " << r.out;
}

TEST(Replay, AChangedRunIsCaughtAtItsFirstDifferentFrame) {
    std::ifstream in(BENCH_DIR "/testlevel.rec", std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    const size_t at = text.find("\nG 500 ");
    ASSERT_NE(at, std::string::npos);
    text[at + 7] = text[at + 7] == '0' ? '1' : '0';  // another state at frame 500
    text.erase(text.rfind("END "));
    char end[96];
    std::snprintf(end, sizeof end, "END 919 919 %016" PRIx64 "\n", kw::recordingHash(kw::recordingHashStart, text.data(), text.size()));
    char path[] = "/tmp/kwimp-changed-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string file = text + end;
    ASSERT_EQ(write(fd, file.data(), file.size()), static_cast<ssize_t>(file.size()));
    close(fd);
    const Result r = replay(path);
    std::remove(path);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("replay out of sync at game frame 500"), std::string::npos) << r.out;
}

}  // namespace

// crash_test.cpp - the program killed while it writes one of its files.
//
// A child process rewrites a file over and over, switching between two good
// contents; the parent kills it at a different moment each round. Whatever
// moment the kill hits, the file left behind must load as one of the two
// contents: never cut short, never empty, never the fallback.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "../temp_folder.h"
#include "game/game.h"
#include "resources/resources.h"
#include "shell/shell.h"

namespace {

using namespace kw;

class Crash : public testing_support::InTempFolder {
protected:

    // write(n) writes content n (0 or 1); loadsGood() tells whether the
    // file now loads as one of them.
    void killWhileWriting(const std::function<void(int)>& write, const std::function<bool()>& loadsGood) {
        write(0);
        ASSERT_TRUE(loadsGood());
        constexpr int rounds = 40;
        int bad = 0;
        for (int round = 0; round < rounds; ++round) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                for (unsigned n = 0;; ++n) write(static_cast<int>(n & 1));
            }
            usleep(static_cast<useconds_t>(200 + (round * 397) % 3000));  // a different moment each round
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            if (!loadsGood()) ++bad;
        }
        EXPECT_EQ(bad, 0) << "rounds that left a file that does not load";
    }
};

TEST_F(Crash, TheHiscoreFileAlwaysLoads) {
    const auto write = [](int n) {
        for (int i = 0; i < hiscoreRows; ++i) {
            std::snprintf(hiscores[i].name, sizeof hiscores[i].name, "P%d", i);
            hiscores[i].kind = 0;
            hiscores[i].score = 5000 - 100 * i + n;
        }
        saveBuffer();
    };
    const auto good = [] {
        loadHiscores(0);
        return std::strcmp(hiscores[0].name, "P0") == 0 && (hiscores[9].score == 4100 || hiscores[9].score == 4101);
    };
    killWhileWriting(write, good);
}

TEST_F(Crash, TheSavedGameAlwaysLoads) {
    const auto write = [](int n) {
        level = 4 + n;
        saveGame();
    };
    const auto good = [] {
        const int count = loadGame();
        return count == 3 || count == 4;
    };
    killWhileWriting(write, good);
}

TEST_F(Crash, TheConfigurationAlwaysLoads) {
    const auto write = [](int n) {
        _mus_volume_100_ = 40 + n;
        _sfx_volume_100_ = 60 + n;
        dumpConfig();
    };
    const auto good = [] {
        _mus_volume_100_ = 100;
        _sfx_volume_100_ = 15;
        loadConfig();
        return (_mus_volume_100_ == 40 && _sfx_volume_100_ == 60) || (_mus_volume_100_ == 41 && _sfx_volume_100_ == 61);
    };
    killWhileWriting(write, good);
}

}  // namespace

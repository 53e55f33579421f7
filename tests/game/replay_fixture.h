// replay_fixture.h - runs a recorded run headless through the real program
// in a fresh folder that holds only the game's data, and reads what the run
// did from its state log (KWIMP_STATE_LOG) and the files it leaves.
#pragma once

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
#include "shell/shell.h"

namespace replay_support {

namespace fs = std::filesystem;

// A recording of the given lines (after the magic line) ending after poll
// polls, with its END line and checksum.
inline std::string sealedRecording(const std::string& lines, long polls) {
    const std::string text = "KWIMP RECORDING 1\n" + lines;
    char endLine[96];
    std::snprintf(endLine, sizeof endLine, "END %ld 0 %016" PRIx64 "\n", polls,
                  kw::recordingHash(kw::recordingHashStart, text.data(), text.size()));
    return text + endLine;
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

constexpr const char* replayModes[] = {"--timedemo", "--fastreplay"};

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

    // Removes what an earlier run left in the folder.
    void clearFolder() {
        for (const char* name : {"hiscores.dat", "savegame.dat", "kwimp.cfg", "state.txt"}) fs::remove(dir / name);
    }
    void startWithLowHiscores() { fs::copy_file(BENCH_DIR "/low-hiscores.dat", dir / "hiscores.dat"); }

    // mode: "--timedemo" or "--fastreplay".
    void replay(const std::string& recording, const std::string& mode = "--timedemo") {
        const auto r = testing_support::runCommand("cd '" + dir.string() + "' && KWIMP_STATE_LOG=state.txt SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " KWIMP_EXE " " + mode + " '" +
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

}  // namespace replay_support

// temp_folder.h - a fresh folder under /tmp for one test: the working
// directory while the test runs (the game keeps its own files there), and
// removed with everything in it afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

struct TempFolder {
    std::filesystem::path dir, home;

    TempFolder() = default;
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() { leave(); }

    void enter() {
        home = std::filesystem::current_path();
        char tmpl[] = "/tmp/kwimp-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::filesystem::current_path(dir);
    }
    void leave() {
        if (dir.empty()) return;
        std::filesystem::current_path(home);
        std::filesystem::remove_all(dir);
        dir.clear();
    }
};

// A test fixture that runs each test in a fresh folder.
class InTempFolder : public ::testing::Test {
protected:
    TempFolder folder;
    void SetUp() override { folder.enter(); }
    void TearDown() override { folder.leave(); }

    static std::vector<unsigned char> read(const char* name) {
        std::ifstream in(name, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }
    static void write(const char* name, const std::vector<unsigned char>& bytes) {
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

}  // namespace testing_support

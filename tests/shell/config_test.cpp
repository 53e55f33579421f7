// config_test.cpp - reading and writing kwimp.cfg.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../temp_folder.h"
#include "resources/resources.h"
#include "shell/shell.h"

namespace fs = std::filesystem;

namespace {

using namespace kw;

// Puts small texts into kwimp.cfg, lets loadConfig read them into the global settings, and checks
// in the other direction what dumpConfig writes. The file is named relative to the current folder,
// so the temporary folder of the base class has to be set up before a test touches it. The
// settings are globals that outlive a test; SetUp therefore puts them back to known values, and a
// test that reads twice does so again by hand.
class Config : public testing_support::InTempFolder {
protected:
    void SetUp() override {
        InTempFolder::SetUp();
        defaults();
    }
    // These are the values a refused line must leave in place. The directions are SDL's hat bits
    // (up 1, right 2, down 4, left 8), so UP_BUTTON and FIRE_BUTTON can both be 1 without meaning
    // the same input.
    static void defaults() {
        _mus_volume_100_ = 100, _sfx_volume_100_ = 15;
        JUMP_KEY = SDLK_LCTRL, FIRE_KEY = SDLK_LALT, START_KEY = SDLK_RETURN;
        UP_KEY = SDLK_UP, DOWN_KEY = SDLK_DOWN, LEFT_KEY = SDLK_LEFT, RIGHT_KEY = SDLK_RIGHT;
        JUMP_BUTTON = 0, FIRE_BUTTON = 1, START_BUTTON = 7;
        UP_BUTTON = 1, DOWN_BUTTON = 4, LEFT_BUTTON = 8, RIGHT_BUTTON = 2;
        cfgUp2Jump = 0;
    }
    void load(const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before loadConfig opens it.
        std::ofstream("kwimp.cfg", std::ios::binary) << text;
        loadConfig();
    }
};

TEST_F(Config, OneLineChangesOnlyItsSetting) {
    load("sfx_volume=40\n");
    EXPECT_EQ(_sfx_volume_100_, 40);
    // The percentage is also converted to the mixer's scale of 128: 40 * 128 / 100 is 51.2, cut to
    // 51.
    EXPECT_EQ(_sfx_volume_, 51);
    EXPECT_EQ(_mus_volume_100_, 100);
    EXPECT_EQ(JUMP_KEY, SDLK_LCTRL);
}

TEST_F(Config, VolumesOutOfRangeBecome100AndACutOffValueReadsZero) {
    // Covers too large, negative, and two numbers that do not fit an int; 2147483648 is the first
    // one past its maximum. Starting from 50 shows that 100 was really stored.
    for (const char* v : {"250", "-5", "99999999999999999999", "2147483648"}) {
        _mus_volume_100_ = 50;
        load(std::string("mus_volume=") + v + "\n");
        EXPECT_EQ(_mus_volume_100_, 100) << v;
    }
    load("sfx_volume=");
    EXPECT_EQ(_sfx_volume_100_, 0);
    load("mus_volume=7\nmus_volume=9\n");
    EXPECT_EQ(_mus_volume_100_, 9) << "the last occurrence wins";
}

TEST_F(Config, KeyAndButtonValues) {
    struct Case {
        const char* text;
        int* binding;
        int expected;
    };
    // A value can be a single character or a decimal key code. 322 is the last code accepted; 323,
    // an upper-case X and numbers too large for an int leave the binding at its default.
    const Case cases[] = {
        {"k_jump=x\n", &JUMP_KEY, 'x'},      {"k_jump=32\n", &JUMP_KEY, 32},
        {"k_jump=273\n", &JUMP_KEY, SDLK_UP},   {"k_jump=X\n", &JUMP_KEY, SDLK_LCTRL},
        {"k_jump=0\n", &JUMP_KEY, SDLK_LCTRL},  {"k_jump=323\n", &JUMP_KEY, SDLK_LCTRL},
        {"k_jump=-1\n", &JUMP_KEY, SDLK_LCTRL}, {"k_fire=322\n", &FIRE_KEY, SDLK_UNDO},
        // Codes between SDL's keys name nothing that can be pressed.
        {"k_jump=1\n", &JUMP_KEY, SDLK_LCTRL},  {"k_jump=65\n", &JUMP_KEY, SDLK_LCTRL},
        {"k_jump=37\n", &JUMP_KEY, SDLK_LCTRL}, {"k_jump=150\n", &JUMP_KEY, SDLK_LCTRL},
        {"k_jump=298\n", &JUMP_KEY, SDLK_LCTRL}, {"k_jump=8\n", &JUMP_KEY, SDLK_BACKSPACE},
        {"k_jump=160\n", &JUMP_KEY, SDLK_WORLD_0}, {"k_jump=300\n", &JUMP_KEY, SDLK_NUMLOCK},
        {"j_up=-1\n", &UP_BUTTON, 1},        {"j_fire=0\n", &FIRE_BUTTON, 0},
        {"j_start=99999999999\n", &START_BUTTON, 7},
    };
    for (const Case& c : cases) {
        // Without this the SDLK_UP from one row would still be there in the next, which expects
        // the default.
        defaults();
        load(c.text);
        EXPECT_EQ(*c.binding, c.expected) << c.text;
    }
}

TEST_F(Config, AControlLineNeedsTwoBytesAfterItsEqualsSign) {
    // Only the 5 follows the equals sign, so the line is ignored and the default 1 stays; the
    // newline below supplies the second byte.
    load("j_fire=5");
    EXPECT_EQ(FIRE_BUTTON, 1);
    load("j_fire=5\n");
    EXPECT_EQ(FIRE_BUTTON, 5);
}

TEST_F(Config, WhatIsWrittenReadsBackTheSame) {
    cfgUp2Jump = 1;
    _mus_volume_100_ = 35, _sfx_volume_100_ = 80;
    JUMP_KEY = 'j', START_KEY = ' ', FIRE_BUTTON = 3;
    dumpConfig();
    EXPECT_FALSE(fs::exists("kwimp.cfg.tmp"));
    std::ifstream in("kwimp.cfg");
    const std::string text(std::istreambuf_iterator<char>(in), {});
    // Also fixes the order of the first lines. The expected text is 81 bytes long, so the cut
    // drops only its last newline.
    EXPECT_EQ(text.substr(0, 80),
              std::string("mus_volume=35\nsfx_volume=80\nj_jump=0\nj_fire=3\nj_start=7\nj_up=1\nj_down=4\nj_left=8\n")
                  .substr(0, 80));
    EXPECT_NE(text.find("up2jump=1\n"), std::string::npos);
    EXPECT_NE(text.find("k_jump=j\n"), std::string::npos);
    // A space is written as its code, while the letter above is written as itself.
    EXPECT_NE(text.find("k_start=32\n"), std::string::npos);

    // Moves each changed setting away from the written value, so that only loadConfig can bring it
    // back.
    cfgUp2Jump = 0;
    _mus_volume_100_ = 100, _sfx_volume_100_ = 15;
    JUMP_KEY = SDLK_LCTRL, START_KEY = SDLK_RETURN, FIRE_BUTTON = 1;
    loadConfig();
    EXPECT_EQ(cfgUp2Jump, 1);
    EXPECT_EQ(_mus_volume_100_, 35);
    EXPECT_EQ(_sfx_volume_100_, 80);
    EXPECT_EQ(JUMP_KEY, 'j');
    EXPECT_EQ(START_KEY, ' ');
    EXPECT_EQ(FIRE_BUTTON, 3);
}

TEST_F(Config, KeysRemappedToAnyKeyReadBackAfterARestart) {
    // Each differs from its default, so a binding that is not read back shows.
    JUMP_KEY = SDLK_RETURN, START_KEY = SDLK_F1, RIGHT_KEY = SDLK_UP, LEFT_KEY = 'a', FIRE_KEY = SDLK_SPACE;
    UP_KEY = SDLK_KP_ENTER, DOWN_KEY = SDLK_RCTRL;
    dumpConfig();
    // Copied before defaults() overwrites the globals. Both arrays must list the controls in the
    // same order, since they are compared by index.
    const int written[] = {JUMP_KEY, FIRE_KEY, START_KEY, UP_KEY, DOWN_KEY, LEFT_KEY, RIGHT_KEY};
    defaults();
    loadConfig();
    const int read[] = {JUMP_KEY, FIRE_KEY, START_KEY, UP_KEY, DOWN_KEY, LEFT_KEY, RIGHT_KEY};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(read[i], written[i]) << "control " << i;
}

TEST_F(Config, AMissingFileChangesNothingAndAnUnwritableOneIsSkipped) {
    loadConfig();
    EXPECT_EQ(_sfx_volume_100_, 15);
    fs::create_directory("kwimp.cfg");  // a folder in the way: the write cannot replace it
    dumpConfig();
    EXPECT_TRUE(fs::is_directory("kwimp.cfg"));
    // The temporary file must not be left behind when the replacement fails either.
    EXPECT_FALSE(fs::exists("kwimp.cfg.tmp"));
}

}  // namespace

// fuzz_config.cpp - feeds arbitrary bytes to the configuration reader as kwimp.cfg.
//
// loadConfig reads ./kwimp.cfg, so each input is written into a private
// folder made once, and the reader runs with that folder as the working
// directory only while it reads (the fuzzer's own paths may be relative to
// where it was started). Every setting starts from its default for each
// input; afterwards each must hold a value the game can use: volumes 0..100
// with matching mixer volumes, up-to-jump 0 or 1, keys the default or one
// keyID accepts, joystick buttons not negative.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "resources/resources.h"
#include "shell/shell.h"

namespace {

struct Setting {
    int* value;
    int initial;
};

std::array<Setting, 7> keys{{{&kw::JUMP_KEY, 0}, {&kw::FIRE_KEY, 0}, {&kw::START_KEY, 0}, {&kw::UP_KEY, 0},
                             {&kw::DOWN_KEY, 0}, {&kw::LEFT_KEY, 0}, {&kw::RIGHT_KEY, 0}}};
std::array<Setting, 7> buttons{{{&kw::JUMP_BUTTON, 0}, {&kw::FIRE_BUTTON, 0}, {&kw::START_BUTTON, 0},
                                {&kw::UP_BUTTON, 0}, {&kw::DOWN_BUTTON, 0}, {&kw::LEFT_BUTTON, 0},
                                {&kw::RIGHT_BUTTON, 0}}};

void resetSettings() {
    for (Setting& s : keys) *s.value = s.initial;
    for (Setting& s : buttons) *s.value = s.initial;
    kw::_mus_volume_100_ = 100;
    kw::_sfx_volume_100_ = 15;
    kw::_mus_volume_ = kw::mixerVolume(100);
    kw::_sfx_volume_ = kw::mixerVolume(15);
    kw::cfgUp2Jump = 0;
}

char folder[] = "/tmp/fuzz_config.XXXXXX";
std::string configPath;
int startFolder = -1, configFolderFd = -1;

void removeFolder() {
    std::remove(configPath.c_str());
    rmdir(folder);
}

bool volumeOk(int setting, int mixer) { return setting >= 0 && setting <= 100 && mixer == kw::mixerVolume(setting); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (Setting& s : keys) s.initial = *s.value;
    for (Setting& s : buttons) s.initial = *s.value;
    if (!mkdtemp(folder)) std::abort();
    configPath = std::string(folder) + "/kwimp.cfg";
    std::atexit(removeFolder);
    startFolder = open(".", O_RDONLY | O_DIRECTORY);
    configFolderFd = open(folder, O_RDONLY | O_DIRECTORY);
    if (startFolder < 0 || configFolderFd < 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(configPath.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    if (std::fclose(f) != 0) std::abort();
    resetSettings();
    if (fchdir(configFolderFd) != 0) std::abort();
    kw::loadConfig();
    if (fchdir(startFolder) != 0) std::abort();
    if (!volumeOk(kw::_mus_volume_100_, kw::_mus_volume_) || !volumeOk(kw::_sfx_volume_100_, kw::_sfx_volume_))
        std::abort();
    if (kw::cfgUp2Jump != 0 && kw::cfgUp2Jump != 1) std::abort();
    for (const Setting& s : keys)
        if (*s.value != s.initial && kw::keyID(*s.value, -1) != *s.value) std::abort();
    for (const Setting& s : buttons)
        if (*s.value != s.initial && *s.value < 0) std::abort();
    return 0;
}

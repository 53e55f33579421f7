// fuzz_config.cpp - feeds arbitrary bytes to the configuration reader as kwimp.cfg.
//
// Every setting starts from its default for each
// input; afterwards each must hold a value the game can use: volumes 0..100
// with matching mixer volumes, up-to-jump 0 or 1, keys the default or one
// keyID accepts, joystick buttons not negative.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "input_file.h"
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

bool volumeOk(int setting, int mixer) { return setting >= 0 && setting <= 100 && mixer == kw::mixerVolume(setting); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (Setting& s : keys) s.initial = *s.value;
    for (Setting& s : buttons) s.initial = *s.value;
    fuzz_support::setUpInputFile("kwimp.cfg");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::writeInputFile(data, size);
    resetSettings();
    fuzz_support::inInputFolder(kw::loadConfig);
    if (!volumeOk(kw::_mus_volume_100_, kw::_mus_volume_) || !volumeOk(kw::_sfx_volume_100_, kw::_sfx_volume_))
        std::abort();
    if (kw::cfgUp2Jump != 0 && kw::cfgUp2Jump != 1) std::abort();
    for (const Setting& s : keys)
        if (*s.value != s.initial && kw::keyID(*s.value, -1) != *s.value) std::abort();
    for (const Setting& s : buttons)
        if (*s.value != s.initial && *s.value < 0) std::abort();
    return 0;
}

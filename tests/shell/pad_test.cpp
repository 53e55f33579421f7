// pad_test.cpp - joystick 0 opened at start-up, with a virtual pad made in
// SDL2 underneath the SDL 1.2 layer: a pad SDL knows plays through the
// game-controller mapping, a joystick it does not know still opens.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/shell.h"

namespace {

using namespace kw;

// The few SDL2 calls that make and press a virtual pad, looked up in the
// SDL2 library that the SDL 1.2 layer runs on.
struct Sdl2 {
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW);
    template <typename F>
    F find(const char* name) const {
        return library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
    }
    int (*init)(Uint32) = find<int (*)(Uint32)>("SDL_Init");
    int (*attachVirtual)(int, int, int, int) = find<int (*)(int, int, int, int)>("SDL_JoystickAttachVirtual");
    void* (*open)(int) = find<void* (*)(int)>("SDL_JoystickOpen");
    int (*setButton)(void*, int, Uint8) = find<int (*)(void*, int, Uint8)>("SDL_JoystickSetVirtualButton");
    int (*setHat)(void*, int, Uint8) = find<int (*)(void*, int, Uint8)>("SDL_JoystickSetVirtualHat");
    void (*close)(void*) = find<void (*)(void*)>("SDL_JoystickClose");
    int (*detachVirtual)(int) = find<int (*)(int)>("SDL_JoystickDetachVirtual");
    void (*quitSubSystem)(Uint32) = find<void (*)(Uint32)>("SDL_QuitSubSystem");
    bool usable() const { return init && attachVirtual && open && setButton && setHat && close && detachVirtual && quitSubSystem; }
};

constexpr Uint32 sdl2Joystick = 0x200, sdl2GameController = 0x2000;
constexpr int virtualGeneric = 0, virtualGameController = 1;
constexpr const char* mappingHint = "SDL12COMPAT_USE_GAME_CONTROLLERS";

class Pad : public ::testing::Test {
protected:
    Sdl2 sdl2;
    void* pad = nullptr;
    int padIndex = -1;

    void SetUp() override {
        if (!sdl2.usable()) GTEST_SKIP() << "no SDL2 with virtual joysticks underneath";
        unsetenv(mappingHint);
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);  // no window has the focus here
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        ASSERT_TRUE(SDL_SetVideoMode(320, 240, 16, 0));
        resetInput();
    }
    void TearDown() override {
        if (joystick) SDL_JoystickClose(joystick);
        joystick = nullptr;
        padMapped = false;
        // Take the pad away again, so that the next test finds only its own.
        if (pad) sdl2.close(pad);
        if (padIndex >= 0) sdl2.detachVirtual(padIndex);
        if (sdl2.usable()) sdl2.quitSubSystem(sdl2Joystick | sdl2GameController);
        SDL_Quit();
        unsetenv(mappingHint);
    }
    // A virtual device with 15 buttons and one hat, attached before start-up opens joystick 0.
    void attach(int type) {
        ASSERT_EQ(sdl2.init(sdl2Joystick | sdl2GameController), 0);
        padIndex = sdl2.attachVirtual(type, 6, 15, 1);
        ASSERT_GE(padIndex, 0);
        pad = sdl2.open(padIndex);
        ASSERT_TRUE(pad);
    }
    void press(int button, bool down) {
        sdl2.setButton(pad, button, down ? 1 : 0);
        SDL_Delay(5);
        checkInput();
    }
};

TEST_F(Pad, AKnownPadPlaysThroughTheControllerMapping) {
    attach(virtualGameController);
    openJoystick();
    ASSERT_TRUE(joystick);
    EXPECT_TRUE(padMapped);
    press(6, true);  // start in the controller layout
    EXPECT_EQ(lastKey, ctrlStart);
    press(6, false);
    EXPECT_EQ(lastKeyTyped, ctrlStart);
    press(14, true);  // the direction pad's right
    EXPECT_EQ(lastKey, ctrlRight);
    press(14, false);
    press(0, true);
    EXPECT_EQ(lastKey, ctrlJump);
}

TEST_F(Pad, AnUnknownJoystickStillOpensWithoutTheMapping) {
    attach(virtualGeneric);
    openJoystick();
    ASSERT_TRUE(joystick) << "the mapping lists only known pads; joysticks are listed again without it";
    EXPECT_FALSE(padMapped);
    press(7, true);
    EXPECT_EQ(lastKey, ctrlStart);
    sdl2.setHat(pad, 0, SDL_HAT_LEFT);
    SDL_Delay(5);
    checkInput();
    EXPECT_EQ(lastKey, ctrlStart | ctrlLeft);
}

TEST_F(Pad, ThePlayersChoiceOfTheMappingIsKept) {
    setenv(mappingHint, "0", 1);
    attach(virtualGameController);
    openJoystick();
    ASSERT_TRUE(joystick);
    EXPECT_FALSE(padMapped);
    EXPECT_STREQ(std::getenv(mappingHint), "0");
}

}  // namespace

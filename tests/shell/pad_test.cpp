// pad_test.cpp - joystick 0 opened at start-up, with a virtual pad made in
// SDL2 underneath the SDL 1.2 layer: a pad SDL knows plays through the
// game-controller mapping, a joystick it does not know still opens, and a
// handheld's pad (direction pad, A, B, select, start) works every menu and
// the name entry.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "../world2/world_fixture.h"
#include "game/game.h"
#include "gfx/gfx.h"
#include "resources/resources.h"
#include "screens/screens.h"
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

// SDL's controller layout, which a known pad's buttons arrive in.
enum PadButton : int { padA = 0, padB = 1, padX = 2, padY = 3, padBack = 4, padStart = 6, padUp = 11, padDown = 12, padLeft = 13, padRight = 14 };

// Each button of a handheld's pad, pressed and released, is the control the
// manual lists for it; buttons the game gives no part do nothing. A pad SDL
// knows arrives in the controller layout, one it does not know in the
// common joystick layout with its direction pad as a hat.
TEST_F(Pad, EveryButtonOfAHandheldIsItsControl) {
    struct Case {
        int button, control;
    };
    const Case mapped[] = {{padA, ctrlJump},   {padB, ctrlFire},       {padBack, ctrlSelect}, {padStart, ctrlStart},
                           {padUp, ctrlUp},    {padDown, ctrlDown},    {padLeft, ctrlLeft},   {padRight, ctrlRight},
                           {padX, 0},          {padY, 0}};
    attach(virtualGameController);
    openJoystick();
    ASSERT_TRUE(padMapped);
    for (const Case& c : mapped) {
        press(c.button, true);
        EXPECT_EQ(lastKey, c.control) << "pad button " << c.button << " held";
        press(c.button, false);
        EXPECT_EQ(lastKey, 0);
        EXPECT_EQ(lastKeyTyped, c.control) << "pad button " << c.button << " released";
    }
}

TEST_F(Pad, AJoystickInTheCommonLayoutIsTheSameControls) {
    attach(virtualGeneric);
    openJoystick();
    ASSERT_FALSE(padMapped);
    for (auto [button, control] : {std::pair{0, ctrlJump}, {1, ctrlFire}, {6, ctrlSelect}, {7, ctrlStart}, {2, 0}}) {
        press(button, true);
        EXPECT_EQ(lastKey, control) << "button " << button;
        press(button, false);
        EXPECT_EQ(lastKeyTyped, control) << "button " << button;
    }
    for (auto [hat, control] : {std::pair{SDL_HAT_UP, ctrlUp}, {SDL_HAT_DOWN, ctrlDown}, {SDL_HAT_LEFT, ctrlLeft}, {SDL_HAT_RIGHT, ctrlRight}}) {
        sdl2.setHat(pad, 0, static_cast<Uint8>(hat));
        SDL_Delay(5);
        checkInput();
        EXPECT_EQ(lastKey, control) << "hat " << hat;
        sdl2.setHat(pad, 0, SDL_HAT_CENTERED);
        SDL_Delay(5);
        checkInput();
        EXPECT_EQ(lastKeyTyped, control) << "hat " << hat;
    }
}

// A known pad through every menu, one frame per poll as the game runs them:
// the poll at the end of a frame, the menu's step in the next.
class Handheld : public Pad {
protected:
    Figure nobody{};
    int keys[4] = {}, buttons[2] = {};
    void SetUp() override {
        Pad::SetUp();
        if (IsSkipped()) return;
        screen = SDL_GetVideoSurface();
        mapColours();
        black = createOverlay();
        kwtest::resetWorld();
        ASSERT_TRUE(kwtest::TestMap(40).install());
        level = 0, workflow = 0, saved = 0, skipFrame = 0;
        keys[0] = START_KEY, keys[1] = LEFT_KEY, keys[2] = RIGHT_KEY, keys[3] = JUMP_KEY;
        buttons[0] = START_BUTTON, buttons[1] = JUMP_BUTTON;
        attach(virtualGameController);
        openJoystick();
        ASSERT_TRUE(padMapped);
    }
    void TearDown() override {
        START_KEY = keys[0], LEFT_KEY = keys[1], RIGHT_KEY = keys[2], JUMP_KEY = keys[3];
        START_BUTTON = buttons[0], JUMP_BUTTON = buttons[1];
        freeMap();
        if (black) SDL_FreeSurface(black);
        black = nullptr;
        screen = nullptr;
        Pad::TearDown();
    }
    // A short tap: the poll sees the button held, the finger is off it
    // during the next frame (a step that waits for all buttons to be up
    // returns), and the poll after that sees the release. step runs after
    // each of the two polls.
    template <typename Step>
    void tap(int button, Step step) {
        sdl2.setButton(pad, button, 1);
        SDL_Delay(5);
        checkKey(level, level > 0);
        sdl2.setButton(pad, button, 0);
        step();
        SDL_Delay(5);
        checkKey(level, level > 0);
        step();
    }
    void title(int button) {
        tap(button, [&] { titleStep(nobody, 200); });
    }
    // The ten frames in which the options page waits after acting.
    void idle() {
        for (int f = 0; f < 10; ++f) {
            checkKey(level, 0);
            titleStep(nobody, 200);
        }
    }
};

TEST_F(Handheld, TheIntroScreensAndTheTitleMenu) {
    struct Case {
        int button;
        int (*update)();
        int ends;
    };
    int ended = 0;
    lang_id = 0;
    for (const Case& c : {Case{padRight, languageUpdate, 0}, {padDown, languageUpdate, 0}, {padBack, languageUpdate, 0},
                          {padStart, languageUpdate, 1}, {padA, languageUpdate, 1}, {padB, languageUpdate, 1}}) {
        ended = 0;
        tap(c.button, [&] { ended |= c.update(); });
        EXPECT_EQ(ended, c.ends) << "button " << c.button << " on the language screen";
    }
    EXPECT_EQ(lang_id, 3) << "RIGHT, then DOWN: from English to Spanish";
    lang_id = 0;
    tap(padRight, [&] { ended = gfxselectUpdate(); });
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(gfxSet, 1) << "RIGHT chooses the deluxe set";
    gfxSet = 0;

    title(padA);
    EXPECT_EQ(workflow, menuNewGame) << "A opens the menu";
    title(padDown);
    title(padDown);
    EXPECT_EQ(workflow, menuHiscores);
    title(padStart);
    EXPECT_EQ(workflow, pageHiscores);
    title(padB);
    EXPECT_EQ(workflow, menuHiscores) << "B leaves the hiscore page";
    title(padUp);
    title(padUp);
    title(padUp);
    EXPECT_EQ(workflow, menuExit) << "UP wraps from NEW GAME to EXIT";
    int chosen = 0;
    tap(padA, [&] { chosen |= titleStep(nobody, 200); });
    EXPECT_EQ(chosen, menuExit) << "A chooses";
}

TEST_F(Handheld, TheOptionsPageAndItsCaptures) {
    workflow = menuOptions;
    title(padStart);
    ASSERT_EQ(workflow, pageOptions);
    // START on CONFIGURE KEYS begins a key capture, which a pad cannot finish: any button leaves it.
    title(padStart);
    ASSERT_EQ(cfgStatus, 1);
    idle();
    title(padA);
    EXPECT_EQ(cfgStatus, 0) << "a pad button leaves the key capture";
    EXPECT_EQ(START_KEY, keys[0]);
    EXPECT_EQ(JUMP_KEY, keys[3]);
    // Down to CONFIGURE PAD: the capture takes the next two buttons for START and JUMP.
    idle();
    title(padDown);
    ASSERT_EQ(cfgIndex, optPad);
    idle();
    title(padStart);
    ASSERT_EQ(cfgStatus, 1);
    idle();
    title(padX);
    title(padY);
    EXPECT_EQ(cfgStatus, 0);
    EXPECT_EQ(START_BUTTON, 2) << "X, in the common layout";
    EXPECT_EQ(JUMP_BUTTON, 3) << "Y, in the common layout";
    START_BUTTON = buttons[0], JUMP_BUTTON = buttons[1];
    // A key leaves a pad capture, the buttons as they were.
    idle();
    title(padStart);
    ASSERT_EQ(cfgStatus, 1);
    idle();
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&key);
    checkKey(level, 0);
    titleStep(nobody, 200);
    EXPECT_EQ(cfgStatus, 0) << "a key leaves the pad capture";
    EXPECT_EQ(START_BUTTON, buttons[0]);
    EXPECT_EQ(JUMP_BUTTON, buttons[1]);
    // RIGHT raises the music volume, UP wraps round to BACK TO MENU, START chooses it.
    idle();
    title(padDown);
    idle();
    _mus_volume_100_ = 50;
    title(padRight);
    EXPECT_EQ(_mus_volume_100_, 55);
    idle();
    for (int row = optMusicVolume; row >= 0; --row) {
        title(padUp);
        idle();
    }
    ASSERT_EQ(cfgIndex, optBack);
    title(padStart);
    EXPECT_EQ(workflow, menuOptions);
}

TEST_F(Handheld, ThePauseMenuTheQuestionsAndTheNameEntry) {
    level = 1;
    tap(padStart, [] {});
    EXPECT_EQ(paused, 1) << "START pauses a level";
    EXPECT_EQ(workflow, 2);
    const auto pauseStep = [&] {
        if (paused) updatePaused(nobody);
    };
    tap(padUp, pauseStep);
    EXPECT_EQ(workflow, 1);
    tap(padDown, pauseStep);
    EXPECT_EQ(workflow, 2);
    tap(padA, pauseStep);
    EXPECT_EQ(paused, 0) << "A chooses GO ON";

    // The quit and continue questions take LEFT for yes and RIGHT for no.
    tap(padLeft, [] {});
    EXPECT_EQ(lastKeyTyped, ctrlLeft);
    tap(padRight, [] {});
    EXPECT_EQ(lastKeyTyped, ctrlRight);

    // The name entry reads held controls: UP steps the letter, A and B go on
    // to the next position, START or SELECT (held) ends the entry.
    level = -1;  // the entry polls as checkKey(-1, 0)
    NameEntry e;
    const auto entryStep = [&] {
        while (!nameEntryWantsInput(e)) {}
        nameEntryAct(e, lastKey);
    };
    tap(padUp, entryStep);
    tap(padA, entryStep);
    tap(padDown, entryStep);
    tap(padB, entryStep);
    char name[nameEntryLength + 1];
    nameEntryResult(e, name);
    EXPECT_STREQ(name, "B A") << "B, then a blank, then a new position at A";
    EXPECT_EQ(e.cursor, 2);
    for (int button : {padStart, padBack}) {
        sdl2.setButton(pad, button, 1);
        SDL_Delay(5);
        checkKey(-1, 0);
        EXPECT_EQ(space, 1) << "button " << button << " held ends the entry";
        sdl2.setButton(pad, button, 0);
        SDL_Delay(5);
        checkKey(-1, 0);
        EXPECT_EQ(space, 0);
    }
}

}  // namespace

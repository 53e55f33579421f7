// input_test.cpp - events into held and released controls, play flags, capture and menu rows.
#include <gtest/gtest.h>

#include <array>

#include "game/game.h"
#include "gfx/gfx.h"
#include "shell/shell.h"

namespace {

using namespace kw;

// Feeds made-up SDL events through the queue and checks the globals the shell derives from them.
// checkInput turns the waiting events into held controls (lastKey), controls released in that poll
// (lastKeyTyped) and the last click; checkKey polls as well and goes on to the play flags and the
// pause. All of this state is global, so the fixture resets input and key bindings before each
// test. Some later tests set the globals directly and call a single function without any event.
SDL_Event key(bool down, int sym) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    return e;
}

// Press and release differ only in the event type; the other fields stay zero, which also makes it
// an event of joystick 0. button is the number the device sends, before any renumbering for a
// mapped pad.
SDL_Event padButton(bool down, int button) {
    SDL_Event e{};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.button = static_cast<Uint8>(button);
    return e;
}

class Input : public ::testing::Test {
protected:
    // SDL's video part brings the event queue and the key state with it, so it is started once for
    // the whole suite.
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0); }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override {
        resetInput();
        UP_KEY = SDLK_UP, DOWN_KEY = SDLK_DOWN, LEFT_KEY = SDLK_LEFT, RIGHT_KEY = SDLK_RIGHT;
        JUMP_KEY = SDLK_LCTRL, FIRE_KEY = SDLK_LALT, START_KEY = SDLK_RETURN;
        paused = 0;
        workflow = 0;
        padMapped = false;
    }
    // One poll that hands over the given events.
    void poll(std::initializer_list<SDL_Event> events) {
        // SDL copies the event into its queue, so the loop variable may go away before the poll.
        for (SDL_Event e : events) SDL_PushEvent(&e);
        checkInput();
    }
};

TEST_F(Input, HeldAndReleasedControls) {
    poll({key(true, SDLK_RIGHT)});
    EXPECT_EQ(lastKey, ctrlRight);
    EXPECT_EQ(lastKeyTyped, 0);
    poll({key(false, SDLK_RIGHT)});
    EXPECT_EQ(lastKey, 0);
    EXPECT_EQ(lastKeyTyped, ctrlRight);
    poll({});
    EXPECT_EQ(lastKeyTyped, 0) << "a release lasts one poll";
    // Pressed and released within one poll: no held bit, but the release.
    poll({key(true, SDLK_RETURN), key(false, SDLK_RETURN)});
    EXPECT_EQ(lastKey, 0);
    EXPECT_EQ(lastKeyTyped, ctrlStart);
}

TEST_F(Input, TheOppositeDirectionTakesOver) {
    // The press of LEFT clears the held bit of RIGHT. Letting go of LEFT sends no new press for
    // RIGHT, so nothing sets that bit again.
    poll({key(true, SDLK_RIGHT), key(true, SDLK_LEFT)});
    EXPECT_EQ(lastKey, ctrlLeft);
    poll({key(false, SDLK_LEFT)});
    EXPECT_EQ(lastKey, 0) << "RIGHT stays released although its key is still down";
}

TEST_F(Input, AKeyBoundToUpAndJumpSetsBothAndReleasesJump) {
    JUMP_KEY = UP_KEY;
    poll({key(true, SDLK_UP)});
    // One key code is compared with both bindings, so a single press sets two bits.
    EXPECT_EQ(lastKey, ctrlUp | ctrlJump);
    poll({key(false, SDLK_UP)});
    EXPECT_EQ(lastKeyTyped, ctrlJump);
    EXPECT_FALSE(isSpace()) << "JUMP on the up key is a direction, not a confirm";
}

// A click in full screen is reported in work-surface pixels, whatever the
// enlargement and the borders around the picture.
TEST_F(Input, FullScreenClicksAreInWorkSurfacePixels) {
    struct Case {
        int w, h, x, y, workX, workY;
    };
    // The scale is the largest whole one that fits, and half of what is left over is the border.
    // For 1280 x 720 it is 3: (611 - 160) / 3 gives 150 and 302 / 3 gives 100. A click at x 1275
    // lies past the picture's right edge at 1120 and is held at 319.
    const Case cases[] = {
        {640, 480, 300, 200, 150, 100},   // doubled, no border
        {1280, 720, 611, 302, 150, 100},  // three times, 160 pixels of border left and right
        {720, 720, 341, 321, 150, 100},   // doubled, 40 left and right, 120 above and below
        {1280, 720, 20, 5, 0, 1},         // on the left border: the picture's nearest edge
        {1280, 720, 1275, 719, 319, 239},
    };
    for (const Case& c : cases) {
        SDL_Surface* display = SDL_CreateRGBSurface(0, c.w, c.h, 16, 0, 0, 0, 0);
        fscreen = display;
        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = 1;
        click.button.x = static_cast<Uint16>(c.x);
        click.button.y = static_cast<Uint16>(c.y);
        poll({click});
        // Cleared before the surface is freed, so the global never points at released memory.
        fscreen = nullptr;
        SDL_FreeSurface(display);
        EXPECT_EQ(lastMouse, 2);
        EXPECT_EQ(lastmx, c.workX) << c.w << " x " << c.h << " at " << c.x << ", " << c.y;
        EXPECT_EQ(lastmy, c.workY) << c.w << " x " << c.h << " at " << c.x << ", " << c.y;
    }
}

TEST_F(Input, CheckMouseLinePicksRowsAndConsumesTheClick) {
    // The rows start at 120 and are 18 high: (155 - 120) / 18 is 1, and counting from 1 makes that
    // row 2. The lower edge belongs to the area, so 210 gives 90 / 18 + 1 = 6, while 211 and 119
    // lie outside and give -1.
    const std::array<std::pair<int, int>, 5> cases = {{{120, 1}, {155, 2}, {210, 6}, {211, -1}, {119, -1}}};
    for (auto [y, expected] : cases) {
        lastmx = 10, lastmy = y;
        // row starts at 99 so that a miss has to write -1 and cannot pass by leaving the variable
        // alone.
        int x = 0, top = 120, row = 99;
        checkMouseLine(&x, &top, 0, 90, 18, &row);
        EXPECT_EQ(row, expected) << "click at y " << y;
        // The click is used up on a miss too, so a later check cannot act on it again.
        EXPECT_EQ(lastmx, -1);
        EXPECT_EQ(lastmy, -1);
    }
}

TEST_F(Input, PlayFlagsAndThePause) {
    poll({key(true, SDLK_UP)});
    checkKey(1, 1);
    EXPECT_EQ(jump, 0) << "UP alone never jumps";
    cfgUp2Jump = 1;
    // No new event is needed: UP is still held from the first poll, and only the setting has
    // changed.
    checkKey(1, 1);
    EXPECT_EQ(jump, 1);
    SDL_PushEvent(std::array{key(false, SDLK_UP)}.data());
    checkKey(1, 1);
    EXPECT_EQ(jump, 0);

    // Pausing needs both a level number other than 0 and the pausable flag; the second and third
    // rounds each take one of them away.
    for (auto [levelNumber, pausable, pauses] : {std::tuple{1, 1, true}, {0, 1, false}, {1, 0, false}}) {
        paused = 0;
        SDL_Event press = key(true, SDLK_RETURN), release = key(false, SDLK_RETURN);
        SDL_PushEvent(&press);
        SDL_PushEvent(&release);
        checkKey(levelNumber, pausable);
        EXPECT_EQ(paused, pauses ? 1 : 0) << levelNumber << " " << pausable;
        // workflow is not reset between rounds, so the 2 from the first one would still be there
        // in the others and prove nothing.
        if (pauses) {
            EXPECT_EQ(workflow, 2);
        }
    }
}

TEST_F(Input, LatchedLockKeysDoNotCountAsHeld) {
    std::array<Uint8, SDLK_LAST> state{};
    // SDL reports a lock key as down for as long as its lock is on. If these counted, a wait for
    // all keys to be up could not end while Caps Lock is on.
    state[SDLK_CAPSLOCK] = state[SDLK_NUMLOCK] = state[SDLK_SCROLLOCK] = 1;
    EXPECT_EQ(keysHeld(state.data(), SDLK_LAST), 0);
    state[SDLK_a] = 1;
    EXPECT_EQ(keysHeld(state.data(), SDLK_LAST), 1);
    waitKeyUp();  // with no key down it returns and forgets all input
    // -1 stands for no button, since 0 is a real button number.
    EXPECT_EQ(lastJButton, -1);
}

TEST_F(Input, KeyCaptureRefusesAKeyTwice) {
    // With -1 in the targets no old binding can collide with a captured key.
    START_KEY = LEFT_KEY = RIGHT_KEY = JUMP_KEY = -1;
    cfgStatus = 1, cfgStep = 0;
    std::array<int*, 4> targets = {&START_KEY, &LEFT_KEY, &RIGHT_KEY, &JUMP_KEY};
    // The second RETURN is refused for LEFT_KEY and the second a for JUMP_KEY. A refusal leaves
    // cfgStep where it is, so the next key goes to the same target and six presses fill four
    // bindings.
    for (int sym : {int{SDLK_RETURN}, int{SDLK_RETURN}, int{SDLK_a}, int{SDLK_d}, int{SDLK_a}, int{SDLK_UP}}) {
        lastKeySym = sym;
        configKey(*targets[static_cast<size_t>(cfgStep)]);
    }
    EXPECT_EQ(START_KEY, SDLK_RETURN);
    EXPECT_EQ(LEFT_KEY, SDLK_a);
    EXPECT_EQ(RIGHT_KEY, SDLK_d);
    EXPECT_EQ(JUMP_KEY, SDLK_UP) << "jump may be captured on the up key";
    EXPECT_EQ(cfgStatus, 0);
}

// A pad behind the game-controller mapping plays with the default bindings:
// its buttons are renumbered to the common layout and its direction pad
// becomes the hat.
TEST_F(Input, AMappedPadPlaysWithTheDefaultBindings) {
    padMapped = true;
    enum : int { A = 0, B = 1, back = 4, start = 6, leftStick = 7, leftShoulder = 9, up = 11, down = 12, right = 14 };
    // Each entry holds the button pressed, the control expected and the number after renumbering.
    // start arrives as 6 and becomes 7, while leftStick arrives as 7 and becomes 9; without the
    // renumbering it would be taken for START.
    const std::array<std::tuple<int, int, int>, 6> buttons = {{
        {A, ctrlJump, 0}, {B, ctrlFire, 1}, {start, ctrlStart, 7}, {back, ctrlSelect, 6},
        {leftStick, 0, 9}, {leftShoulder, 0, 4}}};
    for (auto [button, control, common] : buttons) {
        poll({padButton(true, button)});
        EXPECT_EQ(lastKey, control) << "pad button " << button;
        EXPECT_EQ(lastJButton, common) << "pad button " << button << " as the bindings number it";
        poll({padButton(false, button)});
        EXPECT_EQ(lastKey, 0);
    }
    poll({padButton(true, right)});
    EXPECT_EQ(lastKey, ctrlRight);
    poll({padButton(true, down)});
    EXPECT_EQ(lastKey, ctrlRight | ctrlDown) << "a diagonal holds both";
    poll({padButton(false, down)});
    EXPECT_EQ(lastKey, ctrlRight | ctrlDown) << "like a hat, a direction is let go when the pad is centred";
    poll({padButton(false, right)});
    EXPECT_EQ(lastKey, 0);
    poll({padButton(true, up)});
    EXPECT_EQ(lastKey, ctrlUp);

    // UP is still held from the last poll and has to be cleared before the pad changes its kind.
    resetInput();
    padMapped = false;
    poll({padButton(true, start)});
    EXPECT_EQ(lastJButton, start) << "a plain joystick's buttons keep their numbers";
}

}  // namespace

// title_test.cpp - the title menu, the hiscore page and the options page,
// one title frame at a time with the released and held controls set by hand.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../temp_folder.h"
#include "../world2/world_fixture.h"
#include "gfx/gfx.h"
#include "resources/resources.h"

namespace fs = std::filesystem;

namespace {

using namespace kw;

// Drives titleStep one frame at a time on a 320x240 SDL screen and checks what it leaves in the
// globals it shares with the game: workflow, the cfg state, the volumes and the key bindings. A
// test puts a menu item or page into workflow, feeds controls through frame() or a pending click
// through click(), then reads the globals back. frame() gives 0 while the title goes on and the
// item's own number once NEW GAME, CONTINUE or EXIT is chosen. The globals outlive a test, so
// SetUp and TearDown must stay a pair around it.
class Title : public kwtest::World {
protected:
    Figure nobody{};
    testing_support::TempFolder folder;
    // START, LEFT, RIGHT and JUMP in this order, as bound before the test; the pad button test
    // also compares against them.
    int keys[4] = {};

    // One video mode serves the whole suite. A failed ASSERT returns at once, so the colours and
    // the overlay are made only with a valid screen.
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        screen = SDL_SetVideoMode(320, 240, 16, 0);
        ASSERT_NE(screen, nullptr);
        mapColours();
        black = createOverlay();
    }
    // The overlay is freed by hand before SDL shuts down. The surface from SDL_SetVideoMode
    // belongs to SDL and goes with SDL_Quit, so screen is only cleared.
    static void TearDownTestSuite() {
        SDL_FreeSurface(black);
        black = nullptr;
        SDL_Quit();
        screen = nullptr;
    }
    void SetUp() override {
        World::SetUp();
        folder.enter();
        ASSERT_TRUE(kwtest::TestMap(40).install());
        level = 0;
        workflow = 0;
        saved = 0;
        skipFrame = 0;
        resetInput();
        keys[0] = START_KEY, keys[1] = LEFT_KEY, keys[2] = RIGHT_KEY, keys[3] = JUMP_KEY;
    }
    // A key capture rewrites these global bindings, so they go back before the next test starts.
    void TearDown() override {
        START_KEY = keys[0], LEFT_KEY = keys[1], RIGHT_KEY = keys[2], JUMP_KEY = keys[3];
        folder.leave();
        World::TearDown();
    }
    // One title frame with control t released in this frame's poll.
    int frame(int t, int held = 0) {
        lastKeyTyped = t;
        lastKey = held;
        return titleStep(nobody, 200);
    }
    // Leaves a click pending for the next frame(). The tests vary only y, because the rows lie
    // below one another.
    void click(int y) {
        lastMouse = 1;
        lastmx = 100;
        lastmy = y;
    }
    // Enters the page through START on its menu item, so that titleStep does its own work on
    // entry. A failed ASSERT here leaves this helper, not the calling test.
    void openOptions() {
        workflow = menuOptions;
        ASSERT_EQ(frame(ctrlStart), 0);
        ASSERT_EQ(workflow, pageOptions);
    }
    // Gives an empty string when the file cannot be opened.
    std::string config() {
        std::ifstream in("kwimp.cfg");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(Title, StartOpensTheMenuOnContinueOnlyWithASavedGame) {
    for (const int savedLevels : {0, 3}) {
        saved = savedLevels;
        workflow = 0;
        EXPECT_EQ(frame(ctrlStart), 0);
        EXPECT_EQ(workflow, savedLevels ? menuContinue : menuNewGame) << savedLevels;
        EXPECT_EQ(frame(0), 0) << "the release that opened the menu chooses nothing";
        EXPECT_EQ(workflow, savedLevels ? menuContinue : menuNewGame);
    }
}

// From workflow 0 a direction opens the menu at one of its ends: UP or LEFT on EXIT, DOWN or RIGHT
// on NEW GAME. Inside the menu LEFT moves like UP and RIGHT like DOWN.
TEST_F(Title, DirectionsMoveAndWrap) {
    struct Case {
        int from, t, to;
    };
    constexpr Case cases[] = {
        {0, ctrlUp, menuExit},          {0, ctrlLeft, menuExit},          {0, ctrlDown, menuNewGame},
        {0, ctrlRight, menuNewGame},    {menuNewGame, ctrlUp, menuExit},  {menuExit, ctrlDown, menuNewGame},
        {menuHiscores, ctrlRight, menuOptions}, {menuContinue, ctrlLeft, menuNewGame},
        {menuContinue, ctrlJump, menuContinue},  // JUMP is no direction while it has a key of its own
    };
    for (const Case& c : cases) {
        workflow = c.from;
        frame(c.t);
        EXPECT_EQ(workflow, c.to) << "from " << c.from << " with control " << c.t;
    }
}

TEST_F(Title, ChoosingItems) {
    workflow = menuNewGame;
    EXPECT_EQ(frame(ctrlStart), menuNewGame);
    workflow = menuContinue;
    EXPECT_EQ(frame(ctrlFire), menuContinue);
    workflow = menuExit;
    EXPECT_EQ(frame(ctrlJump), menuExit);
    workflow = menuHiscores;
    EXPECT_EQ(frame(ctrlStart), 0);
    EXPECT_EQ(workflow, pageHiscores);
    EXPECT_EQ(frame(ctrlDown), 0);
    EXPECT_EQ(workflow, pageHiscores) << "only a confirm or a click leaves the hiscore page";
    click(10);
    frame(0);
    // Leaving the page puts the highlight back on the item that opened it.
    EXPECT_EQ(workflow, menuHiscores);
}

TEST_F(Title, AClickHighlightsAndASecondClickChooses) {
    workflow = menuHiscores;
    click(menuTop + 3);  // the first row, NEW GAME
    EXPECT_EQ(frame(0), 0);
    EXPECT_EQ(workflow, menuNewGame);
    // The last pixel line of the first row still belongs to NEW GAME, which the first click has
    // highlighted.
    click(menuTop + menuLineHeight - 1);
    EXPECT_EQ(frame(0), menuNewGame);

    workflow = menuContinue;
    click(menuTop + 5 * menuLineHeight + 2);  // below EXIT: no item
    EXPECT_EQ(frame(0), 0);
    EXPECT_EQ(workflow, menuContinue);
}

// Sets the position directly, since click() would set lastMouse as well. The leftover position
// opens the menu but chooses nothing, so the frame returns 0.
TEST_F(Title, AClickLeftPendingByTheLastScreenOpensTheMenuOnNewGame) {
    lastmx = 200;
    lastmy = 150;  // the click that chose the graphics set, its position unread
    EXPECT_EQ(frame(0), 0);
    EXPECT_EQ(workflow, menuNewGame);
}

TEST_F(Title, VolumesStepByFiveWithinTheirBounds) {
    struct Case {
        int row, from, direction, to, mixer;
    };
    // Settings run from 0 to 100, mixer values from 0 to 128, cut to a whole number: 20 * 128 /
    // 100 = 25.6 gives 25. A step past a bound stops on it, so 3 - 5 gives 0.
    constexpr Case cases[] = {{optMusicVolume, 95, ctrlRight, 100, 128}, {optMusicVolume, 100, ctrlRight, 100, 128},
                              {optMusicVolume, 3, ctrlLeft, 0, 0},        {optSfxVolume, 15, ctrlRight, 20, 25},
                              {optSfxVolume, 2, ctrlLeft, 0, 0}};
    openOptions();
    for (const Case& c : cases) {
        int& setting = c.row == optMusicVolume ? _mus_volume_100_ : _sfx_volume_100_;
        const int& mixer = c.row == optMusicVolume ? _mus_volume_ : _sfx_volume_;
        cfgIndex = c.row;
        // Clears the repeat delay left by the case before, or this frame would not act.
        cfgCount = 0;
        setting = c.from;
        frame(c.direction);
        EXPECT_EQ(setting, c.to) << c.row << " from " << c.from;
        EXPECT_EQ(mixer, c.mixer) << c.row << " from " << c.from;
        EXPECT_EQ(cfgChanged, 1);
    }
}

TEST_F(Title, AHeldControlActsEveryElevenFramesAndTheCursorWraps) {
    openOptions();
    cfgIndex = optResetHiscores;
    // Collects frame:cursor for the frames that move the cursor. One action and ten idle frames
    // make a period of 11, so 34 frames show four moves. Row 8 is the last, hence the wrap to 0 in
    // frame 11.
    std::string moves;
    for (int f = 0; f < 34; ++f) {
        const int before = cfgIndex;
        frame(0, ctrlDown);
        if (cfgIndex != before) moves += std::to_string(f) + ":" + std::to_string(cfgIndex) + " ";
    }
    EXPECT_EQ(moves, "0:8 11:0 22:1 33:2 ");
    // A held UP moves the cursor and leaves the row's value alone.
    cfgIndex = optMusicVolume + 1;
    cfgCount = 0;
    _mus_volume_100_ = 50;
    // RIGHT is released while UP is held: the cursor climbs onto the music row, and RIGHT must not
    // then raise its 50 to 55.
    frame(ctrlRight, ctrlUp);
    EXPECT_EQ(cfgIndex, optMusicVolume);
    EXPECT_EQ(_mus_volume_100_, 50);
}

TEST_F(Title, TheSoundCheckWrapsAroundItsSeventeenTracks) {
    openOptions();
    cfgIndex = optSoundcheck;
    curMusic = 16;
    frame(ctrlRight);
    EXPECT_EQ(curMusic, 0);
    cfgCount = 0;
    frame(ctrlLeft);
    EXPECT_EQ(curMusic, 16);
    EXPECT_EQ(cfgChanged, 0) << "the sound check is no setting";
}

// The capture asks for START, LEFT, RIGHT and JUMP in turn; cfgStep counts the keys done and -1
// marks one not bound yet. A refused key leaves the step where it is, so SDLK_a is turned down for
// LEFT and again for RIGHT. Binding JUMP ends the capture.
TEST_F(Title, AKeyCaptureRefusesDuplicatesAndMayPutJumpOnUp) {
    openOptions();
    cfgIndex = optKeys;
    frame(ctrlStart);
    ASSERT_EQ(cfgStatus, 1);
    EXPECT_EQ(START_KEY, -1);
    // The capture reads the raw key symbol, so the frame runs with no control released.
    const auto press = [&](int sym) {
        lastKeySym = sym;
        frame(0);
    };
    for (int f = 0; f < 10; ++f) press(SDLK_a);  // the first ten frames ignore every key
    EXPECT_EQ(START_KEY, -1);
    press(SDLK_a);
    EXPECT_EQ(START_KEY, SDLK_a);
    press(SDLK_a);  // already START
    EXPECT_EQ(LEFT_KEY, -1);
    EXPECT_EQ(cfgStep, 1);
    press(SDLK_b);
    press(SDLK_a);  // still refused on RIGHT
    press(SDLK_c);
    press(UP_KEY);
    EXPECT_EQ(LEFT_KEY, SDLK_b);
    EXPECT_EQ(RIGHT_KEY, SDLK_c);
    EXPECT_EQ(JUMP_KEY, UP_KEY);
    EXPECT_EQ(cfgStatus, 0);

    // With JUMP on the up key a released JUMP is a direction in the menu.
    workflow = menuContinue;
    frame(ctrlJump);
    EXPECT_EQ(workflow, menuNewGame);
}

// A handheld has no keyboard to finish a key capture with: a pad button
// leaves it, the keys bound as before.
TEST_F(Title, APadButtonLeavesAKeyCaptureWithTheKeysAsTheyWere) {
    openOptions();
    cfgIndex = optKeys;
    frame(ctrlStart);
    // Uses up the ten frames in which the capture ignores keys, so that the next frame can bind
    // one.
    for (int f = 0; f < 10; ++f) frame(0);
    lastKeySym = SDLK_a;
    frame(0);
    ASSERT_EQ(START_KEY, SDLK_a);
    ASSERT_EQ(cfgStatus, 1);
    // START is already rebound at this point, so leaving must undo a finished step as well as the
    // keys not reached yet.
    lastJButton = 0;
    frame(0);
    EXPECT_EQ(cfgStatus, 0);
    EXPECT_EQ(START_KEY, keys[0]);
    EXPECT_EQ(LEFT_KEY, keys[1]);
    EXPECT_EQ(RIGHT_KEY, keys[2]);
    EXPECT_EQ(JUMP_KEY, keys[3]);
    EXPECT_EQ(workflow, pageOptions);
    frame(ctrlDown, ctrlDown);
    EXPECT_EQ(cfgIndex, optKeys) << "the options page waits its repeat delay before it acts again";
}

TEST_F(Title, TheConfigurationIsWrittenOnlyAfterAChange) {
    openOptions();
    cfgIndex = optBack;
    frame(ctrlStart);
    EXPECT_EQ(workflow, menuOptions);
    EXPECT_FALSE(fs::exists("kwimp.cfg")) << "nothing changed, nothing written";

    openOptions();
    // Values away from the defaults give the reset something to undo.
    cfgUp2Jump = 1;
    _mus_volume_100_ = 40;
    _sfx_volume_100_ = 80;
    cfgIndex = optResetDefault;
    frame(ctrlStart);
    EXPECT_EQ(_mus_volume_, 128);
    // 15 * 128 / 100 = 19.2, cut to 19: the mixer follows the reset before the page is left.
    EXPECT_EQ(_sfx_volume_, 19);
    cfgIndex = optBack;
    click(182 + 3);  // on BACK TO MENU, already highlighted: chooses it
    frame(0);
    EXPECT_EQ(workflow, menuOptions);
    const std::string cfg = config();
    // The newline in the search text pins the whole value; without it a longer number starting
    // with 100 would match too.
    EXPECT_NE(cfg.find("mus_volume=100\n"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("sfx_volume=15\n"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("up2jump=0\n"), std::string::npos) << cfg;
}

TEST_F(Title, ClicksOnTheOptionsPagePickTheRowDrawnThere) {
    openOptions();
    // The rows are 10 pixels high from y 72 on, so offsets 4 and 9 hit the same row.
    click(72 + 10 * optSfxVolume + 4);
    frame(0);
    EXPECT_EQ(cfgIndex, optSfxVolume);
    _sfx_volume_100_ = 50;
    click(72 + 10 * optSfxVolume + 9);
    frame(0);
    EXPECT_EQ(_sfx_volume_100_, 55) << "a click on the highlighted row raises its value";
    click(186);
    frame(0);
    EXPECT_EQ(cfgIndex, optBack);
}

TEST_F(Title, ThePadRowWithoutAJoystickStartsNoCapture) {
    openOptions();
    cfgIndex = optPad;
    // The same START on the optKeys row would set cfgStatus to 1.
    frame(ctrlStart);
    EXPECT_EQ(cfgStatus, 0);
}

}  // namespace

// screens_test.cpp - the language choice and the opening screen.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gfx/gfx.h"
#include "resources/resources.h"
#include "screens/screens.h"
#include "shell/shell.h"

namespace {

using namespace kw;

// Drives languageUpdate() through the global input variables, without drawing anything. The
// helpers return its result: 0 while the screen goes on, non-zero once a language has been chosen.
class Language : public ::testing::Test {
protected:
    void SetUp() override {
        resetInput();
        lang_id = 0;
        // JUMP needs a key apart from UP here, because the key test changes JUMP_KEY and the
        // screen treats a shared key as a direction.
        UP_KEY = SDLK_UP, JUMP_KEY = SDLK_LCTRL;
    }
    int click(int x, int y) {
        // Clears lastKeyTyped so that the update sees the click alone, not a control left over
        // from an earlier release().
        lastMouse = 1, lastmx = x, lastmy = y, lastKeyTyped = 0;
        return languageUpdate();
    }
    int release(int control) {
        lastKeyTyped = control;
        return languageUpdate();
    }
};

TEST_F(Language, AClickSelectsASecondClickOnTheSameFlagChooses) {
    EXPECT_EQ(click(200, 60), 0);
    EXPECT_EQ(lang_id, 1);
    // The click has to be used up, or the next update could take the same click for the second one
    // and choose at once.
    EXPECT_EQ(lastMouse, 0);
    EXPECT_NE(click(300, 120), 0) << "a second click on German ends the screen";
    EXPECT_EQ(lang_id, 1);
    // Near misses around the flags: x 180 fails where 200 hit, and y 210 fails where 200 hits
    // below. Moving or resizing the flags means choosing these points again.
    for (auto [x, y] : {std::pair{180, 60}, {100, 130}, {50, 60}, {310, 60}, {100, 210}}) {
        EXPECT_EQ(click(x, y), 0) << x << "," << y;
        EXPECT_EQ(lang_id, 1) << "a click between or beside the flags is ignored";
    }
    EXPECT_EQ(click(60, 200), 0);
    EXPECT_EQ(lang_id, 2);
}

// The languages lie in two rows of two, English and German above French and Spanish, so DOWN takes
// 1 to 3 and UP brings it back.
TEST_F(Language, KeysMoveTheCursorAndStartJumpOrFireChooses) {
    EXPECT_EQ(release(ctrlLeft), 0);
    EXPECT_EQ(lang_id, 3) << "LEFT on English wraps to Spanish";
    EXPECT_EQ(release(ctrlRight), 0);
    EXPECT_EQ(lang_id, 0);
    lang_id = 1;
    EXPECT_EQ(release(ctrlDown), 0);
    EXPECT_EQ(lang_id, 3);
    EXPECT_EQ(release(ctrlUp), 0);
    EXPECT_EQ(lang_id, 1) << "UP and DOWN both switch rows";
    EXPECT_EQ(release(ctrlSelect), 0);
    EXPECT_NE(release(ctrlJump), 0) << "JUMP with a key of its own chooses, as on the title menu";
    EXPECT_NE(release(ctrlFire), 0);
    EXPECT_EQ(lang_id, 1);
    // With the shared key JUMP acts like UP and switches rows, from 1 to 3, instead of choosing.
    JUMP_KEY = UP_KEY;
    EXPECT_EQ(release(ctrlJump), 0) << "JUMP on the up key is a direction";
    EXPECT_EQ(lang_id, 3);
    EXPECT_NE(release(ctrlStart), 0);
    EXPECT_EQ(lang_id, 3);
}

// 1024 stands for 1.0 and a full turn has 512 steps, so index 128 is a quarter turn. Index 1 shows
// the truncation: the sine is about 12.57 and gives 12, where rounding would give 13.
TEST(GuruTables, AreTruncatedCosinesAndSines) {
    EXPECT_EQ(guruCosTable()[0], 1024);
    EXPECT_EQ(guruCosTable()[1], 1023);
    EXPECT_EQ(guruSinTable()[1], 12);
    EXPECT_EQ(guruSinTable()[128], 1024);
    EXPECT_EQ(guruCosTable()[256], -1024);
}

// The opening screen with the real pictures and jingle of the built game.
class Opening : public ::testing::Test {
protected:
    // Static, so the characters behind c_str() stay valid while vxaFolder is in use.
    static inline std::string folder;
    static void SetUpTestSuite() {
        const char* game = std::getenv("KWIMP_GAME_DIR");
        folder = std::string(game ? game : "game") + "/data";
        vxaFolder = folder.c_str();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0);
        screen = SDL_SetVideoMode(320, 240, 16, 0);
        ASSERT_NE(screen, nullptr);
        mapColours();
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024), 0);
        openArchives();
    }
    static void TearDownTestSuite() {
        closeArchives();
        vxaFolder = "./data";
        Mix_CloseAudio();
        SDL_Quit();
        // SDL_Quit frees the surface that SDL_SetVideoMode returned, so the pointer must not be
        // kept.
        screen = nullptr;
    }
    void SetUp() override {
        resetInput();
        guruInit();
    }
    void TearDown() override { guruShutdown(); }
    // Runs update and render until the logo rests (the jingle starts then);
    // counts the drawn frames, or -1 when the screen ended on the way.
    int slideIn(int control = 0, bool clickOnce = false) {
        // The cap ends the loop if the jingle does not start; at two pixels a frame it allows
        // almost 800 pixels of travel.
        for (int frames = 1; frames < 400; ++frames) {
            // Set again before each update, so the control counts as released in all frames of the
            // slide.
            lastKeyTyped = control;
            if (clickOnce && frames == 5) lastMouse = 1;
            if (guruUpdate()) return -1;
            guruRender(screen);
            if (Mix_PlayingMusic()) return frames;
        }
        return 400;
    }
};

TEST_F(Opening, TheLogoSlidesInTwoPixelsPerDrawnFrameAndKeysWaitForIt) {
    EXPECT_EQ(guruLogoX(), 360);
    guruUpdate();  // a skipped frame: update without render does not move the logo
    EXPECT_EQ(guruLogoX(), 360);
    guruRender(screen);
    EXPECT_EQ(guruLogoX(), 358);
    EXPECT_GT(slideIn(ctrlStart), 20) << "releases during the slide do not end the screen";
    EXPECT_TRUE(Mix_PlayingMusic()) << "the jingle starts when the logo arrives";
    // Removes the release that slideIn() set in its last frame; the next check needs an update
    // without input.
    lastKeyTyped = 0;
    EXPECT_EQ(guruUpdate(), 0);
    lastKeyTyped = ctrlRight;
    EXPECT_NE(guruUpdate(), 0) << "after the slide any release ends the screen";
}

TEST_F(Opening, AClickDuringTheSlideEndsTheScreenWhenTheLogoHasArrived) {
    EXPECT_GT(slideIn(0, true), 20);
    EXPECT_NE(guruUpdate(), 0);
}

TEST_F(Opening, TheScreenEndsByItselfWhenTheJingleHasFinished) {
    ASSERT_GT(slideIn(), 20);
    EXPECT_EQ(guruUpdate(), 0);
    // Stopping the music makes Mix_PlayingMusic() report 0, which stands in for waiting until the
    // jingle has played out.
    Mix_HaltMusic();
    EXPECT_NE(guruUpdate(), 0);
}

}  // namespace

// transitions.cpp - what lies between levels: the start of a game, the story
// screen, the end of a level with its bonuses and the save, the closing
// screen after the last level, and game over with the continue question.
//
// The story, closing and waiting screens block the loop and poll every
// 100 ms; every way back into a frame loop restarts the pacing.
#include <SDL_mixer.h>

#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "gfx/gfx.h"
#include "resources/resources.h"
#include "screens/screens.h"
#include "shell/shell.h"
#include "world/world.h"

namespace kw {

namespace {

enum Sfx : int { SFX_JIPIE = 4 };
enum Track : int { TRACK_GAME_OVER = 1 };
constexpr int pollInterval = 100;  // ms between polls of a blocking screen
constexpr int levelEndFirst = 192, levelEndLast = 551;
constexpr int timeBonusFrame = 282, lifeBonusFrame = 342;
constexpr int musicFadeMs = 5000;

bool blinkOn(int k) { return (k & 32) == 0; }

// Lets a held confirm go before a blocking screen starts.
void waitConfirmReleased(int levelNumber) {
    while (isSpace()) {
        checkKey(levelNumber, 0);
        pauseFor(pollInterval);
    }
}

void drawCentredLines(const TextKey* keys, const int* ys, int count) {
    fillRect(screen, 0, 0, screenWidth, screenHeight, BLACK);
    for (int i = 0; i < count; ++i) drawTextCenterAt(screen, text(keys[i]), ys[i], fontbig);
    flipScreen();
}

bool storyScreen() {
    logScreen("story");
    waitConfirmReleased(level);
    constexpr TextKey lines[] = {TXT_STORY_1, TXT_STORY_2, TXT_STORY_3, TXT_STORY_4,
                                 TXT_STORY_5, TXT_STORY_6, TXT_STORY_7, TXT_STORY_8};
    constexpr int ys[] = {40, 60, 80, 100, 120, 140, 160, 200};
    drawCentredLines(lines, ys, 8);
    lastMouse = 0;
    for (;;) {
        if (escape) {
            titleReset();
            return handOver(true);
        }
        if (isSpace() || lastMouse) break;
        checkKey(level, 0);
        pauseFor(pollInterval);
    }
    // A click that starts the game is used up here: its position must not
    // pick a row of level 1's pause menu.
    lastMouse = 0;
    lastmx = lastmy = -1;
    setStart(16, 100);
    return handOver(true);
}

// A LEFT or RIGHT released, or a click (left half yes), answers a yes/no
// question; a click decides over a release in the same poll.
bool answered() { return lastKeyTyped == ctrlLeft || lastKeyTyped == ctrlRight || lastMouse; }
bool answerIsYes() { return lastMouse ? lastmx <= 159 : lastKeyTyped == ctrlLeft; }

// One frame of game over's living backdrop: the monsters keep moving.
void backdropFrame(Figure& figure, int& k) {
    checkKey(level, 0);
    updateAnims();
    updateMonsters(figure);
    drawScreen(k, figure, 0);
    ++k;
}

}  // namespace

void titleReset() {
    score = 0;
    lives = startLives;
    level = 0;
    workflow = 0;
    scrollidx = scrolldx = 0;
    if (!scroller) scroller = text(TXT_SCROLLER);
    scrollmax = static_cast<int>(std::strlen(scroller));
    messageString[0] = '\0';
    setStart(16, 100);
    escape = 0;
    done = 0;
}

bool handOver(bool startsNewMusic) {
    if (startsNewMusic) {
        stopMusic(music);
        music = nullptr;
        newMusic = true;
    }
    waitConfirmReleased(-1);
    if (escape) {
        stopMusic(music);
        music = nullptr;
        return false;
    }
    return true;
}

bool startGame(int choice, Figure& /*figure*/) {
    level = choice == menuContinue ? saved + 1 : 1;
    if (level > levelCount - 1) return closingScreen();
    if (level == 1) return storyScreen();
    saveGame();  // the same count again, under a new mask
    setStart(16, 100);
    return handOver(true);
}

bool endLevel(Figure& figure) {
    logScreen("level-end");
    playSFX(SFX_JIPIE);
    char timeText[96], lifeText[96];
    std::snprintf(timeText, sizeof timeText, "%s: %d", text(TXT_TIME_BONUS), timeLeft / 60);
    std::snprintf(lifeText, sizeof lifeText, "%s: %d", text(TXT_LIFE_BONUS), lives);
    Mix_FadeOutMusic(musicFadeMs);
    figure.alive = 0;
    initFPS();
    for (int f = levelEndFirst; f <= levelEndLast; ++f) {
        checkInput();  // controls are ignored, but a quit request still counts
        lastKey = 0;
        lastKeyTyped = 0;
        if (f == timeBonusFrame) addScore(timeLeft / 60);
        if (f == lifeBonusFrame) addScore(lives);
        drawScreen(f, figure, 0);
        if (drawThisFrame()) {
            darken();
            drawTextCenterAt(screen, text(TXT_CONGRATULATIONS), 70, fontbig);
            if (f >= timeBonusFrame) drawTextCenterAt(screen, timeText, 110, fontbig);
            if (f >= lifeBonusFrame) drawTextCenterAt(screen, lifeText, 130, fontbig);
            if (level <= levelCount - 2 && blinkOn(f)) {
                drawTextCenterAt(screen, text(TXT_NEXT_LEVEL), 160, fontbig);
                drawTextCenterAt(screen, text(TXT_APPROACHING), 180, fontbig);
            }
            flipScreen();
        }
        controlFPS();
    }
    if (++level > levelCount - 1) return closingScreen();
    saveGame();
    setStart(16, 100);
    return handOver(true);
}

bool closingScreen() {
    logScreen("closing");
    waitConfirmReleased(level);
    constexpr TextKey lines[] = {TXT_ENDING_1, TXT_ENDING_2, TXT_ENDING_3, TXT_ENDING_4};
    constexpr int ys[] = {70, 90, 110, 150};
    drawCentredLines(lines, ys, 4);
    while (!isSpace() && !escape) {
        checkKey(-1, 0);
        pauseFor(pollInterval);
    }
    waitConfirmReleased(-1);
    if (escape) {  // a quit request only ends this screen
        escape = 0;
        done = 0;
    }
    checkHiscore();
    titleReset();
    return handOver(true);
}

bool gameOver(Figure& figure, int k) {
    logScreen("game-over");
    stopMusic(music);
    music = loadMusic(TRACK_GAME_OVER);
    if (music) Mix_PlayMusic(music, -1);
    waitConfirmReleased(level);
    char scoreText[96];
    std::snprintf(scoreText, sizeof scoreText, "%s: %d", text(TXT_SCORE), score);
    initFPS();
    do {
        backdropFrame(figure, k);
        if (drawThisFrame()) {
            drawTextCenterAt(screen, text(TXT_GAME_OVER), 96, fontbig);
            drawTextCenterAt(screen, scoreText, 136, fontbig);
            if (blinkOn(k) && messageString[0] != '\0') drawTextCenterAt(screen, messageString, 116, fontbig);
            flipScreen();
        }
        controlFPS();
    } while (!isSpace());
    waitConfirmReleased(level);

    messageString[0] = '\0';
    checkHiscore();
    logScreen("continue-question");
    initFPS();
    lastMouse = 0;
    while (!answered()) {
        backdropFrame(figure, k);
        if (drawThisFrame()) {
            darken();
            drawTextCenterAt(screen, text(TXT_CONTINUE_QUESTION), 96, fontbig);
            drawTextCenterAt(screen, text(TXT_QUIT_CHOICE), 128, font);
            flipScreen();
        }
        controlFPS();
    }
    const bool yes = answerIsYes();
    lastMouse = 0;
    const int lostLevel = level;
    titleReset();
    if (yes) {
        level = lostLevel;  // that level again from its beginning, with score 0 and full lives
        lastKeyTyped = ctrlLeft;
    } else {
        lastKeyTyped = ctrlRight;
    }
    return handOver(true);
}

}  // namespace kw

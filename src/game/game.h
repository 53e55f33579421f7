// game.h - the game loop and the game state shared by the loop, the menus
// and the drawing.
//
// Inside run the title screen is level 0: its backdrop map scrolls by itself
// with no figure. Levels 1 to 16 are the game; -1 is the loose test level.
#pragma once

#include <SDL_mixer.h>

#include <cstdint>

#include "world/world.h"

namespace kw {

extern int level;     // 0 title, 1..16 the levels, -1 the test level
extern int lives;
extern int score;
extern int timeLeft;  // frames left for the current try
extern int airLeft;   // frames of air left
extern int paused;    // 1 while the pause menu is open
extern int workflow;  // menu cursor of the title menu and the pause menu
extern char messageString[256];  // the pending death message, or empty
extern int saved;     // completed levels of the saved game

// The title screen's credits ticker.
extern const char* scroller;
extern int scrollidx, scrolldx, scrollmax;

constexpr int levelTime = 7000;   // frames of time per try
constexpr int fullAir = 500;      // frames of air
constexpr int startDelay = 180;   // the last frame of the "RUN!" prompt
constexpr int startLives = 6;

// Title states (workflow on the title screen) and the menu's geometry.
enum TitleState : int {
    menuNewGame = 1,
    menuContinue = 2,
    menuHiscores = 3,
    menuOptions = 4,
    menuExit = 5,
    pageHiscores = -3,
    pageOptions = -4,
};
constexpr int menuItems = 5;
constexpr int menuTop = 120;
constexpr int menuLineHeight = 18;

// The options page's rows.
enum OptionRow : int {
    optKeys,
    optPad,
    optMusicVolume,
    optSfxVolume,
    optUpToJump,
    optSoundcheck,
    optResetDefault,
    optResetHiscores,
    optBack,
    optionRows
};
extern int cfgIndex;    // highlighted options row
extern int cfgCount;    // frames before a held control acts again
extern int cfgChanged;  // a setting changed during this visit of the page

extern Mix_Music* music;  // the running track, or null
extern bool newMusic;     // the next level start begins a new track

int run(int test);      // the game loop; returns when the program is to end
// Called at the start of every play frame with the frame counter k, when set
// (tests use it to watch what a frame does).
extern void (*frameHook)(int k);
void initStuff();
void updateAlive(Figure& figure);
void updatePaused(Figure& figure);

// The title (title.cpp). titleStep runs one title frame in place of the
// figure; it returns the chosen item when NEW GAME, CONTINUE or EXIT ends
// the frame loop, else 0.
int titleStep(Figure& figure, int k);
void optionsStep();   // one frame of the options page
void captureStep();   // one frame of a key or button capture
void drawTitlePage(); // draws the hiscore or options page over the title, presents and paces
void advanceScroller();

// Between levels (transitions.cpp). Each returns false when the program is
// to end; k is the frame counter of the level just played.
bool startGame(int choice, Figure& figure);
bool endLevel(Figure& figure);
bool gameOver(Figure& figure, int k);
bool closingScreen();
void titleReset();
// The end of every path that starts another level or the title; false when
// the program is to end.
bool handOver(bool startsNewMusic);
// Notes a screen between levels in the state log (KWIMP_STATE_LOG), if any.
void logScreen(const char* name);

// A checksum of everything the game's logic decides: the figure, the
// monster and animation slots, the map, score, lives, time, air, level and
// the scroll position. Recorded runs carry it for every frame.
std::uint64_t gameStateHash(const Figure& figure);

}  // namespace kw

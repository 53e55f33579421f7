// game.h - the game loop and the game state shared by the loop, the menus
// and the drawing.
//
// Inside run the title screen is level 0: its backdrop map scrolls by itself
// with no figure. Levels 1 to 16 are the game; -1 is the loose test level.
#pragma once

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

int run(int test);      // the game loop; returns when the program is to end
// Called at the start of every play frame with the frame counter k, when set
// (tests use it to watch what a frame does).
extern void (*frameHook)(int k);
void initStuff();
void updateAlive(Figure& figure);
void updatePaused(Figure& figure);

// A checksum of everything the game's logic decides: the figure, the
// monster and animation slots, the map, score, lives, time, air, level and
// the scroll position. Recorded runs carry it for every frame.
std::uint64_t gameStateHash(const Figure& figure);

}  // namespace kw

// game.h - the game state shared by the game loop, the menus and the drawing.
#pragma once

namespace kw {

extern int level;     // 0 title, 1..16 the levels, -1 the test level
extern int lives;
extern int score;
extern int timeLeft;  // frames left for the current try
extern int airLeft;   // frames of air left
extern int paused;    // 1 while the pause menu is open
extern int workflow;  // menu cursor of the title menu and the pause menu
extern char messageString[256];  // the pending death message, or empty

}  // namespace kw

// run.cpp - the game state.
#include "game/game.h"

namespace kw {

int level = 0;
int lives = 6;
int score = 0;
int timeLeft = 7000;
int airLeft = 500;
int paused = 0;
int workflow = 0;
char messageString[256] = {};

}  // namespace kw

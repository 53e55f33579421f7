// level.cpp - the level map in memory and the view's scroll position.
#include "world/world.h"

namespace kw {

int step = 0;
int* mapData = nullptr;
int mapLength = 0;

void freeMap() {
    delete[] mapData;
    mapData = nullptr;
    mapLength = 0;
}

}  // namespace kw

// tiles.cpp - what a point of the map is: solid, deadly, wet, or which tile.
//
// The world has no physics objects besides the map: actors are boxes probed
// at single points, and the tile code under a point decides everything.
#include "world/world.h"

namespace kw {

int getBlockAtPos(int x, int y) {
    if (x < 0 || x >= mapLength * tileSize || y < 0 || y > appletHeight - 1) return 0;
    return mapData[(x / tileSize) * mapRows + y / tileSize];
}

int isSolidPos(int x, int y) {
    if (x < 0 || x >= mapLength * tileSize) return 1;  // both ends of the map are walls
    if (y > appletHeight - 1) return 0;                 // below the map nothing holds
    if (y < 0) y = 0;                                   // the top row reaches up forever
    return isSolidCode(mapData[(x / tileSize) * mapRows + y / tileSize]) ? 1 : 0;
}

int isLeathalPos(int x, int y) { return isDeadlyCode(getBlockAtPos(x, y)) ? 1 : 0; }

int isWet(const Figure& figure) { return isWaterCode(getBlockAtPos(figure.x + 8, figure.y + 8)) ? 1 : 0; }

void setBlock(int column, int row, int code) {
    if (row < 0 || row >= mapRows || column < 0 || column >= mapLength) return;
    mapData[column * mapRows + row] = code;
}

}  // namespace kw

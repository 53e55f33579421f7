// level.cpp - the level map: loading a level file and bringing it to life.
//
// Monsters and traps are stored as marker codes in the cells. A column's
// markers come to life when the column first comes within 16 pixels of the
// view's right edge, so a restart (which reloads the file) brings them back.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "gfx/gfx.h"
#include "resources/resources.h"
#include "screens/screens.h"
#include "world/world.h"

namespace kw {

int step = 0;
int* mapData = nullptr;
int mapLength = 0;
int door = 0;
int stars = 0;
int startx = 16, starty = 100;

namespace {
constexpr int viewReach = screenWidth + tileSize;  // columns are scanned 16 pixels ahead

int cellIndex(int x, int y) { return (x / tileSize) * mapRows + y / tileSize; }
}  // namespace

void freeMap() {
    delete[] mapData;
    mapData = nullptr;
    mapLength = 0;
}

void setStart(int x, int y) {
    startx = x;
    starty = y;
}

bool installLevel(const std::uint8_t* data, std::size_t size) {
    const LevelReport report = checkLevel(data, size, moon ? moon->w : 0);
    if (report.faults & levelLoadFaults) return false;
    freeMap();
    mapLength = report.columns;
    mapData = new int[static_cast<size_t>(mapLength) * mapRows];
    int items = 0;
    for (int i = 0; i < mapLength * mapRows; ++i) {
        const int code = data[2 + i];
        mapData[i] = code;
        if (code == tile::doorOpenTL) door = i;
        if (code == tile::item && (i / mapRows) * tileSize >= startx - tileSize) ++items;
    }
    stars = items;
    if (stars != 0) {
        mapData[door] = tile::doorClosedTL;
        mapData[door + mapRows] = tile::doorClosedTR;
        mapData[door + 1] = tile::doorClosedBL;
        mapData[door + mapRows + 1] = tile::doorClosedBR;
    }
    const int base = startx - tileSize > 0 ? startx - tileSize : 0;
    step = base - screenWidth;
    if (startx >= 0 && startx < mapLength * tileSize && starty >= 0 && starty < appletHeight &&
        mapData[cellIndex(startx, starty)] == tile::checkpoint)
        mapData[cellIndex(startx, starty)] = tile::checkpointLit;
    for (int x = base; x <= base + screenWidth; x += tileSize) tileScan(x);
    moveForward(screenWidth);
    return true;
}

namespace {
// Before the one-line "Can't load file" on standard output: a line on
// standard error that names the file or archive member and what is wrong.
void reportUnloadable(const char* stem, const unsigned char* data, std::int32_t length) {
    char where[1200];
    if (stem) std::snprintf(where, sizeof where, "%s/%s.vxa:%s.bin", vxaFolder, archives[maps[lang_id & 3]], stem);
    else std::snprintf(where, sizeof where, "%s", testLevelPath);
    if (!data) {
        char why[1200];
        if (stem) whyNoMember(maps[lang_id & 3], stem, "bin", why, sizeof why);
        else std::snprintf(why, sizeof why, "%s cannot be read (missing or empty)", testLevelPath);
        std::fprintf(stderr, "kwimp: %s\n", why);
        return;
    }
    const LevelReport report = checkLevel(data, static_cast<std::size_t>(length), moon ? moon->w : 0);
    for (const LevelProblem& p : report.problems)
        if (p.refused()) {
            std::fprintf(stderr, "kwimp: %s: %s\n", where, describe(p).c_str());
            return;
        }
}
}  // namespace

void loadLevel(const char* stem) {
    std::int32_t length = 0;
    std::unique_ptr<unsigned char, decltype(&std::free)> data(
        stem ? loadVXAFile(maps[lang_id & 3], stem, "bin", &length) : loadBINFile(testLevelPath, &length), &std::free);
    step = 0;
    if (!data || !installLevel(data.get(), static_cast<std::size_t>(length))) {
        reportUnloadable(stem, data.get(), length);
        error("Can't load file", stem);
    }
}

void tileScan(int x) {
    if (x < 0 || x >= mapLength * tileSize) return;
    int* column = mapData + (x / tileSize) * mapRows;
    for (int row = 0; row < mapRows; ++row) {
        int kind = 0;
        switch (column[row]) {
        case tile::blobMarker: kind = MK_BLOB; break;
        case tile::hogletMarker: kind = MK_HOGLET; break;
        case tile::batMarker: kind = MK_BAT; break;
        case tile::hatGuyMarker:
        case tile::hatGuyMarker2: kind = MK_HATGUY; break;
        case tile::piranhaMarker: kind = MK_PIRANHA; break;
        case tile::trap: column[row] = tile::trapArmed; continue;
        default: continue;
        }
        startMonster(x, row * tileSize, kind);
        column[row] = kind == MK_PIRANHA ? tile::water : tile::empty;
    }
}

void moveForward(int n) {
    for (int i = 0; i < n; ++i) {
        if (step + screenWidth < mapLength * tileSize - 1) ++step;
        if (step + viewReach < mapLength * tileSize) tileScan(step + viewReach);
    }
}

}  // namespace kw

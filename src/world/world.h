// world.h - the level catalogue, the level file format and its checks.
//
// A level file is a little-endian 16-bit column count minus one, followed by
// 12 bytes per column (rows top to bottom), one tile code per cell.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "defines.h"

namespace kw {

constexpr int levelCount = 17;  // the title backdrop (0) and levels 1..16
extern const std::array<const char*, levelCount> levelNames;
extern const std::array<int, 4> maps;  // map archive per interface language
constexpr const char* testLevelPath = "mapsen/test.bin";

// What can be wrong with a level file, as bits of LevelReport::faults.
enum LevelFault : unsigned {
    LF_TOO_SHORT = 1u << 0,          // shorter than its column field announces
    LF_TRAILING_BYTES = 1u << 1,     // longer than its column field announces
    LF_TOO_NARROW = 1u << 2,         // fewer than 21 columns
    LF_BAD_CODE = 1u << 3,           // a cell holds a code of 240 or more
    LF_NO_DOOR = 1u << 4,            // items but no door
    LF_SEVERAL_DOORS = 1u << 5,      // items and more than one door
    LF_DOOR_OUTSIDE = 1u << 6,       // the door's 2 x 2 block leaves the map
    LF_NO_START_GROUND = 1u << 7,    // nothing solid in column 1, rows 7 to 11
    LF_CHECKPOINT_FLOAT = 1u << 8,   // nothing solid below a checkpoint
    LF_MOON_TOO_WIDE = 1u << 9,      // the moon picture is not narrower than the map
};

// The faults the game cannot play at all: the loader refuses these.
constexpr unsigned levelLoadFaults =
    LF_TOO_SHORT | LF_TOO_NARROW | LF_BAD_CODE | LF_NO_DOOR | LF_DOOR_OUTSIDE | LF_MOON_TOO_WIDE;

struct LevelReport {
    unsigned faults = 0;
    int columns = 0;  // from the column field (0 when the file is too short for it)
    int items = 0;
    std::vector<std::string> problems;  // one readable line per fault found
};

// Checks a level file's bytes against every rule the game relies on.
// moonWidth is the width of the moon picture in pixels.
LevelReport checkLevel(const std::uint8_t* data, std::size_t size, int moonWidth);

}  // namespace kw

namespace kw {
// ---- the map and the view (level.cpp) ----------------------------------------
extern int step;  // map x of the view's left edge; never decreases in an attempt
extern int* mapData;  // mapLength x 12 cells, column-major; null before the first level
extern int mapLength; // columns of the map
void freeMap();       // releases the map (harmless when there is none)
}  // namespace kw

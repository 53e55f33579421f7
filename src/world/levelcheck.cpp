// levelcheck.cpp - the rules a level file must meet to be playable.
//
// The level format stores nothing but cells, so everything the game relies
// on (a door for the items, ground to stand on at the start and below each
// checkpoint, room for the moon) is a property of the cells. The level
// checker tool reports all of them; the loader refuses the ones it cannot
// play at all.
#include <cstdio>

#include "world/world.h"

namespace kw {

namespace {

struct Cells {
    const std::uint8_t* cells;
    int columns;
    int at(int column, int row) const { return cells[column * mapRows + row]; }
};

void fault(LevelReport& r, LevelFault f, const char* fmt, int a = 0, int b = 0, int c = 0) {
    char line[160];
    std::snprintf(line, sizeof line, fmt, a, b, c);
    r.faults |= f;
    r.problems.emplace_back(line);
}

bool solidBelow(const Cells& m, int column, int fromRow) {
    for (int row = fromRow; row < mapRows; ++row)
        if (isSolidCode(m.at(column, row))) return true;
    return false;
}

void checkCells(const Cells& m, LevelReport& r) {
    int doors = 0, doorColumn = 0, doorRow = 0, badCodes = 0;
    for (int column = 0; column < m.columns; ++column) {
        for (int row = 0; row < mapRows; ++row) {
            const int code = m.at(column, row);
            if (code >= tile::firstInvalid && badCodes++ < 3)
                fault(r, LF_BAD_CODE, "tile code %d at column %d, row %d names no tile (codes stop at 239)", code, column, row);
            if (code == tile::item) ++r.items;
            if (code == tile::doorOpenTL) ++doors, doorColumn = column, doorRow = row;
            if (code == tile::checkpoint && !solidBelow(m, column, row + 1))
                fault(r, LF_CHECKPOINT_FLOAT, "checkpoint at column %d, row %d has no ground below it", column, row);
        }
    }
    if (r.items > 0 && doors == 0)
        fault(r, LF_NO_DOOR, "%d items but no door (tile 27)", r.items);
    if (r.items > 0 && doors > 1)
        fault(r, LF_SEVERAL_DOORS, "%d doors (tile 27); a level with items needs exactly one", doors);
    if (r.items > 0 && doors > 0 && (doorColumn + 1 >= m.columns || doorRow > mapRows - 2))
        fault(r, LF_DOOR_OUTSIDE, "the door at column %d, row %d does not fit its 2 x 2 block into the map", doorColumn, doorRow);
    bool startGround = false;
    for (int row = 7; row < mapRows && m.columns > 1; ++row) startGround |= isSolidCode(m.at(1, row));
    if (!startGround) fault(r, LF_NO_START_GROUND, "no ground in column 1, rows 7 to 11, for the figure to start on");
}

}  // namespace

LevelReport checkLevel(const std::uint8_t* data, std::size_t size, int moonWidth) {
    LevelReport r;
    if (!data || size < 2) {
        fault(r, LF_TOO_SHORT, "the file is too short to hold its 2-byte column field");
        return r;
    }
    r.columns = (data[0] | data[1] << 8) + 1;
    const std::size_t expected = 2 + static_cast<std::size_t>(mapRows) * static_cast<std::size_t>(r.columns);
    if (size < expected) {
        fault(r, LF_TOO_SHORT, "the column field announces %d columns (%d bytes) but the file has %d bytes",
              r.columns, static_cast<int>(expected), static_cast<int>(size));
        return r;
    }
    if (size > expected)
        fault(r, LF_TRAILING_BYTES, "%d bytes follow the %d columns the column field announces",
              static_cast<int>(size - expected), r.columns);
    if (r.columns < minMapColumns)
        fault(r, LF_TOO_NARROW, "%d columns; a level needs at least %d", r.columns, minMapColumns);
    if ((r.columns * tileSize - moonWidth) / 2 <= 0)
        fault(r, LF_MOON_TOO_WIDE, "the map is %d pixels wide, too narrow for the %d-pixel moon picture",
              r.columns * tileSize, moonWidth);
    checkCells(Cells{data + 2, r.columns}, r);
    return r;
}

}  // namespace kw

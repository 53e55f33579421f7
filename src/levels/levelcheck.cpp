// levelcheck.cpp - the rules a level file must meet (see levelrules.h).
//
// The level format stores nothing but cells, so everything the game relies
// on (a door for the items, ground to stand on at the start and below each
// checkpoint, room for the moon) is a property of the cells. The same code
// answers for the game's loader, mklevel, lvlcheck and levelpic, so that no
// tool lets through what the game refuses.
#include "levels/levelrules.h"

#include "defines.h"
#include "levels/levelsource.h"
#include "levels/reach.h"

namespace kw {

namespace {

// A view that doesn't own its bytes. They run column by column, so with 12 rows column 2, row 3 is
// byte 2 * 12 + 3 = 27. at() checks no bounds; callers must stay inside the map.
struct Cells {
    const std::uint8_t* cells;
    int columns;
    int at(int column, int row) const { return cells[column * mapRows + row]; }
};

// How the default legend writes a code: "'k'", or "tile 240" when no
// character stands for it.
std::string written(int code) {
    const char c = legendCharacter(code);
    return c ? std::string("'") + c + "'" : "tile " + std::to_string(code);
}

// Built on the first call and kept for later ones. A door cell without a legend character shows as
// "?".
const std::string& doorShape() {
    static const std::string shape = [] {
        const auto ch = [](int code) { const char c = legendCharacter(code); return c ? std::string(1, c) : "?"; };
        return ch(tile::doorOpenTL) + " " + ch(tile::doorOpenTR) + " over " + ch(tile::doorOpenBL) + " " +
               ch(tile::doorOpenBR);
    }();
    return shape;
}

// Sets the bit and appends the entry together, so faults and problems agree. A repeated fault
// leaves the bit as it is but adds another entry.
void fault(LevelReport& r, LevelFault f, std::string text, int column = -1, int row = -1) {
    r.faults |= f;
    r.problems.push_back({f, column, row, std::move(text)});
}

// With fromRow equal to mapRows the loop doesn't run, so a checkpoint in the bottom row always
// counts as floating.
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
            // badCodes rises only for invalid codes, because && skips the increment otherwise. The
            // first three are listed, which keeps a garbage file from flooding the report.
            if (code >= tile::firstInvalid && badCodes++ < 3)
                fault(r, LF_BAD_CODE, "tile code " + std::to_string(code) + " names no tile (codes stop at 239)", column, row);
            if (code == tile::item) ++r.items;
            // Each door overwrites the last position, so the messages below point at the door
            // found last in column order.
            if (code == tile::doorOpenTL) ++doors, doorColumn = column, doorRow = row;
            if (code == tile::checkpoint && !solidBelow(m, column, row + 1))
                fault(r, LF_CHECKPOINT_FLOAT, "checkpoint " + written(code) + " has no ground below it: the figure would restart over a pit", column, row);
        }
    }
    const std::string door = "door " + doorShape();
    if (r.items > 0 && doors == 0)
        fault(r, LF_NO_DOOR, std::to_string(r.items) + (r.items == 1 ? " item " : " items ") + written(tile::item) + " but no " + door);
    if (r.items > 0 && doors > 1)
        fault(r, LF_SEVERAL_DOORS, std::to_string(doors) + " doors " + doorShape() + "; a level with items needs exactly one", doorColumn, doorRow);
    // The position is the door's top left cell, which needs a column to its right and a row
    // beneath: with 12 rows, row 10 is the lowest that fits.
    if (r.items > 0 && doors > 0 && (doorColumn + 1 >= m.columns || doorRow > mapRows - 2))
        fault(r, LF_DOOR_OUTSIDE, "the " + door + " does not fit into the map", doorColumn, doorRow);
    if (r.items == 0) fault(r, LF_NO_ITEMS, "no items " + written(tile::item) + " to collect");
    if (r.items == 0 && doors == 0) fault(r, LF_NO_EXIT, "no " + door + ": nothing ends the level");
    bool startGround = false;
    // Narrow maps get this far too, so the column test keeps a one-column map from being read past
    // its end; it then counts as having no ground.
    for (int row = 7; row < mapRows && m.columns > 1; ++row) startGround |= isSolidCode(m.at(1, row));
    if (!startGround) fault(r, LF_NO_START_GROUND, "no ground in column 1, rows 7 to 11, for the figure to start on", 1, -1);
}

// findReach takes a LevelMap, whose cells have the same column order, so the bytes are copied over
// unchanged.
void checkReach(const Cells& m, LevelReport& r) {
    levels::LevelMap map;
    map.columns = m.columns;
    map.cells.assign(m.cells, m.cells + static_cast<std::size_t>(m.columns) * mapRows);
    const levels::ReachReport reach = levels::findReach(map);
    for (const auto& [column, row] : reach.unreachableItems)
        fault(r, LF_ITEM_OUT_OF_REACH, "item " + written(tile::item) + " out of reach of every walk and jump", column, row);
    if (reach.hasDoor && !reach.doorReached)
        fault(r, LF_DOOR_OUT_OF_REACH, "the door " + doorShape() + " is out of reach of every walk and jump");
}

}  // namespace

std::string describe(const LevelProblem& p) {
    if (p.column < 0) return p.text;
    if (p.row < 0) return "column " + std::to_string(p.column) + ": " + p.text;
    return "column " + std::to_string(p.column) + ", row " + std::to_string(p.row) + ": " + p.text;
}

char legendCharacter(int code) { return levels::defaultSpelling(code); }

LevelReport checkLevel(const std::uint8_t* data, std::size_t size, int moonWidth, bool reach) {
    LevelReport r;
    if (!data || size < 2) {
        fault(r, LF_TOO_SHORT, "the file is too short to hold its 2-byte column field");
        return r;
    }
    // The field is little-endian and holds columns - 1: bytes 99 and 0 mean 100 columns, and the
    // count is never below 1.
    r.columns = (data[0] | data[1] << 8) + 1;
    const std::size_t expected = 2 + static_cast<std::size_t>(mapRows) * static_cast<std::size_t>(r.columns);
    if (size < expected) {
        fault(r, LF_TOO_SHORT, "the column field announces " + std::to_string(r.columns) + " columns (" +
                                   std::to_string(expected) + " bytes) but the file has " + std::to_string(size) +
                                   " bytes");
        return r;
    }
    // Extra bytes are only reported; the checks go on with the announced columns.
    if (size > expected)
        fault(r, LF_TRAILING_BYTES, std::to_string(size - expected) + " bytes follow the " + std::to_string(r.columns) +
                                        " columns the column field announces");
    if (r.columns < minMapColumns)
        fault(r, LF_TOO_NARROW, std::to_string(r.columns) + " columns; a level needs at least " + std::to_string(minMapColumns));
    // The halving drops the remainder, so the map must be at least 2 pixels wider than the moon:
    // 1600 against 1599 gives 0 and is a fault.
    if ((r.columns * tileSize - moonWidth) / 2 <= 0)
        fault(r, LF_MOON_TOO_WIDE, "the map is " + std::to_string(r.columns * tileSize) + " pixels wide, too narrow for the " +
                                       std::to_string(moonWidth) + "-pixel moon picture");
    const Cells cells{data + 2, r.columns};
    checkCells(cells, r);
    // Must follow checkCells, whose faults also count here. Warnings alone don't prevent the
    // replay.
    if (reach && !(r.faults & levelLoadFaults)) checkReach(cells, r);
    return r;
}

}  // namespace kw

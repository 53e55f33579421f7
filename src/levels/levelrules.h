// levelrules.h - the rules a level must meet, and the one checker that tests
// them for the game, mklevel, lvlcheck and levelpic.
//
// A level file stores nothing but cells, so every rule is a property of the
// cells. Some faults the game cannot play at all: the loader refuses them and
// mklevel will not write them. The rest are warnings for the author: the
// level runs, but a player may not be able to finish it as it stands.
// Messages name tiles by the default legend's characters (the door is
// "( ) over { }"), never by their codes; a code that no character stands for
// is named by its number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kw {

// What can be wrong with a level file, as bits of LevelReport::faults.
enum LevelFault : unsigned {
    LF_TOO_SHORT = 1u << 0,           // shorter than its column field announces
    LF_TRAILING_BYTES = 1u << 1,      // longer than its column field announces
    LF_TOO_NARROW = 1u << 2,          // fewer than 21 columns
    LF_BAD_CODE = 1u << 3,            // a cell holds a code of 240 or more
    LF_NO_DOOR = 1u << 4,             // items but no door
    LF_SEVERAL_DOORS = 1u << 5,       // items and more than one door
    LF_DOOR_OUTSIDE = 1u << 6,        // the door's 2 x 2 block leaves the map
    LF_NO_START_GROUND = 1u << 7,     // nothing solid in column 1, rows 7 to 11
    LF_CHECKPOINT_FLOAT = 1u << 8,    // nothing solid below a checkpoint
    LF_MOON_TOO_WIDE = 1u << 9,       // the moon picture is not narrower than the map
    LF_NO_ITEMS = 1u << 10,           // nothing to collect
    LF_NO_EXIT = 1u << 11,            // neither items nor a door: nothing ends the level
    LF_ITEM_OUT_OF_REACH = 1u << 12,  // an item no walk or jump reaches
    LF_DOOR_OUT_OF_REACH = 1u << 13,  // a door no walk or jump reaches
};

// The faults the game cannot play at all: the loader refuses these.
constexpr unsigned levelLoadFaults =
    LF_TOO_SHORT | LF_TOO_NARROW | LF_BAD_CODE | LF_NO_DOOR | LF_DOOR_OUTSIDE | LF_MOON_TOO_WIDE;

// Faults that lvlcheck reports without failing (unless asked to): a level
// may mean them, as the title backdrop has neither items nor a door.
constexpr unsigned levelWarnings =
    LF_NO_ITEMS | LF_NO_EXIT | LF_ITEM_OUT_OF_REACH | LF_DOOR_OUT_OF_REACH | LF_CHECKPOINT_FLOAT;

struct LevelProblem {
    LevelFault fault;
    int column = -1;   // the cell it is about, or -1 for the whole level
    int row = -1;
    std::string text;  // the broken rule, without the place
    bool refused() const { return (fault & levelLoadFaults) != 0; }
};

struct LevelReport {
    unsigned faults = 0;
    int columns = 0;  // from the column field (0 when the file is too short for it)
    int items = 0;
    std::vector<LevelProblem> problems;  // one per fault found, in the order found
};

// Checks a level file's bytes against every rule. moonWidth is the width of
// the moon picture in pixels. With reach, the figure's walks and jumps are
// replayed as well (levels/reach.h, a tenth of a second for a long level),
// for the out-of-reach warnings; the game's loader leaves that out.
LevelReport checkLevel(const std::uint8_t* data, std::size_t size, int moonWidth, bool reach = false);

// "column C, row R: rule" for a problem at a cell, the rule alone otherwise.
std::string describe(const LevelProblem& p);

// The default legend's character for a tile code ('(' for the door's top
// left), 0 when the legend has none.
char legendCharacter(int code);

}  // namespace kw

// reach.h - which items and which door of a level the figure can reach.
//
// The figure's movement is replayed frame by frame with the game's rules
// (2 pixels a frame, a 50-pixel jump, gravity in quarter pixels), starting
// from every place it can stand and trying walks, falls and jumps steered
// in a few ways. Monsters, air and time are ignored; a crumbling floor
// holds until the figure stands still on it; a breakable block is solid
// except for the head, which passes as if it had broken it; a trapdoor is
// open until the figure has passed it, then shut for the rest of the search;
// an armed trap kills when stepped into. The view's scrolling is not
// modelled: the answer is "reachable somehow", so a level still needs a
// look for items that can only be reached by going back left.
#pragma once

#include <utility>
#include <vector>

#include "levels/levelsource.h"

namespace levels {

struct ReachReport {
    int items = 0;
    std::vector<std::pair<int, int>> unreachableItems;  // column, row
    bool hasDoor = false;
    bool doorReached = false;
    int rightmostColumn = 0;  // the furthest column the figure can stand in
};

ReachReport findReach(const LevelMap& map);

}  // namespace levels

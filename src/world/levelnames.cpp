// levelnames.cpp - which level file belongs to which level number and language.
#include "world/world.h"

namespace kw {

// Level 0 is the title backdrop, 1 to 16 the game.
const std::array<const char*, levelCount> levelNames = {
    "plan0", "beginner", "plan8", "plan2", "plan6", "planc", "plan1", "plan3", "plan4",
    "plan7", "plana",    "plan9", "planb", "plan5", "pland", "plane", "planf"};

// English, German, French, Spanish.
const std::array<int, 4> maps = {ARC_MAPS, ARC_MAPSDE, ARC_MAPSFR, ARC_MAPSES};

}  // namespace kw

// lvlreach.cpp - tells a level author which items and which door the figure
//
// A level author's aid: prints every item and the door that the figure
// cannot reach at all (see reach.h for what the search models), and exits
// with 1 when there is one.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "levelsource.h"
#include "reach.h"

namespace {

std::string readText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lvlreach LEGEND.txt SOURCE.txt\n");
        return 1;
    }
    std::vector<std::string> errors;
    levels::Legend legend;
    levels::readLegendFile(readText(argv[1]), argv[1], legend, errors);
    levels::LevelMap map;
    if (!errors.empty() || !levels::compileLevel(readText(argv[2]), argv[2], legend, map, errors)) {
        for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        return 1;
    }
    const levels::ReachReport r = levels::findReach(map);
    for (const auto& [column, row] : r.unreachableItems)
        std::printf("%s: item at column %d, row %d is out of reach\n", argv[2], column, row);
    if (r.hasDoor && !r.doorReached) std::printf("%s: the door is out of reach\n", argv[2]);
    std::printf("%s: %d of %d items reachable, door %s, rightmost standing column %d of %d\n", argv[2],
                r.items - static_cast<int>(r.unreachableItems.size()), r.items,
                r.hasDoor ? (r.doorReached ? "reached" : "NOT reached") : "none", r.rightmostColumn, map.columns);
    return r.unreachableItems.empty() && (!r.hasDoor || r.doorReached) ? 0 : 1;
}

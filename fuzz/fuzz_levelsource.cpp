// fuzz_levelsource.cpp - feeds arbitrary text to the level compiler and the
// level rules, as `kwimp --level my.txt` and mklevel do.
//
// A source either compiles, into a map of whole columns whose every cell has
// the place it was written at, or fails with at least one message. A
// compiled map then goes through every rule, the reach search too.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "levels/levelrules.h"
#include "levels/levelsource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    levels::LevelMap map;
    std::vector<std::string> errors;
    if (!levels::compileLevel(text, "fuzz.txt", levels::defaultLegend(), map, errors)) {
        if (errors.empty()) std::abort();
        return 0;
    }
    if (!errors.empty() || map.columns < 1 || map.cells.size() != static_cast<std::size_t>(map.columns) * 12 ||
        map.places.size() != map.cells.size())
        std::abort();
    const std::vector<std::uint8_t> bytes = levels::encodeLevel(map);
    const kw::LevelReport report = kw::checkLevel(bytes.data(), bytes.size(), 64, true);
    if (report.columns != map.columns) std::abort();
    for (const kw::LevelProblem& p : report.problems)
        if (p.column >= map.columns || p.row >= 12 || p.text.empty()) std::abort();
    return 0;
}

// fuzz_tmx.cpp - feeds arbitrary text to the Tiled map reader, as
// `kwimp --level my.tmx` and mklevel do.
//
// A map is either read, into whole columns of tile codes below 240, or
// refused with at least one message; a map that is read is written again
// and must read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "levels/tmxmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    levels::LevelMap map;
    std::vector<std::string> errors;
    if (!levels::readTmx(text, "fuzz.tmx", map, errors)) {
        if (errors.empty()) std::abort();
        return 0;
    }
    if (map.columns < 1 || map.cells.size() != static_cast<std::size_t>(map.columns) * 12) std::abort();
    for (const std::uint8_t code : map.cells)
        if (code >= 240) std::abort();
    levels::LevelMap again;
    if (!levels::readTmx(levels::writeTmx(map, "t.tsx", levels::TmxEncoding::zlib), "again.tmx", again, errors) ||
        again.cells != map.cells)
        std::abort();
    return 0;
}

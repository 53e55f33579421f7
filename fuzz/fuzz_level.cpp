// fuzz_level.cpp - feeds arbitrary bytes to the level loader.
//
// installLevel must refuse every malformed file and, for one it accepts,
// stay inside its map and its monster table, also while the view scrolls to
// the map's end (which scans every column). The map is released and the
// monsters stopped after each input, so every input starts from nothing.
#include <cstdint>
#include <cstdlib>

#include "world/world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kw::startx = 16;
    kw::starty = 100;
    if (kw::installLevel(data, size)) {
        // An accepted file holds every cell of the map it announces.
        if (static_cast<std::size_t>(kw::mapLength) * kw::mapRows + 2 > size) std::abort();
        if (kw::stars > 0 && (kw::door < 0 || kw::door + kw::mapRows + 1 >= kw::mapLength * kw::mapRows)) std::abort();
        kw::moveForward(kw::mapLength * kw::tileSize);
    }
    kw::freeMap();
    kw::killMonsters();
    return 0;
}

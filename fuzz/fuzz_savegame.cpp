// fuzz_savegame.cpp - feeds arbitrary bytes to the saved-game reader as savegame.dat.
//
// The result must be 0 or a completed-level count from 1 to 16, and a count
// only comes from a file whose mask is usable and whose two copies agree.
#include <cstdint>
#include <cstdlib>

#include "input_file.h"
#include "resources/resources.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::setUpInputFile("savegame.dat");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::writeInputFile(data, size);
    int count = 0;
    fuzz_support::inInputFolder([&] { count = kw::loadGame(); });
    if (count == 0) return 0;
    if (count < 1 || count > 16 || size < 4) std::abort();
    const unsigned mask = data[0] * 256u + data[2];
    const unsigned low = data[1] ^ (mask & 0xFF), high = data[3] ^ (mask >> 8);
    if (mask == 0 || mask == 0xFFFF || low != high || low != static_cast<unsigned>(count)) std::abort();
    return 0;
}

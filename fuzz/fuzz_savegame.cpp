// fuzz_savegame.cpp - feeds arbitrary bytes to the saved-game reader as savegame.dat.
//
// The result must be 0 or a completed-level count from 1 to 16, and a count
// only comes from a file whose mask is usable and whose two copies agree.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "resources/resources.h"

namespace {

char folder[] = "/tmp/fuzz_savegame.XXXXXX";
std::string path;
int startFolder = -1, workFolder = -1;

void removeFolder() {
    std::remove(path.c_str());
    rmdir(folder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!mkdtemp(folder)) std::abort();
    path = std::string(folder) + "/savegame.dat";
    std::atexit(removeFolder);
    startFolder = open(".", O_RDONLY | O_DIRECTORY);
    workFolder = open(folder, O_RDONLY | O_DIRECTORY);
    if (startFolder < 0 || workFolder < 0) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    if (std::fclose(f) != 0) std::abort();
    if (fchdir(workFolder) != 0) std::abort();
    const int count = kw::loadGame();
    if (fchdir(startFolder) != 0) std::abort();
    if (count == 0) return 0;
    if (count < 1 || count > 16 || size < 4) std::abort();
    const unsigned mask = data[0] * 256u + data[2];
    const unsigned low = data[1] ^ (mask & 0xFF), high = data[3] ^ (mask >> 8);
    if (mask == 0 || mask == 0xFFFF || low != high || low != static_cast<unsigned>(count)) std::abort();
    return 0;
}

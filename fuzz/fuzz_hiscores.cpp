// fuzz_hiscores.cpp - feeds arbitrary bytes to the hiscore reader as hiscores.dat.
//
// Each input is written into a private folder, and the reader runs with that
// folder as the working directory only while it reads. The table starts from
// the same rows for every input (a short file leaves the rest of the table as
// it was). Afterwards every row must be one the game can show and keep: a
// terminated name, a kind from 0 to 2, a score from 0 to the limit; a table
// of "CHEATER" rows must have been written back so that it loads the same.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "resources/resources.h"

namespace {

char folder[] = "/tmp/fuzz_hiscores.XXXXXX";
std::string path;
int startFolder = -1, workFolder = -1;
std::array<kw::HiscoreRow, kw::hiscoreRows> startTable;

void removeFolder() {
    std::remove(path.c_str());
    rmdir(folder);
}

bool rowOk(const kw::HiscoreRow& r) {
    return r.name[8] == 0 && r.name[0] != 0 && r.kind <= 2 && r.score >= 0 && static_cast<std::uint32_t>(r.score) <= kw::hiscoreLimit;
}

void loadInFolder() {
    if (fchdir(workFolder) != 0) std::abort();
    kw::loadHiscores(0);
    if (fchdir(startFolder) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startTable = kw::hiscores;
    if (!mkdtemp(folder)) std::abort();
    path = std::string(folder) + "/hiscores.dat";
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
    kw::hiscores = startTable;
    loadInFolder();
    for (const kw::HiscoreRow& r : kw::hiscores)
        if (!rowOk(r)) std::abort();
    if (kw::hiscores[0].kind == 2) {
        loadInFolder();  // the cheater table was written back at once
        for (const kw::HiscoreRow& r : kw::hiscores)
            if (r.kind != 2 || std::strcmp(r.name, "CHEATER") != 0) std::abort();
    }
    return 0;
}

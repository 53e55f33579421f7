// fuzz_hiscores.cpp - feeds arbitrary bytes to the hiscore reader as hiscores.dat.
//
// The table starts from
// the same rows for every input (a short file leaves the rest of the table as
// it was). Afterwards every row must be one the game can show and keep: a
// terminated name, a kind from 0 to 2, a score from 0 to the limit; a table
// of "CHEATER" rows must have been written back so that it loads the same.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input_file.h"
#include "resources/resources.h"

namespace {

std::array<kw::HiscoreRow, kw::hiscoreRows> startTable;

bool rowOk(const kw::HiscoreRow& r) {
    return r.name[8] == 0 && r.name[0] != 0 && r.kind <= 2 && r.score >= 0 && static_cast<std::uint32_t>(r.score) <= kw::hiscoreLimit;
}

void loadInFolder() {
    fuzz_support::inInputFolder([] { kw::loadHiscores(0); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startTable = kw::hiscores;
    fuzz_support::setUpInputFile("hiscores.dat");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::writeInputFile(data, size);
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

// fuzz_hiscores.cpp - feeds arbitrary bytes to the hiscore reader as hiscores.dat.
//
// The table starts from
// the same rows for every input (a short file leaves the rest of the table as
// it was). Afterwards every row must be one the game can show and keep: a
// terminated name, a kind from 0 to 2, a score from 0 to the limit; a table
// of "CHEATER" rows must be what hiscores.dat holds afterwards.
// (A file may hold rows of kind 2 under any name without being forged: those
// load as they are.)
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "input_file.h"
#include "resources/resources.h"

namespace {

std::array<kw::HiscoreRow, kw::hiscoreRows> startTable;

bool cheaterRow(const kw::HiscoreRow& r) {
    return r.kind == 2 && std::strcmp(r.name, "CHEATER") == 0 && static_cast<std::uint32_t>(r.score) == kw::hiscoreLimit;
}

bool cheaterTable() {
    for (const kw::HiscoreRow& r : kw::hiscores)
        if (!cheaterRow(r)) return false;
    return true;
}

// Whether hiscores.dat now unscrambles to the table in memory.
bool fileHoldsTable() {
    std::array<kw::HiscoreRow, kw::hiscoreRows> onDisk{};
    std::FILE* f = std::fopen(fuzz_support::input.path.c_str(), "rb");
    if (!f) return false;
    const bool whole = std::fread(onDisk.data(), 1, sizeof onDisk, f) == sizeof onDisk;
    std::fclose(f);
    kw::decodebuf(reinterpret_cast<unsigned char*>(onDisk.data()), static_cast<int>(sizeof onDisk), kw::hiscoreSeed);
    return whole && std::memcmp(onDisk.data(), kw::hiscores.data(), sizeof onDisk) == 0;
}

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
    if (cheaterTable() && !fileHoldsTable()) std::abort();  // written back at once
    return 0;
}

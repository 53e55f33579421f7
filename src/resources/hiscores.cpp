// hiscores.cpp - the table of the ten best scores and its file.
//
// hiscores.dat holds the ten 16-byte rows scrambled with a chained XOR. A
// loaded table that fails the plausibility check becomes ten "CHEATER" rows.
// Rows the game generated get their default names dealt afresh at every start.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "resources/resources.h"
#include "shell/shell.h"

namespace kw {

namespace {
constexpr std::array<std::int32_t, hiscoreRows> initialScores = {2500, 2250, 2000, 1750, 1500, 1250, 1000, 750, 500, 250};

std::array<HiscoreRow, hiscoreRows> initialTable() {
    std::array<HiscoreRow, hiscoreRows> t{};
    for (int i = 0; i < hiscoreRows; ++i) t[i].kind = 1, t[i].score = initialScores[i];
    return t;
}

std::array<bool, hiscoreRows> nameTaken{};

void setName(HiscoreRow& row, const char* name) {
    std::memset(row.name, 0, sizeof row.name);
    std::strncpy(row.name, name, sizeof row.name - 1);
}

void dealName(HiscoreRow& row) {
    int r = gameRand() % hiscoreRows;
    while (nameTaken[r]) r = (r + 1) % hiscoreRows;
    nameTaken[r] = true;
    setName(row, score_names[r]);
}

void generate() {
    gameSrand(seedFromClock());
    nameTaken = {};
    for (HiscoreRow& row : hiscores) {
        dealName(row);
        row.kind = 1;
        row.score += gameRand() % 100;
    }
    saveBuffer();
}

bool forged(const HiscoreRow& row) {
    return row.name[8] != 0 || static_cast<std::uint32_t>(row.score) > hiscoreLimit || row.kind > 2;
}
}  // namespace

std::array<HiscoreRow, hiscoreRows> hiscores = initialTable();
const std::array<const char*, hiscoreRows> score_names = {"BRANTO", "PELL",   "GUNDA", "TOVI",  "NUBE",
                                                          "WELKAR", "FOSKE", "LUMIT", "ZERDO", "DANQ"};

void codebuf(unsigned char* buffer, int length, int seed) {
    unsigned char previous = static_cast<unsigned char>(seed);
    for (int i = 0; i < length; ++i) previous = buffer[i] = static_cast<unsigned char>(buffer[i] ^ previous);
}

void decodebuf(unsigned char* buffer, int length, int seed) {
    unsigned char previous = static_cast<unsigned char>(seed);
    for (int i = 0; i < length; ++i) {
        const unsigned char scrambled = buffer[i];
        buffer[i] = static_cast<unsigned char>(scrambled ^ previous);
        previous = scrambled;
    }
}

void saveBuffer() {
    std::array<HiscoreRow, hiscoreRows> copy = hiscores;
    codebuf(reinterpret_cast<unsigned char*>(copy.data()), static_cast<int>(sizeof copy), hiscoreSeed);
    replaceFile(filename(configFolder, "hiscores", "dat"), copy.data(), sizeof copy);
}

void loadHiscores(int reset) {
    nameTaken = {};
    if (reset) {  // a reset starts from the initial scores, so the next start accepts it
        hiscores = initialTable();
        generate();
        return;
    }
    std::FILE* f = std::fopen(filename(configFolder, "hiscores", "dat"), "rb");
    if (!f) {
        hiscores = initialTable();
        generate();
        return;
    }
    (void)std::fread(hiscores.data(), 1, sizeof hiscores, f);  // a short file leaves the rest as it was
    std::fclose(f);
    decodebuf(reinterpret_cast<unsigned char*>(hiscores.data()), static_cast<int>(sizeof hiscores), hiscoreSeed);
    for (HiscoreRow& row : hiscores) {
        if (forged(row)) {
            for (HiscoreRow& r : hiscores) {
                setName(r, "CHEATER");
                r.kind = 2;
                r.score = static_cast<std::int32_t>(hiscoreLimit);
            }
            saveBuffer();
            return;
        }
        if (row.kind == 1 || row.name[0] == '\0') dealName(row);
    }
}

void saveHiscores(int score, const char* name) {
    int slot = hiscoreRows - 1;
    while (slot > 0 && hiscores[slot - 1].score < score) {
        hiscores[slot] = hiscores[slot - 1];
        --slot;
    }
    setName(hiscores[slot], name);
    hiscores[slot].kind = 0;
    hiscores[slot].score = score;
    saveBuffer();
}

}  // namespace kw

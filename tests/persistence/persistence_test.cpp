// persistence_test.cpp - the hiscore table with its file, and the saved game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "../temp_folder.h"
#include "game/game.h"
#include "resources/resources.h"
#include "shell/shell.h"

namespace fs = std::filesystem;

namespace {

using namespace kw;

using testing_support::InTempFolder;

// The coding must chain: every coded byte depends on the plain bytes before it. One bit flipped at
// index 10 must therefore leave coded bytes 0 to 9 equal and make 10 to 39 differ, which the
// single comparison in the loop checks from both sides.
TEST(Scramble, RoundTripsAndChains) {
    std::vector<unsigned char> plain(40);
    // The products pass 255, so the cast wraps them: index 37 gives 259, stored as 3.
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<unsigned char>(i * 7);
    std::vector<unsigned char> a = plain, b = plain;
    b[10] ^= 1;
    codebuf(a.data(), 40, hiscoreSeed);
    codebuf(b.data(), 40, hiscoreSeed);
    for (size_t i = 0; i < 40; ++i) EXPECT_EQ(a[i] != b[i], i >= 10) << i;
    decodebuf(a.data(), 40, hiscoreSeed);
    EXPECT_EQ(a, plain);
}

using Hiscores = InTempFolder;

// The initial scores lie in bands: row 0 in 2500 to 2599, row 1 in 2250 to 2349, down to 250 to
// 349 in row 9. The bands are 250 apart but span only 99, so strictly descending scores follow
// whatever value is drawn inside each.
TEST_F(Hiscores, AFreshTableHasUniqueNamesAndDescendingScoresAndIsWritten) {
    loadHiscores(0);
    std::set<std::string> names;
    for (int i = 0; i < hiscoreRows; ++i) {
        names.insert(hiscores[i].name);
        EXPECT_EQ(hiscores[i].kind, 1);
        EXPECT_GE(hiscores[i].score, 2500 - 250 * i);
        EXPECT_LE(hiscores[i].score, 2599 - 250 * i);
        if (i > 0) {
            EXPECT_GT(hiscores[i - 1].score, hiscores[i].score);
        }
    }
    EXPECT_EQ(names.size(), 10u);
    // Ten rows in 160 bytes make 16 bytes a row.
    EXPECT_EQ(read("hiscores.dat").size(), 160u);
    EXPECT_FALSE(fs::exists("hiscores.dat.tmp"));
}

// The forged value goes through the game's own saveBuffer, so the loader meets a properly written
// file in which a single row holds a bad value. That one row, number 4, must cost the whole table:
// all rows become CHEATER with kind 2.
TEST_F(Hiscores, ForgedRowsTurnTheTableIntoCheaters) {
    loadHiscores(0);
    const std::vector<unsigned char> good = read("hiscores.dat");
    struct Case {
        const char* what;
        void (*forge)(HiscoreRow&);
    };
    // The cases sit just outside what a row may hold. Nine letters overwrite the terminator of an
    // eight-letter name, and the two scores are one below zero and one above hiscoreLimit.
    const Case cases[] = {
        {"kind 3", [](HiscoreRow& r) { r.kind = 3; }},
        {"name without its end", [](HiscoreRow& r) { std::memset(r.name, 'A', 9); }},
        {"negative score", [](HiscoreRow& r) { r.score = -1; }},
        {"score above the limit", [](HiscoreRow& r) { r.score = static_cast<std::int32_t>(hiscoreLimit) + 1; }},
    };
    for (const Case& c : cases) {
        // The case before left a cheater table on disk, so the good file is put back first.
        write("hiscores.dat", good);
        loadHiscores(0);
        c.forge(hiscores[4]);
        saveBuffer();
        loadHiscores(0);
        for (const HiscoreRow& r : hiscores) {
            EXPECT_STREQ(r.name, "CHEATER") << c.what;
            EXPECT_EQ(r.kind, 2) << c.what;
        }
        loadHiscores(0);
        EXPECT_STREQ(hiscores[0].name, "CHEATER") << c.what << ": the cheater table was written at once";
    }
}

// An empty name is repaired instead of being treated as forgery, and the row must stay kind 0, the
// kind saveHiscores gives a player's row, not become kind 1 like the generated ones.
TEST_F(Hiscores, APlayerRowWithoutANameGetsADefaultOneAndKeepsItsKind) {
    loadHiscores(0);
    hiscores[3].kind = 0;
    hiscores[3].name[0] = '\0';
    saveBuffer();
    loadHiscores(0);
    EXPECT_NE(hiscores[3].name[0], '\0');
    EXPECT_EQ(hiscores[3].kind, 0);
}

TEST_F(Hiscores, InsertionKeepsOlderRowsAboveEqualScoresAndResetStartsAfresh) {
    loadHiscores(0);
    for (int i = 0; i < hiscoreRows; ++i) hiscores[i].score = 1900 - 150 * i;  // row 6 scores 1000
    const std::string oldRow9 = hiscores[9].name;
    // Row 6 holds 1000 and row 7 holds 850. An equal score goes below the older one, so the new
    // row lands at 7, old rows 7 and 8 move down, and old row 9 drops out.
    saveHiscores(1000, "ABCDEFGH");
    EXPECT_STREQ(hiscores[7].name, "ABCDEFGH");
    EXPECT_EQ(hiscores[7].kind, 0);
    EXPECT_EQ(hiscores[6].score, 1000);
    EXPECT_NE(std::string(hiscores[9].name), oldRow9);
    EXPECT_EQ(hiscores[7].name[8], '\0');

    // With every score at the limit, any old row that survived the reset would show up as a top
    // score far above 2599.
    for (HiscoreRow& r : hiscores) r.score = static_cast<std::int32_t>(hiscoreLimit);
    loadHiscores(1);
    EXPECT_LE(hiscores[0].score, 2599) << "a reset starts from the initial scores";
    loadHiscores(0);
    EXPECT_NE(std::string(hiscores[0].name), "CHEATER") << "the next start accepts a reset table";
}

// ---- the name entry ----------------------------------------------------------

// A script of held controls: each step holds `control` for `frames` frames
// (0 for nothing held). START ends the entry where it stands.
struct Hold {
    int control, frames;
};
constexpr Hold tap(int control) { return {control, 1}; }
// Ten idle frames use up the delay after a tap: a tap that acts in frame 0 blocks frames 1 to 10,
// and frame 11 accepts input again.
constexpr Hold pause10{0, 10};

// Plays a script against a new entry, one loop pass per frame. The entry ends through START or
// through nameEntryAct returning true; a script that runs out first gets a suffix, so it can't
// pass for a finished name.
std::string enterName(std::initializer_list<Hold> script) {
    NameEntry e;
    char name[nameEntryLength + 1];
    for (const Hold& h : script)
        for (int f = 0; f < h.frames; ++f) {
            // START is looked at before the delay, so it ends the entry even in a frame where
            // other input would be ignored.
            if (h.control == ctrlStart) {
                nameEntryResult(e, name);
                return name;
            }
            // nameEntryWantsInput has to run in every frame, also with nothing held: it is the
            // only call on the entry in an idle frame, so the delay can run down nowhere else.
            // nameEntryAct runs only when it returns true.
            if (nameEntryWantsInput(e) && nameEntryAct(e, h.control)) {
                nameEntryResult(e, name);
                return name;
            }
        }
    nameEntryResult(e, name);
    return std::string(name) + " (unfinished)";
}

TEST(NameEntry, SpellsTheNameUpToTheCursor) {
    const int up = ctrlUp, down = ctrlDown, left = ctrlLeft, right = ctrlRight, start = ctrlStart;
    struct Case {
        const char* what;
        std::initializer_list<Hold> script;
        const char* name;
    };
    // The letters form a ring with the blank between Z and A. START keeps the letters up to and
    // including the cursor, so moving back to the first of three positions leaves one letter. For
    // the held direction, 23 frames act in frames 0, 11 and 22, taking A to D; 22 frames stop
    // before the third action and give C.
    const Case cases[] = {
        {"start at once", {tap(start)}, "A"},
        {"a new position starts at A", {tap(up), pause10, tap(right), pause10, tap(up), pause10, tap(up), pause10, tap(up), pause10, tap(start)}, "BD"},
        {"down from A gives the blank", {tap(down), pause10, tap(start)}, " "},
        {"then Z", {tap(down), pause10, tap(down), pause10, tap(start)}, "Z"},
        {"up from Z gives the blank, then A", {tap(down), pause10, tap(down), pause10, tap(up), pause10, tap(start)}, " "},
        {"up from Z twice", {tap(down), pause10, tap(down), pause10, tap(up), pause10, tap(up), pause10, tap(start)}, "A"},
        {"eight advances complete the name",
         {tap(right), pause10, tap(ctrlFire), pause10, tap(ctrlJump), pause10, tap(right), pause10, tap(right), pause10,
          tap(right), pause10, tap(right), pause10, tap(right)},
         "AAAAAAAA"},
        {"start after moving left cuts the name there",
         {tap(up), pause10, tap(right), pause10, tap(up), pause10, tap(right), pause10, tap(up), pause10, tap(left), pause10,
          tap(left), pause10, tap(start)},
         "B"},
        {"left at the first position stays there", {tap(left), pause10, tap(up), pause10, tap(start)}, "B"},
        {"input inside the delay is ignored", {tap(up), tap(up), tap(up), pause10, tap(start)}, "B"},
        {"a held direction acts every 11 frames", {{up, 23}, tap(start)}, "D"},
        {"one frame less acts twice", {{up, 22}, tap(start)}, "C"},
    };
    for (const Case& c : cases) EXPECT_EQ(enterName(c.script), c.name) << c.what;
}

TEST_F(Hiscores, OnlyAScoreAboveTheLastRowIsEnteredAndStartHeldSavesA) {
    loadHiscores(0);
    const std::int32_t last = hiscores[9].score;
    score = last;
    space = 1;  // START held from the moment the entry opens
    checkHiscore();
    EXPECT_EQ(hiscores[9].kind, 1) << "an equal score does not enter";
    // Row 8 starts at 500 or more and row 9 at 349 or less, so one point above the last row can
    // only land in row 9.
    score = last + 1;
    checkHiscore();
    EXPECT_EQ(hiscores[9].kind, 0);
    EXPECT_STREQ(hiscores[9].name, "A");
    EXPECT_EQ(hiscores[9].score, last + 1);
    EXPECT_EQ(space, 0) << "the entry waited for START to be released";
    const auto file = read("hiscores.dat");
    loadHiscores(0);
    EXPECT_STREQ(hiscores[9].name, "A") << "the row was saved";
    EXPECT_EQ(file.size(), 160u);
}

using SavedGame = InTempFolder;

// The file stores the number of levels before the current one: level 2 loads as 1, and level 17 as
// 16, the highest count accepted.
TEST_F(SavedGame, RoundTripsWithNewMasks) {
    level = 2;
    saveGame();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(loadGame(), 1);
    const auto first = read("savegame.dat");
    saveGame();
    EXPECT_EQ(loadGame(), 1);
    EXPECT_NE(read("savegame.dat"), first) << "each save draws a new mask";
    level = 17;
    saveGame();
    EXPECT_EQ(loadGame(), 16);
}

TEST_F(SavedGame, InvalidFilesAreNoSavedGame) {
    level = 6;
    saveGame();
    const auto good = read("savegame.dat");
    auto changed = [&](int at) {
        auto b = good;
        b[static_cast<size_t>(at)] ^= 0x10;
        return b;
    };
    // The handmade files show the layout: mask byte, other mask byte XOR count, then both mask
    // bytes swapped, the last one XOR count. Bytes 1 and 2 give the count once, bytes 0 and 3 give
    // it again, and the two must agree. Level 6 stores 5; flipping 0x10 in one copy turns it into
    // 21, which no longer matches. A mask of FFFF is refused although both copies say 3.
    const std::vector<std::pair<const char*, std::vector<unsigned char>>> cases = {
        {"four zero bytes", {0, 0, 0, 0}},
        {"mask FFFF", {0xFF, 0xFF ^ 3, 0xFF, 0xFF ^ 3}},
        {"three bytes", {good[0], good[1], good[2]}},
        {"byte 1 changed", changed(1)},
        {"byte 3 changed", changed(3)},
        {"count 0", {0x12, 0x34, 0x34, 0x12}},
        {"count 17", {0x12, 0x34 ^ 17, 0x34, 0x12 ^ 17}},
    };
    for (const auto& [what, bytes] : cases) {
        write("savegame.dat", bytes);
        EXPECT_EQ(loadGame(), 0) << what;
    }
    fs::remove("savegame.dat");
    EXPECT_EQ(loadGame(), 0) << "no file";
}

}  // namespace

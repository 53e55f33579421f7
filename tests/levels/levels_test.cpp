// levels_test.cpp - the level compiler and the shipped level sources.
//
// The compiler is fed small sources written here; the shipped sources are
// compiled in-process from assets/levels (KWIMP_LEVELS_DIR) so a fault is
// reported against the source file, whatever the state of the build folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../command.h"
#include "levelsource.h"
#include "reach.h"
#include "tmxmap.h"
#include "world/world.h"

namespace {

namespace fs = std::filesystem;

// A 21-column band: ground in the bottom two rows, the given row text
// placed over row 9 (the row the figure walks in).
std::string band(const std::string& row9 = ".....................", int rows = 12) {
    std::string s;
    for (int r = 0; r < rows; ++r) {
        if (r == 9) s += row9;
        else if (r >= 10) s += "=====================";
        else s += ".....................";
        s += '\n';
    }
    return s;
}

levels::Legend testLegend() {
    levels::Legend legend;
    std::vector<std::string> errors;
    levels::readLegendFile(
        ". 0 empty\n= 21 ground\n* 41 item\n( 27 door\n) 28 door\n{ 47 door\n} 48 door\n"
        "~ 85 water\n< 160 surface\n> 161 surface\nF 53 piranha\nS 63 stone\n| 88 trapdoor\n",
        "test-legend.txt", legend, errors);
    EXPECT_TRUE(errors.empty());
    return legend;
}

struct Compiled {
    bool ok = false;
    levels::LevelMap map;
    std::vector<std::string> errors;
};

Compiled compile(const std::string& source) {
    Compiled c;
    c.ok = levels::compileLevel(source, "lvl.txt", testLegend(), c.map, c.errors);
    return c;
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LevelCompiler, WritesColumnMajorCellsAfterALittleEndianColumnField) {
    // Two bands joined: 21 + 3 columns; an item at column 22, row 9.
    std::string second;
    for (int r = 0; r < 12; ++r) second += r == 9 ? ".*.\n" : r >= 10 ? "===\n" : "...\n";
    const Compiled c = compile("; a comment\n" + band() + "\n\n" + second);
    ASSERT_TRUE(c.ok) << c.errors.front();
    const std::vector<std::uint8_t> bytes = levels::encodeLevel(c.map);
    ASSERT_EQ(bytes.size(), 2u + 24u * 12u);
    EXPECT_EQ(bytes[0], 23);  // 24 columns - 1
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2 + 22 * 12 + 9], 41);
    EXPECT_EQ(bytes[2 + 22 * 12 + 10], 21);
    EXPECT_EQ(bytes[2 + 21 * 12 + 9], 0);

    levels::LevelMap wide;
    wide.columns = 300;
    wide.cells.assign(300 * 12, 0);
    const auto w = levels::encodeLevel(wide);
    EXPECT_EQ(w[0], 299 & 0xFF);
    EXPECT_EQ(w[1], 299 >> 8);
}

TEST(LevelCompiler, LevelLegendEntriesOverrideTheDefaults) {
    const Compiled c = compile("legend * 26 extra life here\nlegend Q 13 hoglet\n" + band("..*...Q.............."));
    ASSERT_TRUE(c.ok) << c.errors.front();
    EXPECT_EQ(c.map.at(2, 9), 26);
    EXPECT_EQ(c.map.at(6, 9), 13);
}

TEST(LevelCompiler, ReportsFaultsWithFileAndLine) {
    struct Case {
        const char* what;
        std::string source;
        std::string expected;  // part of the first error
    };
    std::string ragged = band();
    ragged.replace(ragged.find('\n', 40), 0, "..");  // lengthen line 2
    std::string gapped = band();
    gapped[25] = ' ';  // whitespace inside line 2
    const std::vector<Case> cases = {
        {"ragged row", ragged, "lvl.txt:2: row has 23 cells but the band's first row (line 1) has 21"},
        {"too few rows", band(".....................", 11), "lvl.txt:1: this band has 11 rows"},
        {"unknown character", band("...Q................."), "lvl.txt:10:4: unknown character 'Q'"},
        {"whitespace in a row", gapped, "lvl.txt:2:4: whitespace inside a map row"},
        {"code out of range", "legend Q 240 nothing\n" + band(), "lvl.txt:1: tile code 240 for 'Q' is out of range"},
        {"huge code", "legend Q 99999999999 nothing\n" + band(), "out of range"},
        {"malformed entry", "legend QQ 5\n" + band(), "lvl.txt:1: malformed legend entry"},
        {"comment character in legend", "legend ; 5\n" + band(), "cannot be used in a legend"},
        {"defined twice", "legend Q 5\nlegend Q 6\n" + band(), "lvl.txt:2: character 'Q' is already defined at line 1"},
        {"no rows", "; nothing\n", "no map rows"},
        {"lonely surface", band("....<................"), "lvl.txt:10:5: water surface < must be followed by > on its right"},
        {"surface pair reversed", band("....><..............."), "lvl.txt:10:5: water surface > must follow a < on its left"},
        {"half a door", band("...........()........"), "lvl.txt:10:12: a door is written ( ) over { }; this ( lacks"},
        {"lone door cell", band("...........{........."), "lvl.txt:10:12: door cell { is not part of a door written ( ) over { }"},
        // A level's own spelling of a tile is what its messages use.
        {"door spelled by the level", "legend D 27 door\n" + band("...........D)........"),
         "lvl.txt:11:12: a door is written ( ) over { }; this D lacks"},
        {"open piranha pool", band("...S~~F~~............"), "lvl.txt:10:7: this piranha can swim out of its pool"},
        {"item in the water", band("...S~~*~~S..........."), "lvl.txt:10:7: this item lies in the water"},
    };
    for (const Case& c : cases) {
        const Compiled r = compile(c.source);
        EXPECT_FALSE(r.ok) << c.what;
        ASSERT_FALSE(r.errors.empty()) << c.what;
        EXPECT_NE(r.errors.front().find(c.expected), std::string::npos) << c.what << ": " << r.errors.front();
    }
}

TEST(LevelCompiler, AcceptsWellFormedWaterAndDoors) {
    std::string s = band("...S~<>F~S.........{}");
    s.replace(8 * 22, 21, "...................()");  // row 8: the door's top half
    const Compiled c = compile(s);
    EXPECT_TRUE(c.ok) << (c.errors.empty() ? "" : c.errors.front());
}

TEST(LevelCompiler, CollectsSeveralFaultsInOneRun) {
    const Compiled c = compile(band("Q...................Q"));
    EXPECT_EQ(c.errors.size(), 2u);
}

// The reach search must tell a jump the figure can make from one it cannot:
// a 6-tile gap is crossed, a 7-tile gap is not; an item 3 rows above the
// row the figure walks in is taken, one 4 rows above is not.
TEST(LevelReach, SeparatesPossibleFromImpossibleJumps) {
    struct Case {
        const char* what;
        std::string row9, ground, row6, row5;  // ground: rows 10 and 11
        bool doorReached;
        std::size_t unreachable;
    };
    const std::vector<Case> cases = {
        {"six-tile gap", "...................{}", "====......===========", ".....................", ".....................", true, 0},
        {"seven-tile gap", "...................{}", "====.......==========", ".....................", ".....................", false, 0},
        {"items three and four rows up", "...................{}", "=====================", "..*..................",
         "...*.................", true, 1},
    };
    for (const Case& c : cases) {
        std::string s = band(c.row9);
        s.replace(10 * 22, 21, c.ground);
        s.replace(11 * 22, 21, c.ground);
        s.replace(8 * 22, 21, "...................()");
        s.replace(6 * 22, 21, c.row6);
        s.replace(5 * 22, 21, c.row5);
        const Compiled level = compile(s);
        ASSERT_TRUE(level.ok) << c.what << ": " << level.errors.front();
        const levels::ReachReport r = levels::findReach(level.map);
        EXPECT_EQ(r.doorReached, c.doorReached) << c.what;
        EXPECT_EQ(r.unreachableItems.size(), c.unreachable) << c.what;
    }
}

// A shaft climbed on its trapdoors: each is jumped up through, shuts behind
// the figure and bears it for the next jump, so the item at the top is in
// reach (with trapdoors that stay open it is not).
TEST(LevelReach, TrapdoorsShutBehindTheFigureAndBearIt) {
    const std::string shaft = ".......S..S..........\n"
                              ".......S..S..........\n"
                              ".......S..S..........\n"
                              ".......S*.S..........\n"
                              ".......S||S..........\n"
                              ".......S..S..........\n"
                              ".......S..S..........\n"
                              ".......S||S..........\n"
                              "...................()\n"
                              "...................{}\n"
                              "=====================\n"
                              "=====================\n";
    const Compiled level = compile(shaft);
    ASSERT_TRUE(level.ok) << level.errors.front();
    const levels::ReachReport r = levels::findReach(level.map);
    EXPECT_TRUE(r.unreachableItems.empty());
    EXPECT_TRUE(r.doorReached);
}

// Every source in assets/levels (language overrides included) compiles,
// passes the game's level rules and has every item and its door within the
// figure's reach; all 17 stems and the test level exist.
TEST(ShippedLevels, EverySourceCompilesAndPassesTheChecker) {
    const fs::path dir = KWIMP_LEVELS_DIR;
    levels::Legend legend;
    std::vector<std::string> errors;
    levels::readLegendFile(readText(dir / "legend.txt"), "legend.txt", legend, errors);
    ASSERT_TRUE(errors.empty()) << errors.front();

    for (const char* stem : kw::levelNames) EXPECT_TRUE(fs::exists(dir / (std::string(stem) + ".txt"))) << stem;
    EXPECT_TRUE(fs::exists(dir / "test.txt"));

    std::vector<fs::path> sources;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().extension() == ".txt" && e.path().filename() != "legend.txt" &&
            e.path().filename() != "CMakeLists.txt")
            sources.push_back(e.path());
    std::sort(sources.begin(), sources.end());
    for (const fs::path& path : sources) {
        levels::LevelMap map;
        std::vector<std::string> faults;
        ASSERT_TRUE(levels::compileLevel(readText(path), path.string(), legend, map, faults))
            << (faults.empty() ? path.string() : faults.front());
        const auto bytes = levels::encodeLevel(map);
        // Every item and the door within reach; only the title backdrop
        // goes without items and door.
        const kw::LevelReport r = kw::checkLevel(bytes.data(), bytes.size(), 64, true);
        const unsigned allowed = path.stem() == "plan0" ? kw::LF_NO_ITEMS | kw::LF_NO_EXIT : 0u;
        EXPECT_EQ(r.faults, allowed) << path;
        for (const kw::LevelProblem& p : r.problems)
            if (!(p.fault & allowed)) ADD_FAILURE() << path << ": " << kw::describe(p);
    }
}

}  // namespace

namespace {

// A 21-column Tiled map with the given layer data (row by row, gid = code + 1).
std::string tmx(const std::string& data, const std::string& extra = "", int height = 12) {
    return "<?xml version=\"1.0\"?>\n<map orientation=\"orthogonal\" width=\"21\" height=\"" + std::to_string(height) +
           "\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n<tileset firstgid=\"1\" source=\"kwimp-deluxe.tsx\"/>\n" +
           extra + "<layer id=\"1\" name=\"level\" width=\"21\" height=\"12\">\n" + data + "\n</layer>\n</map>\n";
}

std::string csv(std::uint32_t cell) {
    std::string s = "<data encoding=\"csv\">\n";
    for (int i = 0; i < 21 * 12; ++i) s += (i ? "," : "") + std::to_string(i == 12 ? cell : 22u);
    return s + "\n</data>";
}

TEST(TiledMaps, CellsAreTileCodesAndEveryFaultNamesItsLine) {
    levels::LevelMap map;
    std::vector<std::string> errors;
    ASSERT_TRUE(levels::readTmx(tmx(csv(0)), "m.tmx", map, errors)) << errors.front();
    EXPECT_EQ(map.columns, 21);
    EXPECT_EQ(map.at(0, 0), 21) << "gid 22 is code 21 of a tileset starting at gid 1";
    EXPECT_EQ(map.at(12, 0), 0) << "gid 0, no tile, is the empty cell";
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"not XML", "<map", "m.tmx:1: not well-formed XML"},
        {"flipped tile", tmx(csv(0x80000016u)), "m.tmx:5: column 12, row 0: a flipped or rotated tile"},
        {"gid past the tileset", tmx(csv(241)), "gid 241 is not a tile of the KWIMP tileset"},
        {"too high", tmx(csv(0), "", 13), "m.tmx:2: the map is 13 tiles high; a level is 12"},
        {"second tileset", tmx(csv(0), "<tileset firstgid=\"300\" source=\"other.tsx\"/>\n"), "m.tmx:4: a second tileset"},
        {"zstd", tmx("<data encoding=\"base64\" compression=\"zstd\">AAAA</data>"), "compressed with zstd"},
        {"short layer", tmx("<data encoding=\"csv\">1,2,3</data>"), "the layer holds 3 tiles; the map's size asks for 252"},
        {"XML tiles", tmx("<data><tile gid=\"1\"/></data>"), "save the map with CSV or base64 layer data"},
    };
    for (const Case& c : cases) {
        errors.clear();
        EXPECT_FALSE(levels::readTmx(c.text, "m.tmx", map, errors)) << c.what;
        ASSERT_FALSE(errors.empty()) << c.what;
        EXPECT_NE(errors.front().find(c.expected), std::string::npos) << c.what << ": " << errors.front();
    }
}

}  // namespace

namespace {

// The level tools as a level author runs them: what the game would refuse
// stops mklevel, the rest is a warning with the place it is about.
TEST(LevelTools, MklevelAndLvlcheckAgreeWithTheGame) {
    char tmpl[] = "/tmp/kwimp-leveltools-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    // 24 columns, rows 0 to 7 empty but for `high` in row 2, then rows 8 to 11.
    const auto level = [](const std::string& row8, const std::string& row9, const std::string& ground = "",
                          const std::string& high = "") {
        std::string s = "; a test level\n";
        for (int r = 0; r < 8; ++r) s += (r == 2 && !high.empty() ? high : std::string(24, '.')) + "\n";
        const std::string g = ground.empty() ? std::string(24, '=') : ground;
        std::string earth = g;
        for (char& c : earth) c = c == '=' ? '#' : c;
        return s + row8 + "\n" + row9 + "\n" + g + "\n" + earth + "\n";
    };
    const std::string door8 = "....................()..", door9 = "....*...............{}..";
    struct Case {
        const char* what;
        std::string source;
        int mklevel;           // exit status
        const char* said;      // on standard error, after the file's name
        int lvlcheck, strict;  // exit status without and with --strict
    };
    const std::vector<Case> cases = {
        {"a good level", level(door8, door9), 0, "", 0, 0},
        {"items but no door", level(std::string(24, '.'), "....*..................."), 1,
         ": 1 item '*' but no door ( ) over { }", 1, 1},
        {"neither items nor door", level(std::string(24, '.'), std::string(24, '.')), 0,
         ": warning: no door ( ) over { }: nothing ends the level", 0, 1},
        {"checkpoint over a pit", level(door8, "....*.....k.........{}..", "==========..============"), 0,
         ":11:11: warning: checkpoint 'k' has no ground below it", 0, 1},
        {"item out of reach", level(door8, door9, "", "..........*............."), 0,
         ":4:11: warning: item '*' out of reach of every walk and jump", 0, 1},
        {"half a door", level("....................(...", door9), 1,
         ":10:21: a door is written ( ) over { }; this ( lacks its other three cells", 0, 0},
    };
    for (const Case& c : cases) {
        const fs::path source = dir / "mine.txt", bin = dir / "mine.bin";
        std::ofstream(source) << c.source;
        fs::remove(bin);
        const auto made = testing_support::runCommand(std::string(MKLEVEL_EXE) + " -o " + bin.string() + " " +
                                                      source.string() + " 2>&1");
        EXPECT_EQ(made.status, c.mklevel) << c.what << ": " << made.output;
        if (*c.said) EXPECT_NE(made.output.find(source.string() + c.said), std::string::npos) << c.what << ": " << made.output;
        else EXPECT_EQ(made.output, "") << c.what;
        if (c.mklevel != 0) {
            EXPECT_FALSE(fs::exists(bin)) << c.what;
            continue;
        }
        const std::string check = std::string(LVLCHECK_EXE) + " --moon-width 64 ";
        EXPECT_EQ(testing_support::runCommand(check + bin.string()).status, c.lvlcheck) << c.what;
        EXPECT_EQ(testing_support::runCommand(check + "--strict " + bin.string()).status, c.strict) << c.what;
    }
    fs::remove_all(dir);
}

}  // namespace

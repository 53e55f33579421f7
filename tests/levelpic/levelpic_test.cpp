// levelpic_test.cpp - runs the levelpic tool and reads back its pictures.
//
// A small level of the test's own puts known codes in known cells; the
// picture must show the tile sheet's pixels there (monster markers and traps
// as the game first draws them), in either graphics set and on both sides of
// the first screen. The 16-bit work surface rounds colours, so pixels are
// compared with a small tolerance.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "image.h"
#include "resources/resources.h"
#include "world/world.h"

namespace {

namespace fs = std::filesystem;

// Without the environment variable the data is looked for relative to the current directory.
std::string dataDir() {
    const char* game = std::getenv("KWIMP_GAME_DIR");
    return game ? std::string(game) + "/data" : std::string("./data");
}

// status is the tool's exit code, or -1 when it did not exit normally, for instance when a signal
// ended it.
struct ToolRun {
    int status;
    std::string errors;
};

// Runs the tool through the shell and collects what it writes to stderr. args is pasted in
// unquoted, so the paths in it must hold no spaces or other characters special to the shell.
ToolRun levelpic(const std::string& args) {
    // One log per test process: ctest runs the tests of this file side by side.
    const fs::path log = fs::temp_directory_path() / ("levelpic_test." + std::to_string(getpid()) + ".err");
    const std::string command = std::string(LEVELPIC) + " " + args + " 2>" + log.string();
    const int raw = std::system(command.c_str());
    ToolRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}};
    content::readFile(log.string(), r.errors);
    fs::remove(log);
    return r;
}

// Each byte goes through uint8_t first: where char is signed, a byte of 0xFF would become -1 and
// set the higher bits. The top byte is widened to 32 bits before its shift so that values from 128
// up do not overflow int. Bytes 40 01 00 00 (hex) give 320. The caller makes sure that four bytes
// are there.
std::uint32_t le32(const std::string& b, size_t at) {
    return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
           static_cast<std::uint8_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

// Reads an uncompressed, bottom-up 24-bit BMP.
content::Image decodeBmp(const std::string& b) {
    // 54 bytes are the two BMP headers together. The depth is a 16-bit field at offset 28, so the
    // remainder by 65536 drops the compression field that follows it. Whatever cannot be decoded
    // comes back as an empty Image, which the callers' size checks then report.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || le32(b, 28) % 65536 != 24) return {};
    const int w = static_cast<int>(le32(b, 18)), h = static_cast<int>(le32(b, 22));
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    const size_t offset = le32(b, 10), stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
    if (b.size() < offset + stride * static_cast<size_t>(h)) return {};
    content::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The file stores the bottom row first, so picture row 0 is read from the last stored
            // row. The bytes of a pixel are in the order blue, green, red, hence p + 2 for red
            // below.
            const size_t p = offset + stride * static_cast<size_t>(h - 1 - y) + static_cast<size_t>(x) * 3;
            img.set(x, y, {static_cast<std::uint8_t>(b[p + 2]), static_cast<std::uint8_t>(b[p + 1]), static_cast<std::uint8_t>(b[p])});
        }
    return img;
}

content::Image readPicture(const fs::path& path) {
    std::string bytes;
    return content::readFile(path.string(), bytes) ? decodeBmp(bytes) : content::Image{};
}

// Needs the archives open, as SetUp leaves them. The loaded block belongs to the caller, so it is
// copied into a string and freed before decoding. raw, when given, receives the undecoded bytes.
content::Image archiveMember(int archive, const char* stem, const char* ext, std::string* raw = nullptr) {
    std::int32_t length = 0;
    unsigned char* data = kw::loadVXAFile(archive, stem, ext, &length);
    if (!data) return {};
    std::string bytes(reinterpret_cast<char*>(data), static_cast<size_t>(length));
    std::free(data);
    if (raw) *raw = bytes;
    return decodeBmp(bytes);
}

// True when every opaque pixel of the sheet's tile matches the picture's cell.
bool cellShowsTile(const content::Image& picture, int column, int row, const content::Image& sheet, int code) {
    // Codes number the sheet's tiles row by row: code sheetColumns + 2 is the third tile of the
    // second row.
    const int sx = kw::tileSize * (code % kw::sheetColumns), sy = kw::tileSize * (code / kw::sheetColumns);
    for (int y = 0; y < kw::tileSize; ++y)
        for (int x = 0; x < kw::tileSize; ++x) {
            const content::Rgb want = sheet.get(sx + x, sy + y);
            // Magenta is the transparent colour; the picture shows the background there, which the
            // sheet cannot predict.
            if (want == content::kMagenta) continue;
            const content::Rgb got = picture.get(column * kw::tileSize + x, row * kw::tileSize + y);
            // A 5-bit channel keeps the top five of eight bits, so a value can lose up to 7 (255
            // becomes 248); a difference of 8 is still accepted.
            if (std::abs(got.r - want.r) > 8 || std::abs(got.g - want.g) > 8 || std::abs(got.b - want.b) > 8) return false;
        }
    return true;
}

class LevelpicTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here leaves dir empty and the archives unopened, but TearDown still runs, which
        // is why it tests dir before removing anything.
        if (!fs::exists(dataDir() + "/gfx.vxa") || !fs::exists(dataDir() + "/maps.vxa"))
            GTEST_SKIP() << "no built game data in " << dataDir();
        dir = fs::temp_directory_path() / ("levelpic_test_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // vxaFolder only points into the member data, so that string must not change while the
        // archives are in use.
        kw::vxaFolder = data.c_str();
        kw::openArchives();
    }
    void TearDown() override {
        kw::closeArchives();
        if (!dir.empty()) fs::remove_all(dir);
    }
    // Writes the level format: the column count minus one as two bytes, low byte first, then
    // mapRows codes for each column in turn. 25 columns give the header 24, 0, and cell {3, 9}
    // lands at byte 2 + 3 * mapRows + 9. Cells not listed are code 0.
    fs::path writeLevel(const char* name, int columns, const std::map<std::pair<int, int>, int>& cells) {
        std::string bytes(2 + static_cast<size_t>(columns) * kw::mapRows, '\0');
        bytes[0] = static_cast<char>((columns - 1) & 255);
        bytes[1] = static_cast<char>((columns - 1) >> 8);
        for (const auto& [at, code] : cells) bytes[2 + static_cast<size_t>(at.first * kw::mapRows + at.second)] = static_cast<char>(code);
        const fs::path path = dir / name;
        content::writeFile(path.string(), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        return path;
    }
    std::string data = dataDir();
    fs::path dir;
};

TEST_F(LevelpicTest, OwnLevelShowsEachCellAsTheGameDrawsIt) {
    // 25 columns: the first view shows columns 0..19, the last one 5..24.
    std::map<std::pair<int, int>, int> cells;
    for (int c = 0; c < 25; ++c) cells[{c, 10}] = cells[{c, 11}] = kw::tile::shiningBlock;
    cells[{3, 9}] = kw::tile::blobMarker;   // scanned when the level is installed
    cells[{23, 9}] = kw::tile::blobMarker;  // scanned only for the last view
    cells[{12, 9}] = kw::tile::trap;
    cells[{22, 4}] = kw::tile::breakable;
    cells[{8, 7}] = kw::tile::item;
    cells[{20, 8}] = kw::tile::doorOpenTL, cells[{21, 8}] = kw::tile::doorOpenTR;
    cells[{20, 9}] = kw::tile::doorOpenBL, cells[{21, 9}] = kw::tile::doorOpenBR;
    const fs::path level = writeLevel("own.bin", 25, cells);

    struct Expect {
        int column, row, code;
    };
    // Most cells must show the code written above, but the trap must appear armed and the door,
    // written open, must appear closed, as at the start of play. Columns from 20 on lie outside
    // the first view, so they are right only if the tool also draws the later one.
    const Expect expected[] = {
        {2, 10, kw::tile::shiningBlock}, {24, 11, kw::tile::shiningBlock}, {3, 9, kw::tile::blobMarker},
        {23, 9, kw::tile::blobMarker},   {12, 9, kw::tile::trapArmed},      {22, 4, kw::tile::breakable},
        {8, 7, kw::tile::item},          {20, 8, kw::tile::doorClosedTL},   {21, 9, kw::tile::doorClosedBR},
    };
    const std::pair<const char*, const char*> sets[] = {{"classic", "blocks"}, {"deluxe", "newblocks"}};
    for (const auto& [set, sheetName] : sets) {
        const fs::path out = dir / (std::string(set) + ".bmp");
        const ToolRun r = levelpic("--set " + std::string(set) + " --data " + data + " --file " + level.string() + " " + out.string());
        ASSERT_EQ(r.status, 0) << r.errors;
        const content::Image picture = readPicture(out);
        // The size checks are ASSERTs because cellShowsTile reads pixels at computed positions and
        // needs both images at their full size.
        ASSERT_EQ(picture.width, 25 * kw::tileSize) << set;
        ASSERT_EQ(picture.height, kw::appletHeight) << set;
        const content::Image sheet = archiveMember(kw::ARC_GFX, sheetName, "bmp");
        ASSERT_EQ(sheet.width, kw::sheetWidth) << sheetName;
        for (const Expect& e : expected)
            EXPECT_TRUE(cellShowsTile(picture, e.column, e.row, sheet, e.code))
                << set << ": column " << e.column << ", row " << e.row << " should show tile " << e.code;
    }
}

TEST_F(LevelpicTest, ShippedLevelCoversItsWholeMapAndIsTheSameEveryRun) {
    std::int32_t length = 0;
    unsigned char* bytes = kw::loadVXAFile(kw::ARC_MAPS, "beginner", "bin", &length);
    ASSERT_NE(bytes, nullptr);
    // The header holds the count minus one, low byte first, so the expected width comes from the
    // level itself and the test survives a change of its length.
    const int columns = (bytes[0] | bytes[1] << 8) + 1;
    std::free(bytes);

    const fs::path first = dir / "first.bmp", second = dir / "second.bmp";
    ASSERT_EQ(levelpic("--data " + data + " --level beginner " + first.string()).status, 0);
    ASSERT_EQ(levelpic("--data " + data + " --level beginner " + second.string()).status, 0);
    const content::Image picture = readPicture(first);
    EXPECT_EQ(picture.width, columns * kw::tileSize);
    EXPECT_EQ(picture.height, kw::appletHeight);
    std::string a, b;
    ASSERT_TRUE(content::readFile(first.string(), a) && content::readFile(second.string(), b));
    // EXPECT_TRUE on the comparison keeps a failure from printing two whole bitmaps, as EXPECT_EQ
    // would.
    EXPECT_TRUE(a == b) << "two runs gave different pictures";
}

TEST_F(LevelpicTest, RefusesBadInputWithAMessageAndStatusOne) {
    const fs::path shortFile = writeLevel("short.bin", 1, {});
    // Five bytes are the header and three cells, less than the one column that the header
    // announces.
    fs::resize_file(shortFile, 5);
    std::map<std::pair<int, int>, int> ground;
    for (int c = 0; c < 10; ++c) ground[{c, 11}] = kw::tile::shiningBlock;
    // A complete file with a floor, so its width of 10 columns is the only thing to refuse.
    const fs::path narrow = writeLevel("narrow.bin", 10, ground);
    // The cases share this path and none may create it, so a picture left by one case would also
    // fail those after it.
    const std::string out = (dir / "out.bmp").string();
    struct Case {
        std::string args, message;
    };
    // Each case pairs the arguments with a piece of text that must appear on stderr, the offending
    // file or the rule broken, so that a refusal for another reason does not pass. The last one
    // gives both --level and --file.
    const Case cases[] = {
        {"--data " + (dir / "nowhere").string() + " --level beginner " + out, "gfx.vxa"},
        {"--data " + data + " --level nosuchlevel " + out, "nosuchlevel.bin"},
        {"--data " + data + " --file " + (dir / "missing.bin").string() + " " + out, "missing.bin"},
        {"--data " + data + " --file " + shortFile.string() + " " + out, "short.bin"},
        {"--data " + data + " --file " + narrow.string() + " " + out, "at least 21"},
        {"--set neon --data " + data + " --level beginner " + out, "classic or deluxe"},
        {"--data " + data + " --level beginner", "no output file"},
        {"--data " + data + " --level beginner --file " + narrow.string() + " " + out, "exactly one"},
    };
    for (const Case& c : cases) {
        const ToolRun r = levelpic(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.args << "\n" << r.errors;
        EXPECT_FALSE(fs::exists(out)) << c.args;
    }
}

}  // namespace

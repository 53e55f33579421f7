// data_test.cpp - the built game data, as the game and independent decoders see it.
//
// Reads the archives of the game folder under test (KWIMP_GAME_DIR) through
// the game's own archive reader, decodes every member with SDL or SDL_mixer
// headless, checks the sizes the screen layouts rely on, and runs the members
// through ImageMagick, sox and xmp as independent decoders.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../command.h"
#include "resources/resources.h"
#include "world/world.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Without KWIMP_GAME_DIR the path is "game", taken relative to the working directory, so the tests
// then depend on where they are started.
std::string gameDir() {
    const char* dir = std::getenv("KWIMP_GAME_DIR");
    return dir ? dir : "game";
}

// The member as the game receives it; empty optional when it cannot be delivered.
std::optional<Bytes> member(int archive, const std::string& name) {
    // The reader takes stem and extension apart, so the name is cut at its last dot: "logo.bmp"
    // becomes "logo" and "bmp". A name needs a dot; without one, both parts would be the whole
    // name.
    const size_t dot = name.rfind('.');
    std::int32_t length = 0;
    unsigned char* data = kw::loadVXAFile(archive, name.substr(0, dot).c_str(), name.substr(dot + 1).c_str(), &length);
    if (!data) return std::nullopt;
    Bytes b(data, data + length);
    // The reader hands over a malloc'ed buffer. It is copied first and freed here, so callers own
    // plain Bytes and have nothing to release.
    std::free(data);
    return b;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The stream only borrows b, and the 0 tells SDL not to close it, hence the SDL_FreeRW. The loaded
// surface has its own pixels, so it outlives b. A failed load gives an empty Surface.
Surface decodeBmp(const Bytes& b) {
    SDL_RWops* rw = SDL_RWFromConstMem(b.data(), static_cast<int>(b.size()));
    Surface s(SDL_LoadBMP_RW(rw, 0));
    SDL_FreeRW(rw);
    return s;
}

// Rows are found by pitch, which may include padding, and a pixel may take 1 to 4 bytes. On a
// little-endian machine the copied bytes land in the low end of v, where SDL_GetRGB looks for
// them. Nothing checks x and y, so callers must stay inside the sheet.
SDL_Color pixelAt(SDL_Surface* s, int x, int y) {
    Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    Uint32 v = 0;
    std::memcpy(&v, p, s->format->BytesPerPixel);
    SDL_Color c{};
    SDL_GetRGB(v, s->format, &c.r, &c.g, &c.b);
    return c;
}
// Exact magenta marks the empty background of a sheet; the glyph and tile tests count any other
// colour as drawn.
bool isMagenta(SDL_Color c) { return c.r == 255 && c.g == 0 && c.b == 255; }

// The exit status is dropped, so a failing tool shows only through its text. Joining standard
// error matters twice: error messages spoil the exact comparisons, and sox prints its statistics
// there.
std::string run(const std::string& command) { return testing_support::runCommand(command + " 2>&1").output; }

// Largest absolute sample of a sound file, as sox reports it (0..1).
double peakOf(const std::string& path) {
    const std::string stats = run("sox '" + path + "' -n stat");
    const size_t at = stats.find("Maximum amplitude:");
    // -1 lies below every threshold the callers use, so a file sox cannot read fails like a silent
    // one.
    if (at == std::string::npos) return -1;
    return std::atof(stats.c_str() + at + std::strlen("Maximum amplitude:"));
}

// Stems only; ".bmp" is added where a picture is fetched. A picture added here is covered by the
// presence, decoding and ImageMagick tests at once.
const std::vector<std::string> pictureNames = {"logo",   "back",    "newback", "moon",    "blocks",  "newblocks",
                                                "font",   "fontbig", "cursor",  "flag_uk", "flag_de", "flag_fr",
                                                "flag_es", "vx-guru", "vx-logo"};

class GameData : public ::testing::Test {
protected:
    // Static because kw::vxaFolder keeps a pointer into this string: it must stay alive and
    // unchanged while the archives are in use.
    static inline std::string folder;
    static void SetUpTestSuite() {
        folder = gameDir() + "/data";
        // The folder must be set before openArchives, and the archives must be open before any
        // test calls member().
        kw::vxaFolder = folder.c_str();
        kw::openArchives();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024), 0) << Mix_GetError();
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        SDL_Quit();
        kw::closeArchives();
        // Points the game back at a literal, so that no pointer into the fixture's string remains.
        kw::vxaFolder = "./data";
    }
    // A missing member and an undecodable one both come back as an empty Surface, so callers test
    // the result before using it.
    Surface picture(const std::string& name) {
        auto b = member(kw::ARC_GFX, name + ".bmp");
        if (!b) return nullptr;
        return decodeBmp(*b);
    }
};

// EXPECT rather than ASSERT lets one run list every missing member instead of stopping at the
// first.
TEST_F(GameData, EveryArchiveHoldsEveryMemberTheGameLoads) {
    for (const std::string& name : pictureNames) EXPECT_TRUE(member(kw::ARC_GFX, name + ".bmp")) << name;
    for (int archive : kw::maps)
        for (const char* stem : kw::levelNames)
            EXPECT_TRUE(member(archive, std::string(stem) + ".bin")) << kw::archives[archive] << " " << stem;
    for (const char* stem : kw::musix) EXPECT_TRUE(member(kw::ARC_MUSIC, std::string(stem) + ".xm")) << stem;
    for (const char* name : kw::snd_name) EXPECT_TRUE(member(kw::ARC_SOUND, std::string(name) + ".wav")) << name;
    EXPECT_TRUE(fs::exists(gameDir() + "/" + kw::testLevelPath));
    EXPECT_TRUE(fs::exists(gameDir() + "/kwimp"));
}

TEST_F(GameData, EveryStoredMemberInflatesIntact) {
    for (int archive = 0; archive < kw::ARCHIVE_COUNT; ++archive) {
        // An empty archive would skip the inner loop and pass unnoticed, so the count is checked
        // first.
        ASSERT_GT(kw::vxa_count[archive], 0) << kw::archives[archive];
        for (int i = 0; i < kw::vxa_count[archive]; ++i) {
            // Names come from the archive's own header, so members that no table of the game lists
            // are inflated too.
            const std::string name = kw::vxa_header[archive][i].name;
            const auto b = member(archive, name);
            ASSERT_TRUE(b) << kw::archives[archive] << "/" << name;
            EXPECT_EQ(b->size(), kw::vxa_header[archive][i].size);
        }
    }
}

TEST_F(GameData, PicturesDecodeAndFitTheirPlaces) {
    for (const std::string& name : pictureNames) EXPECT_TRUE(picture(name)) << name << ": " << SDL_GetError();
    // A picture that fails to decode counts as 0 x 0. That would satisfy the upper limits below,
    // so the decoding check above is what reports it.
    const auto size = [&](const std::string& name) {
        Surface s = picture(name);
        return s ? std::pair{s->w, s->h} : std::pair{0, 0};
    };
    // 320 x 192 is 20 columns by 12 rows of 16-pixel tiles, room for codes 0 to 239.
    for (const char* sheet : {"blocks", "newblocks"}) EXPECT_EQ(size(sheet), (std::pair{320, 192})) << sheet;
    const auto [logoW, logoH] = size("logo");
    EXPECT_LE(logoW, 320);
    EXPECT_LE(logoH, 76) << "the logo must end above the title menu";
    for (const char* back : {"back", "newback"}) {
        EXPECT_LE(size(back).second, 192) << back;
        EXPECT_GE(size(back).first, 1) << back;
    }
    EXPECT_LT(size("moon").first, kw::minMapColumns * kw::tileSize) << "the moon must be narrower than the narrowest map";
    for (const char* flag : {"flag_uk", "flag_de", "flag_fr", "flag_es"}) {
        EXPECT_LE(size(flag).first, 129) << flag << " is wider than its click zone";
        EXPECT_LE(size(flag).second, 64) << flag << " reaches into the cursor below it";
    }
    const auto [cursorW, cursorH] = size("cursor");
    EXPECT_GE(cursorW, 16);
    EXPECT_GE(cursorH, 8);
    // The studio picture wobbles 8 pixels around (160, 100); the logo rests on row 179.
    const auto [guruW, guruH] = size("vx-guru");
    const auto [vxW, vxH] = size("vx-logo");
    // Eight pixels of wobble on each side of column 160 leave 304: half of that is 152, and 160 +
    // 152 + 8 = 320.
    EXPECT_LE(guruW, 320 - 16);
    // guruH - guruH / 2 is the lower half, rounded up for odd heights. A picture 100 high reaches
    // 100 + 50 + 8 = 158, so its logo may be at most 22 high.
    EXPECT_LE(100 + (guruH - guruH / 2) + 8, 180 - vxH) << "the studio picture overlaps its logo";
    EXPECT_LE(vxW, 320);
}

TEST_F(GameData, FontSheetsHoldTheGlyphsOfTheTexts) {
    for (const auto& [name, cell] : {std::pair{"font", 8}, std::pair{"fontbig", 16}}) {
        Surface s = picture(name);
        ASSERT_TRUE(s) << name;
        // Whole cells only; a partial column or row at the edge holds no glyph.
        const int cells = (s->w / cell) * (s->h / cell);
        EXPECT_GE(cells, 59) << name << " must hold the glyphs of codes 32 to 90";
        // Every glyph from "!" to "Z" draws something.
        for (int code = 33; code <= 90; ++code) {
            // Glyphs run row by row from code 32. On a sheet 320 wide with 8-pixel cells there are
            // 40 columns, so "Z" (90) has n = 58 and starts at x = 18 * 8 = 144, y = 8.
            const int n = code - 32, cx = (n % (s->w / cell)) * cell, cy = (n / (s->w / cell)) * cell;
            bool drawn = false;
            for (int y = 0; y < cell && !drawn; ++y)
                for (int x = 0; x < cell && !drawn; ++x) drawn = !isMagenta(pixelAt(s.get(), cx + x, cy + y));
            EXPECT_TRUE(drawn) << name << " has no glyph for '" << static_cast<char>(code) << "'";
        }
    }
}

// Every tile and sprite code the game draws, in both sets.
TEST_F(GameData, TileSheetsDrawEveryCodeTheGameUsesAndDiffer) {
    std::vector<int> codes = {17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28, 38, 39, 40, 41, 42, 43, 44, 47, 48,
                              58, 59, 63, 64, 65, 67, 68, 69, 80, 85, 86, 87, 88, 89, 100, 105, 120, 140};
    for (int c = 1; c <= 16; ++c) codes.push_back(c);
    for (int c = 33; c <= 37; ++c) codes.push_back(c);
    for (int c = 53; c <= 57; ++c) codes.push_back(c);
    for (int c = 121; c <= 126; ++c) codes.push_back(c);
    for (int c = 128; c <= 136; ++c) codes.push_back(c);
    for (int c = 141; c <= 146; ++c) codes.push_back(c);
    for (int c = 160; c <= 166; ++c) codes.push_back(c);
    for (int c = 180; c <= 183; ++c) codes.push_back(c);
    for (int c = 200; c <= 203; ++c) codes.push_back(c);
    Surface classic = picture("blocks"), deluxe = picture("newblocks");
    ASSERT_TRUE(classic && deluxe);
    for (SDL_Surface* sheet : {classic.get(), deluxe.get()})
        for (int code : codes) {
            bool drawn = false;
            for (int y = 0; y < 16 && !drawn; ++y)
                for (int x = 0; x < 16 && !drawn; ++x)
                    drawn = !isMagenta(pixelAt(sheet, (code % 20) * 16 + x, (code / 20) * 16 + y));
            EXPECT_TRUE(drawn) << (sheet == classic.get() ? "blocks" : "newblocks") << " has no tile " << code;
        }
    int differing = 0;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 320; ++x) {
            const SDL_Color a = pixelAt(classic.get(), x, y), b = pixelAt(deluxe.get(), x, y);
            differing += (a.r != b.r || a.g != b.g || a.b != b.b);
        }
    // More than a tenth of the sheet, 6144 of 61440 pixels, must differ.
    EXPECT_GT(differing, 320 * 192 / 10) << "the deluxe set must look visibly different from the classic one";
}

TEST_F(GameData, EveryShippedLevelPassesTheChecker) {
    Surface moon = picture("moon");
    ASSERT_TRUE(moon);
    auto expectGood = [&](const Bytes& b, const std::string& what) {
        const kw::LevelReport r = kw::checkLevel(b.data(), b.size(), moon->w);
        EXPECT_TRUE(r.problems.empty()) << what << ": " << (r.problems.empty() ? "" : kw::describe(r.problems.front()));
        EXPECT_GT(r.items, 0) << what << " has no items";
    };
    for (int archive : kw::maps)
        for (int level = 1; level < kw::levelCount; ++level) {
            const auto b = member(archive, std::string(kw::levelNames[level]) + ".bin");
            ASSERT_TRUE(b);
            expectGood(*b, std::string(kw::archives[archive]) + "/" + kw::levelNames[level]);
        }
    for (int archive : kw::maps) {
        const auto b = member(archive, "plan0.bin");
        ASSERT_TRUE(b);
        // Nothing to collect and no door: the backdrop is never finished.
        EXPECT_EQ(kw::checkLevel(b->data(), b->size(), moon->w).faults, unsigned{kw::LF_NO_ITEMS | kw::LF_NO_EXIT})
            << "title backdrop";
    }
    std::ifstream in(gameDir() + "/" + kw::testLevelPath, std::ios::binary);
    expectGood(Bytes(std::istreambuf_iterator<char>(in), {}), "test level");
}

TEST_F(GameData, EffectsAndTracksDecodeWithSdlMixer) {
    for (const char* name : kw::snd_name) {
        const auto b = member(kw::ARC_SOUND, std::string(name) + ".wav");
        ASSERT_TRUE(b) << name;
        // The final 1 makes SDL_mixer close the stream itself, even when loading fails.
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(b->data(), static_cast<int>(b->size())), 1);
        EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        if (chunk) {
            EXPECT_GT(chunk->alen, 0u) << name;
            Mix_FreeChunk(chunk);
        }
    }
    for (const char* stem : kw::musix) {
        const auto b = member(kw::ARC_MUSIC, std::string(stem) + ".xm");
        ASSERT_TRUE(b) << stem;
        SDL_RWops* rw = SDL_RWFromConstMem(b->data(), static_cast<int>(b->size()));
        Mix_Music* music = Mix_LoadMUS_RW(rw);
        // Mix_LoadMUS_RW is given no such flag, so the stream is closed here.
        SDL_FreeRW(rw);
        EXPECT_NE(music, nullptr) << stem << ": " << Mix_GetError();
        if (music) Mix_FreeMusic(music);
    }
}

TEST_F(GameData, MusicTitlesFitTheSoundCheck) {
    for (const char* title : kw::musix_titles) {
        const std::string t = title;
        EXPECT_GE(t.size(), 1u);
        EXPECT_LE(t.size(), 16u) << t;
        // Codes 32 to 90 are the range the font sheets are checked for; lower-case letters start
        // at 97 and have no glyph.
        for (char c : t) EXPECT_TRUE(c >= 32 && c <= 90 && !std::islower(static_cast<unsigned char>(c))) << t;
    }
    EXPECT_STREQ(kw::musix[kw::jingleTrack], "jingle");
}

// The level table of docs/levels.md names, for every level, the map the
// game loads and the track it plays; the game must agree, by name and title.
TEST_F(GameData, EveryLevelPlaysTheTrackTheLevelTableNames) {
    std::ifstream doc(std::string(KWIMP_SOURCE_DIR) + "/docs/levels.md");
    ASSERT_TRUE(doc) << "docs/levels.md";
    std::array<bool, kw::levelCount> seen{};
    std::string line;
    while (std::getline(doc, line)) {
        // | level | stem | world | what it is | track | tune | title |
        std::vector<std::string> cells;
        std::stringstream row(line);
        for (std::string cell; std::getline(row, cell, '|');) {
            const size_t first = cell.find_first_not_of(' ');
            // Trims the padding: in " abc " first is 1 and the last non-space is 3, so 3
            // characters are kept.
            cells.push_back(first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
        }
        // The text before the leading bar is an empty cells[0], so seven columns make 8 cells and
        // the level is cells[1]. Nothing follows the closing bar, so it adds no cell. Headings,
        // rulers and prose fail the digit test or the count.
        if (cells.size() != 8 || cells[1].empty() || !std::isdigit(static_cast<unsigned char>(cells[1][0]))) continue;
        const int level = std::stoi(cells[1]);
        // Must stop the test here, since level indexes seen and levelNames below.
        ASSERT_TRUE(level >= 0 && level < kw::levelCount) << line;
        SCOPED_TRACE("level " + cells[1]);
        seen[static_cast<size_t>(level)] = true;
        EXPECT_EQ(cells[2], kw::levelNames[static_cast<size_t>(level)]);
        const int track = kw::levelTrack(level);
        EXPECT_EQ(std::stoi(cells[5]), track);
        EXPECT_EQ(cells[6], kw::musix[static_cast<size_t>(track)]);
        // Tracks from jingleTrack on have no title in the game, and the table shows "-" for them.
        EXPECT_EQ(cells[7], track < kw::jingleTrack ? kw::musix_titles[static_cast<size_t>(track)] : "-");
        EXPECT_TRUE(member(kw::ARC_MUSIC, cells[6] + ".xm")) << cells[6];
    }
    // Skipped rows are silent above, so a missing or misshapen row for a level shows up only here.
    for (int level = 0; level < kw::levelCount; ++level) EXPECT_TRUE(seen[static_cast<size_t>(level)]) << "level " << level << " is not in the table";
}

// ImageMagick, sox and xmp read the members without the game's libraries.
TEST_F(GameData, IndependentDecodersAcceptEveryMember) {
    // A writable array, because mkdtemp replaces the X's in place.
    char tmpl[] = "/tmp/kwimp-decoders-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    auto save = [&](int archive, const std::string& name) {
        const auto b = member(archive, name);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a tool opens it.
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(b->data()), static_cast<std::streamsize>(b->size()));
        return (dir / name).string();
    };
    for (const std::string& name : pictureNames) {
        const std::string path = save(kw::ARC_GFX, name + ".bmp");
        Surface s = picture(name);
        ASSERT_TRUE(s);
        // The format has no newline, so the output is just "320 192" for a tile sheet; any warning
        // would also break the match.
        EXPECT_EQ(run("identify -format '%w %h' '" + path + "'"), std::to_string(s->w) + " " + std::to_string(s->h)) << name;
    }
    for (const char* name : kw::snd_name) {
        const std::string path = save(kw::ARC_SOUND, std::string(name) + ".wav");
        EXPECT_EQ(run("soxi -r '" + path + "'"), "22050\n") << name;
        EXPECT_EQ(run("soxi -e '" + path + "'"), "Signed Integer PCM\n") << name;
        EXPECT_GT(peakOf(path), 0.05) << name << " is silent";
    }
    for (const char* stem : kw::musix) {
        const std::string path = save(kw::ARC_MUSIC, std::string(stem) + ".xm");
        const std::string wav = (dir / (std::string(stem) + ".wav")).string();
        // -t 20 limits the rendering to 20 seconds per track, which keeps looping music from
        // running on.
        const std::string said = run("xmp --nocmd --norc -t 20 -o '" + wav + "' '" + path + "'");
        // "rror" matches both "Error" and "error".
        EXPECT_EQ(said.find("rror"), std::string::npos) << stem << ": " << said;
        // A missing file counts as 0 bytes, because fs::file_size would throw on it.
        EXPECT_GT(fs::exists(wav) ? fs::file_size(wav) : 0, 44u * 1000) << stem << " rendered nothing";
        EXPECT_GT(peakOf(wav), 0.005) << stem << " renders silence";
    }
    fs::remove_all(dir);
}

}  // namespace

// vxa_test.cpp - the archive reader, the archive builder and the vxa tool.
//
// Archives are built in a fresh temporary folder per test; the reader's
// folder is pointed there, so every case starts from closed archives.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "resources/resources.h"
#include "../command.h"
#include "vxapack.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Overwrites four bytes in place, lowest byte first whatever the host's byte order. The vector
// must already reach to at + 3.
void put32(Bytes& b, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t get32(const Bytes& b, size_t at) {
    // The top byte is cast before the shift because a byte of 128 or more, promoted to int, would
    // run into the sign bit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
// Records follow the header at a fixed size. Within one, the tests use the name at its start, the
// member's offset at +32, its size at +36 and its packed size at +40.
size_t recordAt(int i) { return static_cast<size_t>(kw::vxaHeaderSize + i * kw::vxaRecordSize); }

Bytes build(const std::vector<vxa::Member>& members) {
    Bytes out;
    std::string error;
    EXPECT_TRUE(vxa::buildArchive(members, out, error)) << error;
    return out;
}

// Gives each test its own folder with a data subfolder for the reader. The reader's state is
// global, so it is closed and redirected before a test and put back after it.
class Archives : public ::testing::Test {
protected:
    fs::path dir;
    std::string folder;

    void SetUp() override {
        // mkdtemp writes the real name over the X's, so this must be a writable array, not a
        // pointer to a literal.
        char tmpl[] = "/tmp/kwimp-vxa-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fs::create_directories(dir / "data");
        folder = (dir / "data").string();
        kw::closeArchives();
        // folder is a member so that the characters behind c_str() last for the whole test.
        // TearDown points the reader elsewhere before they go away.
        kw::vxaFolder = folder.c_str();
    }
    void TearDown() override {
        kw::closeArchives();
        kw::vxaFolder = "./data";
        fs::remove_all(dir);
    }
    // Replaces the archive file and has it closed on return, as the stream is a temporary. A test
    // that swaps an archive the reader already has open must also call closeArchives, or the
    // reader may go on with the old one.
    void write(const std::string& archive, const Bytes& bytes) {
        std::ofstream(dir / "data" / (archive + ".vxa"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The member as the game would receive it, or nullopt for "none".
    std::optional<std::string> fetch(int archive, const char* base, const char* ext) {
        std::int32_t length = -1;
        unsigned char* data = kw::loadVXAFile(archive, base, ext, &length);
        if (!data) return std::nullopt;
        // The string is built from the length, so zero bytes survive and an empty member comes
        // back as "", distinct from nullopt. The buffer belongs to the caller, who frees it.
        std::string s(reinterpret_cast<char*>(data), static_cast<size_t>(length));
        std::free(data);
        return s;
    }
};

TEST_F(Archives, DeliversMembersByExactNameWithTheirLength) {
    write("gfx", build({{"logo.bmp", bytesOf("LOGO")}, {"font.bmp", bytesOf(std::string(5000, 'f'))}, {"empty.txt", {}}}));
    kw::openArchives();
    EXPECT_EQ(kw::vxa_count[kw::ARC_GFX], 3);
    EXPECT_EQ(fetch(kw::ARC_GFX, "logo", "bmp"), "LOGO");
    EXPECT_EQ(fetch(kw::ARC_GFX, "font", "bmp"), std::string(5000, 'f'));
    EXPECT_EQ(fetch(kw::ARC_GFX, "empty", "txt"), "");
    EXPECT_EQ(fetch(kw::ARC_GFX, "LOGO", "bmp"), std::nullopt) << "names are case-sensitive";
    EXPECT_EQ(fetch(kw::ARC_GFX, "logo", "wav"), std::nullopt);
    EXPECT_EQ(fetch(kw::ARC_MUSIC, "logo", "bmp"), std::nullopt) << "music.vxa does not exist";
}

// The byte at offset 3 holds the count less one, so its 0 to 255 stand for 1 to 256 members: 256
// is stored as 255, and the single-member archive covers the low end. Each member contains its own
// number, so reading "255" shows that the last record was reached.
TEST_F(Archives, CountByteMeansCountMinusOne) {
    std::vector<vxa::Member> many;
    for (int i = 0; i < 256; ++i) many.push_back({"m" + std::to_string(i) + ".bin", bytesOf(std::to_string(i))});
    Bytes full = build(many);
    EXPECT_EQ(full[3], 255);
    write("sound", full);
    write("music", build({many[0]}));
    kw::openArchives();
    EXPECT_EQ(kw::vxa_count[kw::ARC_SOUND], 256);
    EXPECT_EQ(kw::vxa_count[kw::ARC_MUSIC], 1);
    EXPECT_EQ(fetch(kw::ARC_SOUND, "m255", "bin"), "255");
}

TEST_F(Archives, FirstOfTwoEqualNamesWins) {
    // The builder refuses duplicate names, so the second name is patched after building. One byte
    // is enough to turn b.bin into a.bin.
    Bytes a = build({{"a.bin", bytesOf("first")}, {"b.bin", bytesOf("second")}});
    a[recordAt(1)] = 'a';  // rename the second member to a.bin
    write("gfx", a);
    // openArchives was not called here; the lookup opens the archive itself.
    EXPECT_EQ(fetch(kw::ARC_GFX, "a", "bin"), "first");
}

TEST_F(Archives, NamesOf32BytesOrMoreAreNeverFound) {
    const std::string base31(27, 'n');  // 27 + ".bin" = 31 bytes: the longest name
    write("gfx", build({{base31 + ".bin", bytesOf("x")}}));
    EXPECT_EQ(fetch(kw::ARC_GFX, base31.c_str(), "bin"), "x");
    // One more letter makes the name 32 bytes, past the longest one allowed.
    EXPECT_EQ(fetch(kw::ARC_GFX, (base31 + "n").c_str(), "bin"), std::nullopt);
}

// openArchives leaves a missing archive as a null file, and each lookup tries again. The archive
// written after the first miss must be found without another openArchives.
TEST_F(Archives, MissingArchiveIsRetriedAtTheNextLookup) {
    kw::openArchives();
    EXPECT_EQ(fetch(kw::ARC_MAPS, "plan0", "bin"), std::nullopt);
    EXPECT_EQ(kw::vxa_file[kw::ARC_MAPS], nullptr);
    write("maps", build({{"plan0.bin", bytesOf("level")}}));
    EXPECT_EQ(fetch(kw::ARC_MAPS, "plan0", "bin"), "level");
}

TEST_F(Archives, WrongMagicClosesTheFile) {
    Bytes b = build({{"a.bin", bytesOf("x")}});
    b[0] = 'W';
    write("gfx", b);
    kw::openArchives();
    // Opening the file succeeds and only the magic is wrong, so the reader has to undo the
    // opening: no handle and no count may be left behind.
    EXPECT_EQ(kw::vxa_file[kw::ARC_GFX], nullptr);
    EXPECT_EQ(kw::vxa_count[kw::ARC_GFX], 0);
    EXPECT_EQ(fetch(kw::ARC_GFX, "a", "bin"), std::nullopt);
}

// Each damage must make the member undeliverable, never hand out a buffer
// with bytes the inflater did not produce.
TEST_F(Archives, DamagedMembersAreNotDelivered) {
    const Bytes good = build({{"a.bin", bytesOf(std::string(300, 'a'))}, {"b.bin", bytesOf("bee")}});
    const size_t rec = recordAt(0);
    // Taken from the undamaged archive, so the cases can aim at the first member's stored bytes.
    const std::uint32_t offset = get32(good, rec + 32), packed = get32(good, rec + 40);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    // The cuts and sizes miss by the smallest step: the file ends one byte before the member does,
    // and the size is 301 or 299 for 300 real bytes. The corruption starts at offset + 2, behind
    // the two-byte zlib header, so the deflate data itself is hit. The huge packed size, added to
    // the offset in 32 bits, would wrap round to 16 below the offset and look as if it fitted in
    // the file.
    const std::vector<Case> cases = {
        {"offset past the end", [&](Bytes& b) { put32(b, rec + 32, static_cast<std::uint32_t>(b.size()) + 10); }},
        {"stored bytes run past the end", [&](Bytes& b) { b.resize(offset + packed - 1); }},
        {"size larger than the stream inflates to", [&](Bytes& b) { put32(b, rec + 36, 301); }},
        {"size smaller than the stream inflates to", [&](Bytes& b) { put32(b, rec + 36, 299); }},
        {"corrupted deflate data", [&](Bytes& b) { b[offset + 2] ^= 0xFF; b[offset + 3] ^= 0x55; }},
        {"size above 64 MiB", [&](Bytes& b) { put32(b, rec + 36, kw::vxaMaxMemberSize + 1); }},
        {"packed size above 64 MiB", [&](Bytes& b) { put32(b, rec + 40, 0xFFFFFFF0u); }},
    };
    for (const Case& c : cases) {
        Bytes b = good;
        c.damage(b);
        write("gfx", b);
        // Without this the reader could still hold the file and directory of the case before.
        kw::closeArchives();
        EXPECT_EQ(fetch(kw::ARC_GFX, "a", "bin"), std::nullopt) << c.what;
    }
}

// What the game says on standard error when a member cannot be delivered.
TEST_F(Archives, AMissingMemberIsExplainedByArchiveAndName) {
    // Asks for the reason with a fixed archive and extension. The test then walks through the
    // causes in the order they can arise: no file, no valid directory, no such member, stored
    // bytes that don't inflate.
    const auto why = [](const char* base) {
        char line[512];
        kw::whyNoMember(kw::ARC_MUSIC, base, "xm", line, sizeof line);
        return std::string(line);
    };
    const std::string archive = folder + "/music.vxa";
    EXPECT_EQ(why("title"), archive + " cannot be opened");
    write("music", bytesOf("not an archive"));
    kw::closeArchives();
    EXPECT_EQ(why("title"), archive + " is not a VXA archive, or its directory is cut short");
    Bytes b = build({{"title.xm", bytesOf(std::string(300, 't'))}});
    write("music", b);
    kw::closeArchives();
    EXPECT_EQ(why("meadow"), archive + " has no member meadow.xm");
    // The third stored byte is the first one after the zlib header, so the directory stays intact
    // and the member is found, but can't be inflated.
    b[get32(b, recordAt(0) + 32) + 2] ^= 0xFF;
    write("music", b);
    kw::closeArchives();
    EXPECT_EQ(fetch(kw::ARC_MUSIC, "title", "xm"), std::nullopt);
    EXPECT_EQ(why("title"), archive + ": member title.xm is damaged (its stored bytes do not inflate to its size)");
}

TEST_F(Archives, CutShortDirectoryLoadsNothing) {
    Bytes b = build({{"a.bin", bytesOf("x")}, {"b.bin", bytesOf("y")}});
    // The cut falls 10 bytes into the second record. The first record is complete, yet its member
    // must not be delivered either: a directory is accepted whole or not at all, and loadVXAHeader
    // returns 1 for the failure.
    b.resize(recordAt(1) + 10);
    write("gfx", b);
    EXPECT_EQ(kw::loadVXAHeader(kw::ARC_GFX), 1);
    EXPECT_EQ(fetch(kw::ARC_GFX, "a", "bin"), std::nullopt);
    EXPECT_EQ(kw::vxa_count[kw::ARC_GFX], 0);
}

TEST(ArchiveBuilder, RefusesWhatTheFormatCannotHold) {
    std::vector<vxa::Member> tooMany;
    for (int i = 0; i < 257; ++i) tooMany.push_back({"m" + std::to_string(i), {}});
    // The limits follow from the format: the count byte can express neither 0 nor 257 members, and
    // a name has at most 31 bytes. In the last case the equal names are not neighbours, so
    // comparing adjacent members would not find them.
    const std::vector<std::pair<std::vector<vxa::Member>, std::string>> cases = {
        {{}, "at least one member"},
        {tooMany, "too many members"},
        {{{std::string(32, 'x'), {}}}, "1 to 31 bytes"},
        {{{"", {}}}, "1 to 31 bytes"},
        {{{"same", {}}, {"other", {}}, {"same", {}}}, "duplicate member name 'same'"},
    };
    for (const auto& [members, message] : cases) {
        Bytes out;
        std::string error;
        EXPECT_FALSE(vxa::buildArchive(members, out, error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(ArchiveBuilder, IsDeterministicAndStoresZlibStreams) {
    const std::vector<vxa::Member> members = {{"a.txt", bytesOf("hello hello hello")}, {"b.txt", bytesOf("b")}};
    const Bytes one = build(members), two = build(members);
    EXPECT_EQ(one, two);
    const size_t rec = recordAt(0);
    // The buffer gets the size stored in the record, which tests that field too: too small and
    // uncompress fails, too large and the zero bytes left at the end spoil the comparison.
    Bytes inflated(get32(one, rec + 36));
    uLongf len = static_cast<uLongf>(inflated.size());
    ASSERT_EQ(uncompress(inflated.data(), &len, one.data() + get32(one, rec + 32), get32(one, rec + 40)), Z_OK);
    EXPECT_EQ(inflated, bytesOf("hello hello hello"));
}

// ---- the command-line tool -------------------------------------------------

using ToolRun = testing_support::CommandResult;

// Error output is merged into the captured text, so refusals can be matched as well. The arguments
// go to the shell unquoted, which is why the test files have names without spaces.
ToolRun runTool(const std::string& args) { return testing_support::runCommand(std::string(VXA_TOOL) + " " + args + " 2>&1"); }

// Builds on Archives for its temporary folder. path, file and read work in that folder itself,
// while the inherited write puts archives into data below it.
class Tool : public Archives {
protected:
    std::string path(const std::string& name) { return (dir / name).string(); }
    void file(const std::string& name, const std::string& contents) {
        std::ofstream(dir / name, std::ios::binary) << contents;
    }
    // A missing file reads as an empty string, so comparing with the expected contents also fails
    // if the tool wrote nothing.
    std::string read(const std::string& name) {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(Tool, PacksListsAndExtracts) {
    file("one.bmp", "picture");
    file("two.wav", std::string(1000, 's'));
    ASSERT_EQ(runTool("pack " + path("t.vxa") + " " + path("one.bmp") + " " + path("two.wav")).status, 0);
    const ToolRun list = runTool("list " + path("t.vxa"));
    EXPECT_EQ(list.status, 0);
    EXPECT_NE(list.output.find("one.bmp"), std::string::npos);
    // 1000 is the size of two.wav before packing.
    EXPECT_NE(list.output.find("1000"), std::string::npos);

    // The folder is made, parents and all.
    EXPECT_EQ(runTool("extract " + path("t.vxa") + " two.wav -C " + path("out/new")).status, 0);
    EXPECT_EQ(read("out/new/two.wav"), std::string(1000, 's'));
    // Naming a member extracts that one alone; without names, as in the next call, the whole
    // archive is extracted, here into a folder that already exists.
    EXPECT_FALSE(fs::exists(dir / "out" / "new" / "one.bmp"));
    EXPECT_EQ(runTool("extract " + path("t.vxa") + " -C " + path("out/new")).status, 0);
    EXPECT_EQ(read("out/new/one.bmp"), "picture");

    ASSERT_EQ(runTool("pack " + path("u.vxa") + " " + path("one.bmp") + " " + path("two.wav")).status, 0);
    EXPECT_EQ(read("t.vxa"), read("u.vxa")) << "packing must be deterministic";
}

TEST_F(Tool, RefusalsExitWithStatusOneAndSayWhy) {
    file("a.bin", "a");
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "sub" / "a.bin") << "other a";
    // A member is named after its file without the folder, so 32 letters are one too many however
    // the path is given. For the same reason a.bin and sub/a.bin collide in the first case.
    const std::string longName(32, 'l');
    file(longName, "x");
    std::string many;
    for (int i = 0; i < 257; ++i) {
        file("f" + std::to_string(i), "x");
        many += " " + path("f" + std::to_string(i));
    }
    ASSERT_EQ(runTool("pack " + path("t.vxa") + " " + path("a.bin")).status, 0);
    // The folder case puts out below a.bin, which is a file, so no folder can be made there. The
    // other cases reach the builder's limits through the command line, or give the tool a file or
    // command it can't use.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"pack " + path("x.vxa") + " " + path("a.bin") + " " + path("sub/a.bin"), "duplicate member name 'a.bin'"},
        {"pack " + path("x.vxa") + " " + path(longName), "1 to 31 bytes"},
        {"pack " + path("x.vxa") + many, "too many members"},
        {"pack " + path("x.vxa") + " " + path("missing"), "cannot read"},
        {"list " + path("a.bin"), "not a VXA archive"},
        {"extract " + path("t.vxa") + " -C " + path("a.bin/out"), "cannot create the folder"},
        {"frobnicate", "unknown command"},
    };
    for (const auto& [args, message] : cases) {
        const ToolRun r = runTool(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.output.find(message), std::string::npos) << args << " said: " << r.output;
    }
    const ToolRun help = runTool("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("vxa extract ARCHIVE [MEMBER...] [-C DIR]"), std::string::npos);
}

TEST_F(Tool, ExtractRefusesNamesThatLeaveTheFolder) {
    // The name in the first record is overwritten after building. The new one is a byte longer, 11
    // instead of 10, but still fits the 32-byte name field.
    Bytes b = build({{"xxevil.bin", bytesOf("boo")}});
    const std::string evil = "../evil.bin";
    std::copy(evil.begin(), evil.end(), b.begin() + static_cast<std::ptrdiff_t>(recordAt(0)));
    write("evil", b);
    fs::create_directories(dir / "out");
    const ToolRun r = runTool("extract " + (dir / "data" / "evil.vxa").string() + " -C " + path("out"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("not a plain file name"), std::string::npos);
    // Joined to the out folder, the name would lead to evil.bin one level up, so that is where a
    // stray file would appear.
    EXPECT_FALSE(fs::exists(dir / "evil.bin"));
}

}  // namespace

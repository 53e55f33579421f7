// commandline_test.cpp - the options, the help text and the fatal-error line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../command.h"
#include "gfx/gfx.h"
#include "shell/shell.h"

namespace {

// Checks the command line from two sides: some tests start the built game as a separate process
// and compare its exit status and output, others call the kw functions directly in this process.
// Spawned runs use SDL's dummy video and audio drivers, so they need neither a display nor a sound
// device. The parser stores part of its result in the globals kw::fs and kw::bpp, which outlive a
// test, so the tests that parse in process set them back to 0 and 16.
struct Output {
    int status;
    std::string out;
};

// Standard error is thrown away, so out holds only what the game prints on standard output. args
// goes into the shell line unquoted so that one string can carry several options, while folder is
// wrapped in single quotes and must not contain one. A relative path in KWIMP_EXE would be
// resolved after the cd.
Output runGame(const std::string& args, const std::string& folder = "/tmp") {
    const auto r = testing_support::runCommand("cd '" + folder + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " KWIMP_EXE " " +
                                               args + " 2>/dev/null");
    return {r.status, r.output};
}

// Compared byte for byte, spelling and spacing included. Its length also marks where the
// additional part of the --help output begins.
const char* const helpText =
    "-w : window mode (not fullscreen)\n"
    "-fs : fullscreen (-x2 automatically added)\n"
    "-x2 : zoom with no antialiasing\n"
    "-aa : zoom with antialiasing\n"
    "-s2x: zoom with antialiasing (requires 16bpp)\n"
    "-b16 : 16 bits video mode\n"
    "-b24 : 24 bits video mode (maybe usefull if fade in/fade out looks crappy)\n"
    "-h : help\n";

TEST(CommandLine, HelpIsEightLinesAndEndsWithStatusZero) {
    // A request for help wins over a bad or incomplete option before it, and -h is still seen
    // where --scale or --replay expects a value.
    for (const char* args : {"-h", "-fs -b24 -h", "-h -t", "--scale 0 -h", "--scale -h", "--replay -h"}) {
        const Output o = runGame(args);
        EXPECT_EQ(o.status, 0) << args;
        EXPECT_EQ(o.out, helpText) << args;
    }
    // The same bad options without -h end with status 1 and leave standard output empty.
    for (const char* args : {"--scale 0", "--scale"}) {
        const Output bad = runGame(args);
        EXPECT_EQ(bad.status, 1) << args;
        EXPECT_EQ(bad.out, "") << args;
    }
    const Output o = runGame("--help");
    EXPECT_EQ(o.status, 0);
    // --help prints the short help unchanged and adds the long options after it.
    EXPECT_EQ(o.out.substr(0, std::string(helpText).size()), helpText);
    EXPECT_NE(o.out.find("--timedemo FILE"), std::string::npos);
    EXPECT_NE(o.out.find("--fastreplay FILE"), std::string::npos);
}

// Every option that --help lists beyond the eight lines is in the man page,
// as the page writes an option (\-\-level, \-t).
TEST(CommandLine, TheManPageListsEveryOptionOfTheLongHelp) {
    const Output o = runGame("--help");
    std::ifstream in(KWIMP_MANPAGE);
    const std::string page((std::istreambuf_iterator<char>(in)), {});
    // A page that cannot be opened reads as an empty string, so the test stops here instead of
    // failing once for each option.
    ASSERT_FALSE(page.empty()) << KWIMP_MANPAGE;
    // substr throws if the output is shorter than the short help, so this relies on --help
    // printing those lines first.
    std::istringstream lines(o.out.substr(std::string(helpText).size()));
    std::string line;
    int options = 0;
    while (std::getline(lines, line)) {
        // Lines that do not start with a dash, such as blank or indented ones, describe no option
        // of their own.
        if (line.empty() || line[0] != '-') continue;
        // Cuts off the argument and the description: a line starting "--scale N" gives "--scale".
        const std::string option = line.substr(0, line.find(' '));
        std::string roff;
        // Turns "--level" into "\-\-level", the spelling the page is searched for.
        for (const char c : option) roff += c == '-' ? "\\-" : std::string(1, c);
        EXPECT_NE(page.find(roff), std::string::npos) << option << " is not in " << KWIMP_MANPAGE;
        ++options;
    }
    // Without a lower bound the loop would also pass if it had found no options at all.
    EXPECT_GE(options, 10) << o.out;
    for (const char* option : {"-t :", "--scale N", "--level FILE", "--as N", "--set classic|deluxe", "--record FILE"})
        EXPECT_NE(o.out.find(option), std::string::npos) << option;
}

TEST(CommandLine, LevelFileOptionsAreCheckedBeforeTheGameStarts) {
    // An exitStatus of -1 means the game would go on to start; 0 or more is the status to end
    // with.
    struct Case {
        std::vector<const char*> args;
        int exitStatus, levelAs, gfxSet;
    };
    // Without their options levelAs is 1 and gfxSet is -1; classic gives 0 and deluxe 1. --as
    // takes 16 but refuses 0 and 17, and "3x" shows that digits followed by other characters are
    // refused too.
    const std::vector<Case> cases = {
        {{"--level", "my.bin"}, -1, 1, -1},
        {{"--level", "my.txt", "--as", "16", "--set", "deluxe"}, -1, 16, 1},
        {{"--set", "classic"}, -1, 1, 0},
        {{"--as", "0"}, 1, 1, -1},
        {{"--as", "17"}, 1, 1, -1},
        {{"--as", "3x"}, 1, 1, -1},
        {{"--set", "shiny"}, 1, 1, -1},
        {{"--level"}, 1, 1, -1},
    };
    for (const Case& c : cases) {
        // The casts only satisfy the char** parameter: the strings are literals, so the parser
        // must not write to them. No null pointer closes this list, so the parser has to keep to
        // the count.
        std::vector<char*> argv = {const_cast<char*>("kwimp")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        const kw::CommandLine cl = kw::parseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(cl.exitStatus, c.exitStatus) << c.args.front();
        // For refused command lines the last two columns are only fillers and are not compared.
        if (cl.exitStatus >= 0) continue;
        EXPECT_EQ(cl.levelAs, c.levelAs);
        EXPECT_EQ(cl.gfxSet, c.gfxSet);
    }
    kw::fs = 0, kw::bpp = 16;
}

TEST(CommandLine, LaterOptionsOverrideEarlierOnes) {
    struct Case {
        std::vector<const char*> args;
        int fs, bpp, test;
    };
    // -w takes back an earlier -fs, and -t puts the depth back to 16 after -b24. An unknown option
    // such as --frobnicate does not stop the parsing, since the -fs after it still counts.
    const std::vector<Case> cases = {
        {{}, 0, 16, 0},
        {{"-fs", "-w"}, 0, 16, 0},
        {{"-b24", "-t"}, 0, 16, 1},
        {{"-t", "-fs"}, 1, 16, 1},
        {{"-b24"}, 0, 24, 0},
        {{"-aa", "-x2", "--frobnicate", "-fs"}, 1, 16, 0},
    };
    for (const Case& c : cases) {
        // Set anew for each case, so that the 24 left by the -b24 case cannot reach the next one,
        // which expects 16.
        kw::fs = 0, kw::bpp = 16;
        std::vector<char*> argv = {const_cast<char*>("kwimp")};
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        const kw::CommandLine cl = kw::parseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(kw::fs, c.fs);
        EXPECT_EQ(kw::bpp, c.bpp);
        EXPECT_EQ(cl.test, c.test);
        EXPECT_EQ(cl.exitStatus, -1);
    }
    kw::fs = 0, kw::bpp = 16;
}

TEST(CommandLine, MissingDataEndsWithTheErrorLineAndStatusOne) {
    char tmpl[] = "/tmp/kwimp-empty-XXXXXX";
    // mkdtemp writes the final name over the X characters, which is why tmpl is a writable array
    // and not a pointer to a literal.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const Output o = runGame("", tmpl);
    std::filesystem::remove_all(tmpl);
    EXPECT_EQ(o.status, 1);
    // runGame drops standard error, so this also fixes that the message goes to standard output.
    EXPECT_EQ(o.out, "Error loading gfx file: font\n");
}

TEST(CommandLine, DesktopScaleIsTheLargestThatFits) {
    // A desktop size of 0 by 0 gives 3. Otherwise the smaller whole quotient against the 320 x 240
    // picture decides: 1920 / 320 is 6 but 1080 / 240 is 4.5, so the scale is 4. At 640 x 479 the
    // height misses two full pictures by one line, which leaves 1.
    EXPECT_EQ(kw::desktopScale(0, 0), 3);
    EXPECT_EQ(kw::desktopScale(1024, 768), 3);
    EXPECT_EQ(kw::desktopScale(1920, 1080), 4);
    EXPECT_EQ(kw::desktopScale(640, 479), 1);
    EXPECT_EQ(kw::desktopScale(3840, 2160), 9);
}

// Without a graphics processor the game asks for SDL's software renderer and
// a plain window surface, but only where a window system is: on a console
// the framebuffer driver has no window surface and SDL chooses for itself.
TEST(CommandLine, TheSoftwareRendererIsAskedForOnlyUnderAWindowSystem) {
    if (access("/dev/dri/renderD128", R_OK) == 0) GTEST_SKIP() << "this machine has a graphics processor";
    struct Case {
        const char* display;
        const char* wayland;
        bool software;
    } const cases[] = {{nullptr, nullptr, false}, {"", "", false}, {":0", nullptr, true}, {nullptr, "wayland-0", true}};
    // An empty variable counts the same as an unset one, and either of the two window systems is
    // enough.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display ? c.display : "(unset)") + " / " + (c.wayland ? c.wayland : "(unset)"));
        // The two SDL variables must go as well: the checks ask only whether they exist, and a
        // value set in an earlier case would still be there.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION"}) unsetenv(name);
        if (c.display) setenv("DISPLAY", c.display, 1);
        if (c.wayland) setenv("WAYLAND_DISPLAY", c.wayland, 1);
        kw::choosePresentation();
        EXPECT_EQ(std::getenv("SDL_RENDER_DRIVER") != nullptr, c.software);
        EXPECT_EQ(std::getenv("SDL_FRAMEBUFFER_ACCELERATION") != nullptr, c.software);
    }
}

TEST(CommandLine, BadRecordingsAreRefusedWithStatusOne) {
    char tmpl[] = "/tmp/kwimp-rec-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    // Returns the full path, so the table below can create a file and name it in one expression.
    auto write = [&](const std::string& name, const std::string& text) {
        FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
        std::fputs(text.c_str(), f);
        std::fclose(f);
        return dir + "/" + name;
    };
    const std::string body = "KWIMP RECORDING 1\ntest 0\nP 5 kd 13 ku 13\n";
    char end[64];
    // The hash covers the body from its first byte up to the newline before END, and is written as
    // 16 hexadecimal digits with leading zeros.
    std::snprintf(end, sizeof end, "END 10 9 %016llx\n",
                  static_cast<unsigned long long>(kw::recordingHash(kw::recordingHashStart, body.data(), body.size())));
    const std::string good = write("good.rec", body + end);
    // Each entry fails for one reason: a file that does not exist, one without its END line, one
    // whose 13 became 14 under the hash of the unchanged text, a foreign first line and an unknown
    // version.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {dir + "/missing.rec", "cannot open recording"},
        {write("cut.rec", body), "cut short"},
        {write("damaged.rec", "KWIMP RECORDING 1\ntest 0\nP 5 kd 14 ku 13\n" + std::string(end)), "damaged"},
        {write("other.rec", "hello\n"), "not a KWIMP recording"},
        {write("future.rec", "KWIMP RECORDING 9\n"), "unsupported recording version 9"},
    };
    for (const auto& [path, reason] : cases) {
        // Both streams are merged here, because runGame would drop a reason written to standard
        // error.
        const auto r = testing_support::runCommand(std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + KWIMP_EXE +
                                                   " --replay '" + path + "' 2>&1");
        const std::string& out = r.output;
        EXPECT_EQ(r.status, 1) << path;
        EXPECT_NE(out.find(reason), std::string::npos) << path << " said: " << out;
    }
    // The recording itself is valid, so the clash between the two options is the only reason left
    // for a refusal.
    for (const auto& [first, second] : {std::pair{"--replay", "--fastreplay"}, std::pair{"--fastreplay", "--timedemo"}}) {
        const std::string args = std::string(first) + " '" + good + "' " + second + " '" + good + "'";
        const auto r = testing_support::runCommand(std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + KWIMP_EXE + " " +
                                                   args + " 2>&1");
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.output.find("exclude each other"), std::string::npos) << args << " said: " << r.output;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

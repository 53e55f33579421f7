// lvlreport.cpp - the level report: for every level the figures of its map,
// of its proof run and the timing windows of that run's jumps, as a text
// table and as an HTML page with each level's picture and a chart of the
// difficulty across the levels.
//
// The levels are given in play order; a mechanic counts as taught by the
// first level that uses it. See levelstats.h for how the runs are replayed.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/game.h"
#include "levelstats.h"

namespace {

// Measures a list of levels and writes their figures as text and, when asked, as a web page.
// parseArguments() turns the command line into Options, measure() loads the maps and replays the
// scripts into one LevelResult per level, and the report functions read that vector and return
// strings that main() joins and writes. A level's index in the vector is its level number less
// one, and the mechanics table, the worlds and the targets all rest on that. The targets need
// exactly sixteen levels, because they index all four worlds. Bad arguments and unreadable levels
// end the program through fail().
constexpr const char* usage =
    "usage: lvlreport [--text OUT.txt] [--html OUT.html] [--pictures DIR] [--max-shift N]\n"
    "                 [--test] --level NAME LEVEL.bin SCRIPT.txt [--level ...]\n"
    "\n"
    "Measures each level (in play order, numbered from 1) and writes the report.\n"
    "\n"
    "  --level NAME LEVEL.bin SCRIPT.txt\n"
    "                  a level file and its proof script (an input script that\n"
    "                  finishes it in test mode); '-' for a level without one\n"
    "  --text FILE     the text report (default: standard output)\n"
    "  --html FILE     the HTML page as well\n"
    "  --pictures DIR  where the page finds the pictures of each level, relative to\n"
    "                  it: NAME.bmp in the deluxe set, NAME-classic.bmp in the classic\n"
    "  --backdrop NAME the page also shows the pictures of the title backdrop NAME\n"
    "  --max-shift N   how far each jump is moved either way (default 8; 0: no search)\n"
    "  --test          play the levels as the test level (level number -1)\n"
    "  --trace FILE    write every frame of the proof runs there (poll, frame,\n"
    "                  the figure's x, y and dy, items left, air, time left, the\n"
    "                  view's left edge (step),\n"
    "                  each active monster as m<kind> x,y)\n"
    "\n"
    "Exit status: 0 when the report was written and every proof run finished,\n"
    "1 otherwise (the report still names the runs that failed).\n";

// The script is a path or "-", which measure() takes as having no proof run.
struct LevelInput {
    std::string name, file, script;
};

// The const char* members point into argv rather than owning a copy. Null means the option was not
// given: text then goes to standard output, and no page or trace is written.
struct Options {
    std::vector<LevelInput> levels;
    const char* text = nullptr;
    const char* html = nullptr;
    std::string pictures;
    std::string backdrop;
    int maxShift = 8;
    bool testLevel = false;
    const char* trace = nullptr;
};

struct LevelResult {
    LevelInput input;
    kw::MapFigures map;
    // Tells a level without a script from one whose run failed. In both cases proof.run.finished
    // is false, so the text table and the exit status have to look here as well.
    bool hasScript = false;
    kw::ProofFigures proof;
    // A snapshot taken when this level was measured: 0 stands for a mechanic that neither this
    // level nor an earlier one uses. Only the last level's copy covers the whole game.
    std::array<int, kw::MC_COUNT> taughtIn{};  // level number that first used each mechanic
    kw::Repetition repetition;
    int widestGap = 0;
};

// Ends through std::exit(), which flushes and closes open C streams such as the trace file but
// does not destroy the callers' local objects. As it never returns, callers go on as if the
// condition they tested cannot hold.
[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "lvlreport: %s\n", message.c_str());
    std::exit(1);
}

Options parseArguments(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // A value is whatever word comes next, even one that starts with dashes: "--text --html"
        // takes "--html" as the file name. An option without its value matches none of its own
        // branches and ends up in the error at the bottom.
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h")) {
            std::fputs(usage, stdout);
            std::exit(0);
        } else if (!std::strcmp(a, "--level") && i + 3 < argc) {
            // Levels add up in the order given, and that order becomes their numbering. For the
            // other options a repeated one replaces the earlier value.
            o.levels.push_back({argv[i + 1], argv[i + 2], argv[i + 3]});
            i += 3;
        } else if (!std::strcmp(a, "--text") && hasValue) {
            o.text = argv[++i];
        } else if (!std::strcmp(a, "--html") && hasValue) {
            o.html = argv[++i];
        } else if (!std::strcmp(a, "--pictures") && hasValue) {
            o.pictures = argv[++i];
        } else if (!std::strcmp(a, "--backdrop") && hasValue) {
            o.backdrop = argv[++i];
        } else if (!std::strcmp(a, "--max-shift") && hasValue) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            // The whole word has to be a number: end stops at the first character strtol() cannot
            // use, so "8x" is refused. The range is tested on the long before it is narrowed to
            // int, so an overflowing number, which strtol() turns into the largest or smallest
            // long, is refused too.
            if (*end || n < 0 || n > 60) fail(std::string("--max-shift takes 0 to 60, not ") + argv[i]);
            o.maxShift = static_cast<int>(n);
        } else if (!std::strcmp(a, "--trace") && hasValue) {
            o.trace = argv[++i];
        } else if (!std::strcmp(a, "--test")) {
            o.testLevel = true;
        } else {
            fail(std::string("unknown option or missing value: ") + a + " (see --help)");
        }
    }
    if (o.levels.empty()) fail("no level given (see --help)");
    return o;
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path + ": cannot be read");
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Rounds to the nearest percent by adding half the divisor first. If levelTime were 1000, 505
// frames would give (50500 + 500) / 1000 = 51.
int percentOfTime(int frames) { return (frames * 100 + kw::levelTime / 2) / kw::levelTime; }

// ---- measuring ------------------------------------------------------------------

std::vector<LevelResult> measure(const Options& o) {
    std::vector<LevelResult> results;
    // Opened before any level is replayed, so a path that cannot be written ends the program at
    // once. One stream serves all levels, with a heading line before each run.
    std::FILE* trace = o.trace ? std::fopen(o.trace, "w") : nullptr;
    if (o.trace && !trace) fail(std::string(o.trace) + ": cannot be written");
    // Level number that first used each mechanic, 0 while none has. It is carried across the loop,
    // which therefore has to visit the levels in play order.
    std::array<int, kw::MC_COUNT> firstUse{};
    std::vector<std::vector<std::uint8_t>> levelMaps;
    // All maps are read up front and kept, because measureRepetition() compares every level with
    // the others after the loop.
    for (const LevelInput& level : o.levels) levelMaps.push_back(readBytes(level.file));
    for (size_t i = 0; i < o.levels.size(); ++i) {
        LevelResult r;
        r.input = o.levels[i];
        const std::vector<std::uint8_t>& bytes = levelMaps[i];
        const kw::LevelReport check = kw::checkLevel(bytes.data(), bytes.size(), 0);
        // Only the faults in the levelLoadFaults mask stop the report; others that checkLevel()
        // finds are let through. The test comes before the map is measured or played.
        if (check.faults & kw::levelLoadFaults) fail(r.input.file + ": not a level the game can load");
        r.map = kw::measureMap(bytes);
        r.widestGap = kw::widestGap(bytes);
        r.hasScript = r.input.script != "-";
        if (r.hasScript) {
            kw::InputScript script;
            if (!kw::readInputScript(r.input.script, script)) fail(r.input.script + ": not a valid input script");
            if (trace) std::fprintf(trace, "level %zu %s\n", i + 1, r.input.name.c_str());
            r.proof = kw::proveLevel(bytes, o.testLevel ? -1 : static_cast<int>(i + 1), script, o.maxShift, trace);
            // Set from the replay, since measureMap() leaves this flag alone. It has to happen
            // before the loop below, or the level would not count as the one that teaches the
            // bounce.
            if (r.proof.run.bounceJumps > 0) r.map.uses[kw::MC_BOUNCE] = true;
        }
        for (size_t m = 0; m < firstUse.size(); ++m)
            if (r.map.uses[m] && !firstUse[m]) firstUse[m] = static_cast<int>(i + 1);
        // Copied after this level's own mechanics are entered, so every mechanic the level uses
        // has a number from 1 to i + 1 here.
        r.taughtIn = firstUse;
        results.push_back(r);
    }
    if (trace) std::fclose(trace);
    // Done after the loop, when every map has passed the load check. The result is matched to the
    // levels by index.
    const std::vector<kw::Repetition> repetition = kw::measureRepetition(levelMaps);
    for (size_t i = 0; i < results.size(); ++i) results[i].repetition = repetition[i];
    return results;
}

// Smallest window and the share of windows of at most 3 polls, in percent.
int smallestWindow(const LevelResult& r) {
    // Zero serves as "nothing seen yet". It cannot be mistaken for a real width, as a window
    // counts the unmoved jump too and is at least 1. The function returns 0 when there are no
    // windows, as after a failed run or with a search limit of 0.
    int smallest = 0;
    for (const kw::JumpWindow& w : r.proof.windows) smallest = smallest ? std::min(smallest, w.width()) : w.width();
    return smallest;
}
int tightShare(const LevelResult& r) {
    // Keeps the division below from dividing by zero.
    if (r.proof.windows.empty()) return 0;
    const long tight = std::count_if(r.proof.windows.begin(), r.proof.windows.end(), [](const kw::JumpWindow& w) { return w.width() <= 3; });
    // Rounded to the nearest percent: 3 tight jumps of 8 give (300 + 4) / 8 = 38.
    return static_cast<int>((tight * 100 + static_cast<long>(r.proof.windows.size()) / 2) / static_cast<long>(r.proof.windows.size()));
}

// The attribute lets the compiler check each call's arguments against its format string; 2 and 3
// are the positions of the format and of the first value.
void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void appendf(std::string& out, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    // Writes at most 511 characters and a terminator, so one call adds no more than that and the
    // rest of a longer text is cut off. Long fixed texts are therefore added with += instead.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out += line;
}

// ---- repetition, sight lines, score ------------------------------------------------

std::string repetitionSection(const std::vector<LevelResult>& results) {
    std::string out = "\nREPETITION (columns inside a 16-column stretch, decoration aside, that recurs: in the same level,\n"
                      "in another level, in either; and the level's most repeated stretch)\n";
    for (size_t i = 0; i < results.size(); ++i) {
        const kw::Repetition& r = results[i].repetition;
        appendf(out, "%-3zu %-9.9s same %3d%%  other %3d%%  either %3d%%", i + 1, results[i].input.name.c_str(), r.sameShare, r.crossShare, r.share);
        // A mostColumn of -1 means no stretch of this level recurs, and the line then ends after
        // the three shares.
        if (r.mostColumn >= 0) {
            std::string levels;
            for (int l : r.mostLevels) levels += (levels.empty() ? "" : ",") + std::to_string(l);
            // The last column is inclusive: a stretch that starts at column 40 covers 40 to 55.
            // The count is of occurrences, not levels, so it can be larger than the list of levels
            // that follows.
            appendf(out, "  most: columns %d-%d, %d times in level%s %s", r.mostColumn, r.mostColumn + kw::repeatWidth - 1, r.mostCount,
                    r.mostLevels.size() > 1 ? "s" : "", levels.c_str());
        }
        out += "\n";
    }
    return out;
}

std::string sightSection(const std::vector<LevelResult>& results) {
    std::string out = "\nSIGHT LINES (over each proof run: monsters on screen 45 frames before they can touch the figure or looked at\n"
                      "standing still for 15, every landing on screen when its jump starts, the door not behind the view when\n"
                      "the last item is taken)\n";
    for (size_t i = 0; i < results.size(); ++i) {
        const LevelResult& r = results[i];
        // Also catches levels without a script, whose run keeps its default of not finished.
        if (!r.proof.run.finished) {
            appendf(out, "%-3zu %-9.9s no finished proof run\n", i + 1, r.input.name.c_str());
            continue;
        }
        const kw::SightFigures& s = r.proof.sight;
        // The string built for the number of misses is a temporary that lives until the end of
        // this statement, long enough for appendf() to read its characters.
        appendf(out, "%-3zu %-9.9s monsters met %d, landings %d, door %d px into the view: %s\n", i + 1, r.input.name.c_str(), s.monstersMet,
                s.landings, s.doorMargin, s.misses.empty() ? "ok" : (std::to_string(s.misses.size()) + " missed").c_str());
        for (const kw::SightMiss& m : s.misses) appendf(out, "      frame %5d column %3d: %s\n", m.frame, m.column, m.what.c_str());
    }
    return out;
}

// The score of a perfect game: every level's points in play, its extra
// lives, the time bonus and the life bonus, with a life for every hundred.
struct PerfectRun {
    // The running score and lives, carried from one level into the next.
    int score = 0, lives = kw::startLives;
    void add(int points) {
        const int before = score;
        score = std::min(9999, score + points);
        // A life for each hundred crossed, found by comparing the whole hundreds before and after:
        // going from 95 to 105 gives 1 - 0 = 1 life, from 105 to 195 none. The capped score is
        // used, so points lost at 9999 earn nothing. From 99 lives on no more are added here.
        if (lives <= 98) lives += score / 100 - before / 100;
    }
};
PerfectRun perfectRun(const std::vector<LevelResult>& results) {
    PerfectRun game;
    for (const LevelResult& r : results) {
        // The order matters, because each step can raise the lives that the last one pays out.
        // With 90 points and 5 lives, a level worth 20 points gives 110 and a sixth life, one
        // extra-life cell makes 7, 1800 frames left add 30 points, and the life bonus adds 7, for
        // 147. A life earned by the life bonus itself first pays in the next level.
        game.add(r.proof.run.points);
        game.lives += r.proof.run.extraLivesTaken;
        game.add(r.proof.run.timeLeft / 60);
        game.add(game.lives);
    }
    return game;
}

std::string scoreSection(const std::vector<LevelResult>& results) {
    std::string out = "\nSCORE (of each proof run: points in play = items, broken blocks and stomps; extra-life cells taken; the\n"
                      "time bonus; and the game's score and lives after the level's bonuses, played perfectly from level 1)\n";
    PerfectRun game;
    for (size_t i = 0; i < results.size(); ++i) {
        const kw::RunFigures& run = results[i].proof.run;
        // The same steps in the same order as perfectRun(), with a table row after each level.
        // Change both together, or the score in this table and the one in the targets will differ.
        // A level without a script adds no points of its own but still pays the life bonus.
        game.add(run.points);
        game.lives += run.extraLivesTaken;
        game.add(run.timeLeft / 60);
        game.add(game.lives);
        appendf(out, "%-3zu %-9.9s points %3d (items %3d, blocks %2d, stomps %2d)  extra lives %d  time bonus %3d  game %4d, lives %2d\n", i + 1,
                results[i].input.name.c_str(), run.points, results[i].map.items, run.blocksBroken, run.stomps, run.extraLivesTaken, run.timeLeft / 60,
                game.score, game.lives);
    }
    appendf(out, "a perfect game scores %d\n", game.score);
    return out;
}

// ---- the text report --------------------------------------------------------------


std::string checkpointText(const kw::MapFigures& m) {
    if (m.checkpoints.empty()) return "0";
    std::string s = std::to_string(m.checkpoints.size()) + "@";
    // Gives the count and then the columns, so checkpoints at columns 40 and 95 read "2@40,95".
    for (size_t i = 0; i < m.checkpoints.size(); ++i) s += (i ? "," : "") + std::to_string(m.checkpoints[i]);
    return s;
}

std::string textReport(const std::vector<LevelResult>& results, int maxShift) {
    std::string out;
    appendf(out, "LEVEL REPORT: %zu levels; timing windows searched up to %d polls each way\n\n", results.size(), maxShift);
    // The widths here must match the formats of the rows below, which are put together by several
    // calls.
    appendf(out, "%-3s %-9s %4s %4s %3s %6s %4s %4s %4s %4s %4s %4s %4s %4s %4s %4s %3s %-14s %5s %5s %4s %4s %5s %4s %4s %5s\n",
            "lvl", "name", "cols", "rows", "top", "lethal", "blob", "hogl", "bat", "pira", "hatg", "trap", "spik", "hang", "gap", "crum",
            "xl", "checkpoints", "door", "time%", "air", "jump", "stomp", "bnc", "win", "tight");
    for (size_t i = 0; i < results.size(); ++i) {
        const LevelResult& r = results[i];
        const kw::RunFigures& run = r.proof.run;
        appendf(out, "%-3zu %-9.9s %4d %4d %3s %6d", i + 1, r.input.name.c_str(), r.map.columns, r.map.rowsUsed,
                run.finished ? std::to_string(run.topRow).c_str() : "-", r.map.lethalTotal);
        // Prints in the order of the Lethal enum. The ten headings from "blob" to "crum" follow
        // that order, so a new kind needs a heading at the same place.
        for (int n : r.map.lethal) appendf(out, " %4d", n);
        appendf(out, " %3d %-14s", r.map.extraLives, checkpointText(r.map).c_str());
        // The figures of the run are shown only for a finished one; a failed run gives its frame
        // and reason instead, and a level without a script says so.
        if (run.finished)
            appendf(out, " %5d %5d %4d %4d %5d %4d %4d %4d%%\n", run.doorFrame, percentOfTime(run.timeLeft), run.lowestAir, run.jumps,
                    run.stomps, run.bounceJumps, smallestWindow(r), tightShare(r));
        else
            appendf(out, " %s\n", r.hasScript ? ("proof run fails at frame " + std::to_string(run.endFrame) + ": " + run.stop).c_str() : "no proof script");
    }
    long frames = 0;
    for (const LevelResult& r : results) frames += r.proof.run.finished ? r.proof.run.doorFrame : 0;
    // 3600 is 60 frames times 60 seconds, so 5400 frames print as 1.5 minutes. Levels whose run
    // did not finish add nothing.
    appendf(out, "\nclean play of the proof runs, start prompts included: %ld frames, %.1f minutes at 60 frames a second\n", frames,
            static_cast<double>(frames) / 3600.0);
    // Added directly, not through appendf(): the text is longer than its buffer.
    out += "\ncols: columns; rows: rows holding terrain or anything the figure meets; top: highest row the proof run\n"
           "reaches; lethal: monsters, traps, runs of spikes or hanging spikes, gaps (columns with nothing solid and no\n"
           "water in rows 8-11), runs of crumbling floor; xl: extra lives placed; checkpoints: count@columns; door: level\n"
           "frame of the proof run's step into the door; time%: time left then; air: lowest air (of 500); jump, stomp:\n"
           "jumps and stomps of the run; bnc: jumps taken off a stomp; win: smallest timing window in polls (the polls\n"
           "a jump can be pressed in and the run still finishes without a lost life; the script lines that start\n"
           "at the poll of the jump move with it); tight: share of jumps whose window is at most 3 polls.\n";

    out += "\nMECHANICS (* taught here, (n) taught in level n)\n";
    for (size_t i = 0; i < results.size(); ++i) {
        appendf(out, "%-3zu %-9.9s", i + 1, results[i].input.name.c_str());
        for (int m = 0; m < kw::MC_COUNT; ++m) {
            if (!results[i].map.uses[static_cast<size_t>(m)]) continue;
            // Never 0 here, because measure() enters a level's own mechanics before it takes the
            // snapshot.
            const int taught = results[i].taughtIn[static_cast<size_t>(m)];
            if (taught == static_cast<int>(i + 1)) appendf(out, " %s*", kw::mechanicNames[static_cast<size_t>(m)]);
            else appendf(out, " %s(%d)", kw::mechanicNames[static_cast<size_t>(m)], taught);
        }
        out += "\n";
    }
    out += "\nCOMES BACK (levels using each mechanic after the one that teaches it)\n";
    // The last level's snapshot is the table for the whole game. back() needs at least one level,
    // which parseArguments() makes sure of.
    const std::array<int, kw::MC_COUNT>& taught = results.back().taughtIn;
    for (int m = 0; m < kw::MC_COUNT; ++m) {
        appendf(out, "%-9s", kw::mechanicNames[static_cast<size_t>(m)]);
        if (!taught[static_cast<size_t>(m)]) {
            out += " never used\n";
            continue;
        }
        std::string later;
        int count = 0;
        // The level number counts from 1 and the index from 0, so the number of the teaching level
        // is also the index of the level after it. For a mechanic taught in level 3 the loop
        // starts at index 3, which is level 4.
        for (size_t i = static_cast<size_t>(taught[static_cast<size_t>(m)]); i < results.size(); ++i)
            if (results[i].map.uses[static_cast<size_t>(m)]) later += " " + std::to_string(i + 1), ++count;
        appendf(out, " taught in %d, back in %d:%s\n", taught[static_cast<size_t>(m)], count, later.c_str());
    }
    out += "\nTIGHT JUMPS (window of at most 3 polls: script line, poll, polls earlier/later)\n";
    for (size_t i = 0; i < results.size(); ++i) {
        std::string list;
        for (const kw::JumpWindow& w : results[i].proof.windows)
            if (w.width() <= 3) list += " " + std::to_string(w.line) + "@" + std::to_string(w.poll) + ":-" + std::to_string(w.earlier) + "/+" + std::to_string(w.later);
        if (!list.empty()) appendf(out, "%-3zu %-9.9s%s\n", i + 1, results[i].input.name.c_str(), list.c_str());
    }
    out += repetitionSection(results);
    out += sightSection(results);
    out += scoreSection(results);
    return out;
}

// ---- the game's targets -----------------------------------------------------------

// The measured targets of the sixteen levels: four worlds of four, a saw
// tooth in the lethal count, the timer mattering late, height, secrets,
// checkpoints away from the start and no window below 2 polls. Only for a
// full game of 16 levels.
constexpr int gameLevels = 16;
// Level n belongs to world (n - 1) / 4 counted from 0, so level 5 opens the second world. The time
// bands and the steps in windowFloor() are written for this grouping and do not follow a change
// here.
constexpr int levelsPerWorld = 4;

// Time left at the door, in percent, by world: the timer tightens from world
// to world, and each world starts easier than it ends.
struct TimeBand {
    // Percent of the level's time, both ends included.
    int low, high;
};
constexpr std::array<TimeBand, 4> timeBands = {{{50, 60}, {40, 50}, {30, 40}, {20, 35}}};
// Levels 1 to 4 take the first band and 13 to 16 the last. The clamp keeps the index inside the
// array for numbers beyond the sixteen.
TimeBand timeBand(int n) { return timeBands[static_cast<size_t>(std::clamp((n - 1) / levelsPerWorld, 0, 3))]; }

// The smallest timing window a level may ask for: wide in the meadow, and
// two polls only in the last two levels.
int windowFloor(int n) {
    // The tests run from the lowest level up, so each one covers only the levels the tests before
    // it left over.
    if (n <= 4) return 5;
    if (n <= 8) return 4;
    if (n <= 14) return 3;
    return 2;
}
constexpr int firstSecretLevel = 3;
constexpr int maxRepeatShare = 10;
// The score has to be above this; reaching it exactly is a miss.
constexpr int perfectScoreAbove = 2700;

// The length a level must reach: its world's previous level's, or for the
// first level of a world the first level of the world before. Lengths grow
// like the difficulty, in a saw tooth: a world may start shorter than the
// previous one ended.
std::string levelMisses(const LevelResult& r, int n, int shortestColumns) {
    std::string misses;
    // Joins the wishes with "; ". An empty string at the end means that every target was met, so
    // each failed test has to add some text.
    auto miss = [&](const std::string& what) { misses += (misses.empty() ? "" : "; ") + what; };
    const kw::RunFigures& run = r.proof.run;
    if (n == 1 && (r.map.columns < 110 || r.map.columns > 140)) miss("about 120 columns");
    // Equal length is enough. The caller passes 0 for level 1, so the first level cannot fail
    // here.
    if (r.map.columns < shortestColumns)
        miss((n - 1) % levelsPerWorld == 0 ? "narrower than the previous world's first level" : "narrower than the level before");
    if (n >= 13 && r.map.columns < 280) miss("280 columns or more");
    if (!run.finished) {
        miss("a proof run that finishes");
    } else {
        // The targets for time, windows, sight lines and secrets are judged only on a finished
        // run; a run that failed is reported once, above, instead of failing each of them.
        const TimeBand band = timeBand(n);
        const int left = percentOfTime(run.timeLeft);
        if (left < band.low || left > band.high) miss(std::to_string(band.low) + "-" + std::to_string(band.high) + "% time left");
        // The search limits what can be measured: a window is at most 2 * maxShift + 1 wide, so a
        // --max-shift of 1 gives widths up to 3, below the floors of 4 and 5 for the first eight
        // levels.
        if (smallestWindow(r) < windowFloor(n)) miss("no window below " + std::to_string(windowFloor(n)) + " polls");
        if (!r.proof.sight.misses.empty()) miss(std::to_string(r.proof.sight.misses.size()) + " sight lines missed");
        // Either an extra-life cell or a broken block counts as the secret.
        if (n >= firstSecretLevel && run.extraLivesTaken == 0 && run.blocksBroken == 0) miss("a secret taken by the proof run");
    }
    if (r.repetition.share > maxRepeatShare) miss("at most " + std::to_string(maxRepeatShare) + "% of columns in repeated stretches");
    if (n >= 3 && r.map.rowsUsed < 9) miss("nine rows or more");
    for (int c : r.map.checkpoints)
        if (c <= 12) miss("checkpoint at column " + std::to_string(c) + ", within 12 of the start");
    return misses.empty() ? "ok" : "misses: " + misses;
}

// The game-wide targets of the climb: each world's first level leaves more
// time than its last, each world asks for tighter jumps than the one before
// (a smaller window, or more jumps at the same smallest one), the widest gap
// and the longest dive come in the last world, and a perfect game beats
// every row of the default hiscore table.
std::string worldTargets(const std::vector<LevelResult>& results) {
    std::string out;
    auto verdict = [](bool ok) { return ok ? "ok" : "MISS"; };
    // Collects the worlds that fail, counted from 1; an empty string is the passing case. The
    // string for the tighter jumps below works the same way.
    std::string slower;
    for (int w = 0; w < gameLevels / levelsPerWorld; ++w) {
        const LevelResult& first = results[static_cast<size_t>(w * levelsPerWorld)];
        const LevelResult& last = results[static_cast<size_t>(w * levelsPerWorld + levelsPerWorld - 1)];
        if (first.proof.run.timeLeft <= last.proof.run.timeLeft) slower += " " + std::to_string(w + 1);
    }
    appendf(out, "each world's first level leaves more time than its last: %s%s\n", verdict(slower.empty()),
            slower.empty() ? "" : (", not in world" + slower).c_str());
    std::string tighter, minima;
    int previousMin = 0, previousAtMin = 0;
    for (int w = 0; w < gameLevels / levelsPerWorld; ++w) {
        int smallest = 0, atSmallest = 0;
        for (int l = 0; l < levelsPerWorld; ++l)
            for (const kw::JumpWindow& j : results[static_cast<size_t>(w * levelsPerWorld + l)].proof.windows) {
                // A new smallest width starts the count again at zero, and the next line then
                // counts this jump as the first at that width. Widths 5, 4, 4, 6 end as a smallest
                // of 4 with two jumps at it.
                if (!smallest || j.width() < smallest) smallest = j.width(), atSmallest = 0;
                if (j.width() == smallest) ++atSmallest;
            }
        appendf(minima, "%s%d x%d", w ? ", " : "", smallest, atSmallest);
        // The first world has nothing to be compared with. After "4 x2", a world with "3 x1" or "4
        // x3" is tighter, while "4 x2" again is not.
        if (w > 0 && !(smallest < previousMin || (smallest == previousMin && atSmallest > previousAtMin))) tighter += " " + std::to_string(w + 1);
        previousMin = smallest, previousAtMin = atSmallest;
    }
    appendf(out, "each world's jumps tighter than the world before (smallest window x jumps at it: %s): %s%s\n", minima.c_str(),
            verdict(tighter.empty()), tighter.empty() ? "" : (", not world" + tighter).c_str());
    size_t widest = 0, deepest = 0;
    // Both comparisons accept a tie, so of two equal levels the later one is kept. A level in the
    // last world that only equals an earlier one therefore still meets the target.
    for (size_t i = 1; i < results.size(); ++i) {
        if (results[i].widestGap >= results[widest].widestGap) widest = i;
        if (results[i].proof.run.finished && results[i].proof.run.lowestAir <= results[deepest].proof.run.lowestAir) deepest = i;
    }
    // Index 12, which is level 13, the first of the last world.
    const size_t lastWorld = gameLevels - levelsPerWorld;
    appendf(out, "the widest gap (%d columns, level %zu) in the last world: %s\n", results[widest].widestGap, widest + 1, verdict(widest >= lastWorld));
    appendf(out, "the longest dive (air down to %d, level %zu) in the last world: %s\n", results[deepest].proof.run.lowestAir, deepest + 1,
            verdict(deepest >= lastWorld));
    const int perfect = perfectRun(results).score;
    appendf(out, "a perfect game scores %d, more than %d: %s\n", perfect, perfectScoreAbove, verdict(perfect > perfectScoreAbove));
    return out;
}

// Expects exactly sixteen results: the world loops here and in worldTargets() index up to 15
// without a check of their own, and main() calls this only for that number.
std::string targetsReport(const std::vector<LevelResult>& results) {
    std::string out = "\nTARGETS\n";
    for (size_t i = 0; i < results.size(); ++i) {
        const bool startsWorld = i % levelsPerWorld == 0;
        // The first level of a world is compared with the first of the world before, any other
        // with its neighbour: index 4 looks at 0, index 6 at 5. The std::min() keeps the unsigned
        // subtraction from wrapping at index 0.
        const size_t before = startsWorld ? i - std::min(i, size_t{levelsPerWorld}) : i - 1;
        const int shortest = i == 0 ? 0 : results[before].map.columns;
        appendf(out, "%-3zu %-9.9s %s\n", i + 1, results[i].input.name.c_str(), levelMisses(results[i], static_cast<int>(i + 1), shortest).c_str());
    }
    auto countLevels = [&](auto test) { return static_cast<int>(std::count_if(results.begin(), results.end(), test)); };
    auto verdict = [&](bool ok) { return ok ? "ok" : "MISS"; };
    // Rows count downwards from the top, so reaching high means a small number.
    const int high = countLevels([](const LevelResult& r) { return r.proof.run.finished && r.proof.run.topRow <= 2; });
    const int lives = countLevels([](const LevelResult& r) { return r.map.extraLives > 0; });
    const int bounce = countLevels([](const LevelResult& r) { return r.proof.run.bounceJumps > 0; });
    // The test for a finished run is needed because lowestAir starts at 0: a level without a
    // script would otherwise count as having run low on air.
    const int air = countLevels([](const LevelResult& r) { return r.proof.run.finished && r.proof.run.lowestAir < 150; });
    appendf(out, "levels reaching rows 0-2: %d of at least 6: %s\n", high, verdict(high >= 6));
    appendf(out, "levels with an extra life: %d of at least 8: %s\n", lives, verdict(lives >= 8));
    appendf(out, "levels with a jump off a stomp: %d of at least 3: %s\n", bounce, verdict(bounce >= 3));
    appendf(out, "levels with the air below 150: %d of at least 3: %s\n", air, verdict(air >= 3));
    const std::array<int, kw::MC_COUNT>& taught = results.back().taughtIn;
    std::string rare;
    for (int m = 0; m < kw::MC_COUNT; ++m) {
        int later = 0;
        // Starts at the level after the teaching one, as in the text report. A mechanic that is
        // never taught has 0 here, which stops the loop at once, so it counts no returns and is
        // listed as rare.
        for (size_t i = static_cast<size_t>(taught[static_cast<size_t>(m)]); taught[static_cast<size_t>(m)] && i < results.size(); ++i)
            later += results[i].map.uses[static_cast<size_t>(m)] ? 1 : 0;
        if (later < 3) rare += std::string(" ") + kw::mechanicNames[static_cast<size_t>(m)];
    }
    appendf(out, "mechanics back in at least 3 later levels: %s%s\n", verdict(rare.empty()), rare.empty() ? "" : (", not:" + rare).c_str());
    // The saw tooth, in lethal things: each world starts below the previous
    // world's peak and ends above it; level 16 is the peak of the game.
    std::string tooth;
    int previousPeak = 0;
    for (int w = 0; w < gameLevels / levelsPerWorld; ++w) {
        int peak = 0;
        for (int l = 0; l < levelsPerWorld; ++l) peak = std::max(peak, results[static_cast<size_t>(w * levelsPerWorld + l)].map.lethalTotal);
        const int first = results[static_cast<size_t>(w * levelsPerWorld)].map.lethalTotal;
        const int last = results[static_cast<size_t>(w * levelsPerWorld + levelsPerWorld - 1)].map.lethalTotal;
        // The peak is the highest count among all four levels of the world before, not just its
        // last. After a peak of 20, a world may start at 19 but not at 20, and has to end at 21 or
        // more.
        if (w > 0 && first >= previousPeak) tooth += " world " + std::to_string(w + 1) + " starts at its predecessor's peak or above;";
        if (w > 0 && last <= previousPeak) tooth += " world " + std::to_string(w + 1) + " ends at its predecessor's peak or below;";
        previousPeak = peak;
    }
    const int peak16 = results.back().map.lethalTotal;
    out += worldTargets(results);
    // Level 16 passes its own test, so a count above 1 means another level reaches or exceeds it.
    if (countLevels([&](const LevelResult& r) { return r.map.lethalTotal >= peak16; }) > 1) tooth += " level 16 is not the only peak;";
    appendf(out, "saw tooth of lethal things across the worlds: %s%s\n", verdict(tooth.empty()), tooth.c_str());
    return out;
}

// ---- the HTML page --------------------------------------------------------------------

struct Series {
    const char* name;
    const char* colour;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    int (*value)(const LevelResult&);
};
// All series share one vertical scale, so the columns are divided by 10 to stay near the
// percentages. The order here is also the order of drawing and of the legend.
constexpr Series chartSeries[] = {
    {"lethal things", "#d95763", [](const LevelResult& r) { return r.map.lethalTotal; }},
    {"columns / 10", "#639bff", [](const LevelResult& r) { return r.map.columns / 10; }},
    {"time left %", "#99e550", [](const LevelResult& r) { return r.proof.run.finished ? percentOfTime(r.proof.run.timeLeft) : 0; }},
    {"tight jumps %", "#df7126", [](const LevelResult& r) { return tightShare(r); }},
    {"smallest window", "#fbf236", [](const LevelResult& r) { return smallestWindow(r); }},
    {"rows used", "#cbdbfc", [](const LevelResult& r) { return r.map.rowsUsed; }},
};

// Works character by character into a new string, so the ampersands it writes are not escaped a
// second time.
std::string escapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}

std::string chart(const std::vector<LevelResult>& results) {
    constexpr int width = 800, height = 300, left = 40, bottom = 30, top = 10;
    // Starts at 1 so that the scale below never divides by zero when every value is 0.
    int highest = 1;
    for (const Series& s : chartSeries)
        for (const LevelResult& r : results) highest = std::max(highest, s.value(r));
    // Spreads the levels from x = 40 to x = 780. A single level has no gaps to divide by and stays
    // at the left edge.
    const double dx = results.size() > 1 ? double(width - left - 20) / static_cast<double>(results.size() - 1) : 0;
    const double dy = double(height - bottom - top) / highest;
    std::string svg;
    appendf(svg, "<svg width=\"%d\" height=\"%d\" style=\"background:#222034\">\n", width, height + 20 * int(std::size(chartSeries)));
    // The step is a tenth of the highest value rounded down to a multiple of 5, and at least 1 so
    // that the loop moves on. A highest value of 80 gives 8, then 5; anything below 50 gives 0 and
    // so a line for every unit.
    for (int v = 0; v <= highest; v += std::max(1, highest / 10 / 5 * 5)) {
        // SVG counts y downwards, so values are subtracted from the base line at 270. The highest
        // value comes out at 270 - 260 = 10, the top margin.
        const double y = height - bottom - v * dy;
        appendf(svg, "<line x1=\"%d\" y1=\"%.1f\" x2=\"%d\" y2=\"%.1f\" stroke=\"#45283c\"/><text x=\"4\" y=\"%.1f\" fill=\"#9badb7\" font-size=\"11\">%d</text>\n",
                left, y, width - 10, y, y + 4, v);
    }
    for (size_t i = 0; i < results.size(); ++i)
        appendf(svg, "<text x=\"%.1f\" y=\"%d\" fill=\"#9badb7\" font-size=\"11\" text-anchor=\"middle\">%zu</text>\n", left + static_cast<double>(i) * dx, height - 10, i + 1);
    // The legend lies below the plot, 20 pixels a line, in the space that the svg element's height
    // adds for each series.
    int legendY = height + 10;
    for (const Series& s : chartSeries) {
        std::string points;
        for (size_t i = 0; i < results.size(); ++i) appendf(points, "%.1f,%.1f ", left + static_cast<double>(i) * dx, height - bottom - s.value(results[i]) * dy);
        appendf(svg, "<polyline fill=\"none\" stroke=\"%s\" stroke-width=\"2\" points=\"%s\"/>\n", s.colour, points.c_str());
        appendf(svg, "<text x=\"%d\" y=\"%d\" fill=\"%s\" font-size=\"13\">%s</text>\n", left, legendY, s.colour, s.name);
        legendY += 20;
    }
    return svg + "</svg>\n";
}

// A level's pictures in both graphics sets, one above the other.
std::string pictureBlock(const std::string& heading, const std::string& folder, const std::string& name) {
    std::string out = "<h3>" + escapeHtml(heading) + "</h3>\n<div style=\"overflow-x:auto\">";
    // The empty suffix gives NAME.bmp and the other NAME-classic.bmp, the names the usage text
    // promises.
    for (const char* set : {"", "-classic"})
        out += "<img src=\"" + escapeHtml(folder + "/" + name + set) + ".bmp\" alt=\"" + escapeHtml(name + set) + "\"><br>";
    return out + "</div>\n";
}

std::string htmlReport(const std::vector<LevelResult>& results, const std::string& text, const Options& o) {
    std::string out = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>KWIMP level report</title>\n"
                      "<style>body{background:#000;color:#cbdbfc;font-family:sans-serif} pre{font-size:12px} img{image-rendering:pixelated}</style>\n"
                      "</head><body>\n<h1>KWIMP level report</h1>\n<h2>Difficulty across the levels</h2>\n";
    out += chart(results);
    out += "<h2>Figures</h2>\n<pre>" + escapeHtml(text) + "</pre>\n";
    if (!o.pictures.empty()) {
        out += "<h2>The levels (deluxe and classic set)</h2>\n";
        // The backdrop shares the picture folder with the levels, so it is shown only when
        // --pictures is given too.
        if (!o.backdrop.empty()) out += pictureBlock("title backdrop: " + o.backdrop, o.pictures, o.backdrop);
        for (size_t i = 0; i < results.size(); ++i)
            out += pictureBlock(std::to_string(i + 1) + ": " + results[i].input.name, o.pictures, results[i].input.name);
    }
    return out + "</body></html>\n";
}

void writeFile(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closed before the test, because buffered text may only reach the disk now, and a failure
    // there would otherwise go unnoticed.
    out.close();
    if (!out) fail(std::string(path) + ": cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parseArguments(argc, argv);
    const std::vector<LevelResult> results = measure(o);
    std::string text = textReport(results, o.maxShift);
    // Added before either output is written, so the text report and the page both carry the
    // targets.
    if (results.size() == gameLevels) text += targetsReport(results);
    if (o.text) writeFile(o.text, text);
    else std::fputs(text.c_str(), stdout);
    if (o.html) writeFile(o.html, htmlReport(results, text, o));
    // A level without a script does not count against the exit status. A failed run does, but only
    // after the reports have been written.
    const bool allFinished = std::all_of(results.begin(), results.end(), [](const LevelResult& r) { return !r.hasScript || r.proof.run.finished; });
    return allFinished ? 0 : 1;
}

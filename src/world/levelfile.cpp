// levelfile.cpp - a level played straight from its file (kwimp --level).
//
// The file stands in for one level of the game, whose number (--as) picks
// the track; the play is the game's own: timer, air, HUD, checkpoints and
// lives. It may be a level file (.bin), a level source (.txt, compiled with
// the legend.txt beside it or one folder up, else the default legend) or a
// map of the Tiled editor (.tmx), and it
// must pass the game's level rules. While it plays, the file's size and time
// of change are looked at every half second (no reading, nothing allocated);
// a changed file is read and checked once: when it passes, it replaces the
// level at the restart point reached, otherwise the old level plays on and
// the reason is shown on the screen and on standard error.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gfx/gfx.h"
#include "levels/levelsource.h"
#include "levels/tmxmap.h"
#include "world/world.h"

namespace kw {

std::string levelFilePath;
int levelFileAs = 1;

namespace {

std::vector<std::uint8_t> playing;  // the level now played, as a level file
struct Stamp {
    long long size = -1, seconds = 0, nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
};
Stamp seen;                 // the file as it was when last read
char problem[200] = {};     // why the file on disk is not played; "" when it is
int items = 0;              // of the level now played
int itemsRead = 0;          // of the level read last

Stamp stampOf(const std::string& path) {
    struct stat s {};
    if (stat(path.c_str(), &s) != 0) return {};
    return {static_cast<long long>(s.st_size), static_cast<long long>(s.st_mtim.tv_sec),
            static_cast<long long>(s.st_mtim.tv_nsec)};
}

bool readAll(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// A source's legend: legend.txt beside it or one folder up, as mklevel finds it.
bool sourceLegend(const std::string& source, levels::Legend& legend, std::string& why) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(source).parent_path();
    for (const fs::path& candidate : {folder / "legend.txt", folder.parent_path() / "legend.txt"}) {
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) continue;
        std::string text;
        if (!readAll(candidate.string(), text)) return why = candidate.string() + ": cannot be read", false;
        std::vector<std::string> errors;
        legend = levels::Legend{};
        levels::readLegendFile(text, candidate.string(), legend, errors);
        if (!errors.empty()) return why = errors.front(), false;
        return true;
    }
    legend = levels::defaultLegend();
    return true;
}

}  // namespace

bool readLevelFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why) {
    std::string raw;
    if (!readAll(path, raw) || raw.empty()) return why = path + ": cannot be read (missing or empty)", false;
    if (endsWith(path, ".tmx")) {
        levels::LevelMap map;
        std::vector<std::string> errors;
        if (!levels::readTmx(raw, path, map, errors)) return why = errors.front(), false;
        bytes = levels::encodeLevel(map);
    } else if (endsWith(path, ".txt")) {
        levels::Legend legend;
        if (!sourceLegend(path, legend, why)) return false;
        levels::LevelMap map;
        std::vector<std::string> errors;
        if (!levels::compileLevel(raw, path, legend, map, errors)) return why = errors.front(), false;
        bytes = levels::encodeLevel(map);
    } else {
        bytes.assign(raw.begin(), raw.end());
    }
    const LevelReport report = checkLevel(bytes.data(), bytes.size(), moon ? moon->w : 0);
    itemsRead = report.items;
    for (const LevelProblem& p : report.problems)
        if (p.refused()) return why = path + ": " + describe(p), false;
    return true;
}

bool playingLevelFile() { return !levelFilePath.empty(); }

bool openLevelFile() {
    seen = stampOf(levelFilePath);
    std::string why;
    if (!readLevelFile(levelFilePath, playing, why)) {
        std::fprintf(stderr, "kwimp: %s\n", why.c_str());
        return false;
    }
    items = itemsRead;
    return true;
}

bool installLevelFile() { return installLevel(playing.data(), playing.size()); }

bool levelFileChanged() {
    const Stamp now = stampOf(levelFilePath);
    if (now == seen) return false;
    seen = now;
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!readLevelFile(levelFilePath, bytes, why)) {
        std::fprintf(stderr, "kwimp: %s; the level as it was plays on\n", why.c_str());
        std::snprintf(problem, sizeof problem, "%s", why.c_str());
        return false;
    }
    problem[0] = '\0';
    if (bytes == playing) return false;
    playing = std::move(bytes);
    items = itemsRead;
    std::fprintf(stderr, "kwimp: %s changed; the level starts again at its restart point\n", levelFilePath.c_str());
    return true;
}

const char* levelFileProblem() { return problem; }

int levelFileItems() { return items; }

}  // namespace kw

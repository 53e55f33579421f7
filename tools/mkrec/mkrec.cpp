// mkrec.cpp - turns an input script into a recording the game can replay.
//
// An input script says which controls go down and up at which input poll:
//
//     test 1                      # the run's test mode flag (default 0)
//     tap Left at 5               # down and up within poll 5
//     press Right at 188          # down at poll 188 ...
//     release Right at 900        # ... up at poll 900
//     hold Jump from 350 to 360   # down at 350, up at 360
//     key 120 down at 40          # any SDL key code
//     end at 5000                 # the recording ends after poll 4999
//     include level01.txt from 187 shift 600
//                                 # the events of another script from its
//                                 # poll 187 on, each 600 polls later (its
//                                 # test and end lines are not taken; the
//                                 # path is relative to this script's folder)
//
// Controls: Up Down Left Right Jump Fire Start Select Escape (their default
// keys). Inside a frame loop the game polls once per frame, so in test mode
// poll p is frame p - 6 of the first level try after a LEFT or RIGHT tapped
// at poll 5 ends the graphics choice. The recording this writes has no game
// state checksums; replay it with --record to get a recording that has them:
//
//     mkrec run.txt raw.rec && kwimp --timedemo raw.rec --record run.rec
#include <SDL.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shell/shell.h"

namespace {

struct Control {
    const char* name;
    int key;
};
constexpr Control controls[] = {{"Up", SDLK_UP},         {"Down", SDLK_DOWN},   {"Left", SDLK_LEFT},
                                {"Right", SDLK_RIGHT},   {"Jump", SDLK_LCTRL},  {"Fire", SDLK_LALT},
                                {"Start", SDLK_RETURN},  {"Select", SDLK_s},    {"Escape", SDLK_ESCAPE}};

int keyOf(const std::string& name) {
    for (const Control& c : controls)
        if (name == c.name) return c.key;
    return -1;
}

struct Script {
    int test = 0;
    long end = 0;  // polls of the run; 0: one after the last event
    std::map<long, std::string> polls;  // poll -> its events, in order
};

bool fail(const std::string& file, int line, const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, message.c_str());
    return false;
}

void add(Script& s, long poll, const char* kind, int key) { s.polls[poll] += " " + std::string(kind) + " " + std::to_string(key); }

bool parseFile(const std::string& path, Script& s);

// The included script's events from poll `from` on, `shift` polls later.
bool include(const std::string& file, int number, const std::string& name, long from, long shift, Script& s) {
    const size_t slash = file.rfind('/');
    const std::string path = name[0] == '/' || slash == std::string::npos ? name : file.substr(0, slash + 1) + name;
    static int depth = 0;
    if (depth >= 8) return fail(file, number, "includes nested too deep (a script including itself?)");
    Script other;
    ++depth;
    const bool ok = parseFile(path, other);
    --depth;
    if (!ok) return fail(file, number, "cannot include " + path);
    for (const auto& [poll, events] : other.polls)
        if (poll >= from) {
            if (poll + shift < 1) return fail(file, number, "an included event would come before poll 1");
            s.polls[poll + shift] += events;
        }
    return true;
}

bool parseLine(const std::string& text, const std::string& file, int number, Script& s) {
    std::istringstream in(text.substr(0, text.find('#')));
    std::string verb;
    if (!(in >> verb)) return true;
    std::string a, word, extra;
    long p1 = -1, p2 = -1;
    if (verb == "test") {
        if (!(in >> s.test) || (s.test != 0 && s.test != 1) || (in >> extra)) return fail(file, number, "test needs 0 or 1");
        return true;
    }
    if (verb == "end") {
        if (!(in >> word >> s.end) || word != "at" || s.end < 1 || (in >> extra)) return fail(file, number, "expected: end at POLL");
        return true;
    }
    if (verb == "include") {
        std::string name, shiftWord;
        long shift = 0;
        if (!(in >> name >> word >> p1 >> shiftWord >> shift) || word != "from" || shiftWord != "shift" || p1 < 1 || (in >> extra))
            return fail(file, number, "expected: include FILE from POLL shift N");
        return include(file, number, name, p1, shift, s);
    }
    int key = -1;
    if (verb == "key") {
        std::string dir;
        if (!(in >> key >> dir >> word >> p1) || key <= 0 || key > 0xFFFF || (dir != "down" && dir != "up") || word != "at" || p1 < 1 || (in >> extra))
            return fail(file, number, "expected: key CODE down|up at POLL");
        add(s, p1, dir == "down" ? "kd" : "ku", key);
        return true;
    }
    if (!(in >> a) || (key = keyOf(a)) < 0) return fail(file, number, "unknown control '" + a + "'");
    if (verb == "tap" || verb == "press" || verb == "release") {
        if (!(in >> word >> p1) || word != "at" || p1 < 1 || (in >> extra)) return fail(file, number, "expected: " + verb + " CONTROL at POLL");
        if (verb != "release") add(s, p1, "kd", key);
        if (verb != "press") add(s, p1, "ku", key);
        return true;
    }
    if (verb == "hold") {
        std::string to;
        if (!(in >> word >> p1 >> to >> p2) || word != "from" || to != "to" || p1 < 1 || p2 < p1 || (in >> extra))
            return fail(file, number, "expected: hold CONTROL from POLL to POLL");
        add(s, p1, "kd", key);
        add(s, p2, "ku", key);
        return true;
    }
    return fail(file, number, "unknown line '" + verb + "'");
}

bool parseFile(const std::string& path, Script& s) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "mkrec: cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        if (!parseLine(line, path, number, s)) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || !std::strcmp(argv[1], "--help")) {
        std::fprintf(argc == 2 ? stdout : stderr, "usage: mkrec SCRIPT.txt OUT.rec\n(see the opening comment of tools/mkrec/mkrec.cpp)\n");
        return argc == 2 ? 0 : 1;
    }
    Script script;
    if (!parseFile(argv[1], script)) return 1;

    std::string body = "KWIMP RECORDING 1\ntest " + std::to_string(script.test) + "\n";
    long last = 0;
    for (const auto& [poll, events] : script.polls) {
        body += "P " + std::to_string(poll) + events + "\n";
        last = poll;
    }
    char end[96];
    if (script.end != 0 && script.end <= last) {
        std::fprintf(stderr, "%s: the recording ends at poll %ld, before its last event at poll %ld\n", argv[1], script.end, last);
        return 1;
    }
    std::snprintf(end, sizeof end, "END %ld 0 %016" PRIx64 "\n", script.end ? script.end - 1 : last,
                  kw::recordingHash(kw::recordingHashStart, body.data(), body.size()));
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::fprintf(stderr, "mkrec: cannot create %s\n", argv[2]);
        return 1;
    }
    body += end;
    const bool ok = std::fwrite(body.data(), 1, body.size(), out) == body.size();
    if (std::fclose(out) != 0 || !ok) {
        std::fprintf(stderr, "mkrec: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

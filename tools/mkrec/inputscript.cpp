// inputscript.cpp - the input script reader shared by mkrec and the level report.
#include "inputscript.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace kw {

namespace {

// Parses an input script into a flat list of key events. parseFile feeds each line to parseLine,
// which appends events or hands an include line to include, and include runs parseFile again on
// the other script. An error prints its message where it is found and travels back up this chain
// as false, so each including script adds its own line to the report. Events pile up in reading
// order, and readInputScript sorts them once at the end.
struct Control {
    const char* name;
    int key;
};
constexpr Control controls[] = {{"Up", SDLK_UP},         {"Down", SDLK_DOWN},   {"Left", SDLK_LEFT},
                                {"Right", SDLK_RIGHT},   {"Jump", SDLK_LCTRL},  {"Fire", SDLK_LALT},
                                {"Start", SDLK_RETURN},  {"Select", SDLK_s},    {"Escape", SDLK_ESCAPE}};

// Returns false so that a caller can report and give up in one return statement.
bool fail(const std::string& file, int line, const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, message.c_str());
    return false;
}

// Declared early because include and parseFile call each other.
bool parseFile(const std::string& path, InputScript& s, int depth);

// The included script's events from poll `from` on, `shift` polls later.
bool include(const std::string& file, int number, const std::string& name, long from, long shift, InputScript& s, int depth) {
    const size_t slash = file.rfind('/');
    // A relative name is looked up beside the including script: runs/a.txt including b.txt opens
    // runs/b.txt.
    const std::string path = name[0] == '/' || slash == std::string::npos ? name : file.substr(0, slash + 1) + name;
    // The top-level script has depth 0, so a script that includes itself stops here instead of
    // recursing without end.
    if (depth >= 8) return fail(file, number, "includes nested too deep (a script including itself?)");
    // A separate script catches the included test and end values, which are then dropped; only
    // events are copied.
    InputScript other;
    if (!parseFile(path, other, depth + 1)) return fail(file, number, "cannot include " + path);
    for (ScriptEvent e : other.events)
        if (e.poll >= from) {
            // The shift may be negative: an event at poll 187 with shift -186 lands on poll 1,
            // while -187 is refused.
            if (e.poll + shift < 1) return fail(file, number, "an included event would come before poll 1");
            e.poll += shift;
            e.line = 0;
            s.events.push_back(e);
        }
    return true;
}

bool parseLine(const std::string& text, const std::string& file, int number, InputScript& s, int depth) {
    // Without a '#', find gives npos and substr keeps the whole line.
    std::istringstream in(text.substr(0, text.find('#')));
    std::string verb;
    if (!(in >> verb)) return true;
    std::string a, word, extra;
    long p1 = -1, p2 = -1;
    auto add = [&](long poll, bool down, int key) { s.events.push_back({poll, down, key, number}); };
    if (verb == "test") {
        // Reading one more word must fail; if it succeeds, the line has trailing text and is
        // rejected.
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
        return include(file, number, name, p1, shift, s, depth);
    }
    int key = -1;
    if (verb == "key") {
        std::string dir;
        if (!(in >> key >> dir >> word >> p1) || key <= 0 || key > 0xFFFF || (dir != "down" && dir != "up") || word != "at" || p1 < 1 || (in >> extra))
            return fail(file, number, "expected: key CODE down|up at POLL");
        add(p1, dir == "down", key);
        return true;
    }
    // The remaining verbs take a control as their second word, so it is resolved before the verb
    // is examined.
    if (!(in >> a) || (key = scriptKeyOf(a)) < 0) return fail(file, number, "unknown control '" + a + "'");
    if (verb == "tap" || verb == "press" || verb == "release") {
        if (!(in >> word >> p1) || word != "at" || p1 < 1 || (in >> extra)) return fail(file, number, "expected: " + verb + " CONTROL at POLL");
        // A tap passes both tests and adds down before up at one poll; the stable sort keeps that
        // order.
        if (verb != "release") add(p1, true, key);
        if (verb != "press") add(p1, false, key);
        return true;
    }
    if (verb == "hold") {
        std::string to;
        // Equal polls are accepted and give the same events as a tap.
        if (!(in >> word >> p1 >> to >> p2) || word != "from" || to != "to" || p1 < 1 || p2 < p1 || (in >> extra))
            return fail(file, number, "expected: hold CONTROL from POLL to POLL");
        add(p1, true, key);
        add(p2, false, key);
        return true;
    }
    return fail(file, number, "unknown line '" + verb + "'");
}

bool parseFile(const std::string& path, InputScript& s, int depth) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
        if (!parseLine(line, path, number, s, depth)) return false;
    return true;
}

}  // namespace

int scriptKeyOf(const std::string& name) {
    for (const Control& c : controls)
        if (name == c.name) return c.key;
    return -1;
}

void sortEvents(std::vector<ScriptEvent>& events) {
    // An unstable sort could put a tap's release before its press.
    std::stable_sort(events.begin(), events.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.poll < b.poll; });
}

bool readInputScript(const std::string& path, InputScript& script) {
    // Clears what the caller's script held before. After a failure it may keep the events read so
    // far, unsorted.
    script = InputScript{};
    if (!parseFile(path, script, 0)) return false;
    sortEvents(script.events);
    return true;
}

}  // namespace kw

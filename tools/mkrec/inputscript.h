// inputscript.h - reading the input scripts that mkrec turns into recordings
// and that the level report replays (the format is described at the top of
// mkrec.cpp).
//
// A script becomes a list of key events in the order the game sees them:
// by poll, and within one poll in the order of the script's lines. Each event
// remembers the line of the top-level script it came from, so that a tool
// can move one line's events (a jump held for a few polls) and replay again.
#pragma once

#include <string>
#include <vector>

namespace kw {

struct ScriptEvent {
    long poll;
    bool down;  // key down; false: key up
    int key;    // SDL key code
    int line;   // line of the top-level script; 0 for an included event
};

struct InputScript {
    int test = 0;
    long end = 0;  // polls of the run; 0: one after the last event
    std::vector<ScriptEvent> events;  // in replay order (see sortEvents)
};

// Reads a script; on an error prints "file:line: message" and returns false.
bool readInputScript(const std::string& path, InputScript& script);

// Puts the events in replay order: by poll, keeping the order of a poll's events.
void sortEvents(std::vector<ScriptEvent>& events);

// The SDL key code of a control name of the scripts ("Jump", "Left", ...), or -1.
int scriptKeyOf(const std::string& name);

}  // namespace kw

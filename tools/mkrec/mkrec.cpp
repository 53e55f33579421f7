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
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "inputscript.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    if (argc != 3 || !std::strcmp(argv[1], "--help")) {
        std::fprintf(argc == 2 ? stdout : stderr, "usage: mkrec SCRIPT.txt OUT.rec\n(see the opening comment of tools/mkrec/mkrec.cpp)\n");
        return argc == 2 ? 0 : 1;
    }
    kw::InputScript script;
    if (!kw::readInputScript(argv[1], script)) return 1;

    std::string body = "KWIMP RECORDING 1\ntest " + std::to_string(script.test) + "\n";
    long last = 0;
    for (size_t i = 0; i < script.events.size(); ++i) {
        const kw::ScriptEvent& e = script.events[i];
        if (i == 0 || e.poll != last) body += (i == 0 ? "P " : "\nP ") + std::to_string(e.poll);
        body += (e.down ? " kd " : " ku ") + std::to_string(e.key);
        last = e.poll;
    }
    if (!script.events.empty()) body += "\n";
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

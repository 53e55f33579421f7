// debug.cpp - the single fatal-error path of the program.
#include <cstdio>

#include "gfx/gfx.h"
#include "shell/shell.h"

namespace kw {

void error(const char* message, const char* detail) {
    std::printf("%s: %s\n", message ? message : "unknown", detail ? detail : "unknown");
    std::fflush(stdout);
    noteFatalError();
    exitProgram(1);
}

}  // namespace kw

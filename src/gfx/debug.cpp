// debug.cpp - the single fatal-error path of the program.
#include <cstdio>
#include <cstdlib>

#include "gfx/gfx.h"

namespace kw {

void error(const char* message, const char* detail) {
    std::printf("%s: %s\n", message ? message : "unknown", detail ? detail : "unknown");
    std::fflush(stdout);
    std::exit(1);
}

}  // namespace kw

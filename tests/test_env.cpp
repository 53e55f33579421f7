// test_env.cpp - linked into every unit test: run SDL headless.
//
// The dummy video and audio drivers need no display and no sound card; a
// variable already set in the environment is left as it is.
#include <cstdlib>

namespace {
const bool headless = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
#ifdef KWIMP_GAME_DIR
    setenv("KWIMP_GAME_DIR", KWIMP_GAME_DIR, 0);
#endif
    return true;
}();
}  // namespace

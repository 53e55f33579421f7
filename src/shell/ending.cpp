// ending.cpp - how the process ends.
//
// The program's own ends (a normal quit, a fatal error, a replay out of
// step) shut SDL down on the way out. SIGINT, SIGTERM and SIGHUP only note
// the signal; the next input poll runs the orderly exit sequence, which
// writes the configuration, and then lets the signal end the process. Any
// other exit of the running game comes from a library: Xlib ends the process
// when the X server goes away. SDL_Quit would then call into the lost
// connection and never return, and the exit handlers and library destructors
// after it would run while SDL's threads still work, so such an exit leaves
// at once with status 1.
#include <csignal>
#include <cstdlib>

#include "shell/shell.h"

namespace kw {

namespace {

volatile std::sig_atomic_t quitSignal = 0;
bool gameRunning = false;  // the game's own process, between startGameProcess and its end
bool ownExit = false;
bool sdlDown = false;
bool shutdownRegistered = false;

void noteQuitSignal(int signal) { quitSignal = signal; }

void shutDownAtExit() {
    if (sdlDown) return;
    if (gameRunning && !ownExit) std::_Exit(1);
    quitSDL();
}

}  // namespace

void shutDownSDLAtExit() {
    if (shutdownRegistered) return;
    shutdownRegistered = true;
    std::atexit(shutDownAtExit);
}

void startGameProcess() {
    gameRunning = true;
    struct sigaction action = {};
    action.sa_handler = noteQuitSignal;
    sigemptyset(&action.sa_mask);
    // Back to the default at once: a second signal ends a shutdown that hangs.
    action.sa_flags = SA_RESETHAND;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void quitSDL() {
    SDL_Quit();
    sdlDown = true;
}

void exitProgram(int status) {
    ownExit = true;
    std::exit(status);
}

void endIfSignalled() {
    const int signal = quitSignal;
    if (!signal) return;
    exitGame();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal);  // only if the signal is blocked
}

}  // namespace kw

// main.cpp - the entry point of KWIMP.
#include "resources/resources.h"
#include "shell/shell.h"

// Runs set-up, game and shutdown in order, stopping early on a settled exit status or failed
// beginRun.
int main(int argc, char** argv) {
    using namespace kw;
    getConfigFolder();
    CommandLine cl = parseCommandLine(argc, argv);
    if (cl.exitStatus >= 0) return cl.exitStatus;
    if (!beginRun(cl)) return 1;
    startUp(cl);
    return exitGame();
}

// fpshelper.cpp - holds the frame loops at 60 frames per second.
//
// A frame group is three frames: frames 0 and 1 get 17 ms each from the end
// of the frame before, frame 2 gets the rest of the group's 50 ms. A frame
// over its budget sets skipFrame and carries its lateness into the next
// measurement. Waiting sleeps in 1 ms steps while more than 2 ms remain and
// polls the tick count only for the rest, so an idle game does not burn a core.
#include "shell/shell.h"

namespace kw {

int fpsCurTick = 0;
int fpsGrpTick = 0;
int cntFrames = 0;
int fpsSum = 0;
int skipFrame = 0;
long framesPaced = 0;
FrameClock frameClock = {SDL_GetTicks, SDL_Delay, [] {}};

namespace {
constexpr int frameBudget = 17;  // frames 0 and 1 of a group
constexpr int groupBudget = 50;  // the whole group, counted for frame 2
constexpr Uint32 sleepMargin = 2;

void waitUntil(Uint32 target) {
    for (;;) {
        const Uint32 now = frameClock.ticks();
        if (now >= target) return;
        if (target - now > sleepMargin) frameClock.sleep(1);
        else frameClock.spin();
    }
}
}  // namespace

void initFPS() {
    if (framesPaced == 0) startDemoClock();
    fpsCurTick = fpsGrpTick = static_cast<int>(frameClock.ticks());
    skipFrame = 0;
    cntFrames = 0;
    fpsSum = 0;
}

bool drawThisFrame() { return !skipFrame && runMode != RunMode::fastreplay; }

void controlFPS() {
    ++framesPaced;
    if (unpaced()) {  // no waiting; only the recorded skips
        skipFrame = recordedSkip(0);
        return;
    }
    const int previous = fpsCurTick;
    const int now = static_cast<int>(frameClock.ticks());
    const int base = cntFrames <= 1 ? previous : fpsGrpTick;
    const int budget = cntFrames <= 1 ? frameBudget : groupBudget;
    fpsCurTick = now;
    const int elapsed = fpsSum + (now - base);
    if (elapsed > budget) {
        fpsSum = elapsed - budget;
        skipFrame = 1;
    } else {
        if (elapsed < budget) waitUntil(static_cast<Uint32>(now) + static_cast<Uint32>(budget - elapsed));
        fpsSum = 0;
        skipFrame = 0;
    }
    const int t = static_cast<int>(frameClock.ticks());
    if (cntFrames <= 1) {
        ++cntFrames;
    } else {
        cntFrames = 0;
        fpsGrpTick = t;
    }
    fpsCurTick = t;
    skipFrame = recordedSkip(skipFrame);
}

}  // namespace kw

// fpshelper.cpp - holds the frame loops at 60 frames per second.
//
// A frame group is three frames: frames 0 and 1 get 17 ms each from the end
// of the frame before, frame 2 gets the rest of the group's 50 ms. A frame
// over its budget sets skipFrame and carries its lateness into the next
// measurement.
//
// The wait for the tick that ends a frame sleeps until shortly before that
// tick and polls the tick count only for the last few hundred microseconds,
// so an idle game hardly uses the processor. Every wait that sees the tick
// count change notes the moment on the precise clock; the ticks of SDL
// change every millisecond from then on, which tells when the tick due next
// will come.
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "shell/shell.h"

namespace kw {

int fpsCurTick = 0;
int fpsGrpTick = 0;
int cntFrames = 0;
int fpsSum = 0;
int skipFrame = 0;
long framesPaced = 0;

namespace {
std::int64_t steadyMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
void sleepFor(std::int64_t duration) {
    // The kernel may otherwise let a sleep run 50 us long to batch wake-ups.
    static const bool precise = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
    (void)precise;
    std::this_thread::sleep_for(std::chrono::microseconds(duration));
}
void relax() {}
}  // namespace

const FrameClock systemClock = {SDL_GetTicks, steadyMicros, sleepFor, relax};
FrameClock frameClock = systemClock;

namespace {
constexpr int frameBudget = 17;  // frames 0 and 1 of a group
constexpr int groupBudget = 50;  // the whole group, counted for frame 2
constexpr std::int64_t tickLength = 1000;  // microseconds
// How long before the due tick the sleep ends: what the sleeps have lately
// overslept on average, within tight bounds. A sleep that still ends after
// the due tick makes its frame end a fraction of a millisecond late, which
// the frame group's budget absorbs; a longer busy wait would cost more than
// it saves on a busy machine.
constexpr std::int64_t leastMargin = 50, mostMargin = 150, marginReserve = 30;
std::int64_t lateness = 0;  // recent oversleeping, averaged over about eight sleeps
// After this many waits in a row that slept past the due tick, the noted
// tick change is taken as stale and found again.
constexpr int staleAfter = 60;

std::int64_t tickChange = -1;  // precise time at which the tick count last changed; -1: unknown
int overslept = 0;

// The precise time at which the tick count will reach target, or the
// earliest it can when the moment of the last change is unknown.
std::int64_t dueAt(Uint32 now, Uint32 target, std::int64_t at) {
    const std::int64_t whole = static_cast<std::int64_t>(target - now - 1) * tickLength;
    if (tickChange < 0) return at + whole;
    if (at < tickChange) return at + whole;
    const std::int64_t nextChange = at + tickLength - (at - tickChange) % tickLength;
    return nextChange + whole;
}

void waitUntil(Uint32 target) {
    // The precise clock first: a tick change between the two readings then
    // makes the wait end early, not late.
    const std::int64_t at = frameClock.micros();
    Uint32 now = frameClock.ticks();
    if (now >= target) return;
    const std::int64_t margin = std::clamp(lateness + marginReserve, leastMargin, mostMargin);
    const std::int64_t sleep = dueAt(now, target, at) - margin - at;
    if (sleep > 0) {
        frameClock.sleepMicros(sleep);
        const std::int64_t late = frameClock.micros() - (at + sleep);
        lateness += (std::max<std::int64_t>(late, 0) - lateness) / 8;
    }
    now = frameClock.ticks();
    if (now >= target) {
        if (++overslept >= staleAfter) tickChange = -1;
        return;
    }
    overslept = 0;
    while (now < target) {
        frameClock.spin();
        const Uint32 next = frameClock.ticks();
        if (next != now) tickChange = frameClock.micros();
        now = next;
    }
}
}  // namespace

void initFPS() {
    if (framesPaced == 0) startDemoClock();
    fpsCurTick = fpsGrpTick = static_cast<int>(frameClock.ticks());
    tickChange = -1;  // the clock may have been replaced; the next wait finds the change again
    overslept = 0;
    lateness = 0;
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

// levelstats.h - the figures of the level report: what a map holds, what
// its proof run does, and how much slack each jump of that run has.
//
// The proof run is the level's input script played by the game's own frame
// logic (animations, monsters, the figure with its time and air), without
// drawing and without the program around it, so one level can be replayed
// hundreds of times in a second: the timing windows move each jump of the
// script a poll at a time and replay until the run stops reaching the door.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "inputscript.h"

namespace kw {

// Things a level can use, in the order the report lists them.
enum Mechanic : int {
    MC_SPIKES, MC_HANGING, MC_CRUMBLE, MC_BREAK, MC_SHINE, MC_TRAP, MC_TRAPDOOR, MC_WATER,
    MC_BLOB, MC_HOGLET, MC_BAT, MC_PIRANHA, MC_HATGUY, MC_BOUNCE, MC_COUNT
};
extern const std::array<const char*, MC_COUNT> mechanicNames;

// Lethal things by kind, in the order the report lists them.
enum Lethal : int { LT_BLOB, LT_HOGLET, LT_BAT, LT_PIRANHA, LT_HATGUY, LT_TRAP, LT_SPIKES, LT_HANGING, LT_GAP, LT_CRUMBLE, LT_COUNT };
extern const std::array<const char*, LT_COUNT> lethalNames;

// What the map holds.
struct MapFigures {
    int columns = 0;
    int rowsUsed = 0;  // rows holding terrain or anything the figure meets
    std::array<int, LT_COUNT> lethal{};
    int lethalTotal = 0;
    int items = 0;
    int extraLives = 0;
    std::vector<int> checkpoints;  // their columns
    std::array<bool, MC_COUNT> uses{};  // MC_BOUNCE is filled in from the proof run
};
MapFigures measureMap(const std::vector<std::uint8_t>& map);

// The widest run of gap columns (nothing solid and no water in rows 8-11).
int widestGap(const std::vector<std::uint8_t>& map);

// How much of each level repeats a 16-column stretch found elsewhere in the
// game. Only what the figure meets counts (terrain, hazards, water, items,
// monsters, the door); decoration and back walls count as empty, so a piece
// pasted with other flowers on it is still the same piece.
constexpr int repeatWidth = 16;
struct Repetition {
    int sameShare = 0;   // percent of the columns inside a stretch that recurs in the same level
    int crossShare = 0;  // ... that recurs in another level
    int share = 0;       // ... inside either
    int mostColumn = -1; // first column of this level's most repeated stretch, -1 when none repeats
    int mostCount = 0;   // how often that stretch occurs in the whole game
    std::vector<int> mostLevels;  // the levels it occurs in (numbered from 1)
};
std::vector<Repetition> measureRepetition(const std::vector<std::vector<std::uint8_t>>& levels);

// What one replay of a script did.
struct RunFigures {
    bool finished = false;  // through the door with every item, no life lost
    int doorFrame = -1;     // level frame of the step into the door
    int endFrame = 0;       // frame at which the run stopped
    std::string stop;       // why it stopped when not finished
    int timeLeft = 0;       // frames of time left at the door
    int lowestAir = 0;
    int jumps = 0;
    int stomps = 0;
    int bounceJumps = 0;    // jumps taken off a stomped monster
    int topRow = 11;        // highest row the figure reached
    int extraLivesTaken = 0;  // extra-life cells taken (not the lives that points earn)
    int points = 0;           // score earned in the level: items, broken blocks, stomps
    int blocksBroken = 0;
};

// A place where the proof run asks the player to act on what the camera
// does not show yet.
struct SightMiss {
    int frame;
    int column;        // of the map, where it happens
    std::string what;  // "hat guy seen 19 frames before reach", "landing 12 px off screen", ...
};

// What the camera showed along the proof run.
struct SightFigures {
    int monstersMet = 0;   // monsters the figure came within reach of
    int landings = 0;      // jumps whose landing was checked
    int doorMargin = 0;    // px from the view's left edge to the door when the last item was taken
    std::vector<SightMiss> misses;
};
constexpr int sightFrames = 45;     // a monster is on screen this long before it can touch the figure...
constexpr int lookStillFrames = 15; // ... or the figure stood still this long looking at it
constexpr int reachPixels = 32;     // within this distance both ways a monster can touch the figure

// The slack of one jump of the script: how many polls its line (with the
// lines that start at the same poll) can move earlier and later, up to the
// search limit, with the run still finishing.
struct JumpWindow {
    int line;        // of the script
    long poll;       // where the jump is pressed
    int earlier, later;
    int width() const { return earlier + later + 1; }
};

struct ProofFigures {
    RunFigures run;
    SightFigures sight;  // of the proof run
    std::vector<JumpWindow> windows;  // only when the run finishes
};

// Plays the script on the level (level number n, 1 to 16, or -1 for the
// test level) and, when maxShift > 0 and the run finishes, searches every
// jump's window up to maxShift polls each way. With a trace file, the proof
// run writes one line per frame of play there: poll, frame, the figure's
// x, y and dy, items left, air, time left and the view's left edge, and each active monster as
// m<kind> x,y.
ProofFigures proveLevel(const std::vector<std::uint8_t>& map, int n, const InputScript& script, int maxShift, std::FILE* trace = nullptr);

}  // namespace kw

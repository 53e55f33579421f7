// shell.h - start-up and shutdown, frame pacing, input, and recorded runs.
//
// The game counts frames, never milliseconds: pacing holds the loop at 60
// frames per second (three frames per 50 ms) and decides when a late frame
// is computed but not drawn. Input is polled once per frame, at its end, and
// turned into held and released control bits. Every answer from outside that
// steers the program (input events, frame skips, whether music still plays,
// a clock value used as a seed) passes through the recorder, so that a
// recorded run replays exactly.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "defines.h"

namespace kw {

// ---- frame pacing (fpshelper.cpp) -------------------------------------------
extern int fpsCurTick;  // tick at the end of the previous frame
extern int fpsGrpTick;  // tick at the end of the previous frame group
extern int cntFrames;   // position in the frame group: 0, 1 or 2
extern int fpsSum;      // lateness carried into the next measurement, in ms
extern int skipFrame;   // 1: compute the next frame but neither draw nor present it
extern long framesPaced;  // controlFPS calls since start-up

// The clocks pacing reads and sleeps on; tests replace them. The schedule
// is kept in SDL ticks (milliseconds); the precise clock only times the
// sleep, so that the waiting ends a little before the tick that is due.
// spin is called on each turn of the short busy wait for that tick.
struct FrameClock {
    Uint32 (*ticks)();                           // SDL_GetTicks
    std::int64_t (*micros)();                    // a monotonic clock in microseconds
    void (*sleepMicros)(std::int64_t duration);  // sleeps at least this long
    void (*spin)();
};
extern const FrameClock systemClock;
extern FrameClock frameClock;

void initFPS();
void controlFPS();
// Whether this frame is drawn: pacing did not skip it, and the run shows its
// frames (a fast replay draws none).
bool drawThisFrame();

// ---- input (keyhelper.cpp) -------------------------------------------------
extern int UP_KEY, DOWN_KEY, RIGHT_KEY, LEFT_KEY, JUMP_KEY, FIRE_KEY, START_KEY;
extern int JUMP_BUTTON, FIRE_BUTTON, START_BUTTON, SELECT_BUTTON;
extern int UP_BUTTON, DOWN_BUTTON, LEFT_BUTTON, RIGHT_BUTTON;  // hat direction bits
constexpr int selectKey = 115;  // SDLK_s, fixed
constexpr int escapeKey = 27;

extern int lastKey;       // controls held now
extern int lastKeyTyped;  // the control released during the latest poll, or 0
extern int lastKeySym;    // key code of the latest key event; 0 after a button event
extern int lastJButton;   // button of the latest joystick button event; -1 after a key event
extern int lastMouse;     // 1 + SDL button of the latest pending click, or 0
extern int lastmx, lastmy;  // work-surface position of the pending click, or -1
extern int done;          // quit request: Escape pressed or window closed
extern SDL_Joystick* joystick;
// Joystick 0 arrives through SDL's game-controller mapping: its buttons are
// numbered in the controller layout and its direction pad comes as buttons.
extern bool padMapped;

// Play flags derived from the held controls by checkKey.
extern int left, right, jump, crawl, space, escape;
extern int cfgUp2Jump;  // holding UP also jumps
extern int cfgStep;     // index of the binding being captured
extern int cfgStatus;   // 1 while a capture runs

void applyEvent(const SDL_Event& event);  // one event into the input state
// Renumbers an event of a mapped pad (padMapped) into the common layout that
// the default button bindings name, and turns its direction-pad buttons into
// hat motion; other events are left as they are.
void translatePadEvent(SDL_Event& event);
void checkInput();                        // takes every pending event
void checkKey(int level, int pausable);
void waitKeyUp();
void configKey(int& target);
void configButton(int& target);
void checkMouseLine(int* x, int* y, int ignored, int height, int lineHeight, int* row);
int isSpace();  // a confirm release: SELECT, START, FIRE, or JUMP unless JUMP is on the up key
void resetInput();  // all input state back to its start values (tests)

// ---- random numbers (random.cpp) ------------------------------------------------
// The game's own generator: the C library's rand() sequence, but not shared
// with the libraries' threads. Starts as if seeded with 1.
int gameRand();  // 0 .. 2^31 - 1
void gameSrand(unsigned seed);

// ---- recorded runs (record.cpp) ------------------------------------------------
// A timedemo draws and presents every frame the recording drew but never
// waits; a fast replay runs only the logic (and the drawing that the intro
// screens' logic depends on), presents nothing and never waits.
enum class RunMode { live, record, replay, timedemo, fastreplay };
extern RunMode runMode;
bool unpaced();  // a timedemo or a fast replay: no frame waits for the clock

struct RecordOptions {
    int test = 0;  // the test mode flag of the recorded run
};

// Starts recording to path; false with a message on stderr when it cannot be created.
bool startRecording(const char* path, const RecordOptions& options);
// Reads and checks a recording without starting its replay; on failure
// returns false and stores a one-line reason in reason.
bool readRecording(const char* path, RecordOptions& options, char* reason, int reasonSize);
// Loads a recording for replay or timedemo, as readRecording.
bool loadRecording(const char* path, RunMode mode, RecordOptions& options, char* reason, int reasonSize);
void finishRecording();  // writes the end of a recording, or the timedemo line
// The frame rate of a timedemo or fast replay counts from here: the first
// frame, after start-up.
void startDemoClock();
// It stops when the game is over, before the shutdown: closing the audio
// device alone waits up to a mixing period for the sound thread.
void stopDemoClock();
// A run whose input is made up while it goes (the random player of the soak
// runs): at the start of every input poll, makeInput is called with the
// poll's number and hands that poll's events to feedEvent. Nothing waits
// and nothing is drawn, as in a fast replay; a recording started with
// startRecording takes down the run, so that it replays from that file.
void startFedRun(void (*makeInput)(long poll));
void feedEvent(const SDL_Event& event);
// The program is about to stop through its fatal-error path: a replay then
// reports how far it got instead of being in sync.
void noteFatalError();

// The outside answers, each through the recorder.
void beginPoll();                   // a new input poll starts
long pollsSoFar();                  // input polls since start-up
bool nextEvent(SDL_Event* event);   // the next event of this poll
int recordedSkip(int live);         // the frame skip decision of this frame
int musicPlaying();                 // Mix_PlayingMusic, as recorded
Uint32 seedFromClock();             // SDL_GetTicks used as a random seed
// One frame of game logic has run: its state checksum is written to a
// recording, or compared with the recorded one in a replay, which stops with
// exit status 1 at the first frame that differs.
void checkState(std::uint64_t hash);
// Whether the game state checksums are wanted: only while recording or replaying.
bool gameStatesWanted();
void pauseFor(Uint32 ms);           // SDL_Delay in blocking waits; no waiting in unpaced runs
bool devicesIdle();                 // no key and no joystick button held (waitKeyUp)
// Keys held in a keyboard state array, leaving out the lock keys, which can stay latched.
int keysHeld(const Uint8* state, int count);

// The checksum that ends a recording: FNV-1a (64 bits) over every byte
// before its END line.
std::uint64_t recordingHash(std::uint64_t hash, const char* data, size_t size);
constexpr std::uint64_t recordingHashStart = 1469598103934665603ull;

// When the environment names a file in KWIMP_FRAME_LOG, every presented frame
// appends a line with its number and a checksum of the work surface, so that
// two runs can be compared frame by frame.
void logFrame(SDL_Surface* frame);

// ---- start-up and shutdown (startup.cpp) ------------------------------------
struct CommandLine {
    int test = 0;            // "-t": only the graphics choice, then the test level
    int exitStatus = -1;     // >= 0: end at once with this status ("-h", "--help", a bad option)
    std::string record;      // --record FILE
    std::string replay;      // --replay FILE
    std::string timedemo;    // --timedemo FILE
    std::string fastreplay;  // --fastreplay FILE
    int scale = 0;           // --scale N: window enlargement on desktops (0: automatic)
    std::string levelFile;   // --level FILE: play this level file instead of the game's levels
    int levelAs = 1;         // --as N: the level number it stands in for
    int gfxSet = -1;         // --set classic|deluxe: 0 or 1, skipping the graphics choice; -1 to ask
};

// Reads the options; sets fs and bpp. Prints the help text for "-h" and "--help".
CommandLine parseCommandLine(int argc, char** argv);
void printHelp(bool withLongOptions);

// Sets up recording or replay and the desktop window scaling; false (with a
// message on standard error) when a recording cannot be used.
bool beginRun(CommandLine& cl);

// Start-up: SDL, video, colours, overlay, joystick, audio,
// caption, archives, fonts, logo, configuration, volumes, the intro screens,
// the background and moon pictures, the hiscore table; then the game loop.
void startUp(const CommandLine& cl);
void openJoystick();  // joystick 0, through the game-controller mapping when it knows the pad

// The window enlargement for a desktop of the given size: the largest whole
// number whose 320 x 240 window fits, 3 when the size is unknown (0 x 0).
int desktopScale(int desktopWidth, int desktopHeight);
// Whether an X or Wayland display is there to show a window on.
bool windowSystem();
// The renderer settings made before SDL starts (see startup.cpp).
void choosePresentation();

int exitGame();  // releases everything in a fixed order, writes the configuration; 0

// ---- how the process ends (ending.cpp) ----------------------------------------
// Registers SDL's shutdown to run at exit, once.
void shutDownSDLAtExit();
// The game's own process starts: SIGINT, SIGTERM and SIGHUP now end the game
// at its next input poll, and an exit that comes neither through exitProgram
// nor after exitGame (a library ending the process because the X display is
// gone) leaves at once with status 1, without SDL's shutdown.
void startGameProcess();
[[noreturn]] void exitProgram(int status);  // the program's own exit with status
void quitSDL();         // SDL_Quit, and the exit handler no longer needs to
void endIfSignalled();  // after one of those signals: the exit sequence, then the signal's own end

}  // namespace kw

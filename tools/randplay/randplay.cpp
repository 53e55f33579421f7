// randplay.cpp - the random player of the soak runs: plays KWIMP with
// made-up input from a seeded generator and records the run.
//
//     randplay SEED FRAMES OUT.rec [SCRIPTS]
//
// Runs the game headless in the current folder (which must hold data/) as
// fast as its logic allows, like a fast replay. Every input poll may get
// presses and releases of any control, held for random lengths, and
// clicks, joystick moves and window-close requests. What it presses depends
// on what the game shows, so that play moves forward: through the intro
// screens, the title menu (never choosing EXIT, never Escape on the title),
// the hiscore and options pages with key captures, levels with pauses,
// quit questions, deaths, game over, name entry and the continue question.
// With SCRIPTS, the folder of the level scripts (bench/levelNN.txt, input
// scripts as mkrec reads them), one fresh start of a level in three (from its
// beginning, not from a checkpoint) follows that level's script instead,
// so that levels are finished and later levels are reached.
// After FRAMES frames it asks the program to stop, as a replay does after
// its recording. The same SEED makes the same run; OUT.rec replays it with
// kwimp --replay, --timedemo or --fastreplay, so a soak that fails is a
// recording.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/game.h"
#include "inputscript.h"
#include "resources/resources.h"
#include "shell/shell.h"

namespace {

using namespace kw;

// A small generator of its own (xorshift64*), so that a seed makes the same
// run with any standard library.
std::uint64_t state = 1;
int roll(int n) {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<int>(((state * 2685821657736338717ull) >> 33) % static_cast<std::uint64_t>(n));
}
bool chance(int oneIn) { return roll(oneIn) == 0; }
int between(int low, int high) { return low + roll(high - low + 1); }

long frameLimit = 0;
long playPoll = -1;       // the poll that the current play frame will take
int playK = 0;            // that frame's counter
bool played = false;      // a play frame has run: the intro screens are over
long stopPoll = 0;        // the first poll of the stop requests, or 0
long pagePolls = 0;       // polls spent on the current title page
int lastWorkflow = 0;
long releasesThisPoll = 0;

// A key or joystick control held down until a given poll.
struct Hold {
    enum Kind { none, key, button, axis } kind = none;
    int code = 0;  // key code, button number or axis number
    long until = 0;
};
std::array<Hold, 16> holds{};

SDL_Event keyEvent(Uint8 type, int sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    return e;
}

// A control whose binding is being captured has no key (-1): it is left out.
void keyDown(int sym) {
    if (sym > 0) feedEvent(keyEvent(SDL_KEYDOWN, sym));
}
void keyUp(int sym) {
    if (sym <= 0) return;
    feedEvent(keyEvent(SDL_KEYUP, sym));
    ++releasesThisPoll;
}
void tap(int sym) {
    keyDown(sym);
    keyUp(sym);
}

void click(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = static_cast<Uint8>(chance(4) ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT);
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    feedEvent(e);
}

// A click at a random place of the given ranges. The draws are made one
// statement at a time: the order in which a call's arguments are evaluated
// differs between compilers and machines, and one seed must make one run.
void clickIn(int left, int right, int top, int bottom) {
    const int x = between(left, right);
    const int y = between(top, bottom);
    click(x, y);
}


void joyButton(int button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    e.jbutton.button = static_cast<Uint8>(button);
    feedEvent(e);
    if (!down) ++releasesThisPoll;
}

void joyAxis(int axis, int value) {
    SDL_Event e{};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.axis = static_cast<Uint8>(axis);
    e.jaxis.value = static_cast<Sint16>(value);
    feedEvent(e);
    if (value == 0) ++releasesThisPoll;
}

void joyHat(int value) {
    SDL_Event e{};
    e.type = SDL_JOYHATMOTION;
    e.jhat.value = static_cast<Uint8>(value);
    feedEvent(e);
}

bool isHeld(Hold::Kind kind, int code) {
    for (const Hold& h : holds)
        if (h.kind == kind && h.code == code) return true;
    return false;
}

void hold(Hold::Kind kind, int code, long now, int length) {
    if (isHeld(kind, code)) return;
    for (Hold& h : holds) {
        if (h.kind != Hold::none) continue;
        h = {kind, code, now + length};
        if (kind == Hold::key) keyDown(code);
        else if (kind == Hold::button) joyButton(code, true);
        else joyAxis(code, chance(2) ? 32767 : -32768);
        return;
    }
}

void holdKey(int sym, long now, int length) { hold(Hold::key, sym, now, length); }

bool jumpConfirms() { return JUMP_KEY != UP_KEY; }

// A released control that would choose the highlighted title item.
bool confirms(const Hold& h) {
    if (h.kind == Hold::key) return h.code == START_KEY || h.code == FIRE_KEY || (h.code == JUMP_KEY && jumpConfirms());
    if (h.kind == Hold::button) return h.code == START_BUTTON || h.code == FIRE_BUTTON || h.code == JUMP_BUTTON;
    return false;
}

// Holds a key for a random number of polls, the key drawn first.
void holdEither(int first, int second, long now, int shortest, int longest) {
    const int key = chance(2) ? first : second;
    holdKey(key, now, between(shortest, longest));
}

bool onTitle() { return played && playPoll >= 0 && level == 0; }

// Lets go of the holds whose time has come. On the title at most one
// control is released per poll, and none that would choose EXIT.
void releaseDue(long now) {
    for (Hold& h : holds) {
        if (h.kind == Hold::none || h.until > now) continue;
        if (onTitle() && (releasesThisPoll > 0 || (workflow == menuExit && confirms(h)))) {
            h.until = now + 1;
            continue;
        }
        if (h.kind == Hold::key) keyUp(h.code);
        else if (h.kind == Hold::button) joyButton(h.code, false);
        else joyAxis(h.code, 0);
        h.kind = Hold::none;
    }
}

void confirm() {
    const int how = roll(10);
    if (how < 6) tap(START_KEY);
    else if (how < 8) tap(FIRE_KEY);
    else tap(jumpConfirms() ? JUMP_KEY : START_KEY);
}

// Moves a menu cursor from item `at` to item `to` (rows of lineHeight
// pixels from top), or chooses `to` when it is highlighted; by key or click.
void menuTowards(int at, int to, int top, int lineHeight) {
    const bool byClick = chance(3);
    if (at == to) {
        if (byClick) clickIn(0, 319, top + (to - 1) * lineHeight, top + to * lineHeight - 1);
        else confirm();
    } else if (byClick) {
        clickIn(0, 319, top + (to - 1) * lineHeight, top + to * lineHeight - 1);
    } else {
        tap(to < at ? (chance(2) ? UP_KEY : LEFT_KEY) : (chance(2) ? DOWN_KEY : RIGHT_KEY));
    }
}

// ---- level scripts ----
// A script's key events by level frame, with the default key codes the
// scripts name.
struct LevelEvent {
    int frame;
    int key;
    bool down;
};
std::array<std::vector<LevelEvent>, 17> scripts;  // by level number
const std::vector<LevelEvent>* following = nullptr;
size_t scriptCursor = 0;

// The key bound now to the control whose default key is `key` (the options
// page may have moved it).
int boundKey(int key) {
    switch (key) {
    case SDLK_UP: return UP_KEY;
    case SDLK_DOWN: return DOWN_KEY;
    case SDLK_LEFT: return LEFT_KEY;
    case SDLK_RIGHT: return RIGHT_KEY;
    case SDLK_LCTRL: return JUMP_KEY;
    case SDLK_LALT: return FIRE_KEY;
    case SDLK_RETURN: return START_KEY;
    default: return key;
    }
}

// A level script's events from level frame 181 on (its poll p is level
// frame p - 6), or none when it cannot be read.
std::vector<LevelEvent> readScript(const std::string& path) {
    std::vector<LevelEvent> events;
    InputScript script;
    if (!readInputScript(path, script)) return events;
    for (const ScriptEvent& e : script.events)
        if (e.poll - 6 > startDelay) events.push_back({static_cast<int>(e.poll - 6), e.key, e.down});
    return events;
}

void readScripts(const std::string& folder) {
    for (int n = 1; n <= 16; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/level%02d.txt", n);
        scripts[static_cast<size_t>(n)] = readScript(folder + name);
    }
}

void releaseAll() {
    for (Hold& h : holds) {
        if (h.kind == Hold::key) keyUp(h.code);
        else if (h.kind == Hold::button) joyButton(h.code, false);
        else if (h.kind == Hold::axis) joyAxis(h.code, 0);
        h.kind = Hold::none;
    }
}

// At a level's first frame: follow its script on one fresh start in three.
void chooseScript() {
    following = nullptr;
    const std::vector<LevelEvent>& script = scripts[static_cast<size_t>(level)];
    if (script.empty() || startx != 16 || !chance(3)) return;
    following = &script;
    scriptCursor = 0;
    releaseAll();  // the start-up delay ignores these releases
}

void scriptInput() {
    while (scriptCursor < following->size() && (*following)[scriptCursor].frame <= playK) {
        const LevelEvent& e = (*following)[scriptCursor++];
        if (e.frame < playK) continue;
        if (e.down) keyDown(boundKey(e.key));
        else keyUp(boundKey(e.key));
    }
}

// Keys offered while a key capture waits: the usual ones and a few more,
// never Escape (which would end the program on the options page).
constexpr std::array<int, 9> captureKeys = {SDLK_RETURN, SDLK_LEFT, SDLK_RIGHT, SDLK_LCTRL, SDLK_SPACE,
                                            SDLK_x,      SDLK_z,    SDLK_c,     SDLK_UP};

void titleInput(long now) {
    if (workflow != lastWorkflow) pagePolls = 0;
    lastWorkflow = workflow;
    ++pagePolls;
    if (workflow == pageOptions && cfgStatus) {
        if (chance(8)) tap(captureKeys[static_cast<size_t>(roll(static_cast<int>(captureKeys.size())))]);
        return;
    }
    if (workflow == menuExit) {  // move on, never choose it
        if (chance(4) && releasesThisPoll == 0) tap(chance(2) ? DOWN_KEY : UP_KEY);
        return;
    }
    if (releasesThisPoll > 0) return;
    if (workflow == 0) {
        if (!chance(10)) return;
        const int what = roll(10);
        if (what < 5) tap(START_KEY);
        else if (what < 7) tap(chance(2) ? RIGHT_KEY : DOWN_KEY);
        else if (what < 8) tap(chance(2) ? UP_KEY : LEFT_KEY);
        else clickIn(0, 319, 0, 239);
    } else if (workflow >= menuNewGame && workflow < menuExit) {
        if (!chance(10)) return;
        const int w = roll(100);
        const int target = w < 30 ? menuNewGame : w < 55 ? menuContinue : w < 70 ? menuHiscores : menuOptions;
        menuTowards(workflow, target, menuTop, menuLineHeight);
    } else if (workflow == pageHiscores) {
        if (!chance(20)) return;
        if (chance(2)) confirm();
        else clickIn(0, 319, 0, 239);
    } else if (workflow == pageOptions) {
        if (!chance(6)) return;
        if (pagePolls > 600 || chance(40)) {  // back to the menu
            if (cfgIndex == optBack) tap(START_KEY);
            else if (chance(2)) clickIn(0, 319, 182, 190);
            else tap(DOWN_KEY);
            return;
        }
        const int what = roll(20);
        if (what < 6) holdEither(UP_KEY, DOWN_KEY, now, 1, 30);
        else if (what < 12) holdEither(LEFT_KEY, RIGHT_KEY, now, 1, 40);
        else if (what < 16) clickIn(0, 319, 72, 190);
        else if (what < 17 && cfgIndex == optKeys) tap(START_KEY);
        else if (what >= 17 && cfgIndex != optKeys) tap(START_KEY);
    }
}

void pauseMenuInput() {
    if (!chance(8)) return;
    const int w = roll(100);
    const int target = w < 50 ? 2 : w < 85 ? 1 : 3;  // GO ON, SUICIDE, EXIT
    menuTowards(workflow, target, 124, 18);
}

void playInput(long now) {
    if (paused) {
        pauseMenuInput();
        return;
    }
    if (!isHeld(Hold::key, RIGHT_KEY) && !isHeld(Hold::key, LEFT_KEY) && chance(5)) {
        if (chance(4)) holdKey(LEFT_KEY, now, between(5, 80));
        else holdKey(RIGHT_KEY, now, between(20, 240));
    }
    if (chance(12)) holdKey(JUMP_KEY, now, between(1, 40));
    if (chance(200)) holdKey(DOWN_KEY, now, between(5, 60));
    if (chance(300)) holdKey(UP_KEY, now, between(1, 30));
    if (chance(300)) tap(FIRE_KEY);
    if (chance(500)) tap(selectKey);
    if (chance(250) && playK > startDelay) tap(START_KEY);
    if (chance(3000)) tap(escapeKey);
    if (chance(20000)) {
        SDL_Event e{};
        e.type = SDL_QUIT;
        feedEvent(e);
    }
    if (chance(1000)) clickIn(0, 319, 0, 239);
    if (chance(500)) {  // the joystick: a stick, the hat or a button
        const int what = roll(3);
        if (what == 0) {
            const int axis = roll(2);
            hold(Hold::axis, axis, now, between(5, 120));
        } else if (what == 1) {
            joyHat(chance(4) ? 0 : 1 << roll(4));
        } else {
            const int button = roll(8);
            hold(Hold::button, button, now, between(1, 30));
        }
    }
}

void answerQuestion() {
    if (!chance(3)) return;
    const bool yes = chance(3);
    if (chance(3)) clickIn(yes ? 0 : 160, yes ? 159 : 319, 0, 239);
    else tap(yes ? LEFT_KEY : RIGHT_KEY);
}

// Game over, the name entry and the continue question (no lives left).
void gameOverInput(long now) {
    if (!chance(6)) return;
    const int what = roll(10);
    if (what < 3) tap(START_KEY);
    else if (what < 5) holdKey(START_KEY, now, between(1, 3));
    else if (what < 6) holdEither(UP_KEY, DOWN_KEY, now, 1, 12);
    else if (what < 7) holdKey(RIGHT_KEY, now, between(1, 4));
    else if (what < 9) tap(chance(3) ? RIGHT_KEY : LEFT_KEY);
    else clickIn(0, 319, 0, 239);
}

// The story, level end and closing screens, the name entry after the
// closing screen, and waits between screens.
void screenInput(long now) {
    if (!chance(10)) return;
    const int what = roll(10);
    if (what < 5) tap(START_KEY);
    else if (what < 6) holdKey(START_KEY, now, between(1, 3));
    else if (what < 8) clickIn(0, 319, 0, 239);
    else tap(chance(2) ? FIRE_KEY : JUMP_KEY);
}

// After the frame limit: ask the program to stop, and answer what still
// waits, much as a replay does after its recording: one poll closes the
// window, taps LEFT (yes to the quit and continue questions; on the title
// it only moves the cursor) and presses SELECT, the next releases SELECT
// (which ends a name entry and confirms game over and the closing screen,
// but chooses no title item). A click on the left half says yes to the
// continue question as well, and to the quit question when the key bound
// to LEFT acts as another direction.
void stopInput(long now) {
    if (stopPoll == 0) stopPoll = now;
    if (now - stopPoll > 36000) {
        std::fprintf(stderr, "randplay: the program does not stop (level %d, workflow %d, paused %d, escape %d, lives %d)\n",
                     level, workflow, paused, escape, lives);
        std::exit(1);
    }
    if ((now - stopPoll) % 2 == 0) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        feedEvent(quit);
        tap(LEFT_KEY);
        if (level != 0 && (lives <= 0 || LEFT_KEY == UP_KEY || LEFT_KEY == DOWN_KEY)) click(40, 230);
        keyDown(selectKey);
    } else {
        keyUp(selectKey);
    }
}

void makeInput(long poll) {
    releasesThisPoll = 0;
    const bool inPlay = poll == playPoll;
    if (!inPlay) playPoll = -1;
    if (inPlay && level <= 0) following = nullptr;
    if (framesPaced >= frameLimit) {
        stopInput(poll);
        return;
    }
    releaseDue(poll);
    if (!played) {
        if (chance(15)) {
            const int what = roll(10);
            if (what < 6) tap(START_KEY);
            else if (what < 9) tap(chance(2) ? LEFT_KEY : RIGHT_KEY);
            else clickIn(0, 319, 0, 239);
        }
    } else if (inPlay && level == 0) {
        titleInput(poll);
    } else if (inPlay) {
        if (playK == 0) chooseScript();
        if (following) scriptInput();
        else playInput(poll);
    } else if (lives <= 0) {
        gameOverInput(poll);
    } else if (level != 0 && escape) {
        answerQuestion();
    } else {
        screenInput(poll);
    }
}

void onFrame(int k) {
    played = true;
    playPoll = pollsSoFar() + 1;
    playK = k;
}

}  // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    const unsigned long long seed = argc >= 4 ? std::strtoull(argv[1], &end, 10) : 0;
    const bool seedOk = end && *end == '\0';
    const long frames = argc >= 4 ? std::strtol(argv[2], &end, 10) : 0;
    if (argc < 4 || argc > 5 || !seedOk || *end != '\0' || frames < 1) {
        std::fprintf(stderr, "usage: randplay SEED FRAMES OUT.rec [SCRIPTS]\n(see the opening comment of tools/randplay/randplay.cpp)\n");
        return 2;
    }
    if (argc == 5) readScripts(argv[4]);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    state = (seed * 0x9E3779B97F4A7C15ull) | 1;  // never 0
    frameLimit = frames;
    frameHook = onFrame;
    getConfigFolder();
    startFedRun(makeInput);
    if (!startRecording(argv[3], RecordOptions{})) return 1;
    startUp(CommandLine{});
    return exitGame();
}

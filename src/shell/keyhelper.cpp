// keyhelper.cpp - turns keyboard, joystick and mouse events into controls.
//
// lastKey holds the controls held now, lastKeyTyped the one released during
// the latest poll: the figure reacts to held controls, menus to releases.
// There is no key repeat. Pressing a direction drops the opposite one, and
// after its release neither is held until a key is pressed again.
#include <array>

#include "game/game.h"
#include "gfx/gfx.h"
#include "shell/shell.h"

namespace kw {

int UP_KEY = SDLK_UP, DOWN_KEY = SDLK_DOWN, RIGHT_KEY = SDLK_RIGHT, LEFT_KEY = SDLK_LEFT;
int JUMP_KEY = SDLK_LCTRL, FIRE_KEY = SDLK_LALT, START_KEY = SDLK_RETURN;
int JUMP_BUTTON = 0, FIRE_BUTTON = 1, START_BUTTON = 7, SELECT_BUTTON = 6;
int UP_BUTTON = SDL_HAT_UP, DOWN_BUTTON = SDL_HAT_DOWN, LEFT_BUTTON = SDL_HAT_LEFT, RIGHT_BUTTON = SDL_HAT_RIGHT;

int lastKey = 0, lastKeyTyped = 0, lastKeySym = 0, lastJButton = -1;
int lastMouse = 0, lastmx = -1, lastmy = -1;
int done = 0;
SDL_Joystick* joystick = nullptr;
bool padMapped = false;
int left = 0, right = 0, jump = 0, crawl = 0, space = 0, escape = 0;
int cfgUp2Jump = 0, cfgStep = 0, cfgStatus = 0;

namespace {
constexpr int axisThreshold = 31000;

void hold(int control, int opposite = 0) {
    lastKey |= control;
    lastKey &= ~opposite;
}

void release(int control) {
    lastKey &= ~control;
    lastKeyTyped = control;
}

// Releases the control if it is held; true when it was.
bool releaseHeld(int control) {
    if (!(lastKey & control)) return false;
    release(control);
    return true;
}

// The direction bound to a key, with its opposite; 0 when none.
int directionOfKey(int k, int* opposite) {
    if (k == UP_KEY) return *opposite = ctrlDown, ctrlUp;
    if (k == DOWN_KEY) return *opposite = ctrlUp, ctrlDown;
    if (k == RIGHT_KEY) return *opposite = ctrlLeft, ctrlRight;
    if (k == LEFT_KEY) return *opposite = ctrlRight, ctrlLeft;
    return 0;
}

int buttonOfKey(int k) {
    if (k == JUMP_KEY) return ctrlJump;
    if (k == FIRE_KEY) return ctrlFire;
    if (k == START_KEY) return ctrlStart;
    if (k == selectKey) return ctrlSelect;
    return 0;
}

void keyPressed(int k) {
    lastKeySym = k;
    lastJButton = -1;
    int opposite = 0;
    if (const int dir = directionOfKey(k, &opposite)) hold(dir, opposite);
    if (const int button = buttonOfKey(k)) hold(button);
    else if (k == escapeKey) done = 1;
}

void keyReleased(int k) {
    lastKeySym = k;
    lastJButton = -1;
    int opposite = 0;
    if (const int dir = directionOfKey(k, &opposite)) release(dir);
    if (const int button = buttonOfKey(k)) release(button);
}

void axisMoved(int axis, int v) {
    if (axis == 1) {
        if (v < -axisThreshold) {
            hold(ctrlUp, ctrlDown);
            if (JUMP_BUTTON == -1) hold(ctrlJump);
        } else if (v > axisThreshold) {
            hold(ctrlDown, ctrlUp);
        } else {
            if (!releaseHeld(ctrlDown)) releaseHeld(ctrlUp);
            if (JUMP_BUTTON == -1) releaseHeld(ctrlJump);
        }
    } else if (axis == 0) {
        if (v > axisThreshold) hold(ctrlRight, ctrlLeft);
        else if (v < -axisThreshold) hold(ctrlLeft, ctrlRight);
        else if (!releaseHeld(ctrlRight)) releaseHeld(ctrlLeft);
    }
}

void hatMoved(int h) {
    if (h & UP_BUTTON) hold(ctrlUp, ctrlDown);
    else if (h & DOWN_BUTTON) hold(ctrlDown, ctrlUp);
    if (h & LEFT_BUTTON) {
        hold(ctrlLeft, ctrlRight);
    } else if (h & RIGHT_BUTTON) {
        hold(ctrlRight, ctrlLeft);
    } else if (h == 0) {
        if (!releaseHeld(ctrlDown)) releaseHeld(ctrlUp);
        if (!releaseHeld(ctrlRight)) releaseHeld(ctrlLeft);
    }
}

int controlOfButton(int b, bool pressing) {
    if (b == JUMP_BUTTON) return ctrlJump;
    if (b == FIRE_BUTTON) return ctrlFire;
    // A press checks START before SELECT, a release SELECT before START.
    if (pressing) {
        if (b == START_BUTTON) return ctrlStart;
        if (b == SELECT_BUTTON) return ctrlSelect;
    } else {
        if (b == SELECT_BUTTON) return ctrlSelect;
        if (b == START_BUTTON) return ctrlStart;
    }
    return 0;
}

void clearFlagsNotHeld(int k) {
    if (!(k & (ctrlStart | ctrlSelect))) space = 0;
    if (!(k & ctrlLeft)) left = 0;
    if (!(k & ctrlRight)) right = 0;
    if (!((k & ctrlJump) || ((k & ctrlUp) && cfgUp2Jump))) jump = 0;
    if (!(k & ctrlDown)) crawl = 0;
}
}  // namespace

namespace {
// SDL's controller layout: A, B, X, Y, back, guide, start, left stick, right
// stick, left shoulder, right shoulder, then the direction pad (up, down,
// left, right), then extra buttons. The common layout of pads that report
// themselves as plain joysticks, which the default bindings name (jump 0,
// fire 1, select 6, start 7): A, B, X, Y, left shoulder, right shoulder,
// back, start, guide, left stick, right stick.
constexpr int padUp = 11, padRight = 14;
constexpr std::array<int, 11> commonButtonOfPad = {0, 1, 2, 3, 6, 8, 7, 9, 10, 4, 5};
constexpr std::array<Uint8, 4> hatBitOfPad = {SDL_HAT_UP, SDL_HAT_DOWN, SDL_HAT_LEFT, SDL_HAT_RIGHT};
Uint8 padHat = SDL_HAT_CENTERED;  // the direction-pad buttons held now, as hat bits
}  // namespace

void translatePadEvent(SDL_Event& event) {
    if (!padMapped || (event.type != SDL_JOYBUTTONDOWN && event.type != SDL_JOYBUTTONUP)) return;
    const int b = event.jbutton.button;
    if (b >= padUp && b <= padRight) {
        const Uint8 bit = hatBitOfPad[static_cast<std::size_t>(b - padUp)];
        padHat = event.type == SDL_JOYBUTTONDOWN ? static_cast<Uint8>(padHat | bit) : static_cast<Uint8>(padHat & ~bit);
        const Uint8 which = event.jbutton.which;
        event = SDL_Event{};
        event.type = SDL_JOYHATMOTION;
        event.jhat.which = which;
        event.jhat.hat = 0;
        event.jhat.value = padHat;
    } else if (b < padUp) {
        event.jbutton.button = static_cast<Uint8>(commonButtonOfPad[static_cast<std::size_t>(b)]);
    } else {
        event.jbutton.button = static_cast<Uint8>(b - 4);  // past the direction pad: 15.. become 11..
    }
}

void applyEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
        keyPressed(event.key.keysym.sym);
        break;
    case SDL_KEYUP:
        keyReleased(event.key.keysym.sym);
        break;
    case SDL_MOUSEBUTTONDOWN:
        lastMouse = event.button.button + 1;
        lastmx = event.button.x;
        lastmy = event.button.y;
        break;
    case SDL_JOYAXISMOTION:
        axisMoved(event.jaxis.axis, event.jaxis.value);
        break;
    case SDL_JOYHATMOTION:
        hatMoved(event.jhat.value);
        break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
        const bool pressing = event.type == SDL_JOYBUTTONDOWN;
        lastJButton = event.jbutton.button;
        lastKeySym = 0;
        if (const int control = controlOfButton(event.jbutton.button, pressing)) {
            if (pressing) hold(control);
            else release(control);
        }
        break;
    }
    case SDL_QUIT:
        done = 1;
        break;
    default:
        break;
    }
}

void checkInput() {
    lastKeyTyped = 0;
    beginPoll();
    SDL_Event event;
    while (nextEvent(&event)) applyEvent(event);
}

int isSpace() {
    const int t = lastKeyTyped;
    return t == ctrlSelect || t == ctrlStart || t == ctrlFire || (t == ctrlJump && JUMP_KEY != UP_KEY);
}

}  // namespace kw

// ---- play flags, waiting, binding capture and menu rows ----------------------
namespace kw {

void checkKey(int levelNumber, int pausable) {
    checkInput();
    int k = lastKey;
    if (k & (ctrlStart | ctrlSelect)) space = 1;
    if (k & ctrlLeft) left = 1;
    else if (k & ctrlRight) right = 1;
    if ((k & ctrlJump) || ((k & ctrlUp) && cfgUp2Jump)) jump = 1;
    if (k & ctrlDown) crawl = 1;
    if (done) escape = 1;
    if (pausable && levelNumber > 0 && lastKeyTyped == ctrlStart && !paused) {
        paused = 1;
        workflow = 2;  // the pause menu opens on GO ON
        waitKeyUp();
        k = lastKey;
    }
    clearFlagsNotHeld(k);
}

void waitKeyUp() {
    while (!devicesIdle()) pauseFor(10);
    lastJButton = -1;
    lastKeySym = 0;
    lastKeyTyped = 0;
    lastKey = 0;
}

void configKey(int& target) {
    if (lastKeySym != 0 && lastKeySym != START_KEY && lastKeySym != JUMP_KEY && lastKeySym != LEFT_KEY &&
        lastKeySym != RIGHT_KEY) {
        target = lastKeySym;
        if (++cfgStep == 4) {
            cfgStatus = 0;
            checkInput();
        }
    }
    waitKeyUp();
}

void configButton(int& target) {
    if (lastJButton != -1 && lastJButton != START_BUTTON && lastJButton != JUMP_BUTTON) {
        target = lastJButton;
        if (++cfgStep == 2) {
            cfgStatus = 0;
            checkInput();
        }
    }
    waitKeyUp();
}

void checkMouseLine(int* x, int* y, int /*ignored*/, int height, int lineHeight, int* row) {
    if (row) {
        const int top = x ? *y : 0;
        *row = -1;
        if (top <= lastmy && lastmy <= top + height) *row = (lastmy - top) / lineHeight + 1;
    } else if (x) {
        *x = lastmx;
        *y = lastmy;
    }
    lastmx = lastmy = -1;
}

void resetInput() {
    lastKey = lastKeyTyped = lastKeySym = 0;
    lastJButton = -1;
    lastMouse = 0;
    lastmx = lastmy = -1;
    done = 0;
    left = right = jump = crawl = space = escape = 0;
    cfgUp2Jump = cfgStep = cfgStatus = 0;
    padHat = SDL_HAT_CENTERED;
}

}  // namespace kw

// title.cpp - the title menu, the hiscore page and the options page.
//
// The title is level 0 of the game loop: its backdrop scrolls by itself and
// this step runs in place of the figure. workflow holds the title's state:
// 0 "PRESS START", 1..5 the menu with that item highlighted, -3 the hiscore
// page, -4 the options page.
#include <SDL_mixer.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "game/game.h"
#include "gfx/gfx.h"
#include "resources/resources.h"
#include "screens/screens.h"
#include "shell/shell.h"
#include "world/world.h"

namespace kw {

int cfgIndex = 0;
int cfgCount = 0;
int cfgChanged = 0;

namespace {

enum Sfx : int { SFX_KLONK = 0, SFX_AJ = 2, SFX_JIPIE = 4, SFX_TADA = 7 };
constexpr int repeatDelay = 10;  // frames before a held control acts again
constexpr int volumeStep = 5;
constexpr int lastTrack = 16;    // the sound check offers tracks 0..16

constexpr int optionsTop = 72, optionsLineHeight = 10, optionsLastRowY = 182;
constexpr int optionsX = 24, optionsValueX = 192, optionsCursorX = 14;

constexpr std::array<TextKey, 4> keyPrompts = {TXT_KEY_START, TXT_KEY_LEFT, TXT_KEY_RIGHT, TXT_KEY_JUMP};
constexpr std::array<TextKey, 2> buttonPrompts = {TXT_BUTTON_START, TXT_BUTTON_JUMP};
const std::array<int*, 4> keyTargets = {&START_KEY, &LEFT_KEY, &RIGHT_KEY, &JUMP_KEY};
const std::array<int*, 2> buttonTargets = {&START_BUTTON, &JUMP_BUTTON};
// The bindings as they were when the running capture began.
std::array<int, 4> keysBefore{};
std::array<int, 2> buttonsBefore{};

bool jumpIsUp() { return JUMP_KEY == UP_KEY; }
bool isConfirm(int t) { return t == ctrlStart || t == ctrlFire || (t == ctrlJump && !jumpIsUp()); }

// A menu of rows 1..count under the mouse: a click on the highlighted row
// chooses it (t becomes START), a click on another row highlights that one.
void mouseRows(int top, int height, int count, int& t) {
    int x = 0, y = top, row = -1;
    checkMouseLine(&x, &y, 0, height, menuLineHeight, &row);
    if (row >= 1 && row <= count) {
        if (row == workflow) t = ctrlStart;
        else workflow = row;
    }
    lastMouse = 0;
}

// The menu's answer to a released control; returns the chosen item or 0.
int menuKeys(int t) {
    if (t == ctrlRight || t == ctrlDown) {
        workflow = workflow >= menuItems ? 1 : workflow + 1;
        playSFX(SFX_KLONK);
    } else if (t == ctrlUp || t == ctrlLeft || (t == ctrlJump && jumpIsUp())) {
        workflow = workflow <= 1 ? menuItems : workflow - 1;
        playSFX(SFX_KLONK);
    } else if (isConfirm(t)) {
        switch (workflow) {
            case menuNewGame:
            case menuContinue:
                playSFX(SFX_JIPIE);
                return workflow;
            case menuExit:
                playSFX(SFX_AJ);
                return workflow;
            case menuHiscores:
                workflow = pageHiscores;
                break;
            case menuOptions:
                workflow = pageOptions;
                cfgStatus = cfgIndex = cfgCount = cfgChanged = 0;
                break;
            default:
                break;
        }
    }
    return 0;
}

// "PRESS START": a confirm opens the menu on CONTINUE when a game is saved.
void pressStart(Figure& figure, int k, int t) {
    if (isConfirm(t)) {
        // Let the confirm's release pass, so that it does not also choose an item.
        while (isConfirm(lastKeyTyped)) {
            updateAnims();
            updateMonsters(figure);
            drawScreen(k, figure, 1);
            checkKey(level, 0);
        }
        workflow = saved >= 1 ? menuContinue : menuNewGame;
    } else if (t == ctrlRight || t == ctrlDown) {
        workflow = menuNewGame;
        playSFX(SFX_KLONK);
    } else if (t == ctrlUp || t == ctrlLeft || (t == ctrlJump && jumpIsUp())) {
        workflow = menuExit;
        playSFX(SFX_KLONK);
    }
}

int stepVolume(int setting, int direction) {
    const int v = setting + direction * volumeStep;
    return v < 0 ? 0 : v > 100 ? 100 : v;
}

void changeValue(int direction) {
    switch (cfgIndex) {
        case optMusicVolume:
            _mus_volume_100_ = stepVolume(_mus_volume_100_, direction);
            _mus_volume_ = mixerVolume(_mus_volume_100_);
            Mix_VolumeMusic(_mus_volume_);
            break;
        case optSfxVolume:
            _sfx_volume_100_ = stepVolume(_sfx_volume_100_, direction);
            _sfx_volume_ = mixerVolume(_sfx_volume_100_);
            Mix_Volume(-1, _sfx_volume_);
            playSFX(SFX_TADA);  // a sample at the new volume
            break;
        case optUpToJump:
            cfgUp2Jump = !cfgUp2Jump;
            break;
        case optSoundcheck:
            curMusic = direction > 0 ? (curMusic >= lastTrack ? 0 : curMusic + 1) : (curMusic <= 0 ? lastTrack : curMusic - 1);
            cfgCount = repeatDelay;
            stopMusic(music);
            music = loadMusic(curMusic);
            if (music) Mix_PlayMusic(music, -1);
            return;
        default:
            return;
    }
    cfgChanged = 1;
    cfgCount = repeatDelay;
}

void resetToDefault() {
    cfgUp2Jump = 0;
    _mus_volume_100_ = 100;
    _mus_volume_ = 128;
    Mix_VolumeMusic(_mus_volume_);
    _sfx_volume_100_ = 15;
    _sfx_volume_ = 19;
    Mix_Volume(-1, _sfx_volume_);
    cfgChanged = 1;
    cfgCount = repeatDelay;
}

void chooseRow() {
    switch (cfgIndex) {
        case optKeys:
            for (size_t i = 0; i < keyTargets.size(); ++i) keysBefore[i] = std::exchange(*keyTargets[i], -1);
            cfgStatus = 1;
            cfgStep = 0;
            cfgCount = repeatDelay;
            break;
        case optPad:
            if (joystick) {
                for (size_t i = 0; i < buttonTargets.size(); ++i) buttonsBefore[i] = std::exchange(*buttonTargets[i], -1);
                cfgStatus = 1;
            }
            cfgStep = 0;
            cfgCount = repeatDelay;
            break;
        case optResetDefault:
            resetToDefault();
            break;
        case optResetHiscores:
            loadHiscores(1);
            playSFX(SFX_TADA);
            break;
        case optBack:
            workflow = menuOptions;
            if (cfgChanged) dumpConfig();
            break;
        default:
            break;
    }
}

// Clicks on the options page: a click on the highlighted row counts as
// RIGHT (it changes the row's value), on BACK TO MENU as START; a click on
// another row highlights it. Rows are picked where they are drawn, 10 pixels
// apart, with everything below the eighth row counting as BACK TO MENU.
void optionsMouse(int& t) {
    int x = 0, y = optionsTop, row = -1;
    checkMouseLine(&x, &y, 0, optionsLastRowY + optionsLineHeight - 1 - optionsTop, optionsLineHeight, &row);
    if (row > optBack) {
        if (cfgIndex == optBack) t = ctrlStart;
        else cfgIndex = optBack;
    } else if (row >= 1) {
        if (row - 1 == cfgIndex) t = ctrlRight;
        else cfgIndex = row - 1;
    }
    lastMouse = 0;
}

const char* optionValue(int row, char* buffer, size_t size) {
    switch (row) {
        case optKeys: return text(TXT_MENU_PRESS_START);
        case optPad: return text(joystick ? TXT_MENU_PRESS_START : TXT_NOT_AVAILABLE);
        case optMusicVolume: std::snprintf(buffer, size, "%d", _mus_volume_100_); return buffer;
        case optSfxVolume: std::snprintf(buffer, size, "%d", _sfx_volume_100_); return buffer;
        case optUpToJump: return text(cfgUp2Jump ? TXT_YES : TXT_NO);
        case optSoundcheck: return getMusicTitle(curMusic);
        default: return nullptr;
    }
}

void drawOptionsPage() {
    darken();
    drawTextCenterAt(screen, text(TXT_OPTIONS), 40, fontbig);
    drawTextCenterAt(screen, "KWIMP V1.2", 216, fontbig);
    if (cfgStatus) {
        const TextKey prompt = cfgIndex == optKeys ? keyPrompts[static_cast<size_t>(cfgStep & 3)]
                                                   : buttonPrompts[static_cast<size_t>(cfgStep & 1)];
        drawTextCenterAt(screen, text(prompt), 124, font);
        return;
    }
    constexpr std::array<TextKey, optionRows> labels = {TXT_CONFIGURE_KEYS, TXT_CONFIGURE_PAD, TXT_MUSIC_VOLUME,
                                                        TXT_SFX_VOLUME,     TXT_UP_TO_JUMP,    TXT_SOUNDCHECK,
                                                        TXT_RESET_DEFAULT,  TXT_RESET_HISCORES, TXT_BACK_TO_MENU};
    for (int row = 0; row < optionRows; ++row) {
        const int y = row == optBack ? optionsLastRowY : optionsTop + optionsLineHeight * row;
        drawTextAt(screen, text(labels[static_cast<size_t>(row)]), optionsX, y, font);
        char number[16];
        if (const char* value = optionValue(row, number, sizeof number)) drawTextAt(screen, value, optionsValueX, y, font);
        if (row == cfgIndex) drawTextAt(screen, ">", optionsCursorX, y, font);
    }
}

}  // namespace

int titleStep(Figure& figure, int k) {
    gameRand();  // the random sequence depends on the time spent on the title
    if (workflow == pageOptions && cfgStatus) {
        captureStep();
        return 0;
    }
    moveForward(1);
    int t = lastKeyTyped;
    if (workflow == 0) {
        int x = 0, y = 0, row = -1;
        checkMouseLine(&x, &y, 0, 252, menuLineHeight, &row);
        if (row == -1) {
            pressStart(figure, k, t);
            return 0;
        }
        workflow = menuNewGame;  // a click anywhere opens the menu
        lastMouse = 0;
        return menuKeys(t);
    }
    if (workflow >= 1 && workflow <= menuItems) {
        mouseRows(menuTop, menuItems * menuLineHeight, menuItems, t);
        return menuKeys(t);
    }
    if (workflow == pageHiscores) {
        if (isConfirm(t) || lastMouse) workflow = menuHiscores;
        lastMouse = 0;
        return 0;
    }
    if (workflow == pageOptions) optionsStep();
    return 0;
}

void optionsStep() {
    int t = lastKeyTyped;
    optionsMouse(t);
    if (t == ctrlStart) {
        waitKeyUp();
        chooseRow();
        return;
    }
    if (t == ctrlJump && !jumpIsUp()) {
        waitKeyUp();
        if (cfgIndex >= optResetDefault) chooseRow();
        return;
    }
    if (cfgCount > 0) {
        --cfgCount;
        return;
    }
    const int held = lastKey;
    const auto wanted = [&](int control) { return t == control || (held & control) != 0; };
    if (wanted(ctrlUp)) {
        cfgIndex = cfgIndex == 0 ? optBack : cfgIndex - 1;
        cfgCount = repeatDelay;
    } else if (wanted(ctrlDown)) {
        cfgIndex = cfgIndex == optBack ? 0 : cfgIndex + 1;
        cfgCount = repeatDelay;
    } else if (wanted(ctrlRight)) {
        changeValue(1);
    } else if (wanted(ctrlLeft)) {
        changeValue(-1);
    }
}

void captureStep() {
    if (cfgCount > 0) {
        --cfgCount;
        return;
    }
    if (lastJButton == -1 && lastKeySym == 0) return;
    const bool keys = cfgIndex == optKeys;
    // A key during a pad capture, or a pad button during a key capture,
    // leaves the capture with the bindings as they were: a handheld has no
    // keyboard to finish a key capture with, and a desktop's joystick may
    // be no pad at all.
    if (keys ? lastJButton != -1 : lastKeySym != 0) {
        if (keys) {
            for (size_t i = 0; i < keyTargets.size(); ++i) *keyTargets[i] = keysBefore[i];
        } else {
            for (size_t i = 0; i < buttonTargets.size(); ++i) *buttonTargets[i] = buttonsBefore[i];
        }
        cfgStatus = 0;
        cfgStep = 0;
        cfgCount = repeatDelay;
        waitKeyUp();
        return;
    }
    if (keys) configKey(*keyTargets[static_cast<size_t>(cfgStep & 3)]);
    else configButton(*buttonTargets[static_cast<size_t>(cfgStep & 1)]);
}

void drawTitlePage() {
    if (drawThisFrame()) {
        if (workflow == pageHiscores) drawHiscoreTable();
        else drawOptionsPage();
        flipScreen();
    }
    controlFPS();
}

void advanceScroller() {
    if (scrolldx == 15) {
        scrolldx = 0;
        if (++scrollidx >= scrollmax) scrollidx = 0;
    } else {
        ++scrolldx;
    }
}

}  // namespace kw

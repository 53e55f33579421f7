// textscreens.cpp - the warning screen and the open-source notice.
//
// Both show a blinking title (32 drawn frames on, 32 off) over lines of
// small text and end on any control or click.
#include "gfx/gfx.h"
#include "screens/screens.h"
#include "shell/shell.h"

namespace kw {

namespace {
// Neither counter is reset by an init, so a screen run again picks up its blink where it stopped.
int warningBlink = 0;
int opensourceBlink = 0;

struct Line {
    TextKey key;
    int y;
};

void drawPage(SDL_Surface* destination, int& blink, TextKey title, const Line* lines, int count) {
    fillRect(destination, 0, 0, destination->w, destination->h, BLACK);
    // Bit 5 of the drawn-frame count switches the title: counts 1 to 31 show it, 32 to 63 hide it,
    // 64 shows it again. Frames skipped by pacing don't count.
    if ((++blink & 32) == 0) drawTextCenterAt(destination, text(title), 40, fontbig);
    for (int i = 0; i < count; ++i) drawTextCenterAt(destination, text(lines[i].key), lines[i].y, font);
}

// A key counts on its release, and only until the next poll; a click stays set until something
// clears it.
int anyInput() { return lastKeyTyped != 0 || lastMouse != 0; }
}  // namespace

int warningInit() {
    // runScreens clears only lastKeyTyped, so a click left from the screen before would end this
    // one at its first update.
    lastMouse = 0;
    return 0;
}
int warningShutdown() { return 0; }
int warningUpdate() { return anyInput(); }
int warningRender(SDL_Surface* destination) {
    static constexpr Line lines[] = {{TXT_WARN_1, 90},  {TXT_WARN_2, 110}, {TXT_WARN_3, 120},      {TXT_WARN_4, 130},
                                     {TXT_WARN_5, 150}, {TXT_WARN_6, 160}, {TXT_WARN_7, 170},      {TXT_PRESS_BUTTON, 200}};
    drawPage(destination, warningBlink, TXT_WARNING, lines, 8);
    return 0;
}

int opensourceInit() {
    lastMouse = 0;
    return 0;
}
int opensourceShutdown() { return 0; }
int opensourceUpdate() { return anyInput(); }
int opensourceRender(SDL_Surface* destination) {
    static constexpr Line lines[] = {{TXT_OSS_1, 80},  {TXT_OSS_2, 90},  {TXT_OSS_3, 100}, {TXT_OSS_4, 120},
                                     {TXT_OSS_5, 130}, {TXT_OSS_6, 150}, {TXT_OSS_7, 160}, {TXT_OSS_8, 170},
                                     {TXT_OSS_9, 180}, {TXT_PRESS_BUTTON, 210}};
    // The count must match the entries in lines, since drawPage can't check it.
    drawPage(destination, opensourceBlink, TXT_CREDITS, lines, 10);
    return 0;
}

}  // namespace kw

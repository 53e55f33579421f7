// guruscreen.cpp - the opening screen: our studio's picture and logo, and the jingle.
//
// The picture wobbles around (160, 100) on a Lissajous path while the logo
// slides in from the right, two pixels per drawn frame; the jingle starts
// when the logo arrives. The screen ends on a control or click after that,
// or by itself when the jingle has finished.
#include <cmath>

#include "gfx/gfx.h"
#include "resources/resources.h"
#include "screens/screens.h"
#include "shell/shell.h"

namespace kw {

namespace {

constexpr int tableSize = 512;

struct MotionTables {
    std::array<int, tableSize> cos{}, sin{};
};

MotionTables makeTables() {
    MotionTables t;
    for (int i = 0; i < tableSize; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * i / tableSize;
        t.cos[i] = static_cast<int>(1024.0 * std::cos(a));  // truncated toward zero
        t.sin[i] = static_cast<int>(1024.0 * std::sin(a));
    }
    return t;
}
const MotionTables motion = makeTables();

SDL_Surface* guru = nullptr;
SDL_Surface* vx_logo = nullptr;
Mix_Music* music = nullptr;
int j = 360;  // the logo's x
int dj = 0;   // drives the picture's motion
int gx = 0, gy = 0;

int logoRest() { return (screenWidth - vx_logo->w) >> 1; }

}  // namespace

const std::array<int, 512>& guruCosTable() { return motion.cos; }
const std::array<int, 512>& guruSinTable() { return motion.sin; }
int guruLogoX() { return j; }

int guruInit() {
    guru = loadGFX("vx-guru", 1, 255, 0, 255);
    vx_logo = loadGFX("vx-logo", 1, 255, 0, 255);
    music = nullptr;  // loaded after the first frame (see guruUpdate)
    fillRect(screen, 0, 0, screenWidth, screenHeight, BLACK);
    lastMouse = 0;
    j = 360;
    dj = 0;
    gx = gy = 0;
    return 0;
}

int guruShutdown() {
    freeSurface(guru);
    freeSurface(vx_logo);
    guru = vx_logo = nullptr;
    stopMusic(music);
    music = nullptr;
    return 0;
}

int guruUpdate() {
    // Decoding the jingle takes a quarter of the start-up: it is done once the
    // first frame is up, long before the logo arrives and the jingle plays.
    if (dj == 1 && !music) music = loadMusic(jingleTrack);
    if (j > logoRest()) {
        ++dj;
        return 0;
    }
    if (lastKeyTyped != 0 || lastMouse != 0) return 1;
    if (music && !musicPlaying()) return 1;
    ++dj;
    return 0;
}

int guruRender(SDL_Surface* destination) {
    fillRect(destination, gx, gy, guru->w, guru->h, BLACK);
    fillRect(destination, j, 180 - vx_logo->h, vx_logo->w, vx_logo->h, BLACK);
    gx = 160 - guru->w / 2 + (motion.cos[dj & 511] >> 7);
    gy = 100 - guru->h / 2 + (motion.sin[(3 * dj) & 511] >> 7);
    blitImage(guru, gx, gy, destination);
    if (j > logoRest()) {
        // A logo whose resting place has the other parity than the start
        // would step past it; it stops there all the same, and the jingle starts.
        j -= 2;
        if (j <= logoRest()) {
            j = logoRest();
            if (music) Mix_PlayMusic(music, 1);
        }
    }
    blitImage(vx_logo, j, 180 - vx_logo->h, destination);
    return 0;
}

}  // namespace kw

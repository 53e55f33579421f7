// startup.cpp - the command line, start-up and the exit sequence.
#include <SDL_mixer.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "gfx/gfx.h"
#include "resources/resources.h"
#include "screens/screens.h"
#include "shell/shell.h"
#include "game/game.h"
#include "world/world.h"

namespace kw {

namespace {

constexpr const char* helpLines[] = {
    "-w : window mode (not fullscreen)",
    "-fs : fullscreen (-x2 automatically added)",
    "-x2 : zoom with no antialiasing",
    "-aa : zoom with antialiasing",
    "-s2x: zoom with antialiasing (requires 16bpp)",
    "-b16 : 16 bits video mode",
    "-b24 : 24 bits video mode (maybe usefull if fade in/fade out looks crappy)",
    "-h : help",
};

constexpr const char* longHelp =
    "-t : test mode: only the graphics choice, then the test level mapsen/test.bin; its door ends the program\n"
    "--level FILE : play FILE (a level file .bin, a level source .txt or a Tiled map .tmx) as a level of the game, "
    "with timer, air and lives; at its door print one line (time left, items, lives lost, frames) and play it again; "
    "a change to FILE while it plays is checked and played from the checkpoint reached\n"
    "--as N : the level number (1 to 16) that --level stands in for: its track and its place in the worlds (default 1)\n"
    "--set classic|deluxe : the graphics set, without the graphics choice\n"
    "--record FILE : record this run (input, frame skips, music and clock answers) into FILE\n"
    "--replay FILE : play a recorded run back at normal speed\n"
    "--timedemo FILE : play a recorded run back as fast as possible and print the frame rate\n"
    "--fastreplay FILE : check a recorded run as fast as its logic allows, presenting no frame, and print the frame rate\n"
    "--scale N : show the 320 x 240 window enlarged N times on a desktop (default: the largest that fits)\n"
    "--help : this text\n";

bool takesValue(const char* option) {
    return !std::strcmp(option, "--record") || !std::strcmp(option, "--replay") || !std::strcmp(option, "--timedemo") ||
           !std::strcmp(option, "--fastreplay") || !std::strcmp(option, "--scale") || !std::strcmp(option, "--level") ||
           !std::strcmp(option, "--as") || !std::strcmp(option, "--set");
}

void setUnlessSet(const char* name, const char* value) {
    if (!std::getenv(name)) setenv(name, value, 1);
}

// Whether the machine has a graphics processor to render with.
constexpr const char* mappingHint = "SDL12COMPAT_USE_GAME_CONTROLLERS";

// How SDL reads a yes/no hint: unset, "0" and "false" are no.
bool hintIsOn(const char* value) {
    return value && std::strcmp(value, "0") != 0 && strcasecmp(value, "false") != 0;
}

bool graphicsProcessor() { return access("/dev/dri/renderD128", R_OK) == 0; }

}  // namespace

bool windowSystem() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// How frames reach the screen; the compatibility layer and SDL read these
// settings when video starts, so they are made before SDL_Init. Pixels stay
// crisp. Without a graphics processor, SDL's OpenGL renderer runs on the
// software rasteriser and costs many times what drawing the frame does,
// while SDL's software renderer enlarges the frame straight into a
// shared-memory window surface. That surface exists only where a window
// system is: on a console SDL's framebuffer driver (KMSDRM) has none, so
// there SDL is left to choose. A player's own settings win.
void choosePresentation() {
    setUnlessSet("SDL12COMPAT_SCALE_METHOD", "nearest");
    if (graphicsProcessor() || !windowSystem()) return;
    setUnlessSet("SDL_RENDER_DRIVER", "software");
    setUnlessSet("SDL_FRAMEBUFFER_ACCELERATION", "0");
}

namespace {

// A driver that shows nothing to anyone: enlarging its frames would only cost time.
bool headlessVideo() {
    char name[32] = {};
    if (!SDL_VideoDriverName(name, sizeof name)) return true;
    return !std::strcmp(name, "dummy") || !std::strcmp(name, "offscreen");
}

// Enlarges the window on desktops: sdl12-compat shows the 320 x 240 mode
// scaled up with crisp pixels, while the program keeps its 320 x 240 surface.
// The enlargement is read when the video mode is set.
void chooseWindowScaling(int scale) {
    if (headlessVideo()) {
        setenv("SDL12COMPAT_WINDOW_SCALING", "1", 1);
        return;
    }
    if (scale > 0) {
        setenv("SDL12COMPAT_WINDOW_SCALING", std::to_string(scale).c_str(), 1);
        return;
    }
    if (std::getenv("SDL12COMPAT_WINDOW_SCALING")) return;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    const int s = info ? desktopScale(info->current_w, info->current_h) : 3;
    setenv("SDL12COMPAT_WINDOW_SCALING", std::to_string(s).c_str(), 1);
}

}  // namespace

void printHelp(bool withLongOptions) {
    for (const char* line : helpLines) std::printf("%s\n", line);
    if (withLongOptions) std::fputs(longHelp, stdout);
}

CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine cl;
    // Help wins wherever it stands, even after an option whose value is bad
    // or missing (or that would take it as its value).
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-h") || !std::strcmp(argv[i], "--help")) {
            printHelp(argv[i][1] == '-');
            cl.exitStatus = 0;
            return cl;
        }
    }
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "-fs")) fs = 1;
        else if (!std::strcmp(a, "-w")) fs = 0;
        else if (!std::strcmp(a, "-s2x") || !std::strcmp(a, "-b16")) bpp = 16;
        else if (!std::strcmp(a, "-b24")) bpp = 24;
        else if (!std::strcmp(a, "-t")) bpp = 16, fs = 0, cl.test = 1;
        else if (takesValue(a)) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "kwimp: %s needs a value\n", a);
                cl.exitStatus = 1;
                return cl;
            }
            const char* value = argv[++i];
            if (!std::strcmp(a, "--record")) cl.record = value;
            else if (!std::strcmp(a, "--replay")) cl.replay = value;
            else if (!std::strcmp(a, "--timedemo")) cl.timedemo = value;
            else if (!std::strcmp(a, "--fastreplay")) cl.fastreplay = value;
            else if (!std::strcmp(a, "--level")) cl.levelFile = value;
            else if (!std::strcmp(a, "--set")) {
                if (!std::strcmp(value, "classic")) cl.gfxSet = 0;
                else if (!std::strcmp(value, "deluxe")) cl.gfxSet = 1;
                else {
                    std::fprintf(stderr, "kwimp: --set takes classic or deluxe\n");
                    cl.exitStatus = 1;
                    return cl;
                }
            } else if (!std::strcmp(a, "--as")) {
                char* end = nullptr;
                const long n = std::strtol(value, &end, 10);
                if (*end != '\0' || n < 1 || n >= levelCount) {
                    std::fprintf(stderr, "kwimp: --as needs a level number from 1 to %d\n", levelCount - 1);
                    cl.exitStatus = 1;
                    return cl;
                }
                cl.levelAs = static_cast<int>(n);
            } else {
                char* end = nullptr;
                const long s = std::strtol(value, &end, 10);
                if (*end != '\0' || s < 1 || s > 16) {
                    std::fprintf(stderr, "kwimp: --scale needs a whole number from 1 to 16\n");
                    cl.exitStatus = 1;
                    return cl;
                }
                cl.scale = static_cast<int>(s);
            }
        }
        // "-aa", "-x2" and anything unknown change nothing.
    }
    return cl;
}

int desktopScale(int desktopWidth, int desktopHeight) {
    if (desktopWidth <= 0 || desktopHeight <= 0) return 3;
    int s = 1;
    while (screenWidth * (s + 1) <= desktopWidth && screenHeight * (s + 1) <= desktopHeight) ++s;
    return s;
}

bool beginRun(CommandLine& cl) {
    const int replays = !cl.replay.empty() + !cl.timedemo.empty() + !cl.fastreplay.empty();
    if (replays > 1) {
        std::fprintf(stderr, "kwimp: --replay, --timedemo and --fastreplay exclude each other\n");
        return false;
    }
    if (replays == 1) {
        const RunMode mode = !cl.timedemo.empty() ? RunMode::timedemo : !cl.fastreplay.empty() ? RunMode::fastreplay : RunMode::replay;
        const std::string& path = mode == RunMode::timedemo ? cl.timedemo : mode == RunMode::fastreplay ? cl.fastreplay : cl.replay;
        RecordOptions options;
        char reason[512];
        if (!loadRecording(path.c_str(), mode, options, reason, sizeof reason)) {
            std::fprintf(stderr, "kwimp: %s\n", reason);
            return false;
        }
        cl.test = options.test;
        if (cl.test) bpp = 16, fs = 0;
    }
    // Recording while replaying writes the replayed run anew, with the game
    // state checksums of this build.
    if (!cl.record.empty()) return startRecording(cl.record.c_str(), RecordOptions{cl.test});
    return true;
}

// SDL's game-controller mapping numbers the buttons of every pad it knows
// the same way, whoever made it, so such pads play without binding. Starting
// the mapping costs more than the joysticks alone, so it is only tried when
// a joystick is there. With the mapping on, SDL lists only the pads it
// knows; when it finds none, joysticks are listed again without it, so that
// an unknown one still plays. A choice the player made in the environment
// is kept as it is.
namespace {
bool startJoysticks(const char* mapping) {
    setenv(mappingHint, mapping, 1);
    return SDL_Init(SDL_INIT_JOYSTICK) == 0;
}
}  // namespace

void openJoystick() {
    if (std::getenv(mappingHint)) {
        if (SDL_Init(SDL_INIT_JOYSTICK) != 0) return;
    } else {
        if (!startJoysticks("0")) return;
        if (SDL_NumJoysticks() >= 1) {
            SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
            if (!startJoysticks("1")) return;
            if (SDL_NumJoysticks() == 0) {
                SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
                if (!startJoysticks("0")) return;
            }
        }
    }
    padMapped = SDL_NumJoysticks() >= 1 && hintIsOn(std::getenv(mappingHint));
    joystick = SDL_NumJoysticks() >= 1 ? SDL_JoystickOpen(0) : nullptr;
    SDL_JoystickEventState(SDL_ENABLE);
}

void startUp(const CommandLine& cl) {
    startGameProcess();  // before SDL, which would otherwise take SIGINT and SIGTERM as a window close
    choosePresentation();
    if (SDL_Init(SDL_INIT_VIDEO) < 0) error("Unable to init SDL", SDL_GetError());
    shutDownSDLAtExit();
    chooseWindowScaling(cl.scale);
    screen = gfxSetVideoMode();
    if (!screen) error("Unable to set video mode", SDL_GetError());
    mapColours();
    black = createOverlay();
    openJoystick();
    if (SDL_Init(SDL_INIT_AUDIO) == -1) error("SDL_Init", SDL_GetError());
    if (Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) == -1) error("Mix_OpenAudio", SDL_GetError());
    Mix_AllocateChannels(mixChannels);
    SDL_WM_SetCaption("KWIMP", nullptr);
    SDL_ShowCursor(SDL_DISABLE);
    openArchives();
    loadSpriteFont(gfxSet);
    logo = loadGFX("logo", 1, 255, 0, 255);
    loadConfig();
    applyVolumes();
    // A level played from its file starts as the test level does, at the
    // graphics choice; a set given on the command line skips that too.
    if (cl.gfxSet >= 0) {
        gfxSet = cl.gfxSet;
        runScreens(cl.test || !cl.levelFile.empty() ? gameScreen : 0, gameScreen - 1);
    } else {
        runScreens(cl.test || !cl.levelFile.empty() ? gameScreen : 0, gameScreen);
    }
    levelFilePath = cl.levelFile;
    levelFileAs = cl.levelAs;
    background = gfxBack[gfxSet] ? loadGFX(gfxBack[gfxSet], 0, 0, 0, 0) : nullptr;
    moon = loadGFX("moon", 1, 255, 0, 255);
    SDL_Surface* const backdrop[] = {background, moon};
    prepareBlits(backdrop, 2);  // their first blits set up SDL's blit mappings now, not in play
    loadHiscores(0);
    if (!done) run(cl.test);
}

int exitGame() {
    stopDemoClock();
    if (joystick) SDL_JoystickClose(joystick);
    joystick = nullptr;
    padMapped = false;
    gfxShutdown();
    freeSurface(std::exchange(logo, nullptr));
    freeSurface(std::exchange(moon, nullptr));
    freeSurface(std::exchange(background, nullptr));
    freeBlocks();
    destroyFonts();
    for (int n = 0; n < sfxCount; ++n) freeSFX(n);
    freeMap();
    closeArchives();
    Mix_CloseAudio();
    dumpConfig();
    finishRecording();
    quitSDL();
    return 0;
}

}  // namespace kw

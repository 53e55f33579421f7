// run.cpp - the game loop: the title screen and the levels, frame by frame.
//
// Every frame has the same order: input, tile animations, monsters, the
// figure with the time and air countdowns, drawing. Monsters therefore see
// the figure where it stood in the previous frame. A level try starts with
// 181 frames in which "RUN!" blinks and every control is ignored.
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/game.h"
#include "gfx/gfx.h"
#include "resources/resources.h"
#include "screens/screens.h"
#include "shell/shell.h"
#include "world/world.h"

namespace kw {

int level = 0;
int lives = startLives;
int score = 0;
int timeLeft = levelTime;
int airLeft = fullAir;
int paused = 0;
int workflow = 0;
char messageString[256] = {};
int saved = 0;
const char* scroller = nullptr;
int scrollidx = 0, scrolldx = 0, scrollmax = 0;
void (*frameHook)(int k) = nullptr;
Mix_Music* music = nullptr;
bool newMusic = true;

namespace {

enum Sfx : int { SFX_KLONK = 0, SFX_AJ = 2, SFX_JIPIE = 4, SFX_SPLASH = 12 };
constexpr int fallLimit = 250;  // a figure placed this low has no ground below it

int flag1 = 0;  // the splash of this stay in water has been played

// Places the figure on the first solid tile below the restart point.
void placeAtStart(Figure& figure) {
    int y = starty;
    while (!isSolidPos(startx, y + tileSize) && y <= fallLimit) ++y;
    placeFigure(figure, startx, y);
}

void startLevel(Figure& figure) {
    timeLeft = levelTime;
    flag1 = 0;
    fillRect(screen, 0, 0, screenWidth, screenHeight, BLACK);
    killMonsters();
    if (playingLevelFile() && level > 0) installLevelFile();
    else loadLevel(level < 0 ? nullptr : levelNames[static_cast<size_t>(level)]);
    const int moonRoom = (mapLength * tileSize - (moon ? moon->w : 0)) >> 1;
    moonx = moonRoom > 0 ? gameRand() % moonRoom : 0;
    if (level == 0) killFigure(figure, "");
    else placeAtStart(figure);
    airLeft = fullAir;
    if (newMusic) {
        music = loadMusic(levelTrack(level));
        Mix_FadeInMusic(music, -1, 300);
        newMusic = false;
    }
    paused = 0;
}

// The quit question over the darkened play screen; true when the answer is yes.
bool askQuit(Figure& figure) {
    skipFrame = 0;
    drawScreen(32, figure, 0);
    darken();
    drawTextCenterAt(screen, text(TXT_SURE_TO_QUIT), 96, fontbig);
    drawTextCenterAt(screen, text(TXT_QUIT_CHOICE), 128, font);
    drawTextCenterAt(screen, text(TXT_QUIT_WARNING), 140, font);
    flipScreen();
    lastMouse = 0;
    while (lastKeyTyped != ctrlLeft && lastKeyTyped != ctrlRight && !lastMouse) {
        checkInput();
        pauseFor(100);
    }
    const bool yes = lastMouse ? lastmx <= 159 : lastKeyTyped == ctrlLeft;
    lastMouse = 0;
    if (yes) {
        lastKeyTyped = ctrlLeft;
        playSFX(SFX_AJ);
        return true;
    }
    lastKeyTyped = ctrlRight;
    initFPS();
    done = 0;
    escape = 0;
    playSFX(SFX_JIPIE);
    return false;
}

// With KWIMP_STATE_LOG set, every frame of game logic appends the figure's
// state to that file, and every screen between levels its name: a help for
// writing and debugging input scripts.
std::FILE* stateLog() {
    static std::FILE* log = [] {
        const char* path = std::getenv("KWIMP_STATE_LOG");
        return path ? std::fopen(path, "w") : nullptr;
    }();
    return log;
}

void logState(int k, const Figure& f) {
    std::FILE* log = stateLog();
    if (!log) return;
    std::fprintf(log, "poll %ld level %d k %d x %d y %d dy %d alive %d dying %d stars %d lives %d score %d step %d workflow %d\n",
                 pollsSoFar(), level, k, f.x, f.y, f.dy, f.alive, f.dying, stars, lives, score, step, workflow);
    std::fflush(log);  // readable while the game runs
}

void hashInts(std::uint64_t& h, const int* values, size_t count) {
    h = recordingHash(h, reinterpret_cast<const char*>(values), count * sizeof(int));
}

struct TryEnd {
    int choice;          // the title item that ended the title screen, or 0
    int k;               // the frame counter when the try ended
    bool reload = false; // the level file changed on disk: the try starts again with it
};

constexpr int watchInterval = 30;  // frames between two looks at a level file on disk

// What a level played from its file has cost so far, for the line at its door.
struct FileRun {
    long frames = 0;
    int livesLost = 0;
};

// The line a level played from its file prints at its door.
void reportDoor(const FileRun& run) {
    std::printf("door: %s as level %d, time left %d frames (%d s), items %d, lives lost %d, frames %ld\n",
                levelFilePath.c_str(), level, timeLeft, timeLeft / 60, levelFileItems(), run.livesLost, run.frames);
    std::fflush(stdout);
}

// Plays one level try (or the title) until something ends it.
TryEnd playFrames(Figure& figure) {
    initFPS();
    int choice = 0;
    for (int k = 0;; ++k) {
        if (frameHook) frameHook(k);
        if (!figure.alive && --figure.timer <= 0 && level != 0) return {0, k};
        if (haveMadeit(figure) || escape || choice) return {choice, k};
        // Replays play the level they were made with, whatever the disk holds now.
        if (playingLevelFile() && level > 0 && k % watchInterval == 0 && runMode != RunMode::replay &&
            runMode != RunMode::timedemo && runMode != RunMode::fastreplay && levelFileChanged())
            return {0, k, true};

        if (k <= startDelay && level != 0) {
            checkInput();
            lastKeyTyped = 0;
            lastKey = 0;
        } else {
            checkKey(level, figure.alive && !figure.dying);
        }

        if (level != 0 && k <= startDelay) {
            if (paused) updatePaused(figure);
        } else if (paused) {
            updatePaused(figure);
        } else {
            updateAnims();
            updateMonsters(figure);
            if (figure.alive) updateAlive(figure);
            else if (level == 0) choice = titleStep(figure, k);
        }
        if (gameStatesWanted()) checkState(gameStateHash(figure));
        logState(k, figure);

        const bool onPage = level == 0 && workflow < 0;
        drawScreen(k, figure, !onPage);
        if (onPage) drawTitlePage();
        else if (level == 0) advanceScroller();
        if (level != 0 && escape) askQuit(figure);
    }
}

}  // namespace

void logScreen(const char* name) {
    if (std::FILE* log = stateLog()) {
        std::fprintf(log, "poll %ld screen %s level %d score %d\n", pollsSoFar(), name, level, score);
        std::fflush(log);
    }
}

void initStuff() {
    killAnims();
    killMonsters();
    jump = left = right = last_left = last_right = crawl = space = escape = paused = 0;
    step = stars = 0;
    level = score = workflow = scrollidx = scrolldx = 0;
    lives = startLives;
    if (!scroller) scroller = text(TXT_SCROLLER);
    scrollmax = static_cast<int>(std::strlen(scroller));
    messageString[0] = '\0';
    initBlocks(gfxSet);
    loadSFX();
    freeMap();
    saved = 0;
}

void updateAlive(Figure& figure) {
    walk(figure, left, right, jump, crawl, step);
    if (--timeLeft == 0) killFigure(figure, text(TXT_TIME_UP));
    if (isWet(figure)) {
        if (--airLeft == 0) killFigure(figure, text(TXT_DROWNED));
        if (flag1 == 0 && isActive(figure)) {
            playSFX(SFX_SPLASH);
            flag1 = 1;
        }
    } else {
        if (airLeft <= fullAir - 2) airLeft += 2;
        flag1 = 0;
    }
}

void updatePaused(Figure& figure) {
    // The row check runs on every paused frame, not only on a fresh click: a
    // click whose position is still pending (one that answered the quit or
    // continue question) is taken by the next menu that checks rows.
    int x = 0, top = 124, row = -1;
    checkMouseLine(&x, &top, 0, 54, 18, &row);
    if (row >= 1 && row <= 3) {
        if (row == workflow) lastKeyTyped = ctrlStart;
        else workflow = row;
    }
    lastMouse = 0;
    const int t = lastKeyTyped;
    const bool jumpIsUp = JUMP_KEY == UP_KEY;
    if (t == ctrlRight || t == ctrlDown) {
        workflow = workflow >= 3 ? 1 : workflow + 1;
        playSFX(SFX_KLONK);
    } else if (t == ctrlUp || t == ctrlLeft || (t == ctrlJump && jumpIsUp)) {
        workflow = workflow <= 1 ? 3 : workflow - 1;
        playSFX(SFX_KLONK);
    } else if (t == ctrlStart || (t == ctrlJump && !jumpIsUp)) {
        paused = 0;
        if (workflow == 1) {
            figureDying(figure, text(TXT_SUICIDE));
            playSFX(SFX_AJ);
        } else if (workflow == 3) {
            escape = 1;
        } else {
            playSFX(SFX_JIPIE);
        }
        workflow = 0;
    }
}

std::uint64_t gameStateHash(const Figure& figure) {
    std::uint64_t h = recordingHashStart;
    hashInts(h, &figure.x, sizeof(Figure) / sizeof(int));
    for (const Monster& m : monst) hashInts(h, &m.x, sizeof(Monster) / sizeof(int));
    for (const TileAnim& a : aos) hashInts(h, &a.x, sizeof(TileAnim) / sizeof(int));
    if (mapData) hashInts(h, mapData, static_cast<size_t>(mapLength) * mapRows);
    const int numbers[] = {score, lives, timeLeft, airLeft, level, step, stars, paused, workflow};
    hashInts(h, numbers, sizeof numbers / sizeof numbers[0]);
    return h;
}

int run(int test) {
    Figure figure{};
    initStuff();
    const bool fromFile = playingLevelFile();
    if (fromFile) {
        level = levelFileAs;
        if (!openLevelFile()) error("Can't load file", levelFilePath.c_str());
    } else if (test) {
        level = -1;
    } else {
        saved = loadGame();
    }
    setStart(16, 100);
    newMusic = true;
    music = nullptr;
    FileRun fileRun;
    for (;;) {
        startLevel(figure);
        const TryEnd end = playFrames(figure);
        fileRun.frames += end.k;
        if (fromFile && !end.reload && !escape && !haveMadeit(figure)) ++fileRun.livesLost;
        bool again;
        if (end.reload) {
            again = true;  // no life lost: the new level starts at the restart point reached
        } else if (fromFile && escape) {
            again = handOver(false);
        } else if (fromFile && haveMadeit(figure)) {
            // The door ends a try of the level; it is played again from the start.
            reportDoor(fileRun);
            fileRun = FileRun{};
            lives = startLives;
            setStart(16, 100);
            again = true;
        } else if (fromFile && lives <= 1) {
            std::printf("kwimp: no lives left; %s starts again\n", levelFilePath.c_str());
            std::fflush(stdout);
            fileRun = FileRun{};
            lives = startLives;
            setStart(16, 100);
            messageString[0] = '\0';
            again = handOver(false);
        } else if (level == 0 && end.choice == menuExit) {
            escape = 1;
            again = handOver(false);
        } else if (level == 0 && end.choice != 0) {
            again = startGame(end.choice, figure);
        } else if (escape && level > 0) {
            titleReset();
            again = handOver(true);
        } else if (escape) {
            again = handOver(false);
        } else if (haveMadeit(figure)) {
            if (test) {  // the test level ends the program at its door
                stopMusic(music);
                music = nullptr;
                return 0;
            }
            again = endLevel(figure);
        } else if (--lives > 0) {
            messageString[0] = '\0';
            again = handOver(false);
        } else {
            again = gameOver(figure, end.k);
        }
        if (!again) return 0;
    }
}

}  // namespace kw

// world.h - the level catalogue, the map and everything that lives in it.
//
// A level file is a little-endian 16-bit column count minus one, followed by
// 12 bytes per column (rows top to bottom), one tile code per cell.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "defines.h"
#include "levels/levelrules.h"

namespace kw {

constexpr int levelCount = 17;  // the title backdrop (0) and levels 1..16
extern const std::array<const char*, levelCount> levelNames;
extern const std::array<int, 4> maps;  // map archive per interface language
constexpr const char* testLevelPath = "mapsen/test.bin";

}  // namespace kw

namespace kw {

// ---- actors -------------------------------------------------------------------
// The player figure: a 16 x 16 box whose top-left corner is (x, y).
struct Figure {
    int x, y;
    int dy;           // vertical speed in quarter pixels per frame
    int walkPhase;    // walking animation counter
    int timer;        // frames at rest; after killFigure the countdown to the restart
    int sprite;       // tile code of the image drawn
    int alive, dying, madeIt, forgotItems, jumping, bounce, onTrapdoor;
    int trapdoorX, trapdoorY;  // the trapdoor cell last overlapped
};

struct Monster {
    int x, y;
    int dx;       // pixels per frame; 0 while squashed or stunned
    int savedDx;  // hat guy: dx at the last stomp
    int dy;       // thirds of a pixel per frame
    int counter;  // frames since the start or the last stomp
    int kind;     // MK_BLOB .. MK_HATGUY
    int active, stompable, hits;
};
enum MonsterKind : int { MK_BLOB = 1, MK_HOGLET = 2, MK_BAT = 3, MK_PUFF = 4, MK_PIRANHA = 5, MK_HATGUY = 6 };

struct TileAnim {
    int x, y;  // map pixels of the animated cell (multiples of 16)
    int counter, kind, active;
};
enum AnimKind : int { AK_BREAK = 1, AK_CRUMBLE = 2, AK_TRAP = 4, AK_SHINE = 5, AK_TRAPDOOR = 6, AK_CHECKPOINT = 7, AK_CLEAR = 8 };

// ---- the map and the view (level.cpp) ------------------------------------------
extern int step;       // map x of the view's left edge; never decreases in an attempt
extern int* mapData;   // mapLength x 12 cells, column-major; null before the first level
extern int mapLength;  // columns of the map
extern int door;       // cell index of the door's top-left cell
extern int stars;      // items still to collect
extern int startx, starty;  // the restart point in map pixels
void freeMap();        // releases the map (harmless when there is none)
// Loads <stem>.bin of the current language's map archive (the loose test
// level when stem is null) and brings the columns in view to life. Ends the
// program with "Can't load file" when it is missing or malformed.
void loadLevel(const char* stem);
// Installs a level from bytes already read; false (nothing changed) when malformed.
bool installLevel(const std::uint8_t* data, std::size_t size);
void setStart(int x, int y);

// ---- a level played from its file (levelfile.cpp) -------------------------------
extern std::string levelFilePath;  // --level FILE; empty when the game's levels are played
extern int levelFileAs;            // --as N: the level number it stands in for (1..16)
bool playingLevelFile();
// Reads a level file (.bin) or level source (.txt) and checks it with the
// game's rules; false with the reason (file, place, rule) in why.
bool readLevelFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why);
bool openLevelFile();      // reads levelFilePath; false with the reason on standard error
bool installLevelFile();   // installLevel with the level read last
// Whether the file has changed on disk into another level that passes the
// rules (it is then the one installLevelFile installs). A change that fails
// is told on standard error and kept in levelFileProblem().
bool levelFileChanged();
const char* levelFileProblem();  // why the file on disk is not played; "" when it is
int levelFileItems();            // the items of the level played from its file

void tileScan(int x);   // starts the monsters and arms the traps of the column holding x
void moveForward(int n);  // scrolls the view n pixels, scanning newly reached columns

// The largest multiple of 16 not above v: the top of the tile row or the
// left edge of the tile column that holds map pixel v.
constexpr int snapDown16(int v) { return v >= 0 ? v / tileSize * tileSize : -((-v + tileSize - 1) / tileSize) * tileSize; }

// ---- tile rules (tiles.cpp) -------------------------------------------------------
int getBlockAtPos(int x, int y);  // 0 outside the map
int isSolidPos(int x, int y);     // the map's ends are walls, below it nothing is solid
int isLeathalPos(int x, int y);
int isWet(const Figure& figure);  // the figure's centre is in water
void setBlock(int column, int row, int code);  // ignored outside the map

// ---- tile animations (animation.cpp) ------------------------------------------------
extern std::array<TileAnim, MAX_ANIMS> aos;
int startAnim(int x, int y, int kind);  // 1 when it took a free slot
void updateAnims();
void killAnims();

// ---- monsters (monster.cpp) -----------------------------------------------------------
extern std::array<Monster, MAX_MONST> monst;
int startMonster(int x, int y, int kind);  // 1 when started, 0 when every slot is busy
void killMonsters();
void updateMonsters(Figure& figure);
void updateMonster(Monster& m, Figure& figure, int scroll);
void drawMonsters();

// ---- the figure (figure.cpp) ------------------------------------------------------------
extern int last_right, last_left;  // a step in progress, finished to the next multiple of 8
void placeFigure(Figure& f, int x, int y);
void walk(Figure& f, int left, int right, int jump, int crawl, int scroll);
void killFigure(Figure& f, const char* message);
void figureDying(Figure& f, const char* message);
int haveMadeit(const Figure& f);
int isActive(const Figure& f);
void drawFigure(const Figure& f);
void eatStar(Figure& f);
void addScore(int points);
void addLife();

// ---- drawing the playfield (playfield.cpp) ---------------------------------------------------
extern int moonx;  // map x of the moon; drawn at moonx - step / 2
void drawScreen(int k, const Figure& figure, int present);
void drawTiles(int k);

}  // namespace kw

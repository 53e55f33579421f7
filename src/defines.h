// defines.h - the shared types and constants of KWIMP.
//
// Everything here is known to more than one folder of the game: the screen
// and map geometry, the control bits, the archive numbers and the meaning of
// the tile codes. Game time is counted in frames (60 per second); no value
// here depends on the wall clock.
#pragma once

#include <array>
#include <cstdint>

namespace kw {

// ---- screen and map geometry ----------------------------------------------
constexpr int screenWidth = 320;   // work surface width in pixels
constexpr int screenHeight = 240;  // work surface height in pixels
constexpr int appletWidth = 320;   // playfield view width
constexpr int appletHeight = 192;  // playfield view height (12 tile rows)
constexpr int tileSize = 16;       // a tile is 16 x 16 pixels
constexpr int mapRows = 12;        // every map is 12 tiles high
constexpr int viewColumns = 21;    // columns drawn from step / 16 on
constexpr int minMapColumns = 21;  // narrowest map the drawing can show
constexpr int tileCount = 240;     // cells of the tile sheet (20 x 12)
constexpr int sheetColumns = 20;   // tile sheet columns
constexpr int sheetWidth = 320;    // tile sheet picture size
constexpr int sheetHeight = 192;

// ---- control bits (held in lastKey, released in lastKeyTyped) -------------
constexpr int ctrlUp = 0x80;
constexpr int ctrlDown = 0x40;
constexpr int ctrlRight = 0x20;
constexpr int ctrlLeft = 0x10;
constexpr int ctrlJump = 0x08;
constexpr int ctrlFire = 0x04;
constexpr int ctrlStart = 0x02;
constexpr int ctrlSelect = 0x01;

// ---- slot tables -----------------------------------------------------------
constexpr int MAX_MONST = 16;  // monster slots
constexpr int MAX_ANIMS = 16;  // tile animation slots

// ---- resource archives (number = position in the archive table) ----------
enum ArchiveId : int {
    ARC_GFX = 0,
    ARC_MAPS = 1,
    ARC_MAPSFR = 2,
    ARC_MAPSDE = 3,
    ARC_MAPSES = 4,
    ARC_MUSIC = 5,
    ARC_SOUND = 6,
    ARCHIVE_COUNT = 7
};

// ---- tile codes with a meaning of their own --------------------------------
namespace tile {
constexpr int empty = 0;
constexpr int blobMarker = 9;
constexpr int hogletMarker = 13;
constexpr int checkpoint = 17;          // unlit
constexpr int checkpointLighting = 18;
constexpr int checkpointLit = 19;
constexpr int shiningBlock = 20;
constexpr int crumblingFloor = 22;
constexpr int waiting = 24;             // the figure at rest, lives icon
constexpr int extraLife = 26;
constexpr int doorOpenTL = 27, doorOpenTR = 28, doorOpenBL = 47, doorOpenBR = 48;
constexpr int batMarker = 33;
constexpr int doorClosedTL = 38, doorClosedTR = 39, doorClosedBL = 58, doorClosedBR = 59;
constexpr int breakable = 40;
constexpr int item = 41;
constexpr int scoreIcon = 42;
constexpr int piranhaMarker = 53;
constexpr int hatGuyMarker = 67;
constexpr int hatGuyMarker2 = 121;
constexpr int trapdoorShut = 69;
constexpr int water = 85;
constexpr int trapArmed = 86;
constexpr int trap = 87;
constexpr int trapdoor = 88;
constexpr int trapdoorClosing = 89;
constexpr int spikes = 105;
constexpr int spikes2 = 140;
constexpr int waveLeft = 160;
constexpr int waveRight = 161;
constexpr int firstInvalid = 240;       // codes 240..255 name no tile
}  // namespace tile

// Tile classes as bit flags, one entry per code 0..255.
enum TileClass : std::uint8_t {
    TC_SOLID = 1,
    TC_DEADLY = 2,
    TC_WATER = 4,
    TC_WAVE = 8,
};

constexpr std::array<std::uint8_t, 256> makeTileClasses() {
    std::array<std::uint8_t, 256> c{};
    for (int code : {20, 21, 22, 23, 40, 43, 44, 63, 64, 69, 89}) c[code] |= TC_SOLID;
    for (int code = 128; code <= 136; ++code) c[code] |= TC_SOLID;
    for (int code = 180; code <= 183; ++code) c[code] |= TC_SOLID;
    for (int code = 200; code <= 203; ++code) c[code] |= TC_SOLID;
    c[105] |= TC_DEADLY;
    c[140] |= TC_DEADLY;
    for (int code : {85, 145, 146}) c[code] |= TC_WATER;
    for (int code = 160; code <= 166; ++code) c[code] |= TC_WATER;
    c[160] |= TC_WAVE;
    c[161] |= TC_WAVE;
    return c;
}
inline constexpr std::array<std::uint8_t, 256> tileClasses = makeTileClasses();

constexpr bool isSolidCode(int code) { return code >= 0 && code < 256 && (tileClasses[code] & TC_SOLID); }
constexpr bool isDeadlyCode(int code) { return code >= 0 && code < 256 && (tileClasses[code] & TC_DEADLY); }
constexpr bool isWaterCode(int code) { return code >= 0 && code < 256 && (tileClasses[code] & TC_WATER); }

}  // namespace kw

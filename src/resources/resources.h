// resources.h - the resource archives, sound and music tables, configuration.
//
// Every picture, level, effect and tune is a member of one of seven VXA
// archives in ./data. The archives are opened once at start-up and their
// directories kept in memory; a member is handed out as a freshly malloc'd
// buffer of its inflated bytes, which the caller frees with free().
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <SDL_mixer.h>

#include "defines.h"

namespace kw {

// ---- VXA archive format -----------------------------------------------------
// Header: "VXA" and one byte holding the member count minus one. Then one
// 44-byte directory record per member (name[32], offset, size, packedSize,
// little-endian), then the members as zlib streams wherever the records say.
constexpr int vxaHeaderSize = 4;
constexpr int vxaRecordSize = 44;
constexpr int vxaNameSize = 32;          // including the terminating NUL
constexpr int vxaMaxMembers = 256;
constexpr std::uint32_t vxaMaxMemberSize = 64u << 20;  // refuse anything larger

struct VxaEntry {
    char name[vxaNameSize];   // always NUL-terminated
    std::uint32_t offset;     // file position of the stored bytes
    std::uint32_t size;       // inflated length
    std::uint32_t packedSize; // stored length
};

// Format layer, on any file open for binary reading. Used by the archive
// table below, the vxa tool and the tests.
//   readVxaCount:   reads the header at the current position; the member count
//                   1..256, or 0 when the bytes are short or not "VXA".
//   readVxaEntries: reads count records; false on a short read.
//   readVxaMember:  the member inflated into a new malloc'd buffer of exactly
//                   e.size bytes (caller frees), its length in *length; null
//                   when it is too large, lies outside the file, cannot be read
//                   in full or does not inflate to exactly e.size bytes.
int readVxaCount(std::FILE* f);
bool readVxaEntries(std::FILE* f, VxaEntry* out, int count);
unsigned char* readVxaMember(std::FILE* f, const VxaEntry& e, std::int32_t* length);

// ---- the archive table ------------------------------------------------------
extern const std::array<const char*, ARCHIVE_COUNT> archives;  // "gfx", "maps", ...
extern const char* vxaFolder;  // folder of the archives, "./data"
extern std::array<std::FILE*, ARCHIVE_COUNT> vxa_file;
extern std::array<int, ARCHIVE_COUNT> vxa_count;
extern std::array<std::unique_ptr<VxaEntry[]>, ARCHIVE_COUNT> vxa_header;

void openArchives();   // opens all seven archives and loads their directories
void closeArchives();  // closes the files and frees the directories
int openID(int archive);         // opens the archive's file if not open; 0 when open
int loadVXAHeader(int archive);  // 0 when the directory is (now) loaded, 1 on failure
// Member <base>.<ext> of an archive, inflated into a malloc'd buffer that the
// caller frees; its length is stored in *length. Null when it cannot be delivered.
unsigned char* loadVXAFile(int archive, const char* base, const char* ext, std::int32_t* length);
// After loadVXAFile failed: why, as one line naming the archive file and the
// member ("./data/maps.vxa has no member plan9.bin"), into out.
void whyNoMember(int archive, const char* base, const char* ext, char* out, std::size_t size);

// ---- sound and music tables -------------------------------------------------
constexpr int sfxCount = 13;
constexpr int mixChannels = 16;  // effect channels of the mixer
constexpr int musicCount = 19;
constexpr int jingleTrack = 18;
extern const std::array<const char*, sfxCount> snd_name;           // effect stems in sound.vxa
extern const std::array<const char*, musicCount> musix;            // track stems in music.vxa
extern const std::array<const char*, musicCount - 1> musix_titles; // sound-check titles
// The track a level plays: the title screen (level 0) the title theme, each
// level L of the game track L % 17 + 2, so level 16 the jingle.
constexpr int levelTrack(int n) { return n == 0 ? 0 : n % 17 + 2; }

extern int _mus_volume_100_;  // music volume setting, 0..100
extern int _sfx_volume_100_;  // effect volume setting, 0..100
extern int _mus_volume_;      // mixer music volume, 0..128
extern int _sfx_volume_;      // mixer effect volume, 0..128
extern int curMusic;          // the sound check's track, 0..16

// Mixer volume of a 0..100 setting: setting * 128 / 100, rounded down.
constexpr int mixerVolume(int setting) { return setting * 128 / 100; }
void applyVolumes();  // derives both mixer volumes and hands them to the mixer

void loadSFX();                  // decodes the 13 effects; ends the program when one is missing
void playSFX(int effect);        // plays once on the first free channel
void freeSFX(int effect);        // releases one effect (harmless when never loaded)
Mix_Music* loadMusic(int track); // the decoded track (caller stops it), or null
void stopMusic(Mix_Music* music);  // halts and frees; null does nothing
const char* getMusicTitle(int track);

// ---- hiscores (hiscores.cpp) ---------------------------------------------------
// A row is 16 bytes, the same in memory and in hiscores.dat.
struct HiscoreRow {
    char name[9];            // up to 8 characters, always NUL-terminated in a valid row
    std::uint8_t kind;       // 0 entered by a player, 1 generated, 2 a "CHEATER" row
    std::uint8_t gap[2];     // carried along unchanged
    std::int32_t score;
};
static_assert(sizeof(HiscoreRow) == 16, "a hiscore row is 16 bytes on disk");
constexpr int hiscoreRows = 10;
constexpr std::uint32_t hiscoreLimit = 99999;  // a loaded score above this is forged
constexpr std::uint8_t hiscoreSeed = 0x5A;     // starts the chained XOR of the file
extern std::array<HiscoreRow, hiscoreRows> hiscores;
extern const std::array<const char*, hiscoreRows> score_names;

void codebuf(unsigned char* buffer, int length, int seed);    // scrambles in place
void decodebuf(unsigned char* buffer, int length, int seed);  // unscrambles in place
void saveBuffer();                // writes the table (through a temporary file)
void loadHiscores(int reset);     // 0: load at start-up; 1: regenerate from the initial scores and save
void saveHiscores(int score, const char* name);  // inserts a row (score above row 9's) and saves

// ---- name entry and table view (hiscorescreen.cpp) -----------------------------
constexpr int nameEntryLength = 8;
struct NameEntry {
    char name[nameEntryLength + 1] = "A.......";        // a dot: a position not visited yet
    char cursorLine[nameEntryLength + 1] = "-       ";  // the dash stands under the cursor
    int cursor = 0;                                     // 0..7
    int delay = 0;                                      // frames without input after an action
};
// One frame of the entry: counts the delay down; true when the entry reads
// the controls this frame.
bool nameEntryWantsInput(NameEntry& e);
// Acts on the held controls; true when the cursor advanced past the last position.
bool nameEntryAct(NameEntry& e, int held);
// The name to save: the characters up to and including the cursor's.
void nameEntryResult(const NameEntry& e, char* out);
// At the end of a game: when score beats the last row, lets the player
// spell a name over the frozen play screen and inserts the row.
void checkHiscore();
void drawHiscoreTable();  // the hiscore page over the darkened title picture

// ---- the saved game (savegame.cpp) ---------------------------------------------
constexpr int savegameFallbackMask = 0x5A3C;
void saveGame();  // stores level - 1 completed levels and sets saved
int loadGame();   // completed levels 1..16 of a valid saved game, else 0

// ---- configuration (config.cpp) ---------------------------------------------
extern const char* configFolder;  // folder of the program's own files, or null
// Path of one of the program's own files, in a buffer shared by all callers.
const char* filename(const char* folder, const char* name, const char* extension);
void getConfigFolder();
int keyID(int code, int fallback);  // code when SDL names a key with it, else fallback
void loadConfig();
void dumpConfig();
// Replaces path with bytes through a temporary file beside it, so that an
// interrupted write never leaves a cut-short file; false when it fails.
bool replaceFile(const char* path, const void* bytes, std::size_t size);
// Reads a whole file into a new malloc'd buffer (caller frees), its length in
// *size; null when it cannot be opened or read, or is empty.
unsigned char* loadBINFile(const char* path, std::int32_t* size);

}  // namespace kw

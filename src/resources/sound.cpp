// sound.cpp - the sound effect and music tables.
//
// Effect n is member <snd_name[n]>.wav of sound.vxa and track n member
// <musix[n]>.xm of music.vxa. Level L plays track L % 17 + 2, the title
// track 0, game over track 1; track 2 is heard only in the sound check.
// Effects are decoded once and kept; a track is decoded when needed and
// belongs to whoever plays it.
#include <cstdlib>
#include <memory>

#include "gfx/gfx.h"
#include "resources/resources.h"

namespace kw {

const std::array<const char*, sfxCount> snd_name = {
    "klonk", "krack", "aj", "blubb", "jipie", "chew", "knirk",
    "tada", "trdoor", "boink", "bat", "klack", "splash"};

// Each level's tune by its place: track L + 2 accompanies level L (see
// docs/levels.md for the table of levels, worlds and tracks).
const std::array<const char*, musicCount> musix = {
    "title",     "gameover", "lagoon",    "meadow",   "blobhop",   "bricks",   "hatguys",
    "crumble",   "spikes",   "critters",  "trapdoor", "gatehouse", "dungeon",  "greathall",
    "ramparts",  "rubble",   "undertow",  "graveyard", "jingle"};

const std::array<const char*, musicCount - 1> musix_titles = {
    "KWIMP THEME",    "GAME OVER",       "LAGOON WALTZ",   "MEADOW WALK",     "BLOB HOP",
    "BRICK BREAKER",  "HAT GUY STROLL",  "CRUMBLING PATH", "SPIKE ALLEY",     "NIGHT CRITTERS",
    "TRAPDOOR TANGO", "THE GATEHOUSE",   "FLOODED DUNGEON", "THE GREAT HALL", "ON THE RAMPARTS",
    "RUBBLE RUN",     "UNDERTOW",        "GRAVEYARD WALTZ"};

}  // namespace kw

// ---- effects, tracks and volumes ---------------------------------------------
namespace kw {

int _mus_volume_100_ = 100;
int _sfx_volume_100_ = 15;
int _mus_volume_ = 128;
int _sfx_volume_ = 19;
int curMusic = 0;

namespace {
std::array<Mix_Chunk*, sfxCount> snd_data{};
using Buffer = std::unique_ptr<unsigned char, decltype(&std::free)>;
}  // namespace

void applyVolumes() {
    _mus_volume_ = mixerVolume(_mus_volume_100_);
    _sfx_volume_ = mixerVolume(_sfx_volume_100_);
    Mix_Volume(-1, _sfx_volume_);
    Mix_VolumeMusic(_mus_volume_);
}

void loadSFX() {
    for (int n = 0; n < sfxCount; ++n) {
        std::int32_t length = 0;
        Buffer data(loadVXAFile(ARC_SOUND, snd_name[n], "wav", &length), &std::free);
        if (!data) error("Can't load sound file", snd_name[n]);
        SDL_RWops* rw = SDL_RWFromMem(data.get(), length);
        snd_data[n] = Mix_LoadWAV_RW(rw, 0);
        SDL_FreeRW(rw);
        if (!snd_data[n]) error("Unable to load sound", SDL_GetError());
    }
}

void playSFX(int effect) {
    if (effect < 0 || effect >= sfxCount || !snd_data[effect]) return;
    // With every channel busy the mixer refuses the effect by formatting an
    // error message, which can allocate in the middle of a frame: drop the
    // effect here instead. Channels only come free between the two calls.
    if (Mix_Playing(-1) >= mixChannels) return;
    Mix_PlayChannelTimed(-1, snd_data[effect], 0, -1);
}

void freeSFX(int effect) {
    if (effect < 0 || effect >= sfxCount || !snd_data[effect]) return;
    Mix_FreeChunk(snd_data[effect]);
    snd_data[effect] = nullptr;
}

namespace {
bool musicTroubleTold = false;  // the game plays on in silence, but says why once

void tellMusicTrouble(const char* why) {
    if (musicTroubleTold) return;
    musicTroubleTold = true;
    std::fprintf(stderr, "kwimp: %s; the game plays on without that music\n", why);
}
}  // namespace

Mix_Music* loadMusic(int track) {
    if (track < 0 || track >= musicCount) return nullptr;
    std::int32_t length = 0;
    Buffer data(loadVXAFile(ARC_MUSIC, musix[track], "xm", &length), &std::free);
    if (!data) {
        char why[1200];
        whyNoMember(ARC_MUSIC, musix[track], "xm", why, sizeof why);
        tellMusicTrouble(why);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromMem(data.get(), length);
    Mix_Music* music = Mix_LoadMUS_RW(rw);
    SDL_FreeRW(rw);
    if (!music) {
        char why[1200];
        std::snprintf(why, sizeof why, "%s/%s.vxa: track %s.xm cannot be played (%s)", vxaFolder,
                      archives[ARC_MUSIC], musix[track], Mix_GetError());
        tellMusicTrouble(why);
    }
    return music;
}

void stopMusic(Mix_Music* music) {
    if (!music) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music);
}

const char* getMusicTitle(int track) {
    return track >= 0 && track < musicCount - 1 ? musix_titles[track] : "";
}

}  // namespace kw

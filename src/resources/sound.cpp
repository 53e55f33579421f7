// sound.cpp - the sound effect and music tables.
//
// Effect n is member <snd_name[n]>.wav of sound.vxa and track n member
// <musix[n]>.xm of music.vxa. Level L plays track L % 17 + 2, the title
// track 0, game over track 1; track 2 is heard only in the sound check.
#include "resources/resources.h"

namespace kw {

const std::array<const char*, sfxCount> snd_name = {
    "klonk", "krack", "aj", "blubb", "jipie", "chew", "knirk",
    "tada", "trdoor", "boink", "bat", "klack", "splash"};

const std::array<const char*, musicCount> musix = {
    "title",    "gameover", "lullaby",  "meadow",   "blobhop",  "bricks",   "lagoon",
    "crumble",  "spikes",   "critters", "trapdoor", "deepcave", "hatguys",  "rubble",
    "undertow", "batwings", "gauntlet", "lastmile", "jingle"};

const std::array<const char*, musicCount - 1> musix_titles = {
    "KWIMP THEME",    "GAME OVER",      "NIGHT LULLABY",  "MEADOW WALK",    "BLOB HOP",
    "BRICK BREAKER",  "LAGOON WALTZ",   "CRUMBLING PATH", "SPIKE ALLEY",    "NIGHT CRITTERS",
    "TRAPDOOR TANGO", "DEEP CAVE DIVE", "HAT GUY STROLL", "RUBBLE RUN",     "UNDERTOW",
    "BAT WINGS",      "GAUNTLET",       "THE LAST MILE"};

}  // namespace kw

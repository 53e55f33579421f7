// recipe.h - an effect recipe: every knob of the synthesiser, in human units.
//
// A recipe file (assets/sfx/<name>.sfx) sets some of these fields with one
// `key = value` line each; everything it leaves out keeps the default below.
// Times are in seconds, pitches in Hz, pitch changes in semitones, filter
// sweeps in octaves per second and levels in dB, so a recipe reads like a
// description of the sound rather than a table of magic numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sfx {

enum class Wave { Square, Saw, Sine, Triangle, Noise };

struct Recipe {
    Wave wave = Wave::Square;
    double duty = 0.5;        // square: fraction of the period spent high
    double dutySweep = 0.0;   // change of duty per second

    double attack = 0.0;      // s, rise from silence to full level
    double sustain = 0.1;     // s, held at full level
    double punch = 0.0;       // extra level at the start of the sustain (0.5 = +50 %), fading over it
    double decay = 0.2;       // s, fall to silence

    double freq = 440.0;      // Hz, start pitch
    double slide = 0.0;       // semitones per second (negative falls)
    double slideAccel = 0.0;  // semitones per second, per second (bends the slide)
    double minFreq = 0.0;     // Hz; the effect ends where a falling pitch passes below this

    double vibratoDepth = 0.0;  // semitones, peak deviation
    double vibratoSpeed = 0.0;  // Hz

    double arp = 0.0;         // semitones, pitch jump ...
    double arpTime = 0.0;     // ... this many seconds after the (re)start
    double arp2 = 0.0;        // a second jump, added to the first
    double arp2Time = 0.0;

    double repeat = 0.0;      // s; restart pitch, slide, duty and arpeggios this often (0 = never)
    double repeatStep = 0.0;  // semitones added to the start pitch at every restart

    double lowpass = 0.0;        // Hz cut-off (0 = no low-pass)
    double resonance = 0.0;      // 0 .. 0.95, peak at the low-pass cut-off
    double lowpassSweep = 0.0;   // octaves per second
    double highpass = 0.0;       // Hz cut-off (0 = no high-pass)
    double highpassSweep = 0.0;  // octaves per second

    double phaserDelay = 0.0;  // ms; a copy this much later is subtracted (0 = no phaser)
    double phaserSweep = 0.0;  // ms per second

    double drive = 3.0;     // dB into the soft clipper before the peak is set: more = denser
    double volume = -1.0;   // dBFS, the effect's peak level
    std::uint32_t seed = 1; // noise generator seed
};

struct ParseError {
    int line = 0;  // 0 when the problem is with the whole recipe
    std::string message;
};

// Parses recipe text. `#` starts a comment; blank lines are ignored. Each
// key may be set once. On failure returns nothing and fills `error`.
std::optional<Recipe> parseRecipe(const std::string& text, ParseError& error);

// The length of the effect in seconds as the envelope sets it (the pitch
// cut-off may end it earlier).
double envelopeLength(const Recipe& r);

}  // namespace sfx

// synth.h - renders a Recipe to 22050 Hz 16-bit mono samples and WAV bytes.
//
// The voice runs at four times the output rate and is brought down through a
// low-pass FIR, which keeps the square and saw edges from folding back as
// hiss. The finished effect is mastered hot: its peak is set to the recipe's
// `volume` (about -1 dBFS), so effects stay audible over the music.
#pragma once

#include <cstdint>
#include <vector>

#include "recipe.h"

namespace sfx {

constexpr int kOutputRate = 22050;
constexpr int kOversample = 4;
constexpr int kInternalRate = kOutputRate * kOversample;

// The effect's samples. The same recipe always gives the same samples.
std::vector<std::int16_t> synthesise(const Recipe& recipe);

// A RIFF/WAVE file: PCM, mono, 16-bit, kOutputRate.
std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples);

}  // namespace sfx

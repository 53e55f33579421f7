// sfx_test.cpp - the effect synthesiser: recipe errors, WAV layout, what
// SDL_mixer makes of the output, and the properties the game relies on
// (length, no clipping, same recipe → same bytes), plus every game effect.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image.h"
#include "recipe.h"
#include "resources/resources.h"
#include "synth.h"

namespace {

// Parses a recipe that is expected to be valid. A failure is recorded with the parser's line and
// message, and a default recipe is returned so that the calling test can carry on. ASSERT is not
// possible here, since it needs a function returning void.
sfx::Recipe parseOk(const std::string& text) {
    sfx::ParseError error;
    const auto recipe = sfx::parseRecipe(text, error);
    EXPECT_TRUE(recipe.has_value()) << "line " << error.line << ": " << error.message;
    return recipe.value_or(sfx::Recipe{});
}

// Reads four bytes, lowest first: 22 56 00 00 in hex gives 0x5622, which is 22050. The top byte is
// cast before its shift because a value of 0x80 or more would not fit a signed int. The caller
// must keep at + 3 inside the vector.
std::uint32_t le32(const std::vector<std::uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// Besides the units, this covers what the parser must tolerate: blank lines, indentation, missing
// spaces around '=', a Windows line end and a leading plus sign.
TEST(SfxRecipe, ReadsKeysUnitsAndComments) {
    const sfx::Recipe r = parseOk(
        "# a comment line\n"
        "\n"
        "wave = noise   # trailing comment\n"
        "  freq=880\r\n"
        "slide = -12.5\n"
        "arp = +5\n"
        "seed = 42\n");
    EXPECT_EQ(r.wave, sfx::Wave::Noise);
    EXPECT_DOUBLE_EQ(r.freq, 880.0);
    EXPECT_DOUBLE_EQ(r.slide, -12.5);
    EXPECT_DOUBLE_EQ(r.arp, 5.0);
    EXPECT_EQ(r.seed, 42u);
    EXPECT_DOUBLE_EQ(r.decay, sfx::Recipe{}.decay);  // unset keys keep their defaults
}

TEST(SfxRecipe, RejectsBadLinesWithTheirLineNumber) {
    struct Case {
        const char* text;
        // 0 marks an error of the recipe as a whole. In the last two cases each line is valid by
        // itself, and only the combination gives no length or no sound.
        int line;
        const char* mentions;
    };
    const Case cases[] = {
        {"freq = 440\nfreqq = 440\n", 2, "unknown key 'freqq'"},
        {"wave = organ\n", 1, "unknown wave 'organ'"},
        {"# ok\nfreq 440\n", 2, "key = value"},
        {"freq =\n", 1, "key = value"},
        {"= 440\n", 1, "key = value"},
        {"freq = 44o\n", 1, "needs a number"},
        {"freq = 440 Hz\n", 1, "needs a number"},
        {"freq = nan\n", 1, "needs a number"},
        {"freq = 1e999\n", 1, "needs a number"},
        {"decay = -0.1\n", 1, "outside"},
        {"resonance = 1\n", 1, "outside"},
        {"seed = 1.5\n", 1, "whole number"},
        {"freq = 440\nfreq = 220\n", 2, "set twice"},
        {"wave = saw\nwave = sine\n", 2, "set twice"},
        {"sustain = 0\ndecay = 0\n", 0, "no length"},
        {"freq = 100\nmin_freq = 200\n", 0, "silent"},
    };
    for (const Case& c : cases) {
        sfx::ParseError error;
        EXPECT_FALSE(sfx::parseRecipe(c.text, error).has_value()) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        // Looks for a fragment, so the rest of the message can be reworded freely.
        EXPECT_NE(error.message.find(c.mentions), std::string::npos) << c.text << " -> " << error.message;
    }
}

TEST(SfxWav, HeaderDescribes22kHz16BitMono) {
    const std::vector<std::int16_t> samples = {0, 1000, -1000, 32767, -32768};
    const auto wav = sfx::encodeWav(samples);
    // A 44-byte header and five samples of 2 bytes, 54 in all.
    ASSERT_EQ(wav.size(), 44u + 10u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    // The RIFF size leaves out its own 8 leading bytes: 54 - 8 = 46.
    EXPECT_EQ(le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(le16(wav, 20), 1);  // PCM
    EXPECT_EQ(le16(wav, 22), 1);  // mono
    EXPECT_EQ(le32(wav, 24), 22050u);
    // Bytes per second: 22050 samples of 2 bytes in one channel.
    EXPECT_EQ(le32(wav, 28), 44100u);
    EXPECT_EQ(le16(wav, 32), 2);
    EXPECT_EQ(le16(wav, 34), 16);
    EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
    EXPECT_EQ(le32(wav, 40), 10u);
    // Sample 3 starts at 44 + 3 * 2 = 50. The two extreme values show that the full range is
    // stored unchanged and low byte first.
    EXPECT_EQ(le16(wav, 50), 0x7FFF);
    EXPECT_EQ(le16(wav, 52), 0x8000);
}

TEST(SfxWav, SdlMixerDecodesAnEffect) {
    const auto samples = sfx::synthesise(parseOk("wave = square\nfreq = 600\nsustain = 0.05\ndecay = 0.1\n"));
    auto wav = sfx::encodeWav(samples);
    // Has to come before SDL_Init, which picks the driver. The final 0 keeps a driver already set
    // in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // no sound card on a build machine
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024), 0) << Mix_GetError();
    // SDL_RWFromMem reads straight from wav without copying, so the vector must live until the
    // load is done. The final 1 makes the mixer close the stream, even on failure.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromMem(wav.data(), static_cast<int>(wav.size())), 1);
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    // alen counts bytes: one mono sample becomes two channels of 2 bytes, hence the factor 4.
    EXPECT_EQ(chunk->alen, samples.size() * 4);  // converted to 16-bit stereo at the same rate
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_Quit();
}

// Length is attack plus sustain plus decay, unless the falling pitch reaches min_freq first. The
// first case gives 0.6 * 22050 = 13230 samples, and the tolerance of 4 leaves room for rounding at
// the stage borders.
TEST(SfxSynth, LengthFollowsTheEnvelopeOrThePitchCutOff) {
    struct Case {
        const char* text;
        double seconds;
    };
    const Case cases[] = {
        {"attack = 0.1\nsustain = 0.2\ndecay = 0.3\n", 0.6},
        {"sustain = 0\ndecay = 0.05\n", 0.05},
        {"wave = noise\nsustain = 1\ndecay = 0\n", 1.0},
        // falls an octave a second from 400 Hz: below 200 Hz after 1 s of the 2
        {"freq = 400\nslide = -12\nmin_freq = 200\nsustain = 2\ndecay = 0\n", 1.0},
    };
    for (const Case& c : cases) {
        const auto samples = sfx::synthesise(parseOk(c.text));
        EXPECT_NEAR(static_cast<double>(samples.size()), c.seconds * sfx::kOutputRate, 4.0) << c.text;
    }
}

TEST(SfxSynth, MastersLoudWithoutClippingAndStartsAndEndsSilent) {
    // Loud, lopsided and resonant sources are the ones that overshoot.
    const char* recipes[] = {
        "wave = square\nduty = 0.1\npunch = 3\ndrive = 24\n",
        "wave = noise\nlowpass = 800\nresonance = 0.95\n",
        "wave = saw\nfreq = 60\nhighpass = 2000\nphaser_delay = 1\nphaser_sweep = 20\n",
    };
    for (const char* text : recipes) {
        const auto samples = sfx::synthesise(parseOk(text));
        // Stops here on a tiny result, because front(), back() and the division by size() below
        // need samples.
        ASSERT_GT(samples.size(), 100u);
        int peak = 0;
        double sum = 0.0;
        for (std::int16_t s : samples) {
            // Widened to int first, so that -32768 counts as a peak of 32768 and fails the limit
            // below.
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            sum += s;
        }
        EXPECT_LT(peak, 32767) << text;
        EXPECT_GT(peak, 28000) << text;  // -1 dBFS is 29204
        // The mean must stay within 1% of full scale, about 328 steps either side of zero.
        EXPECT_LT(std::abs(sum / static_cast<double>(samples.size())), 0.01 * 32768) << text << " has a DC offset";
        EXPECT_LT(std::abs(samples.front()), 200) << text;
        EXPECT_LT(std::abs(samples.back()), 200) << text;
    }
}

TEST(SfxSynth, SameRecipeSameSamplesAndTheSeedMatters) {
    // Uses noise because the seed must make a difference, and leaves the seed at its default: the
    // parser rejects a key set twice, so the appended line would fail if one were already here.
    const std::string noise = "wave = noise\nslide = -20\nvibrato_depth = 2\nvibrato_speed = 8\nrepeat = 0.05\n";
    EXPECT_EQ(sfx::synthesise(parseOk(noise)), sfx::synthesise(parseOk(noise)));
    EXPECT_NE(sfx::synthesise(parseOk(noise)), sfx::synthesise(parseOk(noise + "seed = 7\n")));
}

// Every effect the game names has a recipe that renders to a short, hot effect.
TEST(SfxGameEffects, EveryEffectHasAWorkingRecipe) {
    for (const char* name : kw::snd_name) {
        // The file name comes straight from the entry in snd_name, so renaming an effect there
        // means renaming its .sfx file as well.
        const std::string path = std::string(KWIMP_SFX_DIR) + "/" + name + ".sfx";
        std::string text;
        ASSERT_TRUE(content::readFile(path, text)) << path;
        sfx::ParseError error;
        const auto recipe = sfx::parseRecipe(text, error);
        ASSERT_TRUE(recipe.has_value()) << path << ":" << error.line << ": " << error.message;
        const auto samples = sfx::synthesise(*recipe);
        const double seconds = static_cast<double>(samples.size()) / sfx::kOutputRate;
        EXPECT_GE(seconds, 0.04) << name;
        EXPECT_LE(seconds, 1.2) << name;
        double power = 0.0;
        // Summed in double: a full-scale sample squared is 2^30, so two of them would already
        // overflow an int.
        for (std::int16_t s : samples) power += static_cast<double>(s) * s;
        // Mean square relative to full scale, in decibels; the factor is 10, not 20, because the
        // value is already squared. The limit of -12 dB corresponds to an RMS of about 8231 out of
        // 32768.
        const double rmsDb = 10.0 * std::log10(power / static_cast<double>(samples.size()) / (32768.0 * 32768.0));
        EXPECT_GT(rmsDb, -12.0) << name << " is too quiet to be heard over the music";
    }
}

}  // namespace

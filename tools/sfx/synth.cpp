// synth.cpp - the effect voice: oscillator, pitch motion, filters, envelope
// and the mastering that turns it into 16-bit samples.
//
// Pitch is tracked in octaves (log2 Hz) so that slide, vibrato, arpeggio and
// repeat steps all add up in musical units. Everything is computed from the
// time since the start (or the last repeat), never accumulated per sample, so
// a long slide does not drift, and noise comes from a seeded xorshift, so the
// same recipe always renders to the same bytes.
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sfx {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kMaxFreq = 16000.0;     // oscillator ceiling, below the internal Nyquist
constexpr double kFadeIn = 0.002;        // s, keeps the first sample from clicking
constexpr double kFadeOut = 0.005;       // s, same for the last
constexpr double kDcBlockHz = 15.0;
constexpr int kNoiseSlots = 32;          // noise values per oscillator period

struct XorShift32 {
    std::uint32_t state;
    explicit XorShift32(std::uint32_t seed) : state(seed == 0 ? 0x9E3779B9u : seed) {}
    double nextSigned() {  // uniform in [-1, 1)
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

// PolyBLEP: smooths a unit step at phase 0 over one sample each side.
double polyBlep(double phase, double step) {
    if (phase < step) {
        const double x = phase / step;
        return x + x - x * x - 1.0;
    }
    if (phase > 1.0 - step) {
        const double x = (phase - 1.0) / step;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

double wrap01(double x) { return x - std::floor(x); }

// Zero-delay-feedback state-variable filter (stable at any cut-off).
struct SvFilter {
    double ic1 = 0.0, ic2 = 0.0;
    struct Out {
        double low, high;
    };
    Out process(double x, double cutoffHz, double damping) {
        const double g = std::tan(kPi * cutoffHz / kInternalRate);
        const double a1 = 1.0 / (1.0 + g * (g + damping));
        const double v1 = a1 * (ic1 + g * (x - ic2));
        const double v2 = ic2 + g * v1;
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        return {v2, x - damping * v1 - v2};
    }
};

double clampCutoff(double hz) { return std::clamp(hz, 20.0, 0.45 * kInternalRate); }

// Level of the envelope at time t (s); 1 is full level, punch goes above.
double envelope(const Recipe& r, double t) {
    if (t < r.attack) return t / r.attack;
    t -= r.attack;
    if (t < r.sustain) return 1.0 + r.punch * (1.0 - t / r.sustain);
    t -= r.sustain;
    if (t < r.decay) return 1.0 - t / r.decay;
    return 0.0;
}

// Base pitch in octaves at `since` seconds after the last (re)start; no vibrato.
double basePitch(const Recipe& r, int restarts, double since) {
    double semitones = restarts * r.repeatStep + r.slide * since + 0.5 * r.slideAccel * since * since;
    if (r.arp != 0.0 && since >= r.arpTime) semitones += r.arp;
    if (r.arp2 != 0.0 && since >= r.arp2Time) semitones += r.arp2;
    return std::log2(r.freq) + semitones / 12.0;
}

// The raw voice at the internal rate, enveloped; stops early at the pitch cut-off.
std::vector<double> renderVoice(const Recipe& r) {
    const auto total = static_cast<size_t>(std::llround(envelopeLength(r) * kOutputRate)) * kOversample;
    std::vector<double> out;
    out.reserve(total);

    XorShift32 rng(r.seed);
    SvFilter lowpass, highpass;
    std::vector<double> phaserLine(static_cast<size_t>(0.025 * kInternalRate), 0.0);
    double phase = 0.0;
    double noiseValue = rng.nextSigned();
    int noiseSlot = 0;
    const double lowDamping = 2.0 * (1.0 - r.resonance);
    const double highDamping = std::numbers::sqrt2;

    for (size_t n = 0; n < total; ++n) {
        const double t = static_cast<double>(n) / kInternalRate;
        const int restarts = r.repeat > 0.0 ? static_cast<int>(t / r.repeat) : 0;
        const double since = t - restarts * r.repeat;

        double pitch = basePitch(r, restarts, since);
        if (r.minFreq > 0.0 && std::exp2(pitch) < r.minFreq) break;
        if (r.vibratoDepth > 0.0) pitch += r.vibratoDepth / 12.0 * std::sin(2.0 * kPi * r.vibratoSpeed * t);
        const double freq = std::min(std::exp2(pitch), kMaxFreq);
        const double step = freq / kInternalRate;

        double x = 0.0;
        switch (r.wave) {
            case Wave::Square: {
                const double duty = std::clamp(r.duty + r.dutySweep * since, 0.02, 0.98);
                x = (phase < duty ? 1.0 : -1.0) + polyBlep(phase, step) - polyBlep(wrap01(phase - duty + 1.0), step);
                x += 1.0 - 2.0 * duty;  // centre the pulse around zero
                break;
            }
            case Wave::Saw: x = 2.0 * phase - 1.0 - polyBlep(phase, step); break;
            case Wave::Sine: x = std::sin(2.0 * kPi * phase); break;
            case Wave::Triangle: x = 1.0 - 4.0 * std::abs(phase - 0.5); break;
            case Wave::Noise: {
                const int slot = static_cast<int>(phase * kNoiseSlots);
                if (slot != noiseSlot) {
                    noiseSlot = slot;
                    noiseValue = rng.nextSigned();
                }
                x = noiseValue;
                break;
            }
        }
        phase = wrap01(phase + step);

        if (r.lowpass > 0.0) {
            x = lowpass.process(x, clampCutoff(r.lowpass * std::exp2(r.lowpassSweep * t)), lowDamping).low;
        }
        if (r.highpass > 0.0) {
            x = highpass.process(x, clampCutoff(r.highpass * std::exp2(r.highpassSweep * t)), highDamping).high;
        }
        if (r.phaserDelay > 0.0) {
            const double delayMs = std::clamp(r.phaserDelay + r.phaserSweep * t, 0.0, 20.0);
            const double delay = delayMs * 0.001 * kInternalRate;
            const size_t size = phaserLine.size();
            const size_t whole = static_cast<size_t>(delay);
            const double frac = delay - static_cast<double>(whole);
            const double a = phaserLine[(n + size - whole) % size];
            const double b = phaserLine[(n + size - whole - 1) % size];
            phaserLine[n % size] = x;
            x -= 0.8 * (a + (b - a) * frac);
        }
        out.push_back(x * envelope(r, t));
    }
    out.resize(out.size() / kOversample * kOversample);
    return out;
}

// Blackman-windowed sinc low-pass at 10 kHz, used to decimate to the output rate.
constexpr int kFirTaps = 63;
std::array<double, kFirTaps> decimationFilter() {
    std::array<double, kFirTaps> taps{};
    constexpr double cutoff = 10000.0 / kInternalRate;
    constexpr int mid = kFirTaps / 2;
    double sum = 0.0;
    for (int i = 0; i < kFirTaps; ++i) {
        const double k = i - mid;
        const double sinc = k == 0 ? 2.0 * cutoff : std::sin(2.0 * kPi * cutoff * k) / (kPi * k);
        const double w = 0.42 - 0.5 * std::cos(2.0 * kPi * i / (kFirTaps - 1)) + 0.08 * std::cos(4.0 * kPi * i / (kFirTaps - 1));
        taps[i] = sinc * w;
        sum += taps[i];
    }
    for (double& tap : taps) tap /= sum;
    return taps;
}

std::vector<double> decimate(const std::vector<double>& in) {
    const auto taps = decimationFilter();
    const long long count = static_cast<long long>(in.size());
    std::vector<double> out(in.size() / kOversample);
    for (size_t i = 0; i < out.size(); ++i) {
        const long long centre = static_cast<long long>(i) * kOversample;
        double acc = 0.0;
        for (int k = 0; k < kFirTaps; ++k) {
            const long long j = centre + k - kFirTaps / 2;
            if (j >= 0 && j < count) acc += taps[k] * in[static_cast<size_t>(j)];
        }
        out[i] = acc;
    }
    return out;
}

void blockDc(std::vector<double>& s, double rate) {
    const double pole = 1.0 - 2.0 * kPi * kDcBlockHz / rate;
    double prevIn = 0.0, prevOut = 0.0;
    for (double& x : s) {
        const double y = x - prevIn + pole * prevOut;
        prevIn = x;
        prevOut = y;
        x = y;
    }
}

void scalePeakTo(std::vector<double>& s, double target) {
    double peak = 0.0;
    for (double x : s) peak = std::max(peak, std::abs(x));
    if (peak <= 0.0) return;
    for (double& x : s) x *= target / peak;
}

// tanh soft clip: with the peak at 1, `driveDb` of gain squeezes the loud
// parts together and lifts the body of the effect.
void softClip(std::vector<double>& s, double driveDb) {
    if (driveDb <= 0.0) return;
    const double gain = std::pow(10.0, driveDb / 20.0);
    for (double& x : s) x = std::tanh(gain * x);
}

void fadeEnds(std::vector<double>& s) {
    const auto fade = [&](size_t length, auto index) {
        length = std::min(length, s.size());
        for (size_t i = 0; i < length; ++i) {
            s[index(i)] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(length));
        }
    };
    const auto inLength = static_cast<size_t>(kFadeIn * kOutputRate);
    const auto outLength = static_cast<size_t>(kFadeOut * kOutputRate);
    fade(inLength, [](size_t i) { return i; });
    fade(outLength, [&](size_t i) { return s.size() - 1 - i; });
}

void putLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::int16_t> synthesise(const Recipe& recipe) {
    // Clip at the internal rate so the harmonics the clipper adds are
    // filtered out by the decimation instead of folding back.
    std::vector<double> voice = renderVoice(recipe);
    blockDc(voice, kInternalRate);
    scalePeakTo(voice, 1.0);
    softClip(voice, recipe.drive);
    std::vector<double> s = decimate(voice);
    blockDc(s, kOutputRate);  // clipping a lopsided pulse shifts its centre
    fadeEnds(s);
    scalePeakTo(s, std::pow(10.0, recipe.volume / 20.0));

    std::vector<std::int16_t> samples(s.size());
    std::transform(s.begin(), s.end(), samples.begin(), [](double x) {
        return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0, 1.0) * 32767.0));
    });
    return samples;
}

std::vector<std::uint8_t> encodeWav(const std::vector<std::int16_t>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    const auto tag = [&](const char* four) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(four[i]));
    };
    tag("RIFF");
    putLe(out, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    putLe(out, 16, 4);               // format chunk size
    putLe(out, 1, 2);                // PCM
    putLe(out, 1, 2);                // mono
    putLe(out, kOutputRate, 4);
    putLe(out, kOutputRate * 2, 4);  // bytes per second
    putLe(out, 2, 2);                // bytes per frame
    putLe(out, 16, 2);               // bits per sample
    tag("data");
    putLe(out, dataBytes, 4);
    for (std::int16_t v : samples) putLe(out, static_cast<std::uint16_t>(v), 2);
    return out;
}

}  // namespace sfx

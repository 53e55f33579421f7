// synth.cpp - reads instruments.txt and renders each instrument's sample.
//
// Melodic waves are built additively (a sum of sine harmonics), which keeps
// them free of the harsh aliasing of naive square and saw shapes; the
// "harmonics" setting is the brightness knob. Noise comes from a fixed-seed
// xorshift generator, so every build produces the same bytes.
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace music {
namespace {

// Instrument text goes in and XM instruments with finished samples come out, in two separate
// stages. The parser reads line by line, range-checks the numbers and fills a bank of definitions;
// the first error ends it with a CompileError that names file and line. Synthesis then takes one
// definition at a time, chooses looped melodic or one-shot drum rendering by wave name, and scales
// the floating-point result to 16-bit samples. It does no range checks of its own, so its
// narrowing casts rely on the limits the parser enforced.
constexpr double pi = 3.14159265358979323846;
// At playbackRate one cycle sounds at 33452 / 128 = 261.3 Hz, close to middle C. A 128-frame cycle
// can represent harmonics below the 64th, so the parser's cap of 60 on 'harmonics' keeps the sum
// from folding back.
constexpr int cycleFrames = 128;
constexpr int chorusCycles = 128;         // loop length of a chorused wave, in cycles
constexpr double playbackRate = 33452.0;  // C-4 with relative note +24 (8363 * 4)
constexpr std::int8_t relativeNote = 24;

constexpr std::array melodicWaves = {"square", "pulse", "saw", "triangle", "sine", "soft", "organ", "reed"};
// Being listed here is what routes a wave to renderDrum. A new drum also needs its own branches
// for length and for sound there: without them it falls through to the tom's 0.35 s and the
// crash's noise. A new melodic wave without a branch in waveAt comes out as a pulse.
constexpr std::array drumWaves = {"kick", "snare", "hat", "openhat", "crash", "tom", "clap"};

// The state must not be 0, since the shifts and XORs map 0 to itself and the noise would stick at
// -1.
struct XorShift {
  std::uint32_t state;
  double next() {  // uniform in [-1, 1)
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

// One cycle of the wave at phase x in [0, 2 pi).
double waveAt(const InstrumentDef& d, double x) {
  // The parser already guarantees 1..60; the clamp gives a definition built with 0 its fundamental
  // instead of silence. The three fixed mixes below return without using the count.
  const int h = std::max(1, d.harmonics);
  double v = 0;
  if (d.wave == "sine") return std::sin(x);
  if (d.wave == "soft") return std::sin(x) + 0.18 * std::sin(2 * x) + 0.06 * std::sin(3 * x);
  if (d.wave == "organ") return std::sin(x) + 0.5 * std::sin(2 * x) + 0.3 * std::sin(3 * x) + 0.2 * std::sin(4 * x);
  for (int n = 1; n <= h; ++n) {
    const double k = n;
    // A gentle roll-off of the top harmonics softens the edge of the wave.
    const double taper = 0.5 + 0.5 * std::cos(pi * (k - 1) / (h + 1));
    // With h = 24 the taper runs from 1 at the fundamental down to about 0.016 at the 24th
    // harmonic.
    if (d.wave == "saw") {
      v += taper * std::sin(k * x) / k;
    } else if (d.wave == "triangle") {
      // Odd harmonics alternate in sign: n = 1 gives +1, n = 3 gives -1/9, n = 5 gives +1/25, each
      // times the taper.
      if (n % 2) v += taper * ((n / 2) % 2 ? -1 : 1) * std::sin(k * x) / (k * k);
    } else if (d.wave == "reed") {  // odd-heavy, nasal
      v += taper * std::sin(k * x) / (n % 2 ? k : 2.5 * k);
    } else {  // square and pulse
      // Fourier series of a rectangular pulse without its constant term, so a narrow duty adds no
      // DC offset. At 50 percent, sin(pi * k / 2) vanishes for even k, which leaves the odd
      // harmonics of a square.
      const double duty = (d.wave == "square" ? 50 : d.duty) / 100.0;
      v += taper * std::sin(pi * k * duty) * std::cos(k * (x - pi * duty)) / k;
    }
  }
  return v;
}

// The first and last frames must join, because synthesize loops the whole result. Levels may
// exceed 1 here; toPcm normalises them afterwards.
std::vector<double> renderMelodic(const InstrumentDef& d) {
  std::vector<double> out;
  if (!d.chorus) {
    out.resize(cycleFrames);
    for (int i = 0; i < cycleFrames; ++i) out[i] = waveAt(d, 2 * pi * i / cycleFrames);
    return out;
  }
  // The loop holds 128 cycles of the main wave and 129 of the quieter copy. Both counts are whole,
  // so both copies are back at phase 0 when the 16384 frames repeat. At C-4 that is about 0.49 s,
  // the period of one beat.
  const int frames = cycleFrames * chorusCycles;
  out.resize(frames);
  for (int i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / frames;
    out[i] = waveAt(d, std::fmod(2 * pi * t * chorusCycles, 2 * pi)) +
             0.8 * waveAt(d, std::fmod(2 * pi * t * (chorusCycles + 1), 2 * pi));
  }
  return out;
}

// Noise and both filters advance on every frame, even for drums that ignore them. Levels are
// relative within one drum only, since toPcm scales the peak.
std::vector<double> renderDrum(const InstrumentDef& d) {
  // The seed varies with the length of the wave name, so names of equal length, such as "snare"
  // and "crash", share one noise sequence.
  XorShift noise{0x9E3779B9u ^ static_cast<std::uint32_t>(d.wave.size() * 7919)};
  const auto seconds = [&]() {
    if (d.wave == "kick") return 0.30;
    if (d.wave == "snare") return 0.22;
    if (d.wave == "hat") return 0.07;
    if (d.wave == "openhat") return 0.35;
    if (d.wave == "crash") return 1.2;
    if (d.wave == "clap") return 0.2;
    return 0.35;  // tom
  }();
  const int frames = static_cast<int>(seconds * playbackRate);
  std::vector<double> out(frames);
  double phase = 0, low = 0, previous = 0;
  for (int i = 0; i < frames; ++i) {
    const double t = i / playbackRate;
    const double n = noise.next();
    const double high = n - previous;  // first difference: a crude high-pass
    previous = n;
    low += 0.25 * (n - low);  // one-pole low-pass
    double v = 0;
    if (d.wave == "kick" || d.wave == "tom") {
      const bool kick = d.wave == "kick";
      const double f = kick ? 45 + 110 * std::exp(-t / 0.03) : 90 + 60 * std::exp(-t / 0.05);
      // Phase is accumulated because the frequency changes from frame to frame: the kick slides
      // from 155 Hz towards 45 Hz. Computing sin(2 * pi * f * t) from the current f would bend the
      // pitch wrongly.
      phase += 2 * pi * f / playbackRate;
      v = std::sin(phase) * std::exp(-t / (kick ? 0.09 : 0.12));
      if (kick && t < 0.004) v += 0.5 * n * (1 - t / 0.004);
    } else if (d.wave == "snare") {
      phase += 2 * pi * 185 / playbackRate;
      v = 0.75 * (0.6 * low + 0.4 * high) * std::exp(-t / 0.06) + 0.5 * std::sin(phase) * std::exp(-t / 0.03);
    } else if (d.wave == "clap") {
      // Gives bursts starting at 0, 11, 22 and 33 ms, each 4 ms long except the last, which the 35
      // ms limit cuts to 2 ms. They ride on top of the decaying tail.
      const double burst = std::fmod(t, 0.011) < 0.004 && t < 0.035 ? 1.0 : 0.0;
      v = low * (burst + std::exp(-t / 0.05)) * 0.8;
    } else if (d.wave == "hat") {
      v = high * std::exp(-t / 0.016);
    } else if (d.wave == "openhat") {
      v = high * std::exp(-t / 0.10);
    } else {  // crash
      v = (0.7 * high + 0.3 * low) * std::exp(-t / 0.4);
    }
    out[i] = v;
  }
  // A short fade keeps the cut at the end click-free.
  const int tail = std::min(frames, 200);
  // Walks backwards from the end: i = 0 silences the last frame, and i = 199 leaves its frame at
  // 99.5 percent.
  for (int i = 0; i < tail; ++i) out[frames - 1 - i] *= static_cast<double>(i) / tail;
  return out;
}

// Scales the loudest frame to 29000, below the 16-bit limit of 32767, so wave levels never
// overflow the cast. The tiny starting peak prevents division by zero when the input is silent.
std::vector<std::int16_t> toPcm(const std::vector<double>& wave) {
  double peak = 1e-9;
  for (double v : wave) peak = std::max(peak, std::abs(v));
  std::vector<std::int16_t> pcm(wave.size());
  for (std::size_t i = 0; i < wave.size(); ++i)
    pcm[i] = static_cast<std::int16_t>(std::lround(wave[i] / peak * 29000.0));
  return pcm;
}

// Accepts a word only if std::stoi consumes all of it, so "12x" fails with used = 2. Text that is
// not a number, or that overflows int, throws inside stoi and is reported as a CompileError as
// well. Both limits are inclusive.
int toInt(const std::string& word, const std::string& file, int line, int lo, int hi) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(word, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != word.size() || word.empty())
    throw CompileError(file, line, "expected a number, found '" + word + "'");
  if (value < lo || value > hi)
    throw CompileError(file, line, word + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
  return value;
}

// Reads from words[1] on, as words[0] is the keyword. "0:64 10:32* 40:0" yields three points with
// sustain = 1. If several points carry '*', the last one wins.
XmEnvelope parseEnvelope(const std::vector<std::string>& words, const std::string& file, int line) {
  XmEnvelope env;
  for (std::size_t i = 1; i < words.size(); ++i) {
    std::string w = words[i];
    const bool sustain = !w.empty() && w.back() == '*';
    if (sustain) w.pop_back();
    const auto colon = w.find(':');
    if (colon == std::string::npos) throw CompileError(file, line, "envelope points are TICK:LEVEL, found '" + words[i] + "'");
    const int tick = toInt(w.substr(0, colon), file, line, 0, 65535);
    const int level = toInt(w.substr(colon + 1), file, line, 0, 64);
    if (!env.points.empty() && tick <= env.points.back().tick)
      throw CompileError(file, line, "envelope ticks must rise");
    // Taken before the push, the size equals the index the new point is about to get.
    if (sustain) env.sustain = static_cast<int>(env.points.size());
    env.points.push_back({static_cast<std::uint16_t>(tick), static_cast<std::uint16_t>(level)});
  }
  if (env.points.empty() || env.points.size() > 12) throw CompileError(file, line, "an envelope has 1 to 12 points");
  if (env.points.front().tick != 0) throw CompileError(file, line, "an envelope starts at tick 0");
  return env;
}

}  // namespace

// In "c# d # end" the first '#' follows a letter and stays; the second follows a blank and cuts,
// leaving "c# d ".
std::string stripComment(const std::string& line) {
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
  return line;
}

std::vector<std::string> splitWords(const std::string& line) {
  std::istringstream in(stripComment(line));
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool isDrumWave(const std::string& wave) {
  return std::find(drumWaves.begin(), drumWaves.end(), wave) != drumWaves.end();
}

// The pointer refers into the vector, so adding an instrument can invalidate it. Returns null for
// an unknown name.
const InstrumentDef* InstrumentBank::find(const std::string& name) const {
  for (const auto& d : instruments)
    if (d.name == name) return &d;
  return nullptr;
}

// Pass a real letter: 0 is the default of melodic instruments and would match the first of them.
const InstrumentDef* InstrumentBank::findLetter(char letter) const {
  for (const auto& d : instruments)
    if (d.letter == letter) return &d;
  return nullptr;
}

// A block has no end marker: settings apply to the latest 'instrument' line until the next one.
// Repeating a setting other than 'letter' overwrites the earlier value.
InstrumentBank parseInstruments(const std::string& text, const std::string& file) {
  InstrumentBank bank;
  bank.file = file;
  std::istringstream in(text);
  int line = 0;
  InstrumentDef* current = nullptr;
  for (std::string raw; std::getline(in, raw);) {
    ++line;
    const auto w = splitWords(raw);
    if (w.empty()) continue;
    // The count includes the keyword, so need(2) means one value. It must run before number(),
    // which indexes the words unchecked.
    const auto need = [&](std::size_t n) {
      if (w.size() != n) throw CompileError(file, line, "'" + w[0] + "' takes " + std::to_string(n - 1) + " value(s)");
    };
    const auto number = [&](std::size_t i, int lo, int hi) { return toInt(w[i], file, line, lo, hi); };
    // Handled ahead of the block check, so 'master' may stand anywhere, even before the first
    // instrument.
    if (w[0] == "master") {
      need(2);
      bank.master = number(1, 1, 400);
      continue;
    }
    if (w[0] == "instrument") {
      need(2);
      if (bank.find(w[1])) throw CompileError(file, line, "instrument '" + w[1] + "' is defined twice");
      bank.instruments.push_back(InstrumentDef{});
      // Taken afresh after each push_back, because growth may move the elements and leave the old
      // pointer dangling.
      current = &bank.instruments.back();
      current->name = w[1];
      current->line = line;
      continue;
    }
    if (!current) throw CompileError(file, line, "'" + w[0] + "' outside an instrument block");
    InstrumentDef& d = *current;
    if (w[0] == "wave") {
      if (w.size() < 2) throw CompileError(file, line, "'wave' needs a wave name");
      const bool known = isDrumWave(w[1]) ||
                         std::find(melodicWaves.begin(), melodicWaves.end(), w[1]) != melodicWaves.end();
      if (!known) throw CompileError(file, line, "unknown wave '" + w[1] + "'");
      d.wave = w[1];
      if (w[1] == "pulse") {
        need(3);
        d.duty = number(2, 1, 99);
      } else {
        need(2);
      }
    } else if (w[0] == "harmonics") {
      need(2);
      d.harmonics = number(1, 1, 60);
    } else if (w[0] == "bits") {
      need(2);
      d.bits = number(1, 8, 16);
      if (d.bits != 8 && d.bits != 16) throw CompileError(file, line, "'bits' is 8 or 16");
    } else if (w[0] == "chorus") {
      need(1);
      d.chorus = true;
    } else if (w[0] == "volume") {
      need(2);
      d.volume = number(1, 0, 64);
    } else if (w[0] == "pan") {
      need(2);
      d.pan = number(1, 0, 255);
    } else if (w[0] == "envelope") {
      d.envelope = parseEnvelope(w, file, line);
    } else if (w[0] == "fadeout") {
      need(2);
      d.fadeout = number(1, 0, 4095);
    } else if (w[0] == "vibrato") {
      need(4);
      d.vibratoDepth = number(1, 0, 15);
      d.vibratoRate = number(2, 0, 63);
      d.vibratoSweep = number(3, 0, 255);
    } else if (w[0] == "letter") {
      need(2);
      if (w[1].size() != 1 || !std::islower(static_cast<unsigned char>(w[1][0])))
        throw CompileError(file, line, "a drum letter is one lower-case letter");
      if (bank.findLetter(w[1][0])) throw CompileError(file, line, "drum letter '" + w[1] + "' is used twice");
      d.letter = w[1][0];
    } else {
      throw CompileError(file, line, "unknown instrument setting '" + w[0] + "'");
    }
  }
  // Checked only after the whole text is read, since 'letter' may come before 'wave' within a
  // block. The error names the line that opened the block.
  for (const auto& d : bank.instruments)
    if (d.letter && !isDrumWave(d.wave)) throw CompileError(file, d.line, "only drum waves take a letter");
  return bank;
}

// Samples stay 16-bit whatever 'bits' says; the flag only tells the writer how to store them.
// Melodic waves loop over their full length, 128 frames plain or 16384 with chorus, while drums
// play once.
XmInstrument synthesize(const InstrumentDef& d) {
  XmInstrument ins;
  ins.name = d.name;
  const bool drum = isDrumWave(d.wave);
  ins.sample.data = toPcm(drum ? renderDrum(d) : renderMelodic(d));
  ins.sample.sixteenBit = d.bits == 16;
  ins.sample.loop = !drum;
  ins.sample.loopStart = 0;
  ins.sample.loopLength = drum ? 0 : static_cast<std::uint32_t>(ins.sample.data.size());
  ins.sample.volume = static_cast<std::uint8_t>(d.volume);
  ins.sample.pan = static_cast<std::uint8_t>(d.pan);
  ins.sample.relativeNote = relativeNote;
  ins.volumeEnvelope = d.envelope;
  ins.fadeout = static_cast<std::uint16_t>(d.fadeout);
  ins.vibratoDepth = static_cast<std::uint8_t>(d.vibratoDepth);
  ins.vibratoRate = static_cast<std::uint8_t>(d.vibratoRate);
  ins.vibratoSweep = static_cast<std::uint8_t>(d.vibratoSweep);
  return ins;
}

}  // namespace music

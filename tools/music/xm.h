// xm.h - an in-memory XM module and the writer that turns it into bytes.
//
// The module is plain data: patterns of cells, instruments that each hold
// one sample, an order list. writeXm() lays it out the way both SDL_mixer
// (libmikmod) and xmp read it: fixed header sizes, packed pattern rows with
// exact sizes, and delta-encoded sample data after all sample headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace music {

constexpr int xmKeyOff = 97;      // note value that releases the playing note
constexpr int xmMaxNote = 96;     // B-7
constexpr int xmMaxRows = 256;
constexpr int xmMaxChannels = 32;

struct XmCell {
  std::uint8_t note = 0;        // 0 none, 1..96 C-0..B-7, 97 key off
  std::uint8_t instrument = 0;  // 0 none, else 1-based
  std::uint8_t volume = 0;      // volume column byte (0x10..0x50 sets volume)
  std::uint8_t effect = 0;
  std::uint8_t param = 0;
};

struct XmPattern {
  int rows = 64;
  std::vector<XmCell> cells;  // rows * channels, row-major
};

struct XmEnvelopePoint {
  std::uint16_t tick = 0;
  std::uint16_t level = 0;  // 0..64
};

struct XmEnvelope {
  std::vector<XmEnvelopePoint> points;  // empty = envelope off
  int sustain = -1;                     // index of the sustain point, -1 none
};

struct XmSample {
  std::vector<std::int16_t> data;  // always kept as 16-bit values
  bool sixteenBit = true;          // written as 16-bit, else as 8-bit (data >> 8)
  bool loop = false;               // forward loop over [loopStart, loopStart + loopLength)
  std::uint32_t loopStart = 0;     // in sample frames
  std::uint32_t loopLength = 0;
  std::uint8_t volume = 64;
  std::int8_t finetune = 0;
  std::uint8_t pan = 128;
  std::int8_t relativeNote = 0;
};

struct XmInstrument {
  std::string name;
  XmSample sample;
  XmEnvelope volumeEnvelope;
  std::uint16_t fadeout = 0;
  std::uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
};

struct XmModule {
  std::string name;
  int channels = 4;
  int speed = 6;  // ticks per row
  int bpm = 125;
  std::vector<std::uint8_t> order;
  int restart = 0;
  std::vector<XmPattern> patterns;
  std::vector<XmInstrument> instruments;
};

// Throws std::invalid_argument when the module breaks a rule that players
// rely on (channel count, rows, order entries, instruments, notes).
std::vector<std::uint8_t> writeXm(const XmModule& module);

// The packed form of one pattern's cells, as stored after its header.
std::vector<std::uint8_t> packPattern(const XmPattern& pattern);

// Delta coding of sample data, as XM stores it.
std::vector<std::int16_t> deltaEncode(const std::vector<std::int16_t>& values);
std::vector<std::int16_t> deltaDecode(const std::vector<std::int16_t>& deltas);

}  // namespace music

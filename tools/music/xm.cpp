// xm.cpp - lays an XmModule out as an XM 1.04 file.
//
// Every field is written little-endian at the size the format fixes; the
// header is always 276 bytes after its size field (256-entry order table)
// and an instrument with a sample always has the 263-byte header.
#include "xm.h"

#include <algorithm>
#include <stdexcept>

namespace music {
namespace {

// Turns a module held in memory into the bytes of an XM file. The module is validated as a whole
// first, so a broken rule throws before any byte is produced and the later narrowing casts can
// rely on the checked ranges. Then one growing byte buffer receives the header, the packed
// patterns and the instruments in file order, with nothing patched afterwards. The size constants
// are therefore promises: the fields written must add up to them exactly, or a reader loses its
// place.
constexpr std::uint32_t headerSize = 276;
constexpr std::uint32_t instrumentHeaderSize = 263;
constexpr std::uint32_t sampleHeaderSize = 40;

// Appends to the end only. Each integer is split from the low byte up, and bits beyond the
// requested width are dropped silently.
class ByteWriter {
 public:
  void u8(unsigned v) { bytes.push_back(static_cast<std::uint8_t>(v & 0xFF)); }
  void u16(unsigned v) {
    u8(v);
    u8(v >> 8);
  }
  void u32(std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  // Fills exactly width bytes: a short string is padded with zeros, and a long one is cut without
  // a terminator.
  void text(const std::string& s, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) u8(i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
  }
  void zeros(std::size_t n) { bytes.insert(bytes.end(), n, 0); }
  void append(const std::vector<std::uint8_t>& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
  std::vector<std::uint8_t> bytes;
};

void check(bool ok, const std::string& what) {
  if (!ok) throw std::invalid_argument(what);
}

// Checks run from the outside in, and later ones build on earlier ones: the restart test needs a
// known order length, and the cell count needs a sane row count. Volume, effect and parameter
// bytes are not checked.
void validate(const XmModule& m) {
  check(m.channels >= 2 && m.channels <= xmMaxChannels && m.channels % 2 == 0,
        "channel count must be even, 2 to 32");
  check(!m.order.empty() && m.order.size() <= 256, "order list must hold 1 to 256 entries");
  check(m.restart >= 0 && m.restart < static_cast<int>(m.order.size()), "restart position outside the order list");
  check(!m.patterns.empty() && m.patterns.size() <= 256, "need 1 to 256 patterns");
  check(!m.instruments.empty() && m.instruments.size() <= 128, "need 1 to 128 instruments");
  check(m.speed >= 1 && m.speed <= 31 && m.bpm >= 32 && m.bpm <= 255, "speed 1..31 and bpm 32..255");
  for (auto entry : m.order) check(entry < m.patterns.size(), "order entry names a missing pattern");
  for (const auto& p : m.patterns) {
    check(p.rows >= 1 && p.rows <= xmMaxRows, "pattern rows must be 1 to 256");
    check(p.cells.size() == static_cast<std::size_t>(p.rows * m.channels), "pattern cell count mismatch");
    for (const auto& c : p.cells) {
      check(c.note <= xmKeyOff, "note out of range");
      // Instrument numbers are 1-based with 0 for none, so the size itself is a valid number:
      // three instruments allow 0..3.
      check(c.instrument <= m.instruments.size(), "note names a missing instrument");
    }
  }
  for (const auto& ins : m.instruments) {
    const auto& s = ins.sample;
    check(!s.data.empty(), "instrument '" + ins.name + "' has no sample data");
    check(!s.loop || (s.loopLength > 0 && s.loopStart + s.loopLength <= s.data.size()),
          "instrument '" + ins.name + "' loop outside its sample");
    check(ins.volumeEnvelope.points.size() <= 12, "an envelope holds at most 12 points");
  }
}

// Emits 12 slots of 4 bytes, 48 in all, however many points are used. An empty envelope gives 48
// zero bytes, which is how the panning envelope is filled.
void writeEnvelope(ByteWriter& w, const XmEnvelope& env) {
  for (std::size_t i = 0; i < 12; ++i) {
    if (i < env.points.size()) {
      w.u16(env.points[i].tick);
      w.u16(env.points[i].level);
    } else {
      w.u32(0);
    }
  }
}

// Writes the instrument header, the header of its single sample, then the sample data. Any field
// added or resized must be balanced in the padding so that the first part stays at 263 bytes,
// counting its own size field.
void writeInstrument(ByteWriter& w, const XmInstrument& ins) {
  const XmSample& s = ins.sample;
  const unsigned bytesPerFrame = s.sixteenBit ? 2 : 1;
  w.u32(instrumentHeaderSize);
  w.text(ins.name, 22);
  w.u8(0);   // type
  w.u16(1);  // one sample
  w.u32(sampleHeaderSize);
  w.zeros(96);  // every note plays sample 0
  writeEnvelope(w, ins.volumeEnvelope);
  writeEnvelope(w, XmEnvelope{});
  const auto& env = ins.volumeEnvelope;
  w.u8(static_cast<unsigned>(env.points.size()));
  w.u8(0);
  // A missing sustain point is written as 0, the same as sustain at the first point; bit 2 of the
  // type byte below tells them apart.
  w.u8(env.sustain >= 0 ? static_cast<unsigned>(env.sustain) : 0);
  w.u8(0);
  w.u8(0);
  w.zeros(3);
  unsigned volumeType = env.points.empty() ? 0 : 1;
  if (!env.points.empty() && env.sustain >= 0) volumeType |= 2;
  w.u8(volumeType);
  w.u8(0);
  w.u8(ins.vibratoType);
  w.u8(ins.vibratoSweep);
  w.u8(ins.vibratoDepth);
  w.u8(ins.vibratoRate);
  w.u16(ins.fadeout);
  w.zeros(2 + 20);  // reserved, then padding up to 263 bytes

  const auto frames = static_cast<std::uint32_t>(s.data.size());
  // Length and loop are stored in bytes, not frames: a 128-frame cycle becomes 256 at 16 bits and
  // 128 at 8 bits.
  w.u32(frames * bytesPerFrame);
  w.u32(s.loop ? s.loopStart * bytesPerFrame : 0);
  w.u32(s.loop ? s.loopLength * bytesPerFrame : 0);
  w.u8(s.volume);
  w.u8(static_cast<std::uint8_t>(s.finetune));
  w.u8((s.loop ? 1u : 0u) | (s.sixteenBit ? 0x10u : 0u));
  w.u8(s.pan);
  w.u8(static_cast<std::uint8_t>(s.relativeNote));
  w.u8(0);
  w.text(ins.name, 22);

  if (s.sixteenBit) {
    for (auto d : deltaEncode(s.data)) w.u16(static_cast<std::uint16_t>(d));
  } else {
    // Keeps the high byte of each value and stores differences modulo 256. Going from 29000 (0x71)
    // to -29000 (0x8E) writes 0x1D, and adding that to 0x71 gives 0x8E again.
    std::uint8_t previous = 0;
    for (auto v : s.data) {
      const auto value = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
      w.u8(static_cast<std::uint8_t>(value - previous));
      previous = value;
    }
  }
}

}  // namespace

// The first output is the first value itself, as the predecessor starts at 0. Unsigned arithmetic
// makes large jumps wrap: 30000 to -30000 is stored as 5536.
std::vector<std::int16_t> deltaEncode(const std::vector<std::int16_t>& values) {
  std::vector<std::int16_t> out(values.size());
  std::uint16_t previous = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto v = static_cast<std::uint16_t>(values[i]);
    out[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(v - previous));
    previous = v;
  }
  return out;
}

// Inverts deltaEncode with a running sum that wraps the same way: 30000 + 5536 = 35536, which
// reads as -30000 in 16 bits.
std::vector<std::int16_t> deltaDecode(const std::vector<std::int16_t>& deltas) {
  std::vector<std::int16_t> out(deltas.size());
  std::uint16_t value = 0;
  for (std::size_t i = 0; i < deltas.size(); ++i) {
    value = static_cast<std::uint16_t>(value + static_cast<std::uint16_t>(deltas[i]));
    out[i] = static_cast<std::int16_t>(value);
  }
  return out;
}

// Cells keep their stored order, row by row and channel by channel, with no row markers; a reader
// finds rows by counting channels.
std::vector<std::uint8_t> packPattern(const XmPattern& pattern) {
  ByteWriter w;
  for (const auto& c : pattern.cells) {
    const bool full = c.note && c.instrument && c.volume && c.effect && c.param;
    if (full) {  // all five present: the plain form is as short
      w.u8(c.note);
      w.u8(c.instrument);
      w.u8(c.volume);
      w.u8(c.effect);
      w.u8(c.param);
      continue;
    }
    // The high bit marks a packed cell. Notes stop at 97, below 0x80, so a plain cell's first byte
    // cannot be mistaken for flags. An empty cell is the single byte 0x80; note 49 with instrument
    // 1 becomes 0x83, 49, 1.
    unsigned flags = 0x80;
    if (c.note) flags |= 0x01;
    if (c.instrument) flags |= 0x02;
    if (c.volume) flags |= 0x04;
    if (c.effect) flags |= 0x08;
    if (c.param) flags |= 0x10;
    w.u8(flags);
    if (c.note) w.u8(c.note);
    if (c.instrument) w.u8(c.instrument);
    if (c.volume) w.u8(c.volume);
    if (c.effect) w.u8(c.effect);
    if (c.param) w.u8(c.param);
  }
  return w.bytes;
}

std::vector<std::uint8_t> writeXm(const XmModule& m) {
  validate(m);
  ByteWriter w;
  w.text("Extended Module: ", 17);
  w.text(m.name, 20);
  w.u8(0x1A);
  w.text("kwimp mkmusic", 20);
  w.u16(0x0104);
  // Covers this 4-byte field, the eight 16-bit fields after it and the 256-byte order table: 4 +
  // 16 + 256 = 276.
  w.u32(headerSize);
  w.u16(static_cast<unsigned>(m.order.size()));
  w.u16(static_cast<unsigned>(m.restart));
  w.u16(static_cast<unsigned>(m.channels));
  w.u16(static_cast<unsigned>(m.patterns.size()));
  w.u16(static_cast<unsigned>(m.instruments.size()));
  w.u16(1);  // linear frequency table
  w.u16(static_cast<unsigned>(m.speed));
  w.u16(static_cast<unsigned>(m.bpm));
  for (std::size_t i = 0; i < 256; ++i) w.u8(i < m.order.size() ? m.order[i] : 0);

  for (const auto& p : m.patterns) {
    const auto packed = packPattern(p);
    // The pattern header length: 4 bytes for this field, 1 for the packing type, 2 for rows and 2
    // for the data size.
    w.u32(9);
    w.u8(0);
    w.u16(static_cast<unsigned>(p.rows));
    // Fits in 16 bits even at the limits: 256 rows * 32 channels * 5 bytes = 40960.
    w.u16(static_cast<unsigned>(packed.size()));
    w.append(packed);
  }
  for (const auto& ins : m.instruments) writeInstrument(w, ins);
  return w.bytes;
}

}  // namespace music

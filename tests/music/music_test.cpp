// music_test.cpp - the music compiler: notation errors, what the notation
// turns into, the XM layout the players depend on, and that SDL_mixer loads
// a real tune.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "resources/resources.h"
#include "song.h"
#include "synth.h"
#include "xm.h"

namespace {

using music::CompileError;

// The later tests lean on these values. Volumes 64, 32 and 40 come back in the volume column of
// cells, 'bits 8' makes the second instrument the one without the 16-bit flag in the written XM,
// and 'k' is the only drum letter, so 'z' in a drum line must fail. Keep the instrument order: the
// writer test picks out the bass by index 1.
const char* const bankText = R"(master 100
instrument lead
  wave pulse 25
  volume 64
  envelope 0:64 10:40* 20:0
instrument bass
  wave triangle
  volume 32
  bits 8
instrument kick
  wave kick
  volume 40
  letter k
)";

// The order of the channel lines fixes the channel numbers given to cell(): lead 0, bass 1, drums
// 2, and an extra channel declared by a test follows as 3. Adding a line here would shift the line
// numbers expected from song errors.
const char* const songHead = R"(title Test
channel lead lead
channel bass bass
channel drums drums
)";

music::InstrumentBank bank() { return music::parseInstruments(bankText, "bank.txt"); }

music::XmModule compile(const std::string& body) { return music::compileSong(songHead + body, "t.txt", bank()); }

// Returns the message of the CompileError that the text provokes. Text that compiles gives "no
// error", which matches no expected message and so fails its case; an exception of another type is
// not caught here and fails the test.
std::string compileError(const std::string& text, bool instruments) {
  try {
    if (instruments) {
      music::parseInstruments(text, "bank.txt");
    } else {
      music::compileSong(songHead + text, "t.txt", bank());
    }
  } catch (const CompileError& e) {
    return e.what();
  }
  return "no error";
}

TEST(MusicNotation, MalformedSourcesNameFileAndLine) {
  // `instruments` chooses the parser: true feeds the text to the instrument parser alone, false
  // puts songHead in front and compiles a song. `expected` is only the start of the message, so
  // the wording after it may change freely.
  struct Case {
    bool instruments;
    std::string text;
    std::string expected;
  };
  // A bar is 16 rows, so a quarter note takes 4. That gives the figures here: c4 d4 e4 fills 12 of
  // 16, c2 d2 e4 needs 8 + 8 + 4 = 20, c3 would need 16/3 rows, and 17 bars make 272 rows against
  // a limit of 256. The nested repeats would expand to 64 * 64 * 64 * 64, over 16 million notes.
  // Faults that belong to no single line are still given one: a wrong 'letter' is put at the line
  // opening its instrument, a missing 'order' at the last line.
  const std::vector<Case> cases = {
      {true, "wave sine\n", "bank.txt:1: 'wave' outside an instrument block"},
      {true, "instrument a\n  wave wobble\n", "bank.txt:2: unknown wave 'wobble'"},
      {true, "instrument a\n  volume 65\n", "bank.txt:2: 65 is outside 0..64"},
      {true, "instrument a\n  envelope 0:64 5:10 5:0\n", "bank.txt:2: envelope ticks must rise"},
      {true, "instrument a\ninstrument a\n", "bank.txt:2: instrument 'a' is defined twice"},
      {true, "instrument a\n  wave sine\n  letter x\n", "bank.txt:1: only drum waves take a letter"},
      // Song lines: the header above takes lines 1-4.
      {false, "section A 1\nlead c4 d4 e4\norder A\n", "t.txt:6: section A: channel lead fills 12 of 16 rows"},
      {false, "section A 1\nlead c2 d2 e4\norder A\n", "t.txt:6: runs past the end of section A"},
      {false, "section A 1\nlead c4 d4 | e4 f4\norder A\n", "t.txt:6: bar line at row 8 is not on a bar boundary"},
      {false, "section A 1\nlead c3 d4\norder A\n", "t.txt:6: length 3 is not a whole number of rows"},
      {false, "section A 1\nlead Cmaj9:1\norder A\n", "t.txt:6: unknown chord 'Cmaj9'"},
      {false, "section A 1\nlead @nope c1\norder A\n", "t.txt:6: unknown instrument 'nope'"},
      {false, "section A 1\nlead o8 c1\norder A\n", "t.txt:6: 8 is outside 0..7"},
      {false, "section A 1\nlead [c4 d4\norder A\n", "t.txt:6: '[' without ']'"},
      {false, "section A 1\ndrums k..z\norder A\n", "t.txt:6: no drum has the letter 'z'"},
      {false, "section A 1\nlead x1\norder A\n", "t.txt:6: unexpected 'x' in notes"},
      {false, "section A 1\nlead [[[[c]64]64]64]64\norder A\n", "t.txt:6: repeats expand this line"},
      {false, "section A 1\nlead c1\norder A B\n", "t.txt:7: order names unknown section 'B'"},
      {false, "section A 1\nlead c1\norder A |\n", "t.txt:7: '|' must be followed by at least one section"},
      {false, "section A 1\nlead c1\n", "t.txt:6: no 'order' line"},
      {false, "section A 17\n", "t.txt:5: a section holds at most 256 rows"},
      {false, "section A 1 from Z\n", "t.txt:5: section 'Z' is not defined above"},
      {false, "section A 1\nlead c1\nsection B 1 from A shift 90\n", "t.txt:7: 90 is outside -48..48"},
      {false, "channel lead2 lead echo nobody 2\n", "t.txt:5: echo source 'nobody' is not a channel"},
      {false, "tempo 120\n", "t.txt:5: unknown word 'tempo'"},
  };
  for (const auto& c : cases) {
    const std::string message = compileError(c.text, c.instruments);
    // rfind with position 0 can only match at the very start, so this is a prefix test.
    EXPECT_EQ(message.rfind(c.expected, 0), 0u) << "source:\n" << c.text << "gave: " << message;
  }
}

// Cells lie row by row, with m.channels cells to a row. That is the padded count: with 4 channels,
// row 6 of channel 2 is cell 26. The indices must be in range.
const music::XmCell& cell(const music::XmModule& m, int pattern, int row, int channel) {
  return m.patterns[pattern].cells[static_cast<std::size_t>(row * m.channels + channel)];
}

// Notes are numbered octave * 12 + semitone + 1, so C-5 is 61 and A-4 is 58. The volume column
// holds 0x10 plus the volume. On the lead, c4 tied to an eighth lasts 4 + 2 rows, which puts the
// key-off at row 6; the rest ends at row 8, where the chord starts one octave down, and e4 follows
// at row 12.
TEST(MusicNotation, NotesChordsRestsAndTies) {
  // lead: C-5 quarter tied to an eighth, rest, then an A minor chord for a quarter.
  const auto m = compile("section A 1\nlead o5 c4 ^8 r8 < Am:4 v32 e4\nbass o2 c1\ndrums k...K.......k...\norder A\n");
  ASSERT_EQ(m.channels, 4);  // three declared channels, padded to an even count
  EXPECT_EQ(cell(m, 0, 0, 0).note, 5 * 12 + 1);
  EXPECT_EQ(cell(m, 0, 0, 0).volume, 0x10 + 64);
  EXPECT_EQ(cell(m, 0, 6, 0).note, music::xmKeyOff);
  EXPECT_EQ(cell(m, 0, 8, 0).note, 4 * 12 + 9 + 1);  // A-4
  // 0x37 is the arpeggio of a minor chord, 3 and 7 semitones above the root. It has to stand on
  // each row the chord lasts, and be gone at row 12, where the plain note begins.
  for (int row = 8; row < 12; ++row) EXPECT_EQ(cell(m, 0, row, 0).param, 0x37) << "row " << row;
  EXPECT_EQ(cell(m, 0, 12, 0).param, 0);
  EXPECT_EQ(cell(m, 0, 12, 0).volume, 0x10 + 32);
  EXPECT_EQ(cell(m, 0, 0, 1).volume, 0x10 + 32);  // the bass instrument's own level
  EXPECT_EQ(cell(m, 0, 0, 2).volume, 0x10 + 40);
  EXPECT_EQ(cell(m, 0, 4, 2).volume, 0x10 + 60);  // upper case: accent
  EXPECT_EQ(cell(m, 0, 1, 2).note, 0);
}

// Lines after 'section B 1 from A shift 2' replace the copied channel outright and are not
// shifted: the bass g1 stays at 2 * 12 + 7 + 1 = 32, while the copied lead rises from 49 to 51.
// The '|' in the order adds no entry of its own; it sets restart to the index of the entry after
// it, here 1.
TEST(MusicNotation, SectionsOrderEchoesAndVariants) {
  const std::string text =
      "channel echo lead echo lead 2 vol 32\n"
      "section A 1\nlead o4 [c8 d8]3 e4\nbass o2 c1\n"
      "section B 1 from A shift 2\nbass o2 g1\n"
      "order A | B A B\n";
  const auto m = compile(text);
  ASSERT_EQ(m.patterns.size(), 2u);
  EXPECT_EQ(m.order, (std::vector<std::uint8_t>{0, 1, 0, 1}));
  EXPECT_EQ(m.restart, 1);
  EXPECT_EQ(cell(m, 1, 0, 0).note, cell(m, 0, 0, 0).note + 2);  // lead copied and shifted
  EXPECT_EQ(cell(m, 1, 0, 1).note, 2 * 12 + 7 + 1);             // bass replaced
  EXPECT_EQ(cell(m, 0, 2, 3).note, cell(m, 0, 0, 0).note);      // echo two rows late
  EXPECT_EQ(cell(m, 0, 2, 3).volume, 0x10 + 32);
  // Three passes of two eighths take 3 * 4 = 12 rows, so a repeat expanded the wrong number of
  // times would put E on another row.
  EXPECT_EQ(cell(m, 0, 12, 0).note, 4 * 12 + 4 + 1);  // repeat expanded 3 times, then E
}

// Reads a little-endian value. The top byte is widened to unsigned first, because as a promoted
// int a byte of 128 or more shifted by 24 would not fit.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
unsigned u16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

// Walks the written file as a player would, using the sizes stored in it to get from one block to
// the next. The two patterns differ in length, 16 and 32 rows, so a row count taken from the wrong
// pattern shows up.
TEST(MusicXmWriter, LayoutMatchesWhatPlayersRead) {
  const auto m = compile(
      "section A 1\nlead o4 C:2 c#8 d-8 e4\nbass o2 c1\ndrums k.k.k.k.k.k.k.k.\n"
      "section B 2\nlead o5 c1 r1\nbass o2 c1 g1\ndrums k...............k...............\n"
      "order A B | A\n");
  const auto bytes = music::writeXm(m);
  ASSERT_GT(bytes.size(), 336u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 17), "Extended Module: ");
  EXPECT_EQ(bytes[37], 0x1A);
  EXPECT_EQ(u16(bytes, 58), 0x0104u);
  EXPECT_EQ(u32(bytes, 60), 276u);
  const unsigned songLength = u16(bytes, 64), channels = u16(bytes, 68), patterns = u16(bytes, 70),
                 instruments = u16(bytes, 72);
  EXPECT_EQ(songLength, 3u);
  EXPECT_EQ(u16(bytes, 66), 2u);  // restart
  EXPECT_EQ(channels % 2, 0u);
  for (unsigned i = 0; i < songLength; ++i) EXPECT_LT(bytes[80 + i], patterns);

  // Each pattern's packed size must cover exactly rows * channels cells.
  std::size_t at = 60 + 276;
  for (unsigned p = 0; p < patterns; ++p) {
    ASSERT_EQ(u32(bytes, at), 9u);
    const unsigned rows = u16(bytes, at + 5), packed = u16(bytes, at + 7);
    std::size_t cur = at + 9;
    const std::size_t end = cur + packed;
    unsigned cells = 0;
    while (cur < end) {
      const unsigned flags = bytes[cur++];
      // With the high bit set, the low five bits tell which of the cell's five bytes follow: 0x83
      // is followed by two, 0x80 by none. Otherwise this byte is itself the note and the other
      // four follow.
      if (flags & 0x80) {
        for (unsigned bit = 0; bit < 5; ++bit) cur += (flags >> bit) & 1;
      } else {
        cur += 4;
      }
      ++cells;
    }
    // The loop also stops when the last cell runs past the packed size, so only equality shows
    // that the cells fit it exactly.
    EXPECT_EQ(cur, end) << "pattern " << p;
    EXPECT_EQ(cells, rows * channels) << "pattern " << p;
    at = end;
  }
  // Instruments: 263-byte header, one 40-byte sample header, then its data.
  for (unsigned i = 0; i < instruments; ++i) {
    ASSERT_EQ(u32(bytes, at), 263u);
    ASSERT_EQ(u16(bytes, at + 27), 1u);
    ASSERT_EQ(u32(bytes, at + 29), 40u);
    const std::size_t sample = at + 263;
    const std::uint32_t length = u32(bytes, sample), loopStart = u32(bytes, sample + 4), loopLength = u32(bytes, sample + 8);
    const bool sixteen = bytes[sample + 14] & 0x10;
    EXPECT_EQ(sixteen, i != 1) << "the bass is the 8-bit instrument";
    if (sixteen) {
      EXPECT_EQ(length % 2, 0u);
    }
    // The low two bits give the loop type, and zero means no loop. Loop positions count in bytes,
    // like the length.
    if (bytes[sample + 14] & 3) {
      EXPECT_LE(loopStart + loopLength, length);
    }
    at = sample + 40 + length;
  }
  // Ending exactly at the file's size shows that the chained sizes agree and that nothing trails
  // the last sample.
  EXPECT_EQ(at, bytes.size());
}

TEST(MusicXmWriter, DeltaCodingRoundTripsAcrossWrap) {
  // The extremes stand next to each other so that differences leave the 16-bit range in both
  // directions; decoding must wrap in the same way to get the values back.
  const std::vector<std::int16_t> values = {0, 32767, -32768, 1, -1, 12345, -32768, 32767, 0};
  const auto deltas = music::deltaEncode(values);
  EXPECT_EQ(deltas[1], 32767);
  EXPECT_EQ(deltas[2], 1);  // -32768 - 32767 wraps to 1
  EXPECT_EQ(music::deltaDecode(deltas), values);
}

// Each edit starts from a fresh copy of a good module, so no fault carries over to the next check:
// an order entry for a pattern that does not exist, an odd channel count, an instrument beyond the
// bank's three. The last line shows that the unedited module is accepted.
TEST(MusicXmWriter, RejectsModulesPlayersMishandle) {
  auto m = compile("section A 1\nlead c1\norder A\n");
  auto broken = m;
  broken.order = {1};
  EXPECT_THROW(music::writeXm(broken), std::invalid_argument);
  broken = m;
  broken.channels = 3;
  EXPECT_THROW(music::writeXm(broken), std::invalid_argument);
  broken = m;
  broken.patterns[0].cells[0].instrument = 9;
  EXPECT_THROW(music::writeXm(broken), std::invalid_argument);
  EXPECT_NO_THROW(music::writeXm(m));
}

// A file that cannot be opened gives an empty string, which the SDL_mixer test relies on to report
// a missing source.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Seconds the order entries [first, last) play; a row lasts speed * 2.5 / bpm s.
double playSeconds(const music::XmModule& m, std::size_t first, std::size_t last) {
  // A pattern counts as often as the order names it. At speed 6 and 125 bpm a row lasts 6 * 2.5 /
  // 125 = 0.12 s, so 16 rows take 1.92 s.
  int rows = 0;
  for (std::size_t i = first; i < last; ++i) rows += m.patterns[m.order[i]].rows;
  return rows * m.speed * 2.5 / m.bpm;
}

// The level tunes loop long enough not to wear thin, and the jingle, which
// the opening screen plays once and the last level loops, is one complete
// phrase that restarts from its first bar. Catches a tune cut short and a
// jingle given an intro that the loop would skip.
TEST(MusicTunes, LoopsLastLongEnoughAndTheJingleLoopsWhole) {
  const std::string dir = KWIMP_MUSIC_DIR;
  const auto instruments = music::parseInstruments(readFile(dir + "/instruments.txt"), "instruments.txt");
  for (int track = 0; track < kw::musicCount; ++track) {
    const std::string stem = kw::musix[static_cast<std::size_t>(track)];
    const auto m = music::compileSong(readFile(dir + "/" + stem + ".txt"), stem + ".txt", instruments);
    // Playback returns to the restart entry, so the loop runs from there to the end of the order;
    // what comes before it is heard once, as the intro.
    const double loop = playSeconds(m, static_cast<std::size_t>(m.restart), m.order.size());
    if (track == kw::jingleTrack) {
      EXPECT_EQ(m.restart, 0) << stem;
      EXPECT_GE(loop, 12.0) << stem;
      EXPECT_LE(loop, 20.0) << stem;
    } else {
      EXPECT_GE(loop, 40.0) << stem;
      EXPECT_LE(loop, 90.0) << stem;
      EXPECT_LE(playSeconds(m, 0, static_cast<std::size_t>(m.restart)), 10.0) << stem << ": intro";
    }
  }
}

// Every track the game names compiles from its source and loads in
// SDL_mixer; the title theme also starts playing. Catches a tune that
// compiles but that the game's player rejects, and a stem that has no file.
TEST(MusicTunes, EveryGameTrackLoadsInSdlMixer) {
  const std::string dir = KWIMP_MUSIC_DIR;
  const auto instruments = music::parseInstruments(readFile(dir + "/instruments.txt"), "instruments.txt");
  // Must come before SDL_Init, which picks the audio driver. The final 0 keeps a value that is
  // already set.
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // headless unless the caller chose a driver
  ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024), 0) << Mix_GetError();
  std::vector<std::string> titles;
  for (const char* stem : kw::musix) {
    const std::string source = readFile(dir + "/" + stem + ".txt");
    ASSERT_FALSE(source.empty()) << stem << ".txt is missing";
    const auto module = music::compileSong(source, std::string(stem) + ".txt", instruments);
    titles.push_back(module.name);
    auto bytes = music::writeXm(module);
    // SDL reads from the vector's own memory here, so `bytes` must outlive `rw`.
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Music* tune = Mix_LoadMUS_RW(rw);
    SDL_FreeRW(rw);
    // A failed load is recorded without ending the test, so the remaining tunes are still tried;
    // the uses of `tune` below are guarded for that reason.
    EXPECT_NE(tune, nullptr) << stem << ": " << Mix_GetError();
    if (tune && std::string(stem) == "title") {
      EXPECT_EQ(Mix_PlayMusic(tune, 0), 0);
      // A buffer of 1024 samples at 22050 Hz lasts about 46 ms, so the wait spans about two of
      // them before asking whether the tune is still playing.
      SDL_Delay(100);
      EXPECT_EQ(Mix_PlayingMusic(), 1);
      Mix_HaltMusic();
    }
    if (tune) Mix_FreeMusic(tune);
  }
  // adjacent_find compares only neighbours, so equal titles have to be sorted together first.
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(std::adjacent_find(titles.begin(), titles.end()), titles.end()) << "two tunes share a title";
  Mix_CloseAudio();
  SDL_Quit();
}

}  // namespace

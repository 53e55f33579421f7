// song.cpp - the tune compiler: text -> sections of note events -> XM.
//
// Each channel line is turned into events (a note, chord or key-off at a
// row, lasting some rows). A section's events become one pattern; chords
// become the XM arpeggio effect 0xy repeated on every row they last. Every
// note carries an explicit volume, so the instrument, channel and master
// levels all meet in one number per note.
#include "song.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>

namespace music {
namespace {

// Compiles a tune in one pass over its lines, followed by a build step. The pass fills the channel
// list, the sections with one track per channel, and the play order; build then derives the
// echoes, numbers the sections and instruments in use, and fills the pattern cells. Channels must
// be declared before the first section, because tracks are matched to channels by index. Errors
// are thrown as CompileError, mostly with the current line number, which the whole compiler
// shares.
constexpr int wholeNoteRows = 16;
constexpr std::size_t maxExpandedLine = 1 << 16;  // far more than 256 rows of notes

// The instrument points into the caller's bank and is not owned. A rest is an event too, with the
// key-off note and no instrument.
struct Event {
  int row = 0;
  int length = 1;
  int note = 0;  // 1..96, or xmKeyOff
  const InstrumentDef* instrument = nullptr;
  int volume = 64;  // 0..64 before the instrument, channel and master levels
  int arpeggio = -1;  // 0xy parameter for chords, -1 for single notes
  bool accent = false;
};

// The echo source is an index into the channel list, or -1 for none, and is lower than the
// channel's own index.
struct ChannelDecl {
  std::string name;
  const InstrumentDef* instrument = nullptr;  // null for a drum channel
  int volume = 64;
  int echoSource = -1;
  int echoDelay = 0;
};

// The row count is also the write position: the next event starts there. Octave, length, volume
// and instrument are the running settings of the notation; they last across a channel's lines
// within one section.
struct Track {
  std::vector<Event> events;
  int rows = 0;
  bool given = false;  // has content (own lines or copied with "from")
  int lastLine = 0;    // source line that last added to it
  int octave = 4;
  int length = 2;
  int volume = 64;
  const InstrumentDef* instrument = nullptr;
};

// Both vectors run parallel to the channel list, one entry per channel.
struct Section {
  std::string name;
  int rows = 0;
  int line = 0;
  std::vector<Track> tracks;
  std::vector<bool> touched;  // channel lines seen in this section's own text
};

// Semitones above the root. Each offset must stay below 16, since the two are packed into one byte
// as hex digits. With room for two offsets, the seventh chords give up their fifth.
struct ChordQuality {
  const char* name;
  int third, fifth;
};
constexpr std::array chordQualities = {
    ChordQuality{"", 4, 7},     ChordQuality{"m", 3, 7},    ChordQuality{"dim", 3, 6},
    ChordQuality{"aug", 4, 8},  ChordQuality{"sus2", 2, 7}, ChordQuality{"sus4", 5, 7},
    ChordQuality{"5", 7, 12},   ChordQuality{"7", 4, 10},   ChordQuality{"m7", 3, 10},
    ChordQuality{"maj7", 4, 11}, ChordQuality{"6", 4, 9},   ChordQuality{"m6", 3, 9}};

// Counted from c, so a and b are the top notes of an octave, not the bottom ones: in octave 4, c
// is note 49 and a is note 58.
constexpr std::array<int, 7> letterSemitones = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g

class SongCompiler {
 public:
  SongCompiler(const std::string& file, const InstrumentBank& bank) : file_(file), bank_(bank) {}

  XmModule compile(const std::string& text) {
    std::istringstream in(text);
    for (std::string raw; std::getline(in, raw);) {
      ++line_;
      handleLine(raw);
    }
    // A section is normally checked when the next one starts; the last has no successor, so it is
    // checked here.
    finishSection();
    return build();
  }

 private:
  [[noreturn]] void fail(const std::string& message) const { throw CompileError(file_, line_, message); }
  [[noreturn]] void failAt(int line, const std::string& message) const { throw CompileError(file_, line, message); }

  // stoi stops at the first character that doesn't fit, so comparing the used length rejects
  // "12x". Empty text and values too big for an int throw and end in the same message. A leading
  // sign is accepted, which a negative shift needs.
  int number(const std::string& word, int lo, int hi) const {
    std::size_t used = 0;
    int value = 0;
    try {
      value = std::stoi(word, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    if (word.empty() || used != word.size()) fail("expected a number, found '" + word + "'");
    if (value < lo || value > hi) fail(word + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
    return value;
  }

  int channelIndex(const std::string& name) const {
    for (std::size_t i = 0; i < channels_.size(); ++i)
      if (channels_[i].name == name) return static_cast<int>(i);
    return -1;
  }

  // The reference points into the bank and is stored in tracks and events as a pointer, so the
  // bank must stay in place until the compile is done.
  const InstrumentDef& instrument(const std::string& name) const {
    const InstrumentDef* d = bank_.find(name);
    if (!d) fail("unknown instrument '" + name + "' (see " + bank_.file + ")");
    if (isDrumWave(d->wave)) fail("'" + name + "' is a drum: play it from a drums channel by its letter");
    return *d;
  }

  // Setting words are tested before channel names, so they take precedence over a channel of the
  // same name.
  void handleLine(const std::string& raw) {
    const auto w = splitWords(raw);
    if (w.empty()) return;
    // The count includes the key itself: need(2) means one value.
    const auto need = [&](std::size_t n) {
      if (w.size() != n) fail("'" + w[0] + "' takes " + std::to_string(n - 1) + " value(s)");
    };
    const std::string& key = w[0];
    if (key == "title") {
      const auto text = stripComment(raw);
      // Works on the raw text so that spaces inside the title survive; the 5 skips the word
      // "title" itself.
      const auto start = text.find_first_not_of(" \t", text.find("title") + 5);
      title_ = start == std::string::npos ? "" : text.substr(start);
      while (!title_.empty() && std::isspace(static_cast<unsigned char>(title_.back()))) title_.pop_back();
    } else if (key == "speed") {
      need(2);
      speed_ = number(w[1], 1, 31);
    } else if (key == "bpm") {
      need(2);
      bpm_ = number(w[1], 32, 255);
    } else if (key == "bar") {
      need(2);
      // Section lengths are worked out in rows as each section starts, so a later change would not
      // reach them.
      if (!sections_.empty()) fail("set 'bar' before the first section");
      barRows_ = number(w[1], 1, 64);
    } else if (key == "channel") {
      declareChannel(w);
    } else if (key == "section") {
      startSection(w);
    } else if (key == "order") {
      // Lines count from 1, so 0 doubles as "no order yet". The names are resolved only in build,
      // which lets the order stand above the sections it lists.
      if (orderLine_) fail("'order' given twice (first on line " + std::to_string(orderLine_) + ")");
      orderLine_ = line_;
      order_.assign(w.begin() + 1, w.end());
    } else if (channelIndex(key) >= 0) {
      if (sections_.empty()) fail("channel line '" + key + "' outside a section");
      const auto text = stripComment(raw);
      channelLine(channelIndex(key), text.substr(text.find(key) + key.size()));
    } else {
      fail("unknown word '" + key + "' (not a setting, section or declared channel)");
    }
  }

  void declareChannel(const std::vector<std::string>& w) {
    // A section sizes its tracks by the channel count at its start; a channel added later would
    // have no track there.
    if (!sections_.empty()) fail("declare channels before the first section");
    if (w.size() < 3) fail("'channel' needs a name and an instrument (or 'drums')");
    if (channelIndex(w[1]) >= 0) fail("channel '" + w[1] + "' declared twice");
    if (channels_.size() >= xmMaxChannels) fail("at most 32 channels");
    ChannelDecl c;
    c.name = w[1];
    if (w[2] != "drums") c.instrument = &instrument(w[2]);
    for (std::size_t i = 3; i < w.size(); ++i) {
      // The bounds test makes a "vol" without a value fall through to the error branch.
      if (w[i] == "vol" && i + 1 < w.size()) {
        c.volume = number(w[++i], 0, 64);
      } else if (w[i] == "echo" && i + 2 < w.size()) {
        // The new channel is not in the list yet, so it cannot name itself, and the source has a
        // lower index. deriveEchoes depends on that order.
        c.echoSource = channelIndex(w[i + 1]);
        if (c.echoSource < 0) fail("echo source '" + w[i + 1] + "' is not a channel declared above");
        if (!c.instrument) fail("a drums channel cannot echo");
        c.echoDelay = number(w[i + 2], 1, 64);
        i += 2;
      } else {
        fail("unexpected '" + w[i] + "' in channel line (vol N, echo CHANNEL ROWS)");
      }
    }
    channels_.push_back(c);
  }

  void startSection(const std::vector<std::string>& w) {
    // Checks the previous section before a new one takes its place at the back of the list.
    finishSection();
    if (channels_.empty()) fail("declare channels before the first section");
    if (w.size() != 3 && w.size() != 5 && w.size() != 7) fail("section NAME BARS [from OTHER [shift N]]");
    for (const auto& s : sections_)
      if (s.name == w[1]) fail("section '" + w[1] + "' defined twice");
    Section s;
    s.name = w[1];
    s.line = line_;
    // With 16 rows to a bar, 4 bars make 64 rows and 16 bars reach the limit of 256.
    s.rows = number(w[2], 1, 64) * barRows_;
    if (s.rows > xmMaxRows) fail("a section holds at most 256 rows (" + std::to_string(s.rows) + " asked)");
    s.tracks.resize(channels_.size());
    s.touched.assign(channels_.size(), false);
    if (w.size() >= 5) {
      if (w[3] != "from") fail("expected 'from', found '" + w[3] + "'");
      // This points into the section list, so it must not be used after the push_back below, which
      // may move the sections.
      const Section* source = findSection(w[4]);
      if (!source) fail("section '" + w[4] + "' is not defined above");
      int shift = 0;
      if (w.size() == 7) {
        if (w[5] != "shift") fail("expected 'shift', found '" + w[5] + "'");
        shift = number(w[6], -48, 48);
      }
      // Copies the flags as well: a track without content stays that way, so its echo is derived
      // anew for this section. A copy of a different length is caught by finishSection unless the
      // section writes that channel itself.
      s.tracks = source->tracks;
      for (std::size_t c = 0; c < channels_.size(); ++c) {
        // Drum notes have a fixed pitch, so a shift leaves them alone.
        if (!channels_[c].instrument) continue;
        for (auto& e : s.tracks[c].events) {
          // Key-off is a marker, not a pitch; adding the shift would turn it into something else.
          if (e.note == xmKeyOff) continue;
          e.note += shift;
          if (e.note < 1 || e.note > xmMaxNote) fail("shift moves a note of channel " + channels_[c].name + " out of range");
        }
      }
    }
    // Settings copied from the other section must not leak into this one's own text.
    for (std::size_t c = 0; c < channels_.size(); ++c) resetTrackState(s.tracks[c], channels_[c]);
    sections_.push_back(s);
  }

  static void resetTrackState(Track& t, const ChannelDecl& c) {
    t.octave = 4;
    // Two rows, an eighth note, since a row is a 16th.
    t.length = 2;
    t.volume = 64;
    t.instrument = c.instrument;
  }

  const Section* findSection(const std::string& name) const {
    for (const auto& s : sections_)
      if (s.name == name) return &s;
    return nullptr;
  }

  // A track with content must fill its section exactly; one without may stay empty or become an
  // echo. The error names the track's last line because the current line has already moved on.
  void finishSection() {
    if (sections_.empty()) return;
    const Section& s = sections_.back();
    for (std::size_t c = 0; c < channels_.size(); ++c) {
      const Track& t = s.tracks[c];
      if (t.given && t.rows != s.rows)
        failAt(t.lastLine, "section " + s.name + ": channel " + channels_[c].name + " fills " + std::to_string(t.rows) + " of " +
             std::to_string(s.rows) + " rows");
    }
  }

  void channelLine(int channel, const std::string& text) {
    Section& s = sections_.back();
    Track& t = s.tracks[channel];
    if (!s.touched[channel]) {  // the section's own text replaces what "from" copied
      s.touched[channel] = true;
      t.events.clear();
      t.rows = 0;
      t.given = true;
    }
    t.lastLine = line_;
    if (channels_[channel].instrument) {
      parseNotes(expandRepeats(text), t, s);
    } else {
      parseSteps(text, t, s);
    }
  }

  // Adds nothing to the track: with 16-row bars a '|' passes at rows 0, 16 and 32 and fails at 30.
  void checkBar(const Track& t) const {
    if (t.rows % barRows_ != 0)
      fail("bar line at row " + std::to_string(t.rows) + " is not on a bar boundary (bar = " + std::to_string(barRows_) +
           " rows)");
  }

  void addEvent(Track& t, const Section& s, Event e) {
    // Tested before anything changes. This keeps events inside the section, in row order and
    // without overlap, so build can index cells from them directly.
    if (t.rows + e.length > s.rows)
      fail("runs past the end of section " + s.name + " (" + std::to_string(s.rows) + " rows)");
    e.row = t.rows;
    t.rows += e.length;
    t.events.push_back(e);
  }

  void parseSteps(const std::string& text, Track& t, const Section& s) {
    for (char ch : text) {
      if (ch == ' ' || ch == '\t' || ch == '\r') continue;
      if (ch == '|') {
        checkBar(t);
        continue;
      }
      Event e;
      // An empty step only moves the position; no key-off is written.
      if (ch == '.' || ch == '-') {
        if (t.rows + 1 > s.rows) fail("runs past the end of section " + s.name + " (" + std::to_string(s.rows) + " rows)");
        ++t.rows;
        continue;
      }
      // Upper and lower case find the same drum; upper case marks the accent.
      const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      e.instrument = std::isalpha(static_cast<unsigned char>(ch)) ? bank_.findLetter(letter) : nullptr;
      if (!e.instrument) fail(std::string("no drum has the letter '") + ch + "' (drum letters are set in " + bank_.file + ")");
      e.note = 49;  // C-4: drums play at their natural pitch
      e.accent = std::isupper(static_cast<unsigned char>(ch));
      addEvent(t, s, e);
    }
  }

  // Unrolls repeats from the inside out, calling itself on each bracket's body. For "[ab]3", j
  // stops at 4, just past the bracket, the body is the 2 characters "ab", and k ends at 5 after
  // the count. A missing count means 2.
  std::string expandRepeats(const std::string& text) const {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == ']') fail("']' without '['");
      if (text[i] != '[') {
        out += text[i];
        continue;
      }
      int depth = 1;
      std::size_t j = i + 1;
      for (; j < text.size() && depth; ++j) depth += text[j] == '[' ? 1 : text[j] == ']' ? -1 : 0;
      if (depth) fail("'[' without ']' (a repeat must close on its line)");
      const std::string body = expandRepeats(text.substr(i + 1, j - i - 2));
      std::size_t k = j;
      while (k < text.size() && std::isdigit(static_cast<unsigned char>(text[k]))) ++k;
      const int times = k > j ? number(text.substr(j, k - j), 1, 64) : 2;
      // The spaces keep copies apart: "[C]2" joined directly would read "CC", a chord C with the
      // unknown quality "C".
      for (int n = 0; n < times; ++n) out += " " + body + " ";
      // Nested counts multiply, three levels of 64 giving 262144 copies. As inner bodies pass the
      // same test, growth is stopped at each level.
      if (out.size() > maxExpandedLine) fail("repeats expand this line beyond any section's length");
      // The loop's own increment then moves on to k, the first character after the count.
      i = k - 1;
    }
    return out;
  }

  // A length after a note: "4" (quarter), "8." (dotted eighth), "%3" (3 rows).
  // Returns the default when none is written.
  int parseLength(const std::string& s, std::size_t& pos, int fallback) const {
    int rows = fallback;
    if (pos < s.size() && s[pos] == '%') {
      std::size_t end = ++pos;
      while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
      rows = number(s.substr(pos, end - pos), 1, xmMaxRows);
      pos = end;
      // Returns before the dots are looked at, so a length in rows cannot be dotted.
      return rows;
    }
    std::size_t end = pos;
    while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
    if (end > pos) {
      const int len = number(s.substr(pos, end - pos), 1, 64);
      // Leaves 1, 2, 4, 8 and 16, which give 16, 8, 4, 2 and 1 rows.
      if (wholeNoteRows % len) fail("length " + std::to_string(len) + " is not a whole number of rows (a row is a 16th)");
      rows = wholeNoteRows / len;
      pos = end;
    }
    // Each dot adds half of the previous addition: "4." is 4 + 2 = 6 rows, "4.." is 7, and a third
    // dot fails because 1 cannot be halved. Dots without digits extend the default length.
    int add = rows;
    while (pos < s.size() && s[pos] == '.') {
      if (add % 2) fail("dotted length is not a whole number of rows");
      add /= 2;
      rows += add;
      ++pos;
    }
    return rows;
  }

  int parseNumberAt(const std::string& s, std::size_t& pos, int lo, int hi) const {
    std::size_t end = pos;
    while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
    // With no digits at pos, the empty string makes number fail.
    const int v = number(s.substr(pos, end - pos), lo, hi);
    pos = end;
    return v;
  }

  int checkedNote(int value) const {
    if (value < 1 || value > xmMaxNote) fail("note outside C-0..B-7");
    return value;
  }

  // Reads the line one token at a time, and case matters: a to g are notes, A to G are chords.
  // Settings change the track and hold for the tokens after them.
  void parseNotes(const std::string& s, Track& t, const Section& sec) {
    std::size_t pos = 0;
    while (pos < s.size()) {
      const char c = s[pos];
      if (c == ' ' || c == '\t' || c == '\r' || c == ',') {
        ++pos;
      } else if (c == '|') {
        checkBar(t);
        ++pos;
      } else if (c == 'o') {
        ++pos;
        t.octave = parseNumberAt(s, pos, 0, 7);
      } else if (c == '<' || c == '>') {
        t.octave += c == '>' ? 1 : -1;
        if (t.octave < 0 || t.octave > 7) fail("octave outside 0..7");
        ++pos;
      } else if (c == 'l') {
        ++pos;
        // The fallback of -1 is no valid length, so it shows that none was written.
        t.length = parseLength(s, pos, -1);
        if (t.length < 0) fail("'l' needs a length");
      } else if (c == 'v') {
        ++pos;
        t.volume = parseNumberAt(s, pos, 0, 64);
      } else if (c == '@') {
        std::size_t end = ++pos;
        while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '-' || s[end] == '_')) ++end;
        t.instrument = &instrument(s.substr(pos, end - pos));
        pos = end;
      } else if (c >= 'a' && c <= 'g') {
        // Accidentals add up, so "c##" is two semitones higher. Flat is '-' here because a 'b'
        // would start the next note.
        int semitone = letterSemitones[c - 'a'];
        ++pos;
        while (pos < s.size() && (s[pos] == '#' || s[pos] == '+' || s[pos] == '-')) semitone += s[pos++] == '-' ? -1 : 1;
        Event e;
        // Octave 4 c gives 4 * 12 + 0 + 1 = 49. The sum may cross an octave: b# in octave 4 is 61,
        // the c of octave 5.
        e.note = checkedNote(t.octave * 12 + semitone + 1);
        e.length = parseLength(s, pos, t.length);
        e.instrument = t.instrument;
        e.volume = t.volume;
        addEvent(t, sec, e);
      } else if (c >= 'A' && c <= 'G') {
        int semitone = letterSemitones[c - 'A'];
        ++pos;
        // In chord names 'b' is the flat and one accidental is taken: "Bbm7" has root 10 and
        // quality "m7".
        if (pos < s.size() && (s[pos] == '#' || s[pos] == 'b')) semitone += s[pos++] == 'b' ? -1 : 1;
        std::size_t end = pos;
        while (end < s.size() && s[end] != ':' && !std::isspace(static_cast<unsigned char>(s[end])) && s[end] != '|') ++end;
        const std::string quality = s.substr(pos, end - pos);
        const auto q = std::find_if(chordQualities.begin(), chordQualities.end(),
                                    [&](const ChordQuality& cq) { return quality == cq.name; });
        if (q == chordQualities.end()) fail("unknown chord '" + s.substr(pos - 1, end - pos + 1) + "'");
        pos = end;
        Event e;
        // The colon is needed because qualities may contain digits: "C7" is a seventh chord, "C:4"
        // a major chord lasting a quarter.
        if (pos < s.size() && s[pos] == ':') {
          ++pos;
          e.length = parseLength(s, pos, -1);
          if (e.length < 0) fail("':' after a chord needs a length");
        } else {
          e.length = t.length;
        }
        e.note = checkedNote(t.octave * 12 + semitone + 1);
        // One hex digit each: minor, 3 and 7, becomes 0x37.
        e.arpeggio = q->third * 16 + q->fifth;
        e.instrument = t.instrument;
        e.volume = t.volume;
        addEvent(t, sec, e);
      } else if (c == 'r') {
        ++pos;
        Event e;
        e.note = xmKeyOff;
        e.length = parseLength(s, pos, t.length);
        addEvent(t, sec, e);
      } else if (c == '^') {
        ++pos;
        // A tie lengthens the last event in place, so the note is not struck again. That event
        // ends at the current row, so the added rows follow on without a gap. A tie after a rest
        // lengthens the rest.
        if (t.events.empty()) fail("'^' (tie) needs a note before it in the same section");
        const int rows = parseLength(s, pos, t.length);
        if (t.rows + rows > sec.rows)
          fail("runs past the end of section " + sec.name + " (" + std::to_string(sec.rows) + " rows)");
        t.events.back().length += rows;
        t.rows += rows;
      } else {
        fail(std::string("unexpected '") + c + "' in notes");
      }
    }
  }

  // Echo channels with no text of their own replay their source, later and softer.
  void deriveEchoes() {
    for (auto& s : sections_) {
      // Going upward handles a source before its echo, so an echo of an echo finds its events
      // ready.
      for (std::size_t c = 0; c < channels_.size(); ++c) {
        const ChannelDecl& decl = channels_[c];
        if (decl.echoSource < 0 || s.tracks[c].given) continue;
        Track echo;
        for (Event e : s.tracks[decl.echoSource].events) {
          e.row += decl.echoDelay;
          // Echoes do not spill into the next section. With 64 rows and a delay of 6, an event at
          // row 60 is dropped, and one at row 56 lasting 8 moves to row 62 and is cut to 2.
          if (e.row >= s.rows) continue;
          e.length = std::min(e.length, s.rows - e.row);
          if (e.note != xmKeyOff) e.instrument = decl.instrument;
          echo.events.push_back(e);
        }
        s.tracks[c] = echo;
      }
    }
  }

  XmModule build() {
    // Must come first: the echoes add events, and their instruments have to be counted below.
    deriveEchoes();
    if (!orderLine_) fail("no 'order' line (it lists the sections to play)");
    // Parsing has left the line number at the end of the file; the errors from here on belong to
    // the order line.
    line_ = orderLine_;
    XmModule m;
    m.name = title_.substr(0, 20);
    m.speed = speed_;
    m.bpm = bpm_;
    // Rounded up to an even count of at least 2: 1 becomes 2 and 3 becomes 4.
    m.channels = std::max<int>(2, static_cast<int>(channels_.size() + channels_.size() % 2));

    // A section's position here is its pattern number, so "A B A" stores two patterns and the
    // order 0, 1, 0. The pointers hold because no section is added any more.
    std::vector<const Section*> used;
    bool sawRestart = false;
    for (const auto& name : order_) {
      if (name == "|") {
        if (sawRestart) fail("only one '|' (loop start) in the order");
        sawRestart = true;
        // The number of entries so far is the index of the next one: "intro | a b" restarts at 1.
        m.restart = static_cast<int>(m.order.size());
        continue;
      }
      const Section* s = findSection(name);
      if (!s) fail("order names unknown section '" + name + "'");
      const auto at = std::find(used.begin(), used.end(), s);
      if (at == used.end()) used.push_back(s);
      m.order.push_back(static_cast<std::uint8_t>(std::find(used.begin(), used.end(), s) - used.begin()));
      if (m.order.size() > 256) fail("order longer than 256 entries");
    }
    if (m.order.empty()) fail("the order names no section");
    // The restart equals the order's size when the '|' comes last and has nothing to loop to.
    if (m.restart >= static_cast<int>(m.order.size())) fail("'|' must be followed by at least one section");

    // Instruments: those the used sections play, in the bank's order.
    std::map<const InstrumentDef*, int> index;
    // Only collects the instruments; the 0 is replaced by the real number in the next loop.
    for (const Section* s : used)
      for (const auto& t : s->tracks)
        for (const auto& e : t.events)
          if (e.instrument) index[e.instrument] = 0;
    // Walking the bank, not the map, keeps the numbering independent of pointer order. Numbers
    // start at 1 because 0 means no instrument in an XM cell.
    for (const auto& d : bank_.instruments) {
      if (!index.count(&d)) continue;
      m.instruments.push_back(synthesize(d));
      index[&d] = static_cast<int>(m.instruments.size());
    }
    if (m.instruments.empty()) fail("the tune plays no note");

    for (const Section* s : used) {
      XmPattern p;
      p.rows = s->rows;
      p.cells.resize(static_cast<std::size_t>(p.rows * m.channels));
      for (std::size_t c = 0; c < channels_.size(); ++c) {
        for (const auto& e : s->tracks[c].events) {
          // Cells lie row by row: with 4 channels, row 3 of channel 1 is cell 13.
          XmCell& cell = p.cells[static_cast<std::size_t>(e.row * m.channels) + c];
          cell.note = static_cast<std::uint8_t>(e.note);
          // A rest has no instrument, so the lookup and the volume must be skipped.
          if (e.note == xmKeyOff) continue;
          cell.instrument = static_cast<std::uint8_t>(index[e.instrument]);
          // In the XM volume column, 0x10 to 0x50 set volumes 0 to 64.
          cell.volume = static_cast<std::uint8_t>(0x10 + noteVolume(e, channels_[c]));
          if (e.arpeggio < 0) continue;
          // The length includes ties, so a tied chord keeps its arpeggio to the end.
          for (int r = e.row; r < e.row + e.length; ++r)
            p.cells[static_cast<std::size_t>(r * m.channels) + c].param = static_cast<std::uint8_t>(e.arpeggio);
        }
      }
      m.patterns.push_back(std::move(p));
    }
    return m;
  }

  int noteVolume(const Event& e, const ChannelDecl& c) const {
    // Multiplies the levels as fractions. Instrument 48, note 64, channel 32 and master 100 give
    // 0.75 * 1 * 0.5 * 1 * 64 = 24; an accent makes it 36. The clamp stops loud accents at 64.
    double v = e.instrument->volume / 64.0 * e.volume / 64.0 * c.volume / 64.0 * bank_.master / 100.0 * 64.0;
    if (e.accent) v *= 1.5;
    return static_cast<int>(std::clamp(std::lround(v), 0L, 64L));
  }

  std::string file_;
  const InstrumentBank& bank_;
  int line_ = 0;
  std::string title_;
  int speed_ = 6;
  int bpm_ = 125;
  int barRows_ = 16;
  std::vector<ChannelDecl> channels_;
  // The last entry is the section being written; channel lines go there.
  std::vector<Section> sections_;
  std::vector<std::string> order_;
  int orderLine_ = 0;
};

}  // namespace

XmModule compileSong(const std::string& text, const std::string& fileName, const InstrumentBank& bank) {
  // Settings and sections accumulate in the compiler, so each tune gets a fresh one.
  return SongCompiler(fileName, bank).compile(text);
}

}  // namespace music

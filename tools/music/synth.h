// synth.h - the shared instrument bank and the sample synthesiser.
//
// Instruments are described in a small text file (wave, volume, pan,
// envelope, ...) and rendered here into XM instruments. Melodic waves are
// one looped cycle of 128 frames tuned so that note C-4 sounds at middle C;
// drums are one-shot noise/sweep recordings at the same playback rate, so a
// drum triggered at C-4 plays at its natural pitch.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "xm.h"

namespace music {

// A malformed source: carries the file and line, what() reads "file:line: msg".
class CompileError : public std::runtime_error {
 public:
  CompileError(const std::string& file, int line, const std::string& message)
      : std::runtime_error(file + ":" + std::to_string(line) + ": " + message) {}
};

struct InstrumentDef {
  std::string name;
  std::string wave = "square";  // see waveNames in synth.cpp
  int duty = 50;                // pulse width in percent, for "pulse"
  int harmonics = 24;           // brightness of the additive waves
  bool chorus = false;          // a second, slightly sharp copy beats against the first
  int bits = 16;                // sample resolution stored in the module: 8 or 16
  int volume = 48;              // 0..64
  int pan = 128;                // 0 left .. 255 right
  XmEnvelope envelope;
  int fadeout = 0;
  int vibratoDepth = 0, vibratoRate = 0, vibratoSweep = 0;
  char letter = 0;  // drum step letter, 0 for melodic instruments
  int line = 0;
};

struct InstrumentBank {
  std::string file;
  int master = 100;  // percent applied to every note volume
  std::vector<InstrumentDef> instruments;

  const InstrumentDef* find(const std::string& name) const;
  const InstrumentDef* findLetter(char letter) const;
};

InstrumentBank parseInstruments(const std::string& text, const std::string& fileName);

bool isDrumWave(const std::string& wave);
XmInstrument synthesize(const InstrumentDef& def);

// Splits one source line into blank-separated words, dropping a comment:
// '#' at the start of a line or after a blank (so "c#" and "F#m" stay notes).
std::vector<std::string> splitWords(const std::string& line);
std::string stripComment(const std::string& line);

}  // namespace music

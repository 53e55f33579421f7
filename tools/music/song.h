// song.h - compiles a tune's text source into an XM module.
//
// A tune declares channels, then sections (each becomes one pattern) whose
// channel lines are MML-like note sequences or drum step strings, then an
// order list whose '|' marks where the loop restarts. assets/README.md
// ("Music") describes the notation for musicians.
#pragma once

#include <string>

#include "synth.h"
#include "xm.h"

namespace music {

XmModule compileSong(const std::string& text, const std::string& fileName, const InstrumentBank& bank);

}  // namespace music

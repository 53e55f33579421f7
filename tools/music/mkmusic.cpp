// mkmusic.cpp - compiles one tune (assets/music/<stem>.txt) plus the shared
// instrument bank into an XM module.
//
// Errors in either source print "file:line: message" and exit with 1.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "song.h"
#include "synth.h"
#include "xm.h"

namespace {

// Loads the instrument bank and the tune whole into memory, parses the bank, compiles the tune
// against it and writes the resulting bytes. The output is opened only after compilation has
// succeeded, so an error in a source leaves an existing module untouched.
constexpr const char* usage =
    "usage: mkmusic INSTRUMENTS.txt TUNE.txt -o OUT.xm\n"
    "\n"
    "Compiles a KWIMP tune written in the music notation (see assets/README.md,\n"
    "section Music) into an XM module, using the instruments of INSTRUMENTS.txt.\n";

bool readText(const std::string& path, std::string& out) {
  // Binary mode keeps the bytes as stored. An empty file counts as read; only a failed open
  // returns false.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || std::string(argv[3]) != "-o") {
    std::fputs(usage, argc == 2 && std::string(argv[1]) == "--help" ? stdout : stderr);
    return argc == 2 && std::string(argv[1]) == "--help" ? 0 : 1;
  }
  const std::string instrumentsPath = argv[1], tunePath = argv[2], outPath = argv[4];
  std::string instrumentsText, tuneText;
  // The pairs hold pointers, so reading through text fills the two strings declared above.
  for (const auto& [path, text] : {std::pair{&instrumentsPath, &instrumentsText}, std::pair{&tunePath, &tuneText}}) {
    if (!readText(*path, *text)) {
      std::fprintf(stderr, "mkmusic: cannot read %s\n", path->c_str());
      return 1;
    }
  }
  std::vector<std::uint8_t> bytes;
  try {
    const auto bank = music::parseInstruments(instrumentsText, instrumentsPath);
    bytes = music::writeXm(music::compileSong(tuneText, tunePath, bank));
  } catch (const music::CompileError& e) {
    // This message already names its file and line; the other exceptions get the tune's path in
    // front.
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", tunePath.c_str(), e.what());
    return 1;
  }
  std::ofstream out(outPath, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushing pushes out buffered bytes, so this one test catches a failed open, write or flush.
  if (!out.flush()) {
    std::fprintf(stderr, "mkmusic: cannot write %s\n", outPath.c_str());
    return 1;
  }
  return 0;
}

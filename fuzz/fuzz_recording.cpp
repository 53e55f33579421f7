// fuzz_recording.cpp - feeds arbitrary bytes to the reader of recorded runs
// (the file that --replay and --timedemo take).
//
// A refused recording must come with a reason. An accepted one must end
// with its END line right after a newline, and the checksum in that line
// must be the one of every byte before it: nothing else gets through.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "input_file.h"
#include "shell/shell.h"

namespace {

bool sealedByItsEndLine(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || data[size - 1] != '\n') return false;
    std::size_t start = size - 1;
    while (start > 0 && data[start - 1] != '\n') --start;
    if (start == 0) return false;  // the magic line comes first
    const std::string last(reinterpret_cast<const char*>(data) + start, size - start);
    long polls = 0, frames = 0;
    unsigned long long hash = 0;
    if (std::sscanf(last.c_str(), "END %ld %ld %llx", &polls, &frames, &hash) != 3) return false;
    return hash == kw::recordingHash(kw::recordingHashStart, reinterpret_cast<const char*>(data), start);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::setUpInputFile("run.rec");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::writeInputFile(data, size);
    kw::RecordOptions options;
    char reason[512] = "";
    const bool accepted = kw::readRecording(fuzz_support::input.path.c_str(), options, reason, sizeof reason);
    if (!accepted && reason[0] == '\0') std::abort();
    if (accepted && !sealedByItsEndLine(data, size)) std::abort();
    if (options.test != 0 && options.test != 1) std::abort();
    return 0;
}

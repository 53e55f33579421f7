// input_file.h - for fuzz targets of the readers of the program's own files:
// each input is written as that file into a private folder, and the reader
// runs with that folder as the working directory only while it reads (the
// fuzzer's own paths may be relative to where it was started).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz_support {

struct InputFile {
    char folder[32] = "/tmp/kwimp-fuzz.XXXXXX";
    std::string path;
    int startFolder = -1, workFolder = -1;
};

inline InputFile input;

inline void removeInputFile() {
    std::remove(input.path.c_str());
    rmdir(input.folder);
}

// Makes the private folder; name is the file the reader looks for.
inline void setUpInputFile(const char* name) {
    if (!mkdtemp(input.folder)) std::abort();
    input.path = std::string(input.folder) + "/" + name;
    std::atexit(removeInputFile);
    input.startFolder = open(".", O_RDONLY | O_DIRECTORY);
    input.workFolder = open(input.folder, O_RDONLY | O_DIRECTORY);
    if (input.startFolder < 0 || input.workFolder < 0) std::abort();
}

inline void writeInputFile(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(input.path.c_str(), "wb");
    if (!f) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    if (std::fclose(f) != 0) std::abort();
}

// Runs read() inside the private folder.
template <class Reader>
void inInputFolder(Reader read) {
    if (fchdir(input.workFolder) != 0) std::abort();
    read();
    if (fchdir(input.startFolder) != 0) std::abort();
}

}  // namespace fuzz_support

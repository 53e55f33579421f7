// fuzz_vxa.cpp - feeds arbitrary bytes to the archive directory and member reader.
//
// Every member of a readable directory is read; whatever the bytes, the
// reader must either deliver exactly the announced size or nothing.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "resources/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(fmemopen(const_cast<std::uint8_t*>(data), size, "rb"), &std::fclose);
    if (!f) return 0;
    const int count = kw::readVxaCount(f.get());
    if (count == 0) return 0;
    std::unique_ptr<kw::VxaEntry[]> entries(new kw::VxaEntry[static_cast<size_t>(count)]);
    if (!kw::readVxaEntries(f.get(), entries.get(), count)) return 0;
    for (int i = 0; i < count; ++i) {
        std::int32_t length = -1;
        unsigned char* member = kw::readVxaMember(f.get(), entries[i], &length);
        if (member) {
            if (length != static_cast<std::int32_t>(entries[i].size)) std::abort();
            volatile unsigned char sink = length > 0 ? member[length - 1] : 0;
            (void)sink;
            std::free(member);
        }
    }
    return 0;
}

// config.cpp - kwimp.cfg: volumes, bindings and the up-to-jump option.
//
// The file is a handful of key=value lines. The reader does not split lines:
// it finds each key wherever it stands and reads the number after it like
// atoi, but without overflow (a number beyond the int range is out of range).
// The writer replaces the file through a temporary file in the same folder,
// so an interrupted write never leaves a cut-short configuration.
#include <cctype>
#include <climits>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "resources/resources.h"
#include "shell/shell.h"

namespace kw {

const char* configFolder = nullptr;

namespace {

char fname_buf[1024];

struct Control {
    const char* name;
    int* key;
    int* button;
};
const std::array<Control, 7> controls = {{{"jump", &JUMP_KEY, &JUMP_BUTTON},
                                          {"fire", &FIRE_KEY, &FIRE_BUTTON},
                                          {"start", &START_KEY, &START_BUTTON},
                                          {"up", &UP_KEY, &UP_BUTTON},
                                          {"down", &DOWN_KEY, &DOWN_BUTTON},
                                          {"left", &LEFT_KEY, &LEFT_BUTTON},
                                          {"right", &RIGHT_KEY, &RIGHT_BUTTON}}};

// A decimal number read like atoi from text[at..size): blanks skipped, an
// optional sign, digits. Out of the int range it reads as LLONG_MIN.
long long readNumber(const char* text, long size, long at) {
    while (at < size && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    bool negative = false;
    if (at < size && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    long long value = 0;
    bool overflow = false;
    for (; at < size && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) overflow = true, value = 0;
    }
    if (negative) value = -value;
    if (overflow || value > INT_MAX || value < INT_MIN) return LLONG_MIN;
    return value;
}

bool startsWith(const char* text, long size, long at, const char* prefix, long length) {
    return at + length <= size && std::memcmp(text + at, prefix, static_cast<size_t>(length)) == 0;
}

void readBindings(const char* text, long size) {
    for (const Control& c : controls) {
        char keyPrefix[16], buttonPrefix[16];
        std::snprintf(keyPrefix, sizeof keyPrefix, "k_%s=", c.name);
        std::snprintf(buttonPrefix, sizeof buttonPrefix, "j_%s=", c.name);
        const long length = static_cast<long>(std::strlen(keyPrefix));
        long long key = -1, button = -1;
        for (long i = 0; i <= size - length - 2; ++i) {
            if (key >= 0 && button >= 0) break;
            if (startsWith(text, size, i, keyPrefix, length)) {
                const char first = text[i + length];
                key = (first >= 'a' && first <= 'z') ? first : readNumber(text, size, i + length);
            } else if (startsWith(text, size, i, buttonPrefix, length)) {
                button = readNumber(text, size, i + length);
            }
        }
        if (key >= INT_MIN && key <= INT_MAX) *c.key = keyID(static_cast<int>(key), *c.key);
        if (button >= 0) *c.button = static_cast<int>(button);
    }
}

// Every occurrence of key= sets the value through take(); the last one wins.
template <typename Take>
void readEvery(const char* text, long size, const char* key, Take take) {
    const long length = static_cast<long>(std::strlen(key));
    for (long i = 0; i + length <= size; ++i)
        if (startsWith(text, size, i, key, length)) take(readNumber(text, size, i + length));
}

int volumeOrDefault(long long v) { return v >= 0 && v <= 100 ? static_cast<int>(v) : 100; }

}  // namespace

const char* filename(const char* folder, const char* name, const char* extension) {
    if (folder)
        std::snprintf(fname_buf, sizeof fname_buf, "%s%s%c%s.%s", "./", folder, '/', name, extension);
    else
        std::snprintf(fname_buf, sizeof fname_buf, "%s%s.%s", "./", name, extension);
    return fname_buf;
}

void getConfigFolder() {}

// Every key SDL has a name for can be captured on the options page and is
// stored by the writer, so every one is read back. Codes between them (1 to
// 7, the capital letters, 128 to 159, ...) belong to no key: a binding to
// one could never be pressed, so it keeps its fallback.
int keyID(int code, int fallback) {
    if (code <= SDLK_UNKNOWN || code >= SDLK_LAST) return fallback;
    const char* name = SDL_GetKeyName(static_cast<SDLKey>(code));
    return name && std::strcmp(name, "unknown key") != 0 ? code : fallback;
}

unsigned char* loadBINFile(const char* path, std::int32_t* size) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path, "rb"), &std::fclose);
    if (!f || std::fseek(f.get(), 0, SEEK_END) != 0) return nullptr;
    const long length = std::ftell(f.get());
    if (length <= 0 || length > INT32_MAX || std::fseek(f.get(), 0, SEEK_SET) != 0) return nullptr;
    auto* data = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(length)));
    if (!data) return nullptr;
    if (std::fread(data, 1, static_cast<size_t>(length), f.get()) != static_cast<size_t>(length)) {
        std::free(data);
        return nullptr;
    }
    if (size) *size = static_cast<std::int32_t>(length);
    return data;
}

bool replaceFile(const char* path, const void* bytes, std::size_t size) {
    char temporary[sizeof fname_buf + 8];
    std::snprintf(temporary, sizeof temporary, "%s.tmp", path);
    std::FILE* f = std::fopen(temporary, "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes, 1, size, f) == size;
    // On the disk before the rename, so that a power loss cannot leave the
    // new name pointing at data that was never written.
    ok = std::fflush(f) == 0 && fsync(fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(temporary, path) == 0) return true;
    std::remove(temporary);
    return false;
}

void loadConfig() {
    std::int32_t size = 0;
    std::unique_ptr<unsigned char, decltype(&std::free)> data(loadBINFile(filename(configFolder, "kwimp", "cfg"), &size),
                                                              &std::free);
    if (!data) return;
    const char* text = reinterpret_cast<const char*>(data.get());
    readBindings(text, size);
    readEvery(text, size, "mus_volume=", [](long long v) { _mus_volume_100_ = volumeOrDefault(v); });
    readEvery(text, size, "sfx_volume=", [](long long v) { _sfx_volume_100_ = volumeOrDefault(v); });
    readEvery(text, size, "up2jump=", [](long long v) {
        if (v == 0 || v == 1) cfgUp2Jump = static_cast<int>(v);
    });
    _mus_volume_ = mixerVolume(_mus_volume_100_);
    _sfx_volume_ = mixerVolume(_sfx_volume_100_);
}

void dumpConfig() {
    char text[512];
    size_t used = 0;
    const auto line = [&](const char* fmt, const char* name, int value) {
        const int n = std::snprintf(text + used, sizeof text - used, fmt, name, value);
        if (n > 0 && used + static_cast<size_t>(n) < sizeof text) used += static_cast<size_t>(n);
    };
    line("%s=%d\n", "mus_volume", _mus_volume_100_);
    line("%s=%d\n", "sfx_volume", _sfx_volume_100_);
    for (const Control& c : controls) line("j_%s=%d\n", c.name, *c.button);
    line("%s=%d\n", "up2jump", cfgUp2Jump ? 1 : 0);
    for (const Control& c : controls) line(*c.key >= 'a' && *c.key <= 'z' ? "k_%s=%c\n" : "k_%s=%d\n", c.name, *c.key);
    replaceFile(filename(configFolder, "kwimp", "cfg"), text, used);
}

}  // namespace kw

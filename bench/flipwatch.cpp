// flipwatch.cpp - preloaded into the game (LD_PRELOAD) by bench/measure.sh:
// watches SDL_Flip, the presentation of every frame, and counts the
// allocations of the whole process between two presented frames.
//
// FLIPWATCH_OUT=FILE          where the lines below go (standard error when unset)
// FLIPWATCH_FIRST=1           at the first presented frame, writes
//                             "first frame at NS ns, peak resident KB kB" (the
//                             wall clock in nanoseconds, the peak resident
//                             memory so far) and ends the process
// FLIPWATCH_FROM=A FLIPWATCH_TO=B
//                             counts every malloc, calloc and realloc from the
//                             end of presented frame A to the end of frame B, and
//                             then writes "allocations in B-A frames: N"
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <SDL.h>

namespace {
bool counting = false;
long allocations = 0;
long flips = 0;

void note() {
    if (counting) ++allocations;
}

void say(const char* text) {
    const char* path = std::getenv("FLIPWATCH_OUT");
    const int fd = path ? open(path, O_WRONLY | O_CREAT | O_APPEND, 0644) : 2;
    if (fd < 0) return;
    if (write(fd, text, std::strlen(text)) < 0) {
    }
    if (path) close(fd);
}

long peakResidentKb() {
    char status[4096];
    const int fd = open("/proc/self/status", O_RDONLY);
    if (fd < 0) return -1;
    const ssize_t n = read(fd, status, sizeof status - 1);
    close(fd);
    if (n <= 0) return -1;
    status[n] = '\0';
    const char* at = std::strstr(status, "VmHWM:");
    return at ? std::atol(at + 6) : -1;
}

long envNumber(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::atol(v) : -1;
}
}  // namespace

extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* p, size_t size);
extern "C" void* malloc(size_t size) {
    note();
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
    note();
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* p, size_t size) {
    note();
    return __libc_realloc(p, size);
}

extern "C" int SDL_Flip(SDL_Surface* surface) {
    using Flip = int (*)(SDL_Surface*);
    static Flip real = reinterpret_cast<Flip>(dlsym(RTLD_NEXT, "SDL_Flip"));
    const int result = real(surface);
    ++flips;
    char line[128];
    if (flips == 1 && envNumber("FLIPWATCH_FIRST") == 1) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::snprintf(line, sizeof line, "first frame at %lld ns, peak resident %ld kB\n",
                      static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, peakResidentKb());
        say(line);
        _exit(0);
    }
    const long from = envNumber("FLIPWATCH_FROM"), to = envNumber("FLIPWATCH_TO");
    if (flips == from) counting = true;
    if (flips == to && counting) {
        counting = false;
        std::snprintf(line, sizeof line, "allocations in %ld frames: %ld\n", to - from, allocations);
        say(line);
    }
    return result;
}

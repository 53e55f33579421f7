// record.cpp - recorded runs: everything from outside that steers the program.
//
// While recording, every answer the program takes from outside is written
// down in the order it is taken: the input events of each poll, the frames
// that pacing skipped, whether music still played where that decides what
// happens, and clock values used as seeds. A replay hands the same answers
// back, so the program takes the same path frame for frame. The file format
// is described in docs/recordings.md.
#include <SDL_mixer.h>

#include <array>
#include <chrono>
#include <cstdarg>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "shell/shell.h"

namespace kw {

// Stands between the game and the outside answers that steer it, and can write them to a text file
// or hand them back from one. Live answers come from SDL; in a replay they come from vectors that
// readRecording fills and cursors walk, matched by poll number, by framesPaced or by plain order
// of calls. beginPoll selects a poll's events and nextEvent hands them out, so beginPoll has to
// run first. An open output file, not runMode, makes a run a recording, so a replay can itself be
// recorded. finishRecording runs at exit, closes the file and prints the outcome.
RunMode runMode = RunMode::live;

namespace {

// readRecording spells this text out in its own sscanf format, so the two have to change together.
constexpr const char* magicLine = "KWIMP RECORDING";
constexpr int formatVersion = 1;
// Polls a replay keeps answering with a quit request after its recording
// ended, before it gives up on a program that will not stop.
constexpr long pollsAfterEnd = 36000;

// ---- recording ----
std::FILE* out = nullptr;
std::uint64_t outHash = recordingHashStart;  // FNV-1a over every byte before the END line

// ---- replay ----
struct PollRecord {
    // Poll numbers start at 1, as beginPoll counts before it looks anything up. The range is kept
    // as indices because events may reallocate while it grows.
    long poll;
    size_t first, count;  // a range of events
};
std::vector<PollRecord> polls;
std::vector<SDL_Event> events;
std::vector<long> skips;
std::vector<int> musicAnswers;
std::vector<Uint32> seeds;
struct StateRecord {
    // The value of statesSeen when the state was checked, so the first game state is frame 1; it
    // is not framesPaced.
    long frame;
    std::uint64_t hash;
};
std::vector<StateRecord> states;
size_t stateCursor = 0;
long statesSeen = 0;      // game states checked or written so far
bool ranOut = false;      // the recording ended before the program did
bool stoppedByError = false;  // the program is ending through its fatal-error path
long recordedPolls = 0;
// Each list is consumed front to back by its own cursor. Music answers and seeds carry no frame
// number, so a replay must ask for them in exactly the recorded order.
size_t pollCursor = 0, skipCursor = 0, musicCursor = 0, seedCursor = 0;
size_t eventCursor = 0, eventEnd = 0;
bool endQuitPending = false;
std::array<SDL_Event, 4> afterEnd{};  // what each poll after the recording's end hands out
size_t afterEndCursor = 0, afterEndCount = 0;

// While this is set, beginPoll calls it instead of looking in polls. Such a run still counts as
// replaying, because startFedRun sets the fastreplay mode.
void (*feeder)(long poll) = nullptr;  // makes up each poll's input in a fed run

long pollCount = 0;  // polls since start-up
std::chrono::steady_clock::time_point demoStart, demoEnd;
bool demoEnded = false;

std::uint64_t fnv(std::uint64_t h, const char* data, size_t n) { return recordingHash(h, data, n); }

std::FILE* frameLog = nullptr;
long framesLogged = 0;

void writeLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void writeLine(const char* fmt, ...) {
    // Without an open file this does nothing.
    if (!out) return;
    char line[512];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    if (n <= 0) return;
    // vsnprintf returns the length the full text would have had, so an overlong line is cut to the
    // 511 characters that are really in the buffer. Hash and file then cover the same bytes.
    const size_t len = static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1;
    outHash = fnv(outHash, line, len);
    std::fwrite(line, 1, len, out);
}

// One event as text, or an empty string for events the game ignores.
int formatEvent(const SDL_Event& e, char* buf, size_t size) {
    // Each text starts with a space, so it can follow the poll number directly: key 97 pressed in
    // poll 12 gives "P 12 kd 97". A new kind needs a matching branch in parseEvent, or the
    // recording is refused as malformed.
    switch (e.type) {
    case SDL_KEYDOWN: return std::snprintf(buf, size, " kd %d", static_cast<int>(e.key.keysym.sym));
    case SDL_KEYUP: return std::snprintf(buf, size, " ku %d", static_cast<int>(e.key.keysym.sym));
    case SDL_MOUSEBUTTONDOWN: return std::snprintf(buf, size, " mb %d %d %d", e.button.button, e.button.x, e.button.y);
    case SDL_JOYAXISMOTION: return std::snprintf(buf, size, " ja %d %d", e.jaxis.axis, e.jaxis.value);
    case SDL_JOYHATMOTION: return std::snprintf(buf, size, " jh %d", e.jhat.value);
    case SDL_JOYBUTTONDOWN: return std::snprintf(buf, size, " jd %d", e.jbutton.button);
    case SDL_JOYBUTTONUP: return std::snprintf(buf, size, " ju %d", e.jbutton.button);
    case SDL_QUIT: return std::snprintf(buf, size, " q");
    default: return 0;
    }
}

// Parses one event from text at p; advances p. False on a malformed event.
bool parseEvent(const char*& p, SDL_Event& e) {
    char kind[3] = {};
    int a = 0, b = 0, c = 0, used = 0;
    // %n stores how many characters were read, which is what moves p on. The width of 2 keeps the
    // word within kind and its terminator.
    if (std::sscanf(p, " %2s%n", kind, &used) != 1) return false;
    p += used;
    e = SDL_Event{};
    const auto numbers = [&](int count) {
        int got = 0;
        switch (count) {
        case 1: got = std::sscanf(p, " %d%n", &a, &used); break;
        case 2: got = std::sscanf(p, " %d %d%n", &a, &b, &used); break;
        case 3: got = std::sscanf(p, " %d %d %d%n", &a, &b, &c, &used); break;
        default: break;
        }
        // sscanf reaches %n only after every number has matched, so used is valid here only when
        // the count is right.
        if (got != count) return false;
        p += used;
        return true;
    };
    const std::string k = kind;
    if (k == "q") {
        e.type = SDL_QUIT;
        return true;
    }
    if (k == "kd" || k == "ku") {
        if (!numbers(1) || a < 0 || a > 0xFFFF) return false;
        e.type = k == "kd" ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = static_cast<SDLKey>(a);
        return true;
    }
    if (k == "mb") {
        // Coordinates are stored as Uint16, so a negative value wraps: -1 becomes 65535. The range
        // accepts both spellings of the same 16 bits.
        if (!numbers(3) || a < 0 || a > 255 || b < -32768 || b > 65535 || c < -32768 || c > 65535) return false;
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = static_cast<Uint8>(a);
        e.button.x = static_cast<Uint16>(b);
        e.button.y = static_cast<Uint16>(c);
        return true;
    }
    if (k == "ja") {
        if (!numbers(2) || a < 0 || a > 255 || b < -32768 || b > 32767) return false;
        e.type = SDL_JOYAXISMOTION;
        e.jaxis.axis = static_cast<Uint8>(a);
        e.jaxis.value = static_cast<Sint16>(b);
        return true;
    }
    if (k == "jh") {
        if (!numbers(1) || a < 0 || a > 15) return false;
        e.type = SDL_JOYHATMOTION;
        e.jhat.value = static_cast<Uint8>(a);
        return true;
    }
    if (k == "jd" || k == "ju") {
        if (!numbers(1) || a < 0 || a > 255) return false;
        e.type = k == "jd" ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
        e.jbutton.button = static_cast<Uint8>(a);
        return true;
    }
    return false;
}

// Returns false so that callers can report and leave in one statement. Both detail and line are
// always passed, in that order, so a format that prints a line number must start with %s, even if
// detail is empty.
bool fail(char* reason, int size, const char* fmt, const char* detail = "", long line = 0) {
    std::snprintf(reason, static_cast<size_t>(size), fmt, detail, line);
    return false;
}

// Tries each line form in turn; the forms begin with different letters, so at most one fits. A
// value outside its form's range either fails at once or falls through to the last return: "M 2"
// ends as "not a recording line".
bool parseLine(const char* line, long number, RecordOptions& options, bool& ended, std::uint64_t hashSoFar,
               char* reason, int size) {
    long a = 0, b = 0;
    unsigned long long h = 0;
    int used = 0;
    if (std::sscanf(line, "test %ld", &a) == 1) {
        options.test = a != 0;
        return true;
    }
    if (std::sscanf(line, "P %ld%n", &a, &used) == 1) {
        // Equal poll numbers are allowed because the recorder writes one P line per event. Falling
        // numbers are refused, since beginPoll only moves its cursor forward.
        if (a < 1 || (!polls.empty() && a < polls.back().poll)) return fail(reason, size, "%sline %ld: polls out of order", "", number);
        // Several lines of one poll add up, in order.
        if (polls.empty() || polls.back().poll != a) polls.push_back({a, events.size(), 0});
        const char* p = line + used;
        while (*p && *p != '\n') {
            SDL_Event e;
            if (!parseEvent(p, e)) return fail(reason, size, "%sline %ld: malformed event", "", number);
            events.push_back(e);
            ++polls.back().count;
            while (*p == ' ') ++p;
        }
        return true;
    }
    if (std::sscanf(line, "S %ld", &a) == 1) {
        // A frame is skipped at most once, so unlike polls these numbers must rise strictly.
        if (a < 1 || (!skips.empty() && a <= skips.back())) return fail(reason, size, "%sline %ld: skipped frames out of order", "", number);
        skips.push_back(a);
        return true;
    }
    if (std::sscanf(line, "M %ld", &a) == 1 && (a == 0 || a == 1)) {
        musicAnswers.push_back(static_cast<int>(a));
        return true;
    }
    // A clock value is 32 bits unsigned: read it wider than a 32-bit long.
    long long clock = 0;
    if (std::sscanf(line, "T %lld", &clock) == 1 && clock >= 0 && clock <= 0xFFFFFFFFll) {
        seeds.push_back(static_cast<Uint32>(clock));
        return true;
    }
    if (std::sscanf(line, "G %ld %llx", &a, &h) == 2) {
        if (!states.empty() && a <= states.back().frame) return fail(reason, size, "%sline %ld: game states out of order", "", number);
        states.push_back({a, static_cast<std::uint64_t>(h)});
        return true;
    }
    if (std::sscanf(line, "END %ld %ld %llx", &a, &b, &h) == 3) {
        // hashSoFar covers the lines before this one, because readRecording adds a line to the
        // hash only after parsing it. finishRecording likewise leaves the END line out of outHash.
        if (h != hashSoFar) return fail(reason, size, "%sthe recording is damaged (its checksum does not match)");
        // beginPoll needs this total to tell a poll without input, which has no P line, from one
        // after the end of the recording.
        recordedPolls = a;
        ended = true;
        return true;
    }
    return fail(reason, size, "%sline %ld: not a recording line", "", number);
}

// Resets the replay data and cursors, but not pollCount or an open output file. readRecording and
// startFedRun call it first, so nothing from an earlier load is mixed in.
void clearReplay() {
    polls.clear();
    events.clear();
    skips.clear();
    musicAnswers.clear();
    seeds.clear();
    states.clear();
    stateCursor = 0;
    statesSeen = 0;
    ranOut = false;
    stoppedByError = false;
    pollCursor = skipCursor = musicCursor = seedCursor = eventCursor = eventEnd = 0;
    recordedPolls = 0;
}

// A fed run counts too, as its mode is fastreplay.
bool replaying() { return runMode == RunMode::replay || runMode == RunMode::timedemo || runMode == RunMode::fastreplay; }
bool recording() { return out != nullptr; }

}  // namespace

bool unpaced() { return runMode == RunMode::timedemo || runMode == RunMode::fastreplay; }

bool gameStatesWanted() { return recording() || replaying(); }

std::uint64_t recordingHash(std::uint64_t hash, const char* data, size_t size) {
    // The hash can be carried on over several calls, which gives the same result as one call over
    // the joined bytes. The cast matters where char is signed: a byte of 0x80 or more would
    // otherwise be sign-extended and change the upper bits as well.
    for (size_t i = 0; i < size; ++i) hash = (hash ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
    return hash;
}

void logFrame(SDL_Surface* frame) {
    static bool checked = false;
    // The environment is looked up on the first call only; if the variable is unset or the file
    // cannot be opened, later calls return at once.
    if (!checked) {
        checked = true;
        if (const char* path = std::getenv("KWIMP_FRAME_LOG")) frameLog = std::fopen(path, "w");
    }
    if (!frameLog) return;
    SDL_LockSurface(frame);
    std::uint64_t h = recordingHashStart;
    // Only the visible pixels of a row are hashed. Rows lie pitch bytes apart and may end in
    // padding, whose content could differ between equal pictures: 320 pixels of 2 bytes give 640
    // bytes, whatever the pitch.
    const size_t rowBytes = static_cast<size_t>(frame->w) * frame->format->BytesPerPixel;
    for (int y = 0; y < frame->h; ++y)
        h = recordingHash(h, static_cast<const char*>(frame->pixels) + static_cast<size_t>(y) * frame->pitch, rowBytes);
    SDL_UnlockSurface(frame);
    std::fprintf(frameLog, "%ld %ld %016" PRIx64 "\n", ++framesLogged, framesPaced, h);
    std::fflush(frameLog);
}

bool startRecording(const char* path, const RecordOptions& options) {
    // Binary mode keeps line ends untranslated, so the bytes in the file are the ones that were
    // hashed.
    out = std::fopen(path, "wb");
    if (!out) {
        std::fprintf(stderr, "kwimp: cannot create recording %s: %s\n", path, std::strerror(errno));
        return false;
    }
    // A replay keeps its mode when it is being recorded; switching to record here would make it
    // take live input.
    if (!replaying()) runMode = RunMode::record;
    writeLine("%s %d\n", magicLine, formatVersion);
    writeLine("test %d\n", options.test);
    // The END line is written at exit, and readRecording refuses a file without one. Registering
    // finishRecording twice does no harm: its first call clears out and sets runMode to live, so a
    // second one prints nothing.
    std::atexit(finishRecording);
    return true;
}

bool readRecording(const char* path, RecordOptions& options, char* reason, int reasonSize) {
    clearReplay();
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return fail(reason, reasonSize, "cannot open recording %s", path);
    char line[8192];
    std::uint64_t hash = recordingHashStart;
    long number = 0;
    bool ended = false, ok = true;
    while (ok && !ended && std::fgets(line, sizeof line, f)) {
        ++number;
        const size_t len = std::strlen(line);
        // fgets stops at a full buffer or the end of the file, and in both cases the newline is
        // missing. A zero byte inside the line makes strlen stop early and is normally caught here
        // too. The test for length 0 must come first, as it guards line[len - 1].
        if (len == 0 || line[len - 1] != '\n') {
            ok = fail(reason, reasonSize, "%sline %ld is cut short or too long", "", number);
            break;
        }
        if (number == 1) {
            int version = 0;
            if (std::sscanf(line, "KWIMP RECORDING %d", &version) != 1) ok = fail(reason, reasonSize, "%s is not a KWIMP recording", path);
            else if (version != formatVersion) ok = fail(reason, reasonSize, "%sunsupported recording version %ld", "", version);
        } else {
            ok = parseLine(line, number, options, ended, hash, reason, reasonSize);
        }
        hash = fnv(hash, line, len);
    }
    // Reading stops at the END line, and its checksum says nothing about what follows, so even one
    // more byte is looked for here.
    const bool trailing = ended && std::fgetc(f) != EOF;
    std::fclose(f);
    if (!ok) return false;
    if (!ended) return fail(reason, reasonSize, "%sthe recording is cut short (it has no END line)");
    if (trailing) return fail(reason, reasonSize, "%sthe recording has data after its END line");
    return true;
}

bool loadRecording(const char* path, RunMode mode, RecordOptions& options, char* reason, int reasonSize) {
    if (!readRecording(path, options, reason, reasonSize)) return false;
    // The mode changes only after the whole file has been accepted; a failed load leaves runMode
    // as it was, though the replay lists may be partly filled.
    runMode = mode;
    std::atexit(finishRecording);
    return true;
}

void startFedRun(void (*makeInput)(long poll)) {
    // With the lists empty, recordedSkip, musicPlaying and seedFromClock all answer 0, and
    // checkState has nothing to compare, so the run depends on neither clock nor sound.
    clearReplay();
    feeder = makeInput;
    runMode = RunMode::fastreplay;
    std::atexit(finishRecording);
}

// Meant to be called from within makeInput. beginPoll empties the list before that call and takes
// its size right after it, so an event added later is not handed out and is dropped at the next
// poll.
void feedEvent(const SDL_Event& event) { events.push_back(event); }

void finishRecording() {
    if (out) {
        char line[128];
        // Written directly rather than through writeLine, which would add this line to the very
        // hash it carries.
        const int n = std::snprintf(line, sizeof line, "END %ld %ld %016" PRIx64 "\n", pollCount, framesPaced, outHash);
        std::fwrite(line, 1, static_cast<size_t>(n), out);
        std::fclose(out);
        out = nullptr;
    }
    if (replaying() && stoppedByError) {
        // Not in sync to the end: say how far the replay got.
        std::printf("replay stopped by an error at poll %ld of %ld (%ld game states checked)\n", pollCount,
                    recordedPolls, statesSeen);
        std::fflush(stdout);
    } else if (replaying() && !states.empty()) {
        if (ranOut) std::printf("the recording ended before the program did\n");
        else std::printf("replay in sync to the last frame (%ld game states checked)\n", statesSeen);
        std::fflush(stdout);
    }
    if (unpaced()) {
        // A run that ends without reaching stopDemoClock is timed up to this point. For example,
        // 600 frames in 5 seconds print as 120.0 frames per second.
        if (!demoEnded) stopDemoClock();
        const double seconds = std::chrono::duration<double>(demoEnd - demoStart).count();
        std::printf("%ld frames in %.2f seconds: %.1f frames per second\n", framesPaced, seconds,
                    seconds > 0 ? static_cast<double>(framesPaced) / seconds : 0.0);
        std::fflush(stdout);
    }
    // From here on the answers are live again, and a further call finds nothing left to report.
    runMode = RunMode::live;
}

void startDemoClock() {
    demoStart = std::chrono::steady_clock::now();
    demoEnded = false;
}

void stopDemoClock() {
    demoEnd = std::chrono::steady_clock::now();
    demoEnded = true;
}
void noteFatalError() { stoppedByError = true; }

long pollsSoFar() { return pollCount; }

void beginPoll() {
    endIfSignalled();
    // Counted in every mode, before the replay branch, so that a poll has the same number when
    // recorded and when replayed.
    ++pollCount;
    if (!replaying()) return;
    // Polling pumps the window's events, which keeps it alive; they are not ours to use.
    SDL_Event ignored;
    while (SDL_PollEvent(&ignored)) {
    }
    // Events the program did not fetch from the previous poll are dropped here, and the answers
    // for after the end are put away until this poll asks for them again.
    eventCursor = eventEnd = 0;
    endQuitPending = false;
    afterEndCursor = 0;
    if (feeder) {
        events.clear();
        feeder(pollCount);
        eventEnd = events.size();
        return;
    }
    while (pollCursor < polls.size() && polls[pollCursor].poll < pollCount) ++pollCursor;
    // Polls without input are simply absent. With records for polls 3 and 7, poll 5 leaves the
    // cursor on 7, matches nothing and gets no events, and it is no end either while recordedPolls
    // is 5 or more.
    if (pollCursor < polls.size() && polls[pollCursor].poll == pollCount) {
        eventCursor = polls[pollCursor].first;
        eventEnd = eventCursor + polls[pollCursor].count;
    } else if (pollCount > recordedPolls) {
        if (pollCount > recordedPolls + pollsAfterEnd) error("Replay", "the recording has ended but the program goes on");
        endQuitPending = true;
        ranOut = true;
    }
}

bool nextEvent(SDL_Event* event) {
    if (replaying()) {
        if (eventCursor < eventEnd) {
            *event = events[eventCursor++];
        } else if (endQuitPending) {
            // After the end: close the window, and answer whatever still
            // waits for a control. In turn, one poll taps LEFT (yes to the
            // quit and continue questions, the classic set on the graphics
            // choice) and presses RETURN, the next releases RETURN; so START
            // is both held for a poll (which ends a name entry) and released
            // (which confirms the language and other screens).
            endQuitPending = false;
            static int turn = 0;
            const auto key = [](SDL_Event& e, Uint8 type, int sym) {
                e.type = type;
                e.key.keysym.sym = static_cast<SDLKey>(sym);
            };
            SDL_Event* e = afterEnd.data();
            e[0].type = SDL_QUIT;
            if ((turn++ & 1) == 0) {
                key(e[1], SDL_KEYDOWN, SDLK_LEFT);
                key(e[2], SDL_KEYUP, SDLK_LEFT);
                key(e[3], SDL_KEYDOWN, SDLK_RETURN);
                afterEndCount = 4;
            } else {
                key(e[1], SDL_KEYUP, SDLK_RETURN);
                afterEndCount = 2;
            }
            // Entry 0 goes out now, and later calls in this poll continue from 1. beginPoll sets
            // the cursor back to 0, which is what keeps these events out of ordinary polls.
            afterEndCursor = 1;
            *event = e[0];
            return true;  // not recorded: a re-recording ends where this one did
        } else if (afterEndCursor > 0 && afterEndCursor < afterEndCount) {
            *event = afterEnd[afterEndCursor++];
            return true;
        } else {
            return false;
        }
    } else {
        if (!SDL_PollEvent(event)) return false;
        // Mouse and pad events are converted before they are recorded. Replayed events skip this
        // branch, so they are not converted a second time.
        if (event->type == SDL_MOUSEBUTTONDOWN && fscreen) {  // work-surface coordinates
            int x = event->button.x, y = event->button.y;
            displayToWork(x, y);
            event->button.x = static_cast<Uint16>(x);
            event->button.y = static_cast<Uint16>(y);
        }
        translatePadEvent(*event);
    }
    if (recording()) {
        char text[64];
        // Event kinds that formatEvent does not know return 0 and leave no line, yet the caller
        // still receives them.
        if (formatEvent(*event, text, sizeof text) > 0) writeLine("P %ld%s\n", pollCount, text);
    }
    return true;
}

int recordedSkip(int live) {
    int skip = live;
    if (replaying()) {
        while (skipCursor < skips.size() && skips[skipCursor] < framesPaced) ++skipCursor;
        // The live decision is ignored in a replay: a frame is skipped exactly when its
        // framesPaced value is in the list. With skips of 40 and 55, frame 41 moves the cursor to
        // 55 and is drawn.
        skip = skipCursor < skips.size() && skips[skipCursor] == framesPaced ? 1 : 0;
    }
    if (recording() && skip) writeLine("S %ld\n", framesPaced);
    return skip;
}

int musicPlaying() {
    const int playing = replaying() ? (musicCursor < musicAnswers.size() ? musicAnswers[musicCursor++] : 0)
                                    : (Mix_PlayingMusic() ? 1 : 0);
    // The answer is reduced to 0 or 1 above because parseLine accepts no other value. Once a
    // replay's list is used up, the answer is 0.
    if (recording()) writeLine("M %d\n", playing);
    return playing;
}

Uint32 seedFromClock() {
    const Uint32 t = replaying() ? (seedCursor < seeds.size() ? seeds[seedCursor++] : 0) : SDL_GetTicks();
    // In a replay t is the recorded value, so recording a replay writes the same seed again.
    if (recording()) writeLine("T %" PRIu32 "\n", t);
    return t;
}

void checkState(std::uint64_t hash) {
    // Counted even when nothing is compared, because this number is the key of the G lines.
    ++statesSeen;
    if (recording()) writeLine("G %ld %016" PRIx64 "\n", statesSeen, hash);
    if (!replaying() || states.empty()) return;
    while (stateCursor < states.size() && states[stateCursor].frame < statesSeen) ++stateCursor;
    // A frame without a recorded state is passed over, not treated as a difference. After a match
    // the cursor stays put; the loop above moves it on at the next call.
    if (stateCursor >= states.size() || states[stateCursor].frame != statesSeen) return;
    if (states[stateCursor].hash != hash) {
        std::printf("replay out of sync at game frame %ld\n", statesSeen);
        std::fflush(stdout);
        // finishRecording prints its in-sync summary only if states is not empty, so this has to
        // happen before exitProgram.
        states.clear();  // the summary at exit would only repeat it
        exitProgram(1);
    }
}

void pauseFor(Uint32 ms) {
    // A plain replay still waits here, as it runs at normal speed.
    if (!unpaced()) SDL_Delay(ms);
}

int keysHeld(const Uint8* state, int count) {
    int held = 0;
    for (int k = 0; k < count; ++k)
        if (k != SDLK_NUMLOCK && k != SDLK_CAPSLOCK && k != SDLK_SCROLLOCK) held += state[k];
    return held;
}

bool devicesIdle() {
    // A caller may loop on this function without polling input, so a pending signal is acted on
    // here as well.
    endIfSignalled();
    // Real keys must not hold up a replay, whose input does not come from the devices.
    if (replaying()) return true;
    // SDL refreshes the array behind SDL_GetKeyState only when events are pumped; without this a
    // released key would keep looking held.
    SDL_PumpEvents();
    int numKeys = 0;
    const Uint8* keys = SDL_GetKeyState(&numKeys);
    int held = keysHeld(keys, numKeys);
    if (joystick)
        for (int b = 0; b < SDL_JoystickNumButtons(joystick); ++b) held += SDL_JoystickGetButton(joystick, b);
    return held == 0;
}

}  // namespace kw

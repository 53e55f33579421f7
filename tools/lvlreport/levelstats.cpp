// levelstats.cpp - measures a level's map and replays its proof script with
// the game's frame logic (see levelstats.h).
#include "levelstats.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "game/game.h"
#include "shell/shell.h"
#include "world/world.h"

namespace kw {

// Works out figures about a level in two ways: from the bytes of its map alone, and by playing an
// input script through the game's own update functions. A proof installs the level, plays the
// script once while saving snapshots and watching the camera, then replays it from those snapshots
// with single moves shifted in time to see how much slack the jumps have. The replays share the
// game's global state with the first run, so they must follow one another, and the map has to stay
// installed until the last is over.
const std::array<const char*, MC_COUNT> mechanicNames = {"spikes", "hanging", "crumble", "break", "shine", "trap", "trapdoor",
                                                        "water",  "blob",    "hoglet",  "bat",   "piranha", "hatguy", "bounce"};
const std::array<const char*, LT_COUNT> lethalNames = {"blob", "hoglet", "bat", "piranha", "hatguy", "trap", "spikes", "hanging", "gap", "crumble"};

namespace {

constexpr int pollsBeforeLevel = 6;  // in test mode the input of poll p acts in level frame p - 6
constexpr int fallLimit = 250;       // as the game: a start this low has no ground
constexpr long snapshotEvery = 32;   // frames between the saved states of the proof run

// The map bytes are a header of two bytes and then the cells column by column, top to bottom. With
// 12 rows, column 3, row 5 is byte 2 + 36 + 5 = 43. Nothing is range-checked here, so callers keep
// column and row inside the map.
int cellOf(const std::vector<std::uint8_t>& map, int column, int row) { return map[static_cast<size_t>(2 + column * mapRows + row)]; }

// Separates cells that matter to play from mere scenery. Both the count of used rows and the
// search for repeated stretches rest on it, so a code added here changes both figures.
bool meetsFigure(int code) {
    switch (code) {
    case tile::item: case tile::extraLife: case tile::checkpoint: case tile::trapdoor: case tile::trap:
    case tile::blobMarker: case tile::hogletMarker: case tile::batMarker: case tile::piranhaMarker:
    case tile::hatGuyMarker: case tile::hatGuyMarker2: case tile::doorOpenTL: case tile::doorOpenTR:
    case tile::doorOpenBL: case tile::doorOpenBR:
        return true;
    default:
        return isSolidCode(code) || isDeadlyCode(code) || isWaterCode(code);
    }
}

// Counts the horizontal runs of one code: a run of spikes is one hazard.
int horizontalRuns(const std::vector<std::uint8_t>& map, int columns, int code) {
    int runs = 0;
    // A run is counted at its leftmost cell, the one whose left neighbour differs. Spikes in
    // columns 4, 5 and 7 of a row make two runs; the same columns filled in two rows make four,
    // since rows are not joined.
    for (int row = 0; row < mapRows; ++row)
        for (int c = 0; c < columns; ++c)
            if (cellOf(map, c, row) == code && (c == 0 || cellOf(map, c - 1, row) != code)) ++runs;
    return runs;
}

// A gap is a run of columns whose bottom third (rows 8 to 11) holds nothing
// solid and no water: what falls in there falls off the map.
bool isGapColumn(const std::vector<std::uint8_t>& map, int column) {
    for (int row = 8; row < mapRows; ++row) {
        const int code = cellOf(map, column, row);
        if (isSolidCode(code) || isWaterCode(code)) return false;
    }
    return true;
}

// ---- replaying a script -------------------------------------------------------

// Everything a frame of play reads or writes, so that a replay can start
// again from the middle of the proof run.
struct Snapshot {
    long frame = 0;  // the state before this frame's input
    Figure figure{};
    std::array<Monster, MAX_MONST> monsters{};
    std::array<TileAnim, MAX_ANIMS> anims{};
    // Play can change the map, for instance by breaking blocks, so the cells are saved along with
    // the moving things.
    std::vector<int> cells;
    int step = 0, stars = 0, startx = 0, starty = 0, score = 0, lives = 0, timeLeft = 0, airLeft = 0;
    int lastLeft = 0, lastRight = 0, lastKey = 0, left = 0, right = 0, jump = 0, crawl = 0;
    RunFigures figures;
};

// Copies the game's globals and the figure into one value. Its list of fields has to match that in
// restore: a value saved here but not put back there would leak from one replay into the next.
Snapshot capture(long frame, const Figure& f, const RunFigures& r) {
    Snapshot s;
    s.frame = frame;
    s.figure = f;
    s.monsters = monst;
    s.anims = aos;
    s.cells.assign(mapData, mapData + mapLength * mapRows);
    s.step = step, s.stars = stars, s.startx = startx, s.starty = starty, s.score = score, s.lives = lives;
    s.timeLeft = timeLeft, s.airLeft = airLeft;
    s.lastLeft = last_left, s.lastRight = last_right, s.lastKey = lastKey;
    s.left = left, s.right = right, s.jump = jump, s.crawl = crawl;
    s.figures = r;
    return s;
}

void restore(const Snapshot& s, Figure& f) {
    f = s.figure;
    monst = s.monsters;
    aos = s.anims;
    // Writes straight over the installed map, so the level the snapshot was taken from must still
    // be loaded with the same length.
    std::copy(s.cells.begin(), s.cells.end(), mapData);
    step = s.step, stars = s.stars, startx = s.startx, starty = s.starty, score = s.score, lives = s.lives;
    timeLeft = s.timeLeft, airLeft = s.airLeft;
    last_left = s.lastLeft, last_right = s.lastRight, lastKey = s.lastKey;
    left = s.left, right = s.right, jump = s.jump, crawl = s.crawl;
    lastKeyTyped = 0;
    // These flags are cleared, not brought back, so that nothing left by an earlier replay can
    // carry over.
    done = escape = paused = 0;
}

// The start of a level try in test mode: a fresh game's numbers, the level
// installed, the figure dropped onto the ground below the start.
bool startTry(const std::vector<std::uint8_t>& map, int n, Figure& f) {
    killMonsters();
    killAnims();
    setStart(16, 100);
    kw::level = n;
    score = 0;
    lives = startLives;
    timeLeft = levelTime;
    airLeft = fullAir;
    paused = escape = done = 0;
    last_left = last_right = 0;
    lastKey = lastKeyTyped = 0;
    left = right = jump = crawl = space = 0;
    messageString[0] = '\0';
    if (!installLevel(map.data(), map.size())) return false;
    // Moves down a pixel at a time until the cell under the left edge of the figure is solid.
    // Without ground the loop ends at y = 251, one past the limit, and the figure is placed there.
    // It must run after installLevel, as it tests the new map.
    int y = starty;
    while (!isSolidPos(startx, y + tileSize) && y <= fallLimit) ++y;
    placeFigure(f, startx, y);
    return true;
}

// Scripted keys go through the game's own event handler, so they are handled like real ones. Only
// the event type and the key symbol are filled in; the other fields stay zero.
void applyKey(const ScriptEvent& e) {
    SDL_Event event{};
    event.type = e.down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = static_cast<SDLKey>(e.key);
    applyEvent(event);
}

// The play flags from the controls held, as the game reads them each frame.
void readControls() {
    const int k = lastKey;
    // Left wins when both directions are held. Up counts as a jump only while cfgUp2Jump is set,
    // so the same script can play differently under another setting.
    left = (k & ctrlLeft) ? 1 : 0;
    right = !left && (k & ctrlRight) ? 1 : 0;
    jump = (k & ctrlJump) || ((k & ctrlUp) && cfgUp2Jump) ? 1 : 0;
    crawl = (k & ctrlDown) ? 1 : 0;
}

// ---- what the camera shows ------------------------------------------------------

constexpr int viewWidth = 320;
constexpr int viewHeight = mapRows * tileSize;

// Length shared by the span of size pixels from a and the span from..to, or 0 when they do not
// touch. A 16 pixel span at 310 against 0..320 gives 320 - 310 = 10.
int overlap(int a, int size, int from, int to) { return std::max(0, std::min(a + size, to) - std::max(a, from)); }

// Tests the pixel row just below the figure at its left and right edges. One solid side is enough,
// so a figure half over a ledge still stands.
bool standsOnGround(const Figure& f) { return isSolidPos(f.x, f.y + tileSize) || isSolidPos(f.x + tileSize - 1, f.y + tileSize); }

const char* monsterName(int kind) {
    switch (kind) {
    case MK_BLOB: return "blob";
    case MK_HOGLET: return "hoglet";
    case MK_BAT: return "bat";
    case MK_PIRANHA: return "piranha";
    case MK_HATGUY: return "hat guy";
    default: return "monster";
    }
}

// Watches the proof run frame by frame for the three sight lines: each
// monster on screen long enough before it can touch the figure (or looked at
// while standing still), each jump's landing on screen when it starts, and
// the door not behind the view when the last item is taken.
class SightWatch {
public:
    explicit SightWatch(SightFigures& out) : out_(out) {}

    // Expects one call per played frame, after monsters and figure have moved. Since lastX_ starts
    // at INT_MIN, the first frame can't pass for standing still.
    void frame(long k, const Figure& f, bool jumpStarted) {
        if (!f.alive || f.dying) return;
        const bool standing = standsOnGround(f);
        const bool still = standing && f.x == lastX_;
        lastX_ = f.x;
        watchMonsters(k, f, still);
        watchJumps(k, f, standing, jumpStarted);
        watchDoor(k);
    }

private:
    struct Watched {
        bool active = false;
        long firstSeen = -1;
        int stillRun = 0;
        bool lookedAt = false, met = false;
    };

    void miss(long k, int x, std::string what) { out_.misses.push_back({static_cast<int>(k), x / tileSize, std::move(what)}); }

    void watchMonsters(long k, const Figure& f, bool still) {
        for (size_t i = 0; i < monst.size(); ++i) {
            const Monster& m = monst[i];
            Watched& w = watched_[i];
            // An empty slot drops its record, so the next monster to use it starts unseen and
            // unmet. A puff is passed over with its record kept.
            if (!m.active || m.kind == MK_PUFF) {
                if (!m.active) w = Watched{};
                continue;
            }
            if (!w.active) w = Watched{}, w.active = true;
            // At least half a tile must be visible both across and down. step is the left edge of
            // the view in map pixels: at step 100 the view covers x from 100 up to 420.
            const bool onScreen = overlap(m.x, tileSize, step, step + viewWidth) >= tileSize / 2 &&
                                  overlap(m.y, tileSize, 0, viewHeight) >= tileSize / 2;
            if (onScreen && w.firstSeen < 0) w.firstSeen = k;
            w.stillRun = still && onScreen ? w.stillRun + 1 : 0;
            if (w.stillRun >= lookStillFrames) w.lookedAt = true;
            // A monster is judged once, on the first frame it is within reach both across and
            // down. One first seen at frame 200 and met at 245 was on screen for 45 frames; one
            // that was not seen before counts as 0.
            if (w.met || std::abs(m.x - f.x) >= reachPixels || std::abs(m.y - f.y) >= reachPixels) continue;
            w.met = true;
            ++out_.monstersMet;
            const long seen = w.firstSeen < 0 ? 0 : k - w.firstSeen;
            if (seen < sightFrames && !w.lookedAt)
                miss(k, m.x, std::string(monsterName(m.kind)) + " on screen " + std::to_string(seen) + " frames before it can touch");
        }
    }

    void watchJumps(long k, const Figure& f, bool standing, bool jumpStarted) {
        if (jumping_ && (jumpStarted || standing)) {
            // A jump off a monster's head lands there, and a new one starts.
            ++out_.landings;
            jumping_ = false;
            // The landing is measured against the view as it was at take-off, not as it is now.
            // With jumpStep_ 100 the view ended at 420, so a figure whose right edge lands at 430
            // is 10 pixels beyond. The miss carries the take-off frame but the landing column.
            const int beyond = f.x + tileSize - (jumpStep_ + viewWidth);
            if (beyond > 0) miss(jumpFrame_, f.x, "landing of the jump at frame " + std::to_string(jumpFrame_) + " " + std::to_string(beyond) + " px beyond the view");
            else if (f.x < jumpStep_) miss(jumpFrame_, f.x, "landing of the jump at frame " + std::to_string(jumpFrame_) + " left of the view");
        }
        // Recorded after the landing check above, which still needs the frame and view of the
        // previous jump.
        if (jumpStarted) jumping_ = true, jumpFrame_ = k, jumpStep_ = step;
    }

    void watchDoor(long k) {
        // Fires on the frame the count drops to 0. starsBefore_ starts at -1, so a level without
        // items does not set it off.
        if (stars == 0 && starsBefore_ > 0) {
            // door is a cell index counted column by column, so the division must come first to
            // drop the row: with 12 rows, 1450 is column 120, row 10.
            const int doorX = door / mapRows * tileSize;
            out_.doorMargin = doorX - step;
            if (doorX < step) miss(k, doorX, "door " + std::to_string(step - doorX) + " px left of the view when the last item is taken");
        }
        starsBefore_ = stars;
    }

    SightFigures& out_;
    std::array<Watched, MAX_MONST> watched_{};
    int lastX_ = INT_MIN;
    bool jumping_ = false;
    long jumpFrame_ = 0;
    int jumpStep_ = 0;
    int starsBefore_ = -1;
};

int countCode(int code) { return static_cast<int>(std::count(mapData, mapData + mapLength * mapRows, code)); }

// Plays from the current state at frame k until the door, a lost life, the
// time or the script's end; saves a snapshot every few frames when asked.
RunFigures playOn(Figure& f, const InputScript& script, long k, RunFigures r, std::vector<Snapshot>* saves, std::FILE* trace,
                  SightWatch* sight = nullptr) {
    const auto& events = script.events;
    // Needs the events sorted by poll. A replay from frame 64 starts at poll 70; the effect of
    // earlier keys is already in the snapshot.
    size_t next = std::lower_bound(events.begin(), events.end(), k + pollsBeforeLevel,
                                   [](const ScriptEvent& e, long poll) { return e.poll < poll; }) - events.begin();
    for (;; ++k) {
        // Saved before this frame's input, so a replay from here feeds the same events again.
        // Frame 0 is saved too, which means the list has an entry for the earliest changes.
        if (saves && k % snapshotEvery == 0) saves->push_back(capture(k, f, r));
        const long poll = k + pollsBeforeLevel;
        if (script.end && poll >= script.end) {
            r.stop = "the script ends before the door";
            break;
        }
        for (; next < events.size() && events[next].poll == poll; ++next) applyKey(events[next]);
        // During the start delay nothing moves, and keys pressed are forgotten at once.
        if (k <= startDelay) {
            lastKeyTyped = lastKey = 0;
            continue;
        }
        readControls();
        updateAnims();
        updateMonsters(f);
        // Read after the monsters have moved and before updateAlive can change it.
        const bool stomped = f.bounce != 0;
        const bool canJump = jump && !f.jumping;
        const bool wasJumping = f.jumping != 0;
        // Kept to split the lives gained in this frame. A score going from 99 to 101 earns one
        // life, and 101 / 100 - 99 / 100 = 1 takes it out again, leaving 0 extra-life cells.
        const int livesBefore = lives;
        const int scoreBefore = score;
        if (stomped) ++r.stomps;
        if (f.alive) updateAlive(f);
        const bool jumpStarted = !wasJumping && f.jumping;
        if (jumpStarted) {
            ++r.jumps;
            if (stomped && canJump) ++r.bounceJumps;
        }
        // Every hundred points earn a life too; only the rest are extra-life cells.
        r.extraLivesTaken += (lives - livesBefore) - (score / 100 - scoreBefore / 100);
        if (sight) sight->frame(k, f, jumpStarted);
        if (trace) {
            std::fprintf(trace, "poll %ld k %ld x %d y %d dy %d stars %d air %d time %d step %d", poll, k, f.x, f.y, f.dy, stars, airLeft, timeLeft, step);
            for (const Monster& m : monst)
                if (m.active) std::fprintf(trace, " m%d %d,%d", m.kind, m.x, m.y);
            std::fputs(f.dying || !f.alive ? " lost\n" : "\n", trace);
        }
        r.lowestAir = std::min(r.lowestAir, airLeft);
        // A figure can rise above the top of the map; clamping y to 0 counts that as row 0.
        if (f.alive && !f.dying) r.topRow = std::min(r.topRow, std::max(f.y, 0) / tileSize);
        // Tested before the door, so a life lost in the same frame beats reaching it.
        if (!f.alive || f.dying) {
            r.stop = messageString[0] ? messageString : "a life is lost";
            break;
        }
        if (f.madeIt) {
            r.finished = true;
            r.doorFrame = static_cast<int>(k);
            r.timeLeft = timeLeft;
            r.points = score;
            break;
        }
    }
    r.endFrame = static_cast<int>(k);
    return r;
}

// The lines that start at a poll: a jump pressed together with a turn or a
// stop is one move of the player, and moves as one.
std::vector<int> linesStartingAt(const InputScript& script, long poll) {
    std::vector<int> lines;
    for (const ScriptEvent& e : script.events) {
        if (e.line == 0 || std::find(lines.begin(), lines.end(), e.line) != lines.end()) continue;
        const auto first = std::find_if(script.events.begin(), script.events.end(), [&](const ScriptEvent& o) { return o.line == e.line; });
        if (first->poll == poll) lines.push_back(e.line);
    }
    return lines;
}

// Whether the script still finishes the level with some lines' events moved
// by shift polls, replayed from the latest saved state before the change.
bool finishesWithShift(const InputScript& script, const std::vector<int>& lines, long poll, long shift,
                       const std::vector<Snapshot>& saves, Figure& f) {
    InputScript moved = script;
    for (ScriptEvent& e : moved.events)
        if (std::find(lines.begin(), lines.end(), e.line) != lines.end()) {
            e.poll += shift;
            if (e.poll < 1) return false;
        }
    // Shifting can carry an event past others, and playOn walks the list in poll order.
    sortEvents(moved.events);
    // Nothing differs before the earlier of the old and new polls. Moving poll 100 by -3 first
    // matters at frame 97 - 6 = 91, so the replay starts from the snapshot at frame 64. A shift
    // earlier than all snapshots falls back to the first one.
    const long firstFrame = std::min(poll, poll + shift) - pollsBeforeLevel;
    const Snapshot* from = &saves.front();
    for (const Snapshot& s : saves)
        if (s.frame <= firstFrame) from = &s;
    restore(*from, f);
    return playOn(f, moved, from->frame, from->figures, nullptr, nullptr).finished;
}

// The jumps of the script: lines holding the jump control down and up.
std::vector<JumpWindow> jumpLines(const InputScript& script) {
    std::vector<JumpWindow> jumps;
    const int jumpKey = scriptKeyOf("Jump");
    for (const ScriptEvent& e : script.events) {
        if (e.line == 0 || !e.down || e.key != jumpKey) continue;
        const bool seen = std::any_of(jumps.begin(), jumps.end(), [&](const JumpWindow& j) { return j.line == e.line; });
        // One entry per script line, at its first press; both margins start at 0 and are widened
        // by proveLevel.
        if (!seen) jumps.push_back({e.line, e.poll, 0, 0});
    }
    return jumps;
}

}  // namespace

MapFigures measureMap(const std::vector<std::uint8_t>& map) {
    MapFigures m;
    // The map needs at least its two header bytes, or the unsigned subtraction wraps. With 12
    // rows, 302 bytes make 25 columns.
    m.columns = static_cast<int>((map.size() - 2) / mapRows);
    std::array<bool, mapRows> rows{};
    auto use = [&](Mechanic what) { m.uses[static_cast<size_t>(what)] = true; };
    auto count = [&](Lethal what) { ++m.lethal[static_cast<size_t>(what)]; };
    for (int c = 0; c < m.columns; ++c)
        for (int row = 0; row < mapRows; ++row) {
            const int code = cellOf(map, c, row);
            if (meetsFigure(code)) rows[static_cast<size_t>(row)] = true;
            if (isWaterCode(code)) use(MC_WATER);
            switch (code) {
            case tile::item: ++m.items; break;
            case tile::extraLife: ++m.extraLives; break;
            case tile::checkpoint: m.checkpoints.push_back(c); break;
            case tile::shiningBlock: use(MC_SHINE); break;
            case tile::breakable: use(MC_BREAK); break;
            case tile::trapdoor: use(MC_TRAPDOOR); break;
            case tile::trap: case tile::trapArmed: use(MC_TRAP), count(LT_TRAP); break;
            case tile::blobMarker: use(MC_BLOB), count(LT_BLOB); break;
            case tile::hogletMarker: use(MC_HOGLET), count(LT_HOGLET); break;
            case tile::batMarker: use(MC_BAT), count(LT_BAT); break;
            case tile::piranhaMarker: use(MC_PIRANHA), count(LT_PIRANHA); break;
            case tile::hatGuyMarker: case tile::hatGuyMarker2: use(MC_HATGUY), count(LT_HATGUY); break;
            default: break;
            }
        }
    m.rowsUsed = static_cast<int>(std::count(rows.begin(), rows.end(), true));
    m.lethal[LT_SPIKES] = horizontalRuns(map, m.columns, tile::spikes);
    m.lethal[LT_HANGING] = horizontalRuns(map, m.columns, tile::spikes2);
    m.lethal[LT_CRUMBLE] = horizontalRuns(map, m.columns, tile::crumblingFloor);
    for (int c = 0; c < m.columns; ++c)
        if (isGapColumn(map, c) && (c == 0 || !isGapColumn(map, c - 1))) ++m.lethal[LT_GAP];
    if (m.lethal[LT_SPIKES]) use(MC_SPIKES);
    if (m.lethal[LT_HANGING]) use(MC_HANGING);
    if (m.lethal[LT_CRUMBLE]) use(MC_CRUMBLE);
    for (int n : m.lethal) m.lethalTotal += n;
    return m;
}

int widestGap(const std::vector<std::uint8_t>& map) {
    const int columns = static_cast<int>((map.size() - 2) / mapRows);
    int widest = 0, run = 0;
    for (int c = 0; c < columns; ++c) {
        // A column with footing or water resets the run, so only neighbouring gap columns add up.
        run = isGapColumn(map, c) ? run + 1 : 0;
        widest = std::max(widest, run);
    }
    return widest;
}

std::vector<Repetition> measureRepetition(const std::vector<std::vector<std::uint8_t>>& levels) {
    // Each level as what the figure meets, column by column.
    std::vector<std::string> met(levels.size());
    for (size_t l = 0; l < levels.size(); ++l) {
        const int columns = static_cast<int>((levels[l].size() - 2) / mapRows);
        met[l].resize(static_cast<size_t>(columns * mapRows));
        for (int c = 0; c < columns; ++c)
            for (int row = 0; row < mapRows; ++row) {
                const int code = cellOf(levels[l], c, row);
                // Scenery becomes 0, so stretches that differ only in looks compare as equal.
                met[l][static_cast<size_t>(c * mapRows + row)] = static_cast<char>(meetsFigure(code) ? code : 0);
            }
    }
    struct Place {
        int level, column;
    };
    constexpr size_t windowCells = repeatWidth * mapRows;
    // The keys are views into the strings in met, which therefore must not change or move while
    // this table is in use.
    std::unordered_map<std::string_view, std::vector<Place>> places;
    for (size_t l = 0; l < met.size(); ++l)
        for (size_t at = 0; at + windowCells <= met[l].size(); at += mapRows)
            places[std::string_view(met[l]).substr(at, windowCells)].push_back({static_cast<int>(l), static_cast<int>(at / mapRows)});

    std::vector<Repetition> result(levels.size());
    for (size_t l = 0; l < met.size(); ++l) {
        const int columns = static_cast<int>(met[l].size() / mapRows);
        std::vector<char> same(static_cast<size_t>(columns)), cross(static_cast<size_t>(columns));
        Repetition& r = result[l];
        for (size_t at = 0; at + windowCells <= met[l].size(); at += mapRows) {
            const int column = static_cast<int>(at / mapRows);
            const std::vector<Place>& found = places[std::string_view(met[l]).substr(at, windowCells)];
            if (found.size() < 2) continue;
            // Another column of the same level is enough, even when the two windows overlap, so a
            // long uniform stretch counts as repeating itself.
            const bool inSame = std::any_of(found.begin(), found.end(), [&](const Place& p) { return p.level == static_cast<int>(l) && p.column != column; });
            const bool inOther = std::any_of(found.begin(), found.end(), [&](const Place& p) { return p.level != static_cast<int>(l); });
            for (int c = column; c < column + repeatWidth; ++c) {
                if (inSame) same[static_cast<size_t>(c)] = 1;
                if (inOther) cross[static_cast<size_t>(c)] = 1;
            }
            // Only a higher count replaces the record, so the leftmost window wins a tie. Levels
            // are listed once each and numbered from 1.
            if (static_cast<int>(found.size()) > r.mostCount) {
                r.mostCount = static_cast<int>(found.size());
                r.mostColumn = column;
                r.mostLevels.clear();
                for (const Place& p : found)
                    if (std::find(r.mostLevels.begin(), r.mostLevels.end(), p.level + 1) == r.mostLevels.end()) r.mostLevels.push_back(p.level + 1);
            }
        }
        // Rounds to the nearest whole percent: 33 of 200 columns give (3300 + 100) / 200 = 17. A
        // map without columns gives 0.
        auto percent = [&](auto covered) { return columns ? static_cast<int>((covered * 100 + columns / 2) / columns) : 0; };
        int inSame = 0, inOther = 0, inEither = 0;
        // Columns repeated both here and elsewhere count once in inEither, so share can be less
        // than the sum of the other two.
        for (size_t c = 0; c < same.size(); ++c) inSame += same[c], inOther += cross[c], inEither += same[c] || cross[c];
        r.sameShare = percent(inSame);
        r.crossShare = percent(inOther);
        r.share = percent(inEither);
    }
    return result;
}

ProofFigures proveLevel(const std::vector<std::uint8_t>& map, int n, const InputScript& script, int maxShift, std::FILE* trace) {
    ProofFigures p;
    Figure f{};
    if (!startTry(map, n, f)) {
        p.run.stop = "the level cannot be loaded";
        return p;
    }
    RunFigures fresh;
    fresh.lowestAir = fullAir;
    std::vector<Snapshot> saves;
    const int blocks = countCode(tile::breakable);
    SightWatch sight(p.sight);
    p.run = playOn(f, script, 0, fresh, &saves, trace, &sight);
    // Has to be taken before the shifted replays, because restore puts broken blocks back.
    p.run.blocksBroken = blocks - countCode(tile::breakable);
    if (p.run.finished && maxShift > 0)
        for (JumpWindow w : jumpLines(script)) {
            // The margin grows one poll at a time and stops at the first shift that fails or at
            // maxShift. An earlier of 2 means that shifts of -1 and -2 both finish the level; a
            // larger shift that might work beyond a failing one is not tried.
            const std::vector<int> move = linesStartingAt(script, w.poll);
            while (w.earlier < maxShift && finishesWithShift(script, move, w.poll, -(w.earlier + 1), saves, f)) ++w.earlier;
            while (w.later < maxShift && finishesWithShift(script, move, w.poll, w.later + 1, saves, f)) ++w.later;
            p.windows.push_back(w);
        }
    // Comes after the last replay, since restore writes into the installed map.
    freeMap();
    return p;
}

}  // namespace kw

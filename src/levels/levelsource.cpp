// levelsource.cpp - the level source reader and compiler (see levelsource.h).
//
// Sources are small, so the reader keeps it simple: split into lines, sort
// every line into blank / comment / legend entry / grid row, group grid rows
// into bands, then translate. Each cell remembers the line and character it
// came from, so the checks that run on the finished map (water surface pairs,
// door blocks, piranha pools) can still point at the source.
#include "levels/levelsource.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "defines.h"

namespace levels {

extern const char* const defaultLegendText;  // generated from assets/levels/legend.txt

namespace {

constexpr int rowsPerBand = kw::mapRows;
constexpr int maxColumns = 65536;   // the column field holds columns - 1 in 16 bits
constexpr std::size_t maxErrors = 25;  // beyond this the rest is noise
constexpr char commentChar = ';';

struct SourceLine {
    int number = 0;
    std::string_view text;
};

struct Band {
    std::vector<SourceLine> rows;
};

struct Reporter {
    const std::string& file;
    std::vector<std::string>& errors;

    void at(int line, const std::string& message) const { add(file + ":" + std::to_string(line) + ": " + message); }
    void at(int line, int column, const std::string& message) const {
        add(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message);
    }
    void add(const std::string& message) const {
        if (errors.size() < maxErrors) errors.push_back(message);
        else if (errors.size() == maxErrors) errors.push_back(file + ": too many errors; stopping the list here");
    }
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::vector<SourceLine> splitLines(const std::string& text) {
    std::vector<SourceLine> lines;
    std::string_view rest(text);
    int number = 0;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
        lines.push_back({++number, line});
    }
    return lines;
}

std::string quoted(char c) { return std::string("'") + c + "'"; }

// Parses "<char> <code> [what]" into legend, remembering where each
// character was defined so a second definition in the same file is caught.
void parseEntry(std::string_view entry, int line, const Reporter& report, Legend& legend,
                std::array<int, 128>& definedAt) {
    const auto malformed = [&] {
        report.at(line, "malformed legend entry; expected \"<character> <tile code> [description]\"");
    };
    while (!entry.empty() && isBlank(entry.front())) entry.remove_prefix(1);
    if (entry.size() < 3 || !isBlank(entry[1])) return malformed();
    const char c = entry[0];
    if (c < 33 || c > 126 || c == commentChar)
        return report.at(line, "character " + quoted(c) + " cannot be used in a legend (';' starts a comment)");
    std::string_view number = entry.substr(2);
    while (!number.empty() && isBlank(number.front())) number.remove_prefix(1);
    int code = 0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), code);
    if (ec == std::errc::result_out_of_range) code = 1 << 30;
    else if (ec != std::errc() || (end != number.data() + number.size() && !isBlank(*end))) return malformed();
    if (code < 0 || code >= kw::tile::firstInvalid)
        return report.at(line, "tile code " + std::string(number.substr(0, static_cast<std::size_t>(end - number.data()))) +
                                   " for " + quoted(c) + " is out of range 0..239");
    const auto slot = static_cast<std::size_t>(c);
    if (definedAt[slot] != 0)
        return report.at(line, "character " + quoted(c) + " is already defined at line " + std::to_string(definedAt[slot]));
    definedAt[slot] = line;
    legend.codes[slot] = code;
    std::string_view what(end, static_cast<std::size_t>(number.data() + number.size() - end));
    while (!what.empty() && isBlank(what.front())) what.remove_prefix(1);
    legend.names[slot] = std::string(what);
}

constexpr std::string_view legendKeyword = "legend";

bool isLegendDirective(std::string_view line) {
    return line.size() > legendKeyword.size() && line.substr(0, legendKeyword.size()) == legendKeyword &&
           isBlank(line[legendKeyword.size()]);
}

// Sorts the lines of a level source into bands and legend entries.
void readStructure(const std::vector<SourceLine>& lines, const Reporter& report, Legend& legend,
                   std::vector<Band>& bands) {
    std::array<int, 128> definedAt{};
    Band current;
    const auto closeBand = [&] {
        if (!current.rows.empty()) bands.push_back(std::move(current));
        current = Band{};
    };
    for (const SourceLine& line : lines) {
        if (line.text.empty()) {
            closeBand();
        } else if (line.text.front() == commentChar) {
            continue;
        } else if (isLegendDirective(line.text)) {
            parseEntry(line.text.substr(legendKeyword.size()), line.number, report, legend, definedAt);
        } else {
            const std::size_t space = line.text.find_first_of(" \t");
            if (space != std::string_view::npos)
                report.at(line.number, static_cast<int>(space) + 1,
                          "whitespace inside a map row (use '.' for an empty cell)");
            current.rows.push_back(line);
        }
    }
    closeBand();
}

// Checks the shape of every band: 12 rows, all as wide as the first.
bool bandsWellFormed(const std::vector<Band>& bands, const Reporter& report) {
    bool ok = true;
    for (const Band& band : bands) {
        const SourceLine& first = band.rows.front();
        if (band.rows.size() != static_cast<std::size_t>(rowsPerBand)) {
            report.at(first.number, "this band has " + std::to_string(band.rows.size()) +
                                        " rows; a band needs exactly 12 (bands are separated by blank lines)");
            ok = false;
        }
        for (const SourceLine& row : band.rows) {
            if (row.text.size() == first.text.size()) continue;
            report.at(row.number, "row has " + std::to_string(row.text.size()) + " cells but the band's first row (line " +
                                      std::to_string(first.number) + ") has " + std::to_string(first.text.size()));
            ok = false;
        }
    }
    return ok;
}

// Where each cell of the map came from, for the checks on the whole map.
struct CellOrigin {
    int line = 0;
    int column = 0;
    char character = 0;  // as typed
};

struct Translated {
    LevelMap map;
    std::vector<CellOrigin> origin;  // same layout as map.cells
    std::array<char, 256> spelling{};  // the first legend character of each code, 0 for none

    // How the source writes a tile code: its legend character, so that a
    // message speaks of what the author typed.
    std::string written(int code) const {
        const char c = spelling[static_cast<std::size_t>(code & 0xFF)];
        return c ? std::string(1, c) : "(tile " + std::to_string(code) + ", not in the legend)";
    }
};

void spellCodes(const Legend& legend, Translated& out) {
    for (int c = 127; c-- > 33;) {
        const int code = legend.codes[static_cast<std::size_t>(c)];
        if (code >= 0) out.spelling[static_cast<std::size_t>(code)] = static_cast<char>(c);
    }
}

void translate(const std::vector<Band>& bands, const Legend& legend, const Reporter& report, Translated& out) {
    spellCodes(legend, out);
    for (const Band& band : bands) {
        const int width = static_cast<int>(band.rows.front().text.size());
        for (int x = 0; x < width; ++x) {
            for (int row = 0; row < rowsPerBand; ++row) {
                const SourceLine& line = band.rows[static_cast<std::size_t>(row)];
                const char c = line.text[static_cast<std::size_t>(x)];
                // As a byte, whether char is signed or not on this machine.
                const auto byte = static_cast<unsigned char>(c);
                const int code = byte < 127 ? legend.codes[byte] : -1;
                if (code < 0) {
                    if (!isBlank(c)) report.at(line.number, x + 1, "unknown character " + quoted(c) + " (not in the legend)");
                    out.map.cells.push_back(0);
                } else {
                    out.map.cells.push_back(static_cast<std::uint8_t>(code));
                }
                out.origin.push_back({line.number, x + 1, c});
            }
        }
        out.map.columns += width;
    }
}

// ---- checks on the finished map ----------------------------------------------

struct MapChecker {
    const Translated& t;
    const Reporter& report;

    int code(int column, int row) const { return t.map.at(column, row); }
    std::string typed(int column, int row) const {
        return std::string(1, t.origin[static_cast<std::size_t>(column) * rowsPerBand + row].character);
    }
    void fault(int column, int row, const std::string& message) const {
        const CellOrigin& o = t.origin[static_cast<std::size_t>(column) * rowsPerBand + row];
        report.at(o.line, o.column, message);
    }

    // The animated surface is drawn from pairs: every 160 needs a 161 right
    // of it and every 161 a 160 left of it.
    void waterSurfacePairs() const {
        using kw::tile::waveLeft, kw::tile::waveRight;
        for (int row = 0; row < rowsPerBand; ++row) {
            for (int c = 0; c < t.map.columns; ++c) {
                if (code(c, row) == waveLeft && (c + 1 >= t.map.columns || code(c + 1, row) != waveRight))
                    fault(c, row, "water surface " + t.written(waveLeft) + " must be followed by " +
                                      t.written(waveRight) + " on its right");
                if (code(c, row) == waveRight && (c == 0 || code(c - 1, row) != waveLeft))
                    fault(c, row, "water surface " + t.written(waveRight) + " must follow a " +
                                      t.written(waveLeft) + " on its left");
            }
        }
    }

    // The door is four cells: ( ) over { } in the default legend.
    void doorBlocks() const {
        using namespace kw::tile;
        const std::string shape = t.written(doorOpenTL) + " " + t.written(doorOpenTR) + " over " +
                                  t.written(doorOpenBL) + " " + t.written(doorOpenBR);
        std::vector<bool> covered(t.map.cells.size(), false);
        const auto index = [](int c, int r) { return static_cast<std::size_t>(c) * rowsPerBand + r; };
        for (int c = 0; c < t.map.columns; ++c) {
            for (int row = 0; row < rowsPerBand; ++row) {
                if (code(c, row) != doorOpenTL) continue;
                if (c + 1 >= t.map.columns || row + 1 >= rowsPerBand || code(c + 1, row) != doorOpenTR ||
                    code(c, row + 1) != doorOpenBL || code(c + 1, row + 1) != doorOpenBR) {
                    fault(c, row, "a door is written " + shape + "; this " + typed(c, row) +
                                      " lacks its other three cells");
                    continue;
                }
                covered[index(c, row)] = covered[index(c + 1, row)] = true;
                covered[index(c, row + 1)] = covered[index(c + 1, row + 1)] = true;
            }
        }
        for (int c = 0; c < t.map.columns; ++c)
            for (int row = 0; row < rowsPerBand; ++row) {
                const int k = code(c, row);
                if ((k == doorOpenTR || k == doorOpenBL || k == doorOpenBR) && !covered[index(c, row)])
                    fault(c, row, "door cell " + typed(c, row) + " is not part of a door written " + shape);
            }
    }

    // An item or extra life is a cell of its own: inside the water it would
    // show as a hole in it, and once taken leave a pocket of air behind.
    void itemsOutOfWater() const {
        const auto wet = [&](int c, int row) {
            if (c < 0 || c >= t.map.columns || row < 0) return false;
            const int k = code(c, row);
            return kw::isWaterCode(k) || k == kw::tile::piranhaMarker;
        };
        for (int c = 0; c < t.map.columns; ++c)
            for (int row = 0; row < rowsPerBand; ++row) {
                const int k = code(c, row);
                if (k != kw::tile::item && k != kw::tile::extraLife) continue;
                if (wet(c, row - 1) || (wet(c - 1, row) && wet(c + 1, row)))
                    fault(c, row, "this item lies in the water, where it would show as a hole; keep items above it");
            }
    }

    // Piranhas turn only at solid cells; everything between the walls of
    // their row must be water, or they swim out into the air. Other piranhas
    // count as water; an item there is reported by itemsOutOfWater instead.
    static bool inPool(int k) {
        return kw::isWaterCode(k) || k == kw::tile::piranhaMarker || k == kw::tile::item || k == kw::tile::extraLife;
    }
    void piranhaPools() const {
        for (int c = 0; c < t.map.columns; ++c)
            for (int row = 0; row < rowsPerBand; ++row) {
                if (code(c, row) != kw::tile::piranhaMarker) continue;
                for (const int dir : {-1, 1}) {
                    for (int x = c + dir; x >= 0 && x < t.map.columns; x += dir) {
                        const int k = code(x, row);
                        if (kw::isSolidCode(k)) break;
                        if (inPool(k)) continue;
                        fault(c, row, "this piranha can swim out of its pool: row " + std::to_string(row) +
                                          " leaves the water at map column " + std::to_string(x) +
                                          " before a solid wall");
                        break;
                    }
                }
            }
    }
};

}  // namespace

void readLegendFile(const std::string& text, const std::string& fileName, Legend& legend,
                    std::vector<std::string>& errors) {
    const Reporter report{fileName, errors};
    std::array<int, 128> definedAt{};
    for (const SourceLine& line : splitLines(text)) {
        if (line.text.empty() || line.text.front() == commentChar) continue;
        parseEntry(line.text, line.number, report, legend, definedAt);
    }
}

bool compileLevel(const std::string& text, const std::string& fileName, const Legend& defaults, LevelMap& map,
                  std::vector<std::string>& errors) {
    const std::size_t errorsBefore = errors.size();
    const Reporter report{fileName, errors};
    Legend legend = defaults;
    std::vector<Band> bands;
    readStructure(splitLines(text), report, legend, bands);
    if (bands.empty()) report.add(fileName + ": no map rows found");
    if (!bandsWellFormed(bands, report) || errors.size() != errorsBefore) return false;

    Translated t;
    translate(bands, legend, report, t);
    if (t.map.columns > maxColumns)
        report.add(fileName + ": " + std::to_string(t.map.columns) + " columns; a level holds at most 65536");
    if (errors.size() != errorsBefore) return false;

    const MapChecker check{t, report};
    check.waterSurfacePairs();
    check.doorBlocks();
    check.piranhaPools();
    check.itemsOutOfWater();
    if (errors.size() != errorsBefore) return false;
    map = std::move(t.map);
    map.places.clear();
    map.places.reserve(t.origin.size());
    for (const CellOrigin& o : t.origin) map.places.push_back({o.line, o.column});
    return true;
}

const Legend& defaultLegend() {
    static const Legend legend = [] {
        Legend l;
        std::vector<std::string> errors;
        readLegendFile(defaultLegendText, "legend.txt", l, errors);
        return l;
    }();
    return legend;
}

char defaultSpelling(int code) {
    static const std::array<char, 256> spelling = [] {
        std::array<char, 256> table{};
        const Legend& legend = defaultLegend();
        for (int c = 127; c-- > 33;) {
            const int k = legend.codes[static_cast<std::size_t>(c)];
            if (k >= 0) table[static_cast<std::size_t>(k)] = static_cast<char>(c);
        }
        return table;
    }();
    return code >= 0 && code < 256 ? spelling[static_cast<std::size_t>(code)] : 0;
}

std::vector<std::uint8_t> encodeLevel(const LevelMap& map) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(2 + map.cells.size());
    const int field = map.columns - 1;
    bytes.push_back(static_cast<std::uint8_t>(field & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>((field >> 8) & 0xFF));
    bytes.insert(bytes.end(), map.cells.begin(), map.cells.end());
    return bytes;
}

}  // namespace levels

// levelsource.h - turns a level source (an ASCII grid with a legend) into
// the game's level file.
//
// A source is read in two steps: first its lines are sorted into legend
// entries, comments and bands of 12 grid rows; then every character is
// looked up in the legend (the shared default legend, overridden by the
// level's own entries) and the bands are joined left to right into one map.
// Every fault is reported as "file:line: message" (or file:line:column for a
// single cell), so a level author can jump straight to it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace levels {

// Character -> tile code for the printable ASCII characters; -1 = not in
// the legend. ';' starts a comment and can never be a legend character.
struct Legend {
    std::array<int, 128> codes;
    std::array<std::string, 128> names;  // what each character is, as its entry says
    Legend() { codes.fill(-1); }
};

// Where a cell was written: line and character, counted from 1.
struct SourcePlace {
    int line = 0;
    int column = 0;
};

// The compiled map: column-major cells, 12 per column, row 0 at the top.
struct LevelMap {
    int columns = 0;
    std::vector<std::uint8_t> cells;
    std::vector<SourcePlace> places;  // same layout as cells; empty for a map read from a level file
    int at(int column, int row) const { return cells[static_cast<std::size_t>(column) * 12 + row]; }
};

// The default legend, assets/levels/legend.txt as it was when the program
// was built, so a tool finds it wherever it runs.
const Legend& defaultLegend();

// The first character (in ASCII order) the default legend writes a tile code
// with; 0 when there is none.
char defaultSpelling(int code);

// Reads a legend file ("<char> <code> [what it is]" lines). Faults are
// appended to errors; the legend holds every good entry.
void readLegendFile(const std::string& text, const std::string& fileName, Legend& legend,
                    std::vector<std::string>& errors);

// Compiles a level source against the default legend. Returns true and
// fills map when there were no faults; otherwise the faults are in errors.
bool compileLevel(const std::string& text, const std::string& fileName, const Legend& defaults, LevelMap& map,
                  std::vector<std::string>& errors);

// The level file bytes: little-endian column count minus one, then the cells.
// A map of more than 65536 columns cannot be written (compileLevel refuses it).
std::vector<std::uint8_t> encodeLevel(const LevelMap& map);

}  // namespace levels

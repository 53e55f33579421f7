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
    Legend() { codes.fill(-1); }
};

// The compiled map: column-major cells, 12 per column, row 0 at the top.
struct LevelMap {
    int columns = 0;
    std::vector<std::uint8_t> cells;
    int at(int column, int row) const { return cells[static_cast<std::size_t>(column) * 12 + row]; }
};

// Reads a legend file ("<char> <code> [what it is]" lines). Faults are
// appended to errors; the legend holds every good entry.
void readLegendFile(const std::string& text, const std::string& fileName, Legend& legend,
                    std::vector<std::string>& errors);

// Compiles a level source against the default legend. Returns true and
// fills map when there were no faults; otherwise the faults are in errors.
bool compileLevel(const std::string& text, const std::string& fileName, const Legend& defaults, LevelMap& map,
                  std::vector<std::string>& errors);

// The level file bytes: little-endian column count minus one, then the cells.
std::vector<std::uint8_t> encodeLevel(const LevelMap& map);

}  // namespace levels

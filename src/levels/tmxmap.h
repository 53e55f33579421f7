// tmxmap.h - levels drawn in the Tiled map editor: reading its .tmx maps,
// writing a level as one, and writing the tilesets (.tsx) they draw with.
//
// A tileset's tile ids are the level's tile codes, so a cell holding tile id
// n of the tileset whose first gid is g holds gid g + n in the map; gid 0
// (no tile) is the empty cell, code 0. A level map is one tile layer, 12
// rows high, 16 x 16 pixels a tile, in CSV, base64, or base64 compressed
// with zlib or gzip. Flipped or rotated tiles and infinite maps have no
// meaning in a level and are refused.
#pragma once

#include <string>
#include <vector>

#include "levels/levelsource.h"

namespace levels {

// Reads a .tmx map into map. Faults go into errors as "file:line: message"
// (the line of the element at fault); false when there was one.
bool readTmx(const std::string& text, const std::string& fileName, LevelMap& map, std::vector<std::string>& errors);

enum class TmxEncoding { csv, base64, zlib };

// The map as a .tmx document that draws with the tileset at tilesetPath
// (as written into the document: relative to the .tmx, or absolute).
std::string writeTmx(const LevelMap& map, const std::string& tilesetPath, TmxEncoding encoding);

// A tileset of the 240-tile sheet imagePath (relative to the .tsx), 20
// tiles a row, each tile of the default legend carrying its character and
// name as the properties "character" and "name".
std::string writeTileset(const std::string& name, const std::string& imagePath);

}  // namespace levels

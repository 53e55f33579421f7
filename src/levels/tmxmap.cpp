// tmxmap.cpp - Tiled maps and tilesets for levels (see tmxmap.h).
//
// The XML is read with tinyxml2 and written as plain text: the documents are
// small and their shape is fixed. A map's tileset is only looked at for its
// first gid; its tiles are taken to be the level's tile codes, which is what
// the tilesets the build writes hold.
#include "levels/tmxmap.h"

#include <tinyxml2.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>

#include "defines.h"

namespace levels {

namespace {

// Tiled keeps these marks in the top three bits of the gid. readTmx refuses a gid that carries one
// instead of masking it off, because a level cell has room for a tile code only.
constexpr std::uint32_t flipBits = 0xE0000000u;  // horizontal, vertical and diagonal flip of a gid

// The value 0 to 63 of one base64 digit, or -1 for anything else. That includes '=' and white
// space, so decodeBase64 has to deal with those before it asks.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Gathers six bits per character and writes three bytes after every fourth, so "TWFu" becomes the
// bytes of "Man". White space is skipped because the text sits indented inside an XML element.
// Bytes are appended to out as they come, so after a false return it may hold the part decoded so
// far.
bool decodeBase64(const char* text, std::vector<std::uint8_t>& out) {
    std::uint32_t bits = 0;
    int count = 0;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        // Padding ends the data. The number of digits left over in count, not the number of '='
        // signs, decides how many bytes the tail gives.
        if (c == '=') break;
        const int v = base64Value(c);
        if (v < 0) return false;
        bits = bits << 6 | static_cast<std::uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0, count = 0;
        }
    }
    // One digit left over has only six bits, too few for a byte. Two have 12 bits, of which the
    // low 4 are filler; three have 18, giving two bytes with 2 bits of filler.
    if (count == 1) return false;
    if (count == 2) out.push_back(static_cast<std::uint8_t>(bits >> 4));
    if (count == 3) out.push_back(static_cast<std::uint8_t>(bits >> 10)), out.push_back(static_cast<std::uint8_t>(bits >> 2));
    return true;
}

std::string encodeBase64(const std::vector<std::uint8_t>& in) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        // Three bytes are packed into 24 bits, with zeros for those past the end. A lone byte 0x4D
        // gives 0x4D0000, whose first two digits are 19 and 16; the other two become padding:
        // "TQ==".
        const std::uint32_t b = static_cast<std::uint32_t>(in[i]) << 16 |
                                (i + 1 < in.size() ? static_cast<std::uint32_t>(in[i + 1]) << 8 : 0u) |
                                (i + 2 < in.size() ? static_cast<std::uint32_t>(in[i + 2]) : 0u);
        out += digits[b >> 18 & 63];
        out += digits[b >> 12 & 63];
        out += i + 1 < in.size() ? digits[b >> 6 & 63] : '=';
        out += i + 2 < in.size() ? digits[b & 63] : '=';
    }
    return out;
}

// Inflates a zlib or gzip stream of exactly `size` bytes.
bool inflateAll(const std::vector<std::uint8_t>& in, std::size_t size, std::vector<std::uint8_t>& out) {
    // The output gets its full size up front, so avail_out limits what zlib may write, whatever
    // length the stream unpacks to.
    out.assign(size, 0);
    z_stream z{};
    if (inflateInit2(&z, 15 + 32) != Z_OK) return false;  // 32: zlib or gzip, told by the header
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // All input and all output room are handed over at once, so a single call with Z_FINISH has to
    // do the whole job.
    const int status = inflate(&z, Z_FINISH);
    // Both tests are needed: a stream that unpacks to too much runs out of room before its end,
    // and one that unpacks to too little reaches its end with room left.
    const bool ok = status == Z_STREAM_END && z.avail_out == 0;
    inflateEnd(&z);
    return ok;
}

// Makes text fit for a double-quoted XML attribute; a single quote may stay as it is there. Each
// character is looked at once, so the '&' of an entity just written is not escaped again.
std::string escaped(const std::string& s) {
    std::string out;
    for (const char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Carries what every fault message needs. It holds references only, so the file name and the error
// list must outlive it.
struct Reader {
    const std::string& file;
    std::vector<std::string>& errors;
    bool fail(const tinyxml2::XMLElement* at, const std::string& message) const {
        errors.push_back(file + ":" + std::to_string(at ? at->GetLineNum() : 1) + ": " + message);
        return false;
    }
};

// The layer's gids, row by row as Tiled stores them.
bool readGids(const Reader& r, const tinyxml2::XMLElement* data, std::size_t count, std::vector<std::uint32_t>& gids) {
    const char* encoding = data->Attribute("encoding");
    const char* compression = data->Attribute("compression");
    // GetText gives null for an element without text. As an empty string it yields no gids and
    // ends in the tile count message below.
    const char* text = data->GetText() ? data->GetText() : "";
    if (!encoding) return r.fail(data, "tiles stored as XML elements; save the map with CSV or base64 layer data");
    if (!std::strcmp(encoding, "csv")) {
        if (compression) return r.fail(data, "CSV layer data cannot be compressed");
        const char* p = text;
        while (*p) {
            while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t' || *p == ',') ++p;
            if (!*p) break;
            char* end = nullptr;
            const unsigned long long v = std::strtoull(p, &end, 10);
            // No digits read means a stray character. The upper limit also catches numbers too big
            // for strtoull, which then returns its largest value. Gids with flip bits still fit in
            // 32 bits and pass, to be refused by readTmx.
            if (end == p || v > 0xFFFFFFFFull) return r.fail(data, "the CSV layer data holds something other than tile numbers");
            gids.push_back(static_cast<std::uint32_t>(v));
            p = end;
        }
    } else if (!std::strcmp(encoding, "base64")) {
        std::vector<std::uint8_t> bytes;
        if (!decodeBase64(text, bytes)) return r.fail(data, "the base64 layer data is damaged");
        if (compression) {
            if (std::strcmp(compression, "zlib") != 0 && std::strcmp(compression, "gzip") != 0)
                return r.fail(data, std::string("layer data compressed with ") + compression +
                                        "; save the map with zlib, gzip or no compression");
            std::vector<std::uint8_t> inflated;
            if (!inflateAll(bytes, count * 4, inflated)) return r.fail(data, "the compressed layer data is damaged or of the wrong size");
            bytes = std::move(inflated);
        }
        // Gids are stored as four bytes, lowest first: 05 00 00 80 is 0x80000005, gid 5 with a
        // flip bit. The bound i + 3 keeps a cut-off last tile from being read past the end.
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4)
            gids.push_back(static_cast<std::uint32_t>(bytes[i]) | static_cast<std::uint32_t>(bytes[i + 1]) << 8 |
                           static_cast<std::uint32_t>(bytes[i + 2]) << 16 | static_cast<std::uint32_t>(bytes[i + 3]) << 24);
        if (bytes.size() % 4 != 0) return r.fail(data, "the layer data ends in the middle of a tile");
    } else {
        return r.fail(data, std::string("unknown layer data encoding \"") + encoding + "\"");
    }
    // readTmx indexes gids by row and column without further checks, so the count must match
    // exactly here.
    if (gids.size() != count)
        return r.fail(data, "the layer holds " + std::to_string(gids.size()) + " tiles; the map's size asks for " +
                                std::to_string(count));
    return true;
}

}  // namespace

// Faults in the map's structure stop at the first one; bad tiles are gathered so that several show
// at once. The result is built in a local map, so the caller's map is unchanged when this returns
// false.
bool readTmx(const std::string& text, const std::string& fileName, LevelMap& map, std::vector<std::string>& errors) {
    const Reader r{fileName, errors};
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        errors.push_back(fileName + ":" + std::to_string(doc.ErrorLineNum()) + ": not well-formed XML (" +
                         doc.ErrorName() + ")");
        return false;
    }
    const tinyxml2::XMLElement* root = doc.FirstChildElement("map");
    if (!root) return r.fail(doc.RootElement(), "not a Tiled map (no <map> element)");
    if (root->IntAttribute("infinite", 0) != 0) return r.fail(root, "an infinite map; a level has a fixed size");
    const char* orientation = root->Attribute("orientation");
    if (orientation && std::strcmp(orientation, "orthogonal") != 0)
        return r.fail(root, std::string("a map of ") + orientation + " orientation; a level is orthogonal");
    const int width = root->IntAttribute("width", 0), height = root->IntAttribute("height", 0);
    if (height != kw::mapRows) return r.fail(root, "the map is " + std::to_string(height) + " tiles high; a level is 12");
    // The upper limit is that of the level file, which stores the column count minus one (see
    // encodeLevel). It also bounds the memory asked for below.
    if (width < 1 || width > 65536) return r.fail(root, "the map is " + std::to_string(width) + " tiles wide; a level has 1 to 65536 columns");
    if (root->IntAttribute("tilewidth", 0) != kw::tileSize || root->IntAttribute("tileheight", 0) != kw::tileSize)
        return r.fail(root, "the map's tiles are not 16 x 16 pixels");
    const tinyxml2::XMLElement* tileset = root->FirstChildElement("tileset");
    if (!tileset) return r.fail(root, "the map has no tileset (draw it with the KWIMP tileset)");
    if (tileset->NextSiblingElement("tileset"))
        return r.fail(tileset->NextSiblingElement("tileset"), "a second tileset; a level draws with one, the KWIMP tileset");
    const std::uint32_t firstGid = tileset->UnsignedAttribute("firstgid", 0);
    if (firstGid < 1) return r.fail(tileset, "the tileset has no first gid");
    const tinyxml2::XMLElement* layer = root->FirstChildElement("layer");
    if (!layer) return r.fail(root, "the map has no tile layer");
    if (layer->NextSiblingElement("layer")) return r.fail(layer->NextSiblingElement("layer"), "a second tile layer; a level is one layer");
    const tinyxml2::XMLElement* data = layer->FirstChildElement("data");
    if (!data) return r.fail(layer, "the tile layer has no data");
    if (data->FirstChildElement("chunk")) return r.fail(data, "the layer is stored in chunks, as an infinite map's");

    std::vector<std::uint32_t> gids;
    const std::size_t count = static_cast<std::size_t>(width) * kw::mapRows;
    if (!readGids(r, data, count, gids)) return false;
    LevelMap out;
    out.columns = width;
    out.cells.assign(count, 0);
    // The caller's list may already hold faults, so only its growth counts as failure of this map.
    const std::size_t before = errors.size();
    for (int row = 0; row < kw::mapRows; ++row)
        for (int column = 0; column < width; ++column) {
            // Tiled goes row by row, the level column by column. In a map 30 wide, column 3 of row
            // 2 is read from index 63 and stored in cell 38.
            const std::uint32_t gid = gids[static_cast<std::size_t>(row) * width + column];
            const std::string at = "column " + std::to_string(column) + ", row " + std::to_string(row) + ": ";
            if (gid & flipBits) {
                // Messages stop after ten for the whole map, flipped and foreign tiles together.
                // Those ten are enough to make the function fail.
                if (errors.size() - before < 10) r.fail(data, at + "a flipped or rotated tile; a level has none");
                continue;
            }
            if (gid == 0) continue;
            // The first test must come before the subtraction, which is unsigned and would wrap
            // round for a smaller gid.
            if (gid < firstGid || gid - firstGid >= kw::tile::firstInvalid) {
                if (errors.size() - before < 10) r.fail(data, at + "gid " + std::to_string(gid) + " is not a tile of the KWIMP tileset");
                continue;
            }
            out.cells[static_cast<std::size_t>(column) * kw::mapRows + row] = static_cast<std::uint8_t>(gid - firstGid);
        }
    if (errors.size() != before) return false;
    map = std::move(out);
    return true;
}

// The counterpart of readTmx. The tileset is written with first gid 1, so code 5 becomes gid 6 and
// is turned back into 5 on reading.
std::string writeTmx(const LevelMap& map, const std::string& tilesetPath, TmxEncoding encoding) {
    const std::string width = std::to_string(map.columns);
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<map version=\"1.8\" tiledversion=\"1.8.2\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
                    width + "\" height=\"12\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n"
                    " <tileset firstgid=\"1\" source=\"" + escaped(tilesetPath) + "\"/>\n"
                    " <layer id=\"1\" name=\"level\" width=\"" + width + "\" height=\"12\">\n";
    std::vector<std::uint32_t> gids;
    for (int row = 0; row < kw::mapRows; ++row)
        for (int column = 0; column < map.columns; ++column) {
            const int code = map.at(column, row);
            // Code 0 is written as gid 0, Tiled's empty cell, and not as gid 1; readTmx gives code
            // 0 for either.
            gids.push_back(code == 0 ? 0u : static_cast<std::uint32_t>(code) + 1);
        }
    if (encoding == TmxEncoding::csv) {
        s += "  <data encoding=\"csv\">\n";
        for (int row = 0; row < kw::mapRows; ++row) {
            for (int column = 0; column < map.columns; ++column) {
                s += std::to_string(gids[static_cast<std::size_t>(row) * map.columns + column]);
                // Every number but the very last is followed by a comma, also at the end of a row.
                if (row + 1 < kw::mapRows || column + 1 < map.columns) s += ',';
            }
            s += '\n';
        }
    } else {
        std::vector<std::uint8_t> bytes;
        // Shifting the bytes out lowest first gives the order readGids expects, whatever the byte
        // order of the machine.
        for (const std::uint32_t g : gids)
            for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(g >> shift));
        if (encoding == TmxEncoding::zlib) {
            // compressBound gives the worst case to allocate; compress2 then replaces packedSize
            // with the length really used, and the buffer is cut to it.
            uLongf packedSize = compressBound(static_cast<uLong>(bytes.size()));
            std::vector<std::uint8_t> packed(packedSize);
            compress2(packed.data(), &packedSize, bytes.data(), static_cast<uLong>(bytes.size()), 9);
            packed.resize(packedSize);
            bytes = std::move(packed);
            s += "  <data encoding=\"base64\" compression=\"zlib\">\n   ";
        } else {
            s += "  <data encoding=\"base64\">\n   ";
        }
        s += encodeBase64(bytes) + "\n";
    }
    s += "  </data>\n </layer>\n</map>\n";
    return s;
}

// Tile ids are the tile codes themselves, which lets readTmx get a code by subtracting the first
// gid. The image of 320 x 192 pixels holds 20 x 12 tiles of 16 pixels, the 240 of the tile count.
std::string writeTileset(const std::string& name, const std::string& imagePath) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<tileset version=\"1.8\" tiledversion=\"1.8.2\" name=\"" + escaped(name) +
                    "\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"240\" columns=\"20\">\n"
                    " <image source=\"" + escaped(imagePath) + "\" width=\"320\" height=\"192\"/>\n";
    const Legend& legend = defaultLegend();
    for (int code = 0; code < kw::tile::firstInvalid; ++code) {
        const char c = defaultSpelling(code);
        // A code without a legend character gets no properties, but it remains a tile of the set
        // through the tile count.
        if (!c) continue;
        s += " <tile id=\"" + std::to_string(code) + "\">\n  <properties>\n"
             "   <property name=\"character\" value=\"" + escaped(std::string(1, c)) + "\"/>\n"
             "   <property name=\"name\" value=\"" + escaped(legend.names[static_cast<std::size_t>(c)]) + "\"/>\n"
             "  </properties>\n </tile>\n";
    }
    s += "</tileset>\n";
    return s;
}

}  // namespace levels

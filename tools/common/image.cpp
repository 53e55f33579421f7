// image.cpp - RGB canvas and 24-bit BMP encoder for the content tools.
#include "image.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace content {

namespace {
// Writes the low byte first, so 0x1234 becomes 34 12; bits above the low sixteen are masked away.
void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
// Reads low byte first, as put32 writes. The caller must ensure that at + 3 is inside b. Going
// through unsigned char keeps bytes of 0x80 and above from sign-extending, and the top byte is
// widened before its shift so it cannot land in an int's sign bit.
std::uint32_t get32(const std::string& b, size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
                                      static_cast<unsigned char>(b[at + 2]) << 16 |
                                      static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
}
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Upper and lower case digits both work: "#ff8000" gives 255, 128, 0. out is assigned only after
// all six digits pass, so bad text leaves it as it was.
bool parseHexColour(const std::string& text, Rgb& out) {
    std::string t = (!text.empty() && text[0] == '#') ? text.substr(1) : text;
    if (t.size() != 6) return false;
    int v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = hexDigit(t[i]);
        if (v[i] < 0) return false;
    }
    out = {static_cast<std::uint8_t>(v[0] * 16 + v[1]), static_cast<std::uint8_t>(v[2] * 16 + v[3]),
           static_cast<std::uint8_t>(v[4] * 16 + v[5])};
    return true;
}

// Widening w first makes the product a size_t, so a large canvas does not overflow int. Neither
// size may be negative.
Image::Image(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

// set drops pixels outside the canvas, so the rectangle may overhang any edge; a zero or negative
// w or h paints nothing.
void Image::fillRect(int x, int y, int w, int h, Rgb c) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) set(xx, yy, c);
}

void Image::blit(const Image& src, int x, int y, bool keyed) {
    for (int sy = 0; sy < src.height; ++sy)
        for (int sx = 0; sx < src.width; ++sx) {
            Rgb c = src.get(sx, sy);
            // Skipping leaves the destination pixel in place; with keyed false, magenta is copied
            // like any other colour.
            if (keyed && c == kMagenta) continue;
            set(x + sx, y + sy, c);
        }
}

std::vector<std::uint8_t> encodeBmp(const Image& img) {
    // BMP rows are padded to a multiple of four bytes: width 5 gives 15 + 3 = 18, rounded down to
    // 16.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(img.width) * 3 + 3) & ~3u;
    const std::uint32_t dataSize = rowBytes * static_cast<std::uint32_t>(img.height);
    std::vector<std::uint8_t> out;
    out.reserve(54 + dataSize);
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + dataSize);  // file size
    put32(out, 0);              // reserved
    put32(out, 54);             // offset of the pixel data
    put32(out, 40);             // BITMAPINFOHEADER
    put32(out, static_cast<std::uint32_t>(img.width));
    put32(out, static_cast<std::uint32_t>(img.height));  // positive: bottom-up rows
    put16(out, 1);                                       // planes
    put16(out, 24);                                      // bits per pixel
    put32(out, 0);                                       // BI_RGB
    put32(out, dataSize);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    put32(out, 0);  // palette colours
    put32(out, 0);  // important colours
    // The positive height promises the bottom row first, while pixels holds the top row first,
    // hence the downward count.
    for (int y = img.height - 1; y >= 0; --y) {
        std::uint32_t written = 0;
        for (int x = 0; x < img.width; ++x) {
            Rgb c = img.get(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
            written += 3;
        }
        for (; written < rowBytes; ++written) out.push_back(0);
    }
    return out;
}

// out is replaced only once every header and size check has passed.
bool decodeBmp(const std::string& b, Image& out) {
    // 54 bytes cover every fixed header field read below.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
    const std::uint32_t offset = get32(b, 10), headerSize = get32(b, 14);
    const auto width = static_cast<std::int32_t>(get32(b, 18)), rawHeight = static_cast<std::int32_t>(get32(b, 22));
    const unsigned bits = static_cast<unsigned char>(b[28]) | static_cast<unsigned char>(b[29]) << 8;
    if (headerSize < 40 || bits != 24 || get32(b, 30) != 0) return false;
    // Bounding rawHeight here also keeps the negation below from overflowing.
    if (width <= 0 || width > 65536 || rawHeight == 0 || rawHeight < -65536 || rawHeight > 65536) return false;
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    // Testing offset first stops the subtraction wrapping, and dividing avoids an overflowing
    // product. A 2 by 2 image needs two 8-byte rows: 15 bytes give 15 / 8 = 1, so it is refused.
    if (offset > b.size() || (b.size() - offset) / rowBytes < static_cast<size_t>(height)) return false;
    out = Image(width, height);
    for (int row = 0; row < height; ++row) {
        const size_t at = offset + rowBytes * static_cast<size_t>(row);
        const int y = rawHeight > 0 ? height - 1 - row : row;
        for (int x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at + 3 * static_cast<size_t>(x));
            out.set(x, y, Rgb{p[2], p[1], p[0]});
        }
    }
    return true;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose flushes buffered bytes and can itself fail; it stands before && so the file is closed
    // even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    // An empty file sets the fail state on ss, not on in, so it still succeeds with an empty
    // string.
    return !in.bad();
}

}  // namespace content

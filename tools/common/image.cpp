// image.cpp - RGB canvas and 24-bit BMP encoder for the content tools.
#include "image.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace content {

namespace {
void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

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

Image::Image(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

void Image::fillRect(int x, int y, int w, int h, Rgb c) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) set(xx, yy, c);
}

void Image::blit(const Image& src, int x, int y, bool keyed) {
    for (int sy = 0; sy < src.height; ++sy)
        for (int sx = 0; sx < src.width; ++sx) {
            Rgb c = src.get(sx, sy);
            if (keyed && c == kMagenta) continue;
            set(x + sx, y + sy, c);
        }
}

std::vector<std::uint8_t> encodeBmp(const Image& img) {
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

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return !in.bad();
}

}  // namespace content

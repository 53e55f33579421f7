// image.h - a small RGB canvas for the content tools, and its BMP writer.
//
// The content tools draw every picture of the game into an Image and save it
// as an uncompressed 24-bit BMP, the form SDL's BMP loader reads from memory.
// Magenta (255, 0, 255) is the transparent colour of all artwork; nothing
// that should be visible may use it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr Rgb kMagenta{255, 0, 255};

// Parses "RRGGBB" (an optional leading '#' is allowed); false on bad text.
bool parseHexColour(const std::string& text, Rgb& out);

struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row-major, top row first

    Image() = default;
    Image(int w, int h, Rgb fill = kMagenta);

    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Rgb get(int x, int y) const { return inside(x, y) ? pixels[static_cast<size_t>(y) * width + x] : kMagenta; }
    void set(int x, int y, Rgb c) {
        if (inside(x, y)) pixels[static_cast<size_t>(y) * width + x] = c;
    }
    void fillRect(int x, int y, int w, int h, Rgb c);
    // Copies src onto this image at (x, y); magenta source pixels are skipped
    // when keyed is true.
    void blit(const Image& src, int x, int y, bool keyed = true);
};

// Encodes the image as a bottom-up 24-bit BMP (BITMAPINFOHEADER, no compression).
std::vector<std::uint8_t> encodeBmp(const Image& img);

// Decodes an uncompressed 24-bit BMP as encodeBmp writes it (bottom-up or
// top-down rows); false for anything else or a file cut short.
bool decodeBmp(const std::string& bytes, Image& out);

// Writes bytes to a file; false (with errno set) when it cannot be written in full.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Reads a whole text or binary file; false when it cannot be read.
bool readFile(const std::string& path, std::string& out);

}  // namespace content

// png.cpp - a small PNG encoder on zlib.
#include "png.h"

#include <zlib.h>

#include <string>

namespace content {

namespace {

// Builds a PNG in memory: encodePng lays the pixels out as unfiltered rows, compresses them with
// zlib in one call and passes header, data and end marker through chunk, which writes its numbers
// with putBig32. cropAndEnlarge stands apart and returns a magnified cut-out as a new image. No
// state is kept between calls.
void putBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because a chunk's CRC covers its type and data but not
    // its length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    putBig32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Image& img, bool keyed) {
    const int channels = keyed ? 4 : 3;
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<size_t>(img.height) * (1 + static_cast<size_t>(img.width) * channels));
    for (int y = 0; y < img.height; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < img.width; ++x) {
            const Rgb c = img.get(x, y);
            // A keyed magenta pixel is written as 0, 0, 0, 0, so no magenta remains under the zero
            // alpha.
            const bool clear = keyed && c == kMagenta;
            raw.push_back(clear ? 0 : c.r);
            raw.push_back(clear ? 0 : c.g);
            raw.push_back(clear ? 0 : c.b);
            if (keyed) raw.push_back(clear ? 0 : 255);
        }
    }
    // This is the worst-case size. compress2 replaces packedSize with the real one, and packed is
    // cut to it; on failure the caller gets an empty vector.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) return {};
    packed.resize(packedSize);

    std::vector<std::uint8_t> header;
    putBig32(header, static_cast<std::uint32_t>(img.width));
    putBig32(header, static_cast<std::uint32_t>(img.height));
    header.push_back(8);                           // bits per channel
    header.push_back(keyed ? 6 : 2);               // colour type: RGBA or RGB
    header.insert(header.end(), {0, 0, 0});        // deflate, standard filters, no interlace

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

Image cropAndEnlarge(const Image& img, int x, int y, int w, int h, int scale) {
    Image out(w * scale, h * scale);
    // Integer division repeats each source pixel: at scale 3, ox 0 to 2 read column x and ox 3 to
    // 5 read x + 1.
    for (int oy = 0; oy < out.height; ++oy)
        for (int ox = 0; ox < out.width; ++ox) out.set(ox, oy, img.get(x + ox / scale, y + oy / scale));
    return out;
}

}  // namespace content

// png.h - PNG encoding for the pictures an installation shows outside the
// game: the desktop icons and the screenshots.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"

namespace content {

// Encodes the image as an 8-bit PNG: RGB, or RGBA with magenta made fully
// transparent when keyed is true. No time or text chunks, so the same image
// always gives the same bytes.
std::vector<std::uint8_t> encodePng(const Image& img, bool keyed);

// The part of img at (x, y) of size w x h, each pixel enlarged to a
// scale x scale block.
Image cropAndEnlarge(const Image& img, int x, int y, int w, int h, int scale);

}  // namespace content

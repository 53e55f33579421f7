// bmp2png.cpp - turns a picture of the content build into a PNG for the
// desktop: the icons from the tile sheet, the screenshots from level views.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "image.h"
#include "png.h"

namespace {

// Converts a BMP into a PNG in one pass through main: parse the options, read and decode the
// input, check the crop against the real picture size, then enlarge, encode and write. Each
// failure returns 1 at once, and the output is written only in the last step, so an error before
// that does not touch an existing output file.
constexpr const char* usage =
    "usage: bmp2png IN.bmp OUT.png [--crop X Y W H] [--scale N] [--keyed]\n"
    "\n"
    "Writes the 24-bit BMP picture IN.bmp, or the part of it given by --crop,\n"
    "as a PNG, every pixel enlarged to N x N (default 1). --keyed makes the\n"
    "magenta pixels transparent.\n"
    "Exit status: 0 when the PNG was written, 1 otherwise.\n";

// Accepts text only if strtol consumes all of it, so "12px" and an empty string fail. The range is
// tested on the long before the cast to int, and out keeps its old value on failure.
bool number(const char* text, int low, int high, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "bmp2png: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return std::fputs(usage, stderr), 1;
    const std::string in = argv[1], out = argv[2];
    // A width of -1 means that no --crop was given; number never lets a crop width below 1
    // through.
    int x = 0, y = 0, w = -1, h = -1, scale = 1;
    bool keyed = false;
    for (int i = 3; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--keyed")) {
            keyed = true;
        } else if (!std::strcmp(a, "--scale") && i + 1 < argc) {
            // An option without its value fails the argument count test above and ends at the
            // usage text.
            if (!number(argv[++i], 1, 64, scale)) return fail("--scale takes a whole number from 1 to 64");
        } else if (!std::strcmp(a, "--crop") && i + 4 < argc) {
            // The limits also keep the later sums small: x + w is at most 131071, well inside int.
            if (!number(argv[i + 1], 0, 65535, x) || !number(argv[i + 2], 0, 65535, y) ||
                !number(argv[i + 3], 1, 65536, w) || !number(argv[i + 4], 1, 65536, h))
                return fail("--crop takes X Y W H, whole numbers");
            // Skips the four values; the loop's own ++i moves past the option itself.
            i += 4;
        } else {
            return std::fputs(usage, stderr), 1;
        }
    }
    std::string bytes;
    content::Image picture;
    if (!content::readFile(in, bytes)) return fail(in + ": cannot be read");
    if (!content::decodeBmp(bytes, picture)) return fail(in + ": not an uncompressed 24-bit BMP");
    if (w < 0) w = picture.width - x, h = picture.height - y;
    // With a picture 100 pixels wide, X 90 and W 20 give 110 and are refused. The tests for w and
    // h <= 0 catch a decoded picture without pixels when no crop was given.
    if (x + w > picture.width || y + h > picture.height || w <= 0 || h <= 0)
        return fail(in + ": the crop reaches outside the " + std::to_string(picture.width) + " x " +
                    std::to_string(picture.height) + " picture");
    const std::vector<std::uint8_t> png = content::encodePng(content::cropAndEnlarge(picture, x, y, w, h, scale), keyed);
    // An empty result counts as a failure, and the short circuit then skips writeFile, so no empty
    // file is written.
    if (png.empty() || !content::writeFile(out, png)) return fail(out + ": cannot be written");
    return 0;
}

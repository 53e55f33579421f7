// flags.cpp - the four language flags, 96x60, opaque, each with a one-pixel
// dark frame. Colours are the flags' own, not a set palette, so the flags
// look right in both graphics sets.
#include <cmath>
#include <initializer_list>
#include <utility>

#include "palette.h"
#include "pictures.h"

namespace pictures {

namespace {

constexpr int kWidth = 96, kHeight = 60;
constexpr content::Rgb kFrame = hex(0x222034);

// A flag-sized canvas filled with the frame colour; the flag is painted
// inside its one-pixel border.
Canvas framedFlag() { return Canvas(kWidth, kHeight, kFrame); }

// Bands given as (colour, weight), top to bottom, or left to right when
// vertical, inside the frame.
Image bands(std::initializer_list<std::pair<content::Rgb, int>> parts, bool vertical) {
    Canvas c = framedFlag();
    int total = 0;
    for (const auto& p : parts) total += p.second;
    const int span = (vertical ? kWidth : kHeight) - 2;
    int start = 0, acc = 0;
    for (const auto& p : parts) {
        acc += p.second;
        const int end = span * acc / total;
        if (vertical)
            fillRect(c, 1 + start, 1, end - start, kHeight - 2, p.first);
        else
            fillRect(c, 1, 1 + start, kWidth - 2, end - start, p.first);
        start = end;
    }
    return c.img;
}

}  // namespace

// Union flag: blue field, white saltire with the red diagonal offset
// (counter-changed), then the white-edged red cross on top.
Image drawFlagUk(const Font&) {
    constexpr content::Rgb blue = hex(0x1E3A8A), white = hex(0xF4F4F4), red = hex(0xC8283C);
    Canvas c = framedFlag();
    const double w = kWidth - 2, h = kHeight - 2, cx = w / 2, cy = h / 2, norm = std::sqrt(w * w + h * h);
    for (int y = 0; y < kHeight - 2; ++y)
        for (int x = 0; x < kWidth - 2; ++x) {
            const double px = x + 0.5 - cx, py = y + 0.5 - cy;
            content::Rgb colour = blue;
            for (const double slope : {1.0, -1.0}) {
                const double d = (py * w - slope * px * h) / norm;  // signed distance to a diagonal
                if (std::abs(d) < 6.5) colour = white;
                // The red stripe lies below the diagonal's centre line at the
                // hoist and above it at the fly (the flag turns onto itself).
                const double side = px < 0 ? 1.0 : -1.0;
                if (d * side > -0.5 && d * side < 3.5) colour = red;
            }
            if (std::abs(px) < 10 || std::abs(py) < 10) colour = white;
            if (std::abs(px) < 6 || std::abs(py) < 6) colour = red;
            c.plot(x + 1, y + 1, colour);
        }
    return c.img;
}

Image drawFlagDe(const Font&) {
    return bands({{hex(0x101010), 1}, {hex(0xDD0000), 1}, {hex(0xFFCE00), 1}}, false);
}

Image drawFlagFr(const Font&) {
    return bands({{hex(0x0055A4), 1}, {hex(0xF4F4F4), 1}, {hex(0xEF4135), 1}}, true);
}

// Red, yellow twice as tall, red; a small crowned shield between two
// pillars stands in for the coat of arms, towards the hoist.
Image drawFlagEs(const Font&) {
    constexpr content::Rgb red = hex(0xAA151B), gold = hex(0xF1BF00), dark = hex(0x6B3A1E), silver = hex(0xC8C8C8);
    Canvas c = framedFlag();
    c.img = bands({{red, 1}, {gold, 2}, {red, 1}}, false);
    const int sx = 26, sy = 22;  // shield top-left
    // pillars
    for (const int px : {sx - 7, sx + 15}) {
        fillRect(c, px, sy + 1, 4, 15, silver);
        fillRect(c, px - 1, sy, 6, 2, dark);
        fillRect(c, px - 1, sy + 15, 6, 2, dark);
    }
    // crown
    fillRect(c, sx + 1, sy - 5, 10, 3, dark);
    fillRect(c, sx + 2, sy - 4, 8, 1, gold);
    for (int i = 0; i < 3; ++i) fillRect(c, sx + 2 + i * 3, sy - 7, 2, 2, dark);
    // shield: quartered, rounded at the bottom
    fillRect(c, sx, sy, 12, 10, dark);
    fillEllipse(c, sx + 6, sy + 10, 6, 5, dark);
    fillRect(c, sx + 1, sy + 1, 5, 6, red);
    fillRect(c, sx + 6, sy + 1, 5, 6, silver);
    fillRect(c, sx + 1, sy + 7, 5, 5, silver);
    fillRect(c, sx + 6, sy + 7, 5, 5, red);
    fillEllipse(c, sx + 6, sy + 12, 3, 2, red);
    fillRect(c, sx + 3, sy + 2, 2, 3, gold);  // little castle
    fillRect(c, sx + 7, sy + 8, 2, 3, gold);
    return c.img;
}

}  // namespace pictures

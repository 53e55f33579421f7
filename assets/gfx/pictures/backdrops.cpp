// backdrops.cpp - the two parallax backdrops, back (classic, DB16) and
// newback (deluxe, DB32).
//
// The game draws a backdrop bottom-aligned under a black sky and repeats it
// to the right, so both are drawn on a wrapping canvas: ridge lines come
// from PeriodicNoise (which repeats every width pixels) and shapes that
// cross the right edge continue on the left. Rows fade from pure black at
// the top; every layer is darker and duller than the playfield in front.
#include <algorithm>
#include <cmath>

#include "palette.h"
#include "pictures.h"

namespace pictures {

namespace {

// A ridge: base row, height in pixels and its noise; top(x) is its first
// row. The noise is stretched to use the full height; `sharp` folds it so
// its crests become pointed peaks.
struct Ridge {
    PeriodicNoise noise;
    int base;
    int amplitude;
    bool sharp = false;
    int top(int x) const {
        double v = std::clamp((noise.at(x) - 0.25) / 0.5, 0.0, 1.0);
        if (sharp) v = 1.0 - std::abs(2.0 * v - 1.0);
        return base - static_cast<int>(std::lround(v * amplitude));
    }
};

// Fills everything below the ridge with `colour` dithered `tint` of the way
// towards mistColour; over `mistRows` rows at the ridge's foot the mix
// thickens, so nearer layers stand out from farther ones.
void fillRidge(Canvas& c, const Ridge& r, content::Rgb colour, content::Rgb mistColour, int mistRows,
               double tint = 0) {
    for (int x = 0; x < c.width(); ++x)
        for (int y = std::max(0, r.top(x)); y < c.height(); ++y) {
            const double t = mistRows > 0 ? std::clamp((y - (r.base - mistRows / 2)) / double(mistRows), 0.0, 1.0) : 0;
            c.plot(x, y, dither(x, y, colour, mistColour, tint + (0.75 - tint) * t));
        }
}

// A lit rim along the ridge line on the slopes that face the moon (the
// ridge climbs to the right), `width` pixels deep.
void rimLight(Canvas& c, const Ridge& r, content::Rgb colour, int depth, double density) {
    for (int x = 0; x < c.width(); ++x) {
        const int here = r.top(x), next = r.top(x + 1);
        if (next >= here) continue;
        for (int d = 0; d < depth; ++d)
            if (ditherPick(x, here + d, density * (depth - d) / depth)) c.plot(x, here + d, colour);
    }
}

// Shades the faces turned away from the moon (the ridge falls to the
// right): a dither towards `colour` that thins out `depth` rows down.
void shadowFaces(Canvas& c, const Ridge& r, content::Rgb colour, int depth, double density) {
    for (int x = 0; x < c.width(); ++x) {
        const int here = r.top(x);
        if (r.top(x + 1) <= here && r.top(x + 2) <= here) continue;
        for (int d = 1; d < depth; ++d)
            if (ditherPick(x, here + d, density * (depth - d) / depth)) c.plot(x, here + d, colour);
    }
}

void stars(Canvas& c, std::uint32_t seed, int count, int top, int bottom, content::Rgb bright, content::Rgb dim) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const int x = rng.below(c.width()), y = rng.range(top, bottom);
        c.plot(x, y, rng.below(4) == 0 ? bright : dim);
    }
}

void pine(Canvas& c, int x, int groundY, int height, content::Rgb colour) {
    const int tiers = std::max(2, height / 6);
    for (int t = 0; t < tiers; ++t) {
        const int tierTop = groundY - height + t * height / (tiers + 1);
        const int half = 2 + (t + 1) * height / (tiers * 4);
        fillPolygon(c, {{x, tierTop}, {x + half, tierTop + height / 3}, {x - half, tierTop + height / 3}}, colour);
    }
    fillRect(c, x, groundY - height / 4, 1, height / 4 + 1, colour);
}

void roundTree(Canvas& c, int x, int groundY, int height, content::Rgb colour) {
    const int r = std::max(3, height / 3);
    fillRect(c, x - 1, groundY - height / 2, 2, height / 2 + 1, colour);
    fillCircle(c, x, groundY - height + r, r, colour);
    fillCircle(c, x - r / 2 - 1, groundY - height + r + r / 2, r * 3 / 4, colour);
    fillCircle(c, x + r / 2 + 1, groundY - height + r + r / 2, r * 3 / 4, colour);
}

// A ruined tower: a slim block with battlements, optionally one lit window.
void tower(Canvas& c, int x, int groundY, int width, int height, content::Rgb colour, content::Rgb window) {
    fillRect(c, x, groundY - height, width, height + 1, colour);
    for (int bx = x; bx < x + width; bx += 3) fillRect(c, bx, groundY - height - 2, 2, 2, colour);
    fillPolygon(c, {{x - 1, groundY - height + 4}, {x + width, groundY - height + 4}, {x + width / 2, groundY - height - 8}},
                colour);
    if (window != colour) fillRect(c, x + width / 2 - 1, groundY - height + 8, 2, 3, window);
}

}  // namespace

// Classic: black sky easing into plum, a few stars, pointed navy mountains
// with moonlit crests, plum hills with mist at their feet, and dark woods
// with two towers.
Image drawClassicBackdrop(const Font&) {
    constexpr int width = 320, height = 120;
    Canvas c(width, height, c16::black, true);
    verticalGradient(c, 18, 92, {c16::black, c16::ink, c16::plum});
    stars(c, 0x51A7u, 26, 6, 50, c16::white, c16::steel);

    const Ridge far{PeriodicNoise(width, 3, 4, 0x1001u), 78, 48, true};
    const Ridge mid{PeriodicNoise(width, 5, 3, 0x2002u), 96, 26};
    const Ridge near{PeriodicNoise(width, 8, 3, 0x3003u), 112, 12};
    fillRidge(c, far, c16::navy, c16::slate, 24);
    rimLight(c, far, c16::slate, 3, 0.6);
    rimLight(c, far, c16::steel, 1, 0.5);
    fillRidge(c, mid, c16::plum, c16::navy, 16);
    rimLight(c, mid, c16::slate, 2, 0.4);

    Rng rng(0x7EE5u);
    for (int x = 4; x < width; x += rng.range(9, 17)) {  // a wood on the mid hills, in plum
        const int h = rng.range(8, 14);
        pine(c, x, mid.top(x) + 4, h, c16::ink);
    }
    tower(c, 92, mid.top(95) + 6, 7, 26, c16::ink, c16::amber);
    tower(c, 246, mid.top(249) + 6, 6, 18, c16::ink, c16::ink);
    fillRidge(c, near, c16::ink, c16::ink, 0);
    for (int x = 2; x < width; x += rng.range(6, 12)) {
        const int h = rng.range(10, 20);
        if (rng.below(3) == 0)
            roundTree(c, x, near.top(x) + 2, h, c16::ink);
        else
            pine(c, x, near.top(x) + 2, h, c16::ink);
    }
    return c.img;
}

// Deluxe: the same night, twice as wide and with more layers: a starry sky
// warming from black to violet, pale moonlit peaks, blue-grey mountains,
// green hills with a castle and lit windows, mist, and near woods.
Image drawDeluxeBackdrop(const Font&) {
    constexpr int width = 640, height = 160;
    Canvas c(width, height, c32::black, true);
    verticalGradient(c, 16, 116, {c32::black, c32::black, c32::ink, c32::plum, c32::purple});
    stars(c, 0xD31Au, 90, 4, 70, c32::ice, c32::mauve);
    stars(c, 0xD31Bu, 40, 4, 40, c32::steel, c32::slate);

    const Ridge peaks{PeriodicNoise(width, 5, 5, 0x4004u), 100, 62, true};
    const Ridge far{PeriodicNoise(width, 8, 4, 0x5005u), 116, 34};
    const Ridge mid{PeriodicNoise(width, 7, 3, 0x6006u), 134, 22};
    const Ridge near{PeriodicNoise(width, 12, 3, 0x7007u), 150, 12};

    fillRidge(c, peaks, c32::navy, c32::purple, 30);
    shadowFaces(c, peaks, c32::ink, 26, 0.6);
    rimLight(c, peaks, c32::mauve, 5, 0.8);
    rimLight(c, peaks, c32::steel, 2, 0.6);
    fillRidge(c, far, c32::plum, c32::navy, 26, 0.35);
    rimLight(c, far, c32::purple, 2, 0.6);
    fillRidge(c, mid, c32::pine, c32::ink, 0, 0.3);
    rimLight(c, mid, c32::moss, 2, 0.5);

    Rng rng(0xB0B0u);
    for (int x = 3; x < width; x += rng.range(5, 11)) {  // woods on the mid hills
        const int h = rng.range(9, 16);
        pine(c, x, mid.top(x) + 5, h, rng.below(3) ? c32::ink : c32::pine);
    }
    // a castle on the mid hills with warm windows
    const int castleX = 410, castleY = mid.top(430) + 6;
    fillRect(c, castleX, castleY - 16, 44, 17, c32::ink);
    for (int bx = castleX; bx < castleX + 44; bx += 4) fillRect(c, bx, castleY - 19, 2, 3, c32::ink);
    tower(c, castleX - 6, castleY, 9, 32, c32::ink, c32::orange);
    tower(c, castleX + 20, castleY, 8, 40, c32::ink, c32::tan);
    tower(c, castleX + 42, castleY, 9, 28, c32::ink, c32::orange);
    fillRect(c, castleX + 8, castleY - 10, 2, 2, c32::bronze);
    fillRect(c, castleX + 34, castleY - 10, 2, 2, c32::bronze);
    tower(c, 120, mid.top(124) + 6, 7, 24, c32::ink, c32::bronze);

    fillRidge(c, near, c32::ink, c32::black, 8);
    for (int x = 2; x < width; x += rng.range(5, 10)) {
        const int h = rng.range(12, 24);
        const content::Rgb col = c32::black;
        if (rng.below(3) == 0)
            roundTree(c, x, near.top(x) + 3, h, col);
        else
            pine(c, x, near.top(x) + 3, h, col);
    }
    return c.img;
}

}  // namespace pictures

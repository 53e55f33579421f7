// canvas.h - the drawing toolkit behind every larger picture.
//
// A Canvas is an Image plus one switch: with wrapX on, every x coordinate is
// taken modulo the width, so shapes that cross the right edge continue at the
// left edge and a backdrop tiles seamlessly. Colours are mixed only by ordered
// (Bayer) dithering between two exact colours, never by blending, so a
// picture stays inside its palette. Randomness comes from a fixed-seed
// xorshift generator: the same code always draws the same picture.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"

namespace pictures {

using content::Image;
using content::Rgb;

struct Point {
    int x = 0, y = 0;
};

struct Canvas {
    Image img;
    bool wrapX = false;

    Canvas(int w, int h, Rgb fill = content::kMagenta, bool wrap = false) : img(w, h, fill), wrapX(wrap) {}
    int width() const { return img.width; }
    int height() const { return img.height; }
    int wrapped(int x) const { return wrapX ? ((x % img.width) + img.width) % img.width : x; }
    void plot(int x, int y, Rgb c) { img.set(wrapped(x), y, c); }
    Rgb at(int x, int y) const { return img.get(wrapped(x), y); }
    bool transparent(int x, int y) const { return at(x, y) == content::kMagenta; }
};

// Fixed-seed xorshift32: deterministic noise for stars, bushes, textures.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t next();
    int below(int n);            // 0 .. n-1
    int range(int lo, int hi);   // lo .. hi inclusive
    double unit();               // [0, 1)

private:
    std::uint32_t state_;
};

// Smooth 1-D value noise that repeats every `period` pixels: octave k has
// 2^k * baseCells lattice cells per period, so every octave repeats too.
class PeriodicNoise {
public:
    PeriodicNoise(int period, int baseCells, int octaves, std::uint32_t seed);
    double at(double x) const;  // about 0 .. 1

private:
    int period_;
    std::vector<std::vector<double>> lattice_;
};

// True when the 4x4 Bayer threshold at (x, y) is below t (0..1): the pixel
// takes the second colour of a two-colour dither.
bool ditherPick(int x, int y, double t);
Rgb dither(int x, int y, Rgb a, Rgb b, double t);

// Shapes. Filled shapes include their boundary pixels.
void fillRect(Canvas& c, int x, int y, int w, int h, Rgb colour);
void line(Canvas& c, Point a, Point b, Rgb colour);
void thickLine(Canvas& c, Point a, Point b, int thickness, Rgb colour);
void fillCircle(Canvas& c, int cx, int cy, int r, Rgb colour);
void fillEllipse(Canvas& c, int cx, int cy, int rx, int ry, Rgb colour);
void fillPolygon(Canvas& c, const std::vector<Point>& pts, Rgb colour);

// Vertical gradient through `stops` (evenly spaced from y0 to y1), dithered
// between neighbouring stops; rows outside the canvas are skipped.
void verticalGradient(Canvas& c, int y0, int y1, const std::vector<Rgb>& stops);

// Recolours every non-transparent pixel from top to bottom through `stops`
// between rows y0 and y1 (dithered); used to fill letters and shapes.
void gradientFill(Image& img, int y0, int y1, const std::vector<Rgb>& stops);

// Paints `colour` on every transparent pixel that touches an opaque one
// (4 neighbours, or 8 with diagonals). Repeat for thicker outlines.
void outline(Image& img, Rgb colour, bool diagonals);

// Shifted copy of the opaque pixels in `colour` under the image: a drop
// shadow or a 3-D extrusion when applied for several steps.
void extrude(Image& img, int dx, int dy, int steps, Rgb colour);

// Doubles an image with edge-aware smoothing (the EPX rule: a new pixel
// takes a neighbour's colour where two neighbours agree), so scaled pixel
// letters get rounded diagonals instead of stairs.
Image smoothScale2x(const Image& src);
Image scaleNearest(const Image& src, int factor);

// Replaces every opaque pixel by the nearest colour of the palette.
void quantise(Image& img, const Rgb* palette, int count);

}  // namespace pictures

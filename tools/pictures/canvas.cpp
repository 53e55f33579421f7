// canvas.cpp - shapes, dithered gradients, periodic noise and the outline,
// extrusion and scaling passes used by the picture drawing code.
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pictures {

// Draws shapes into a Canvas pixel by pixel and reworks finished Images in separate passes. Shapes
// and verticalGradient write through Canvas::plot, so horizontal wrapping applies to them alone;
// gradientFill, outline, extrude and quantise take a bare Image and treat magenta as transparent.
// Both gradient functions share gradientAt, which picks one of two neighbouring stops by
// ditherPick. outline and extrude read from a copy taken at the start, so pixels they paint never
// count as part of the shape. The generator here steps a 32-bit state by xorshift, which would
// stay at zero forever, hence the constructor's replacement for a zero seed.
std::uint32_t Rng::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// For n <= 0 the result is 0 and next() is not called, so the random sequence does not advance.
// Adding or removing a draw changes every later value from the same generator.
int Rng::below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
int Rng::range(int lo, int hi) { return lo + below(hi - lo + 1); }
// Dropping the low 8 bits leaves 24, so the largest result is (2^24 - 1) / 2^24 and 1.0 is never
// reached.
double Rng::unit() { return static_cast<double>(next() >> 8) / static_cast<double>(1u << 24); }

PeriodicNoise::PeriodicNoise(int period, int baseCells, int octaves, std::uint32_t seed)
    : period_(period) {
    // One generator fills all octaves from coarse to fine, so raising the octave count leaves the
    // earlier lattices unchanged. With baseCells 4 and three octaves the sizes are 4, 8 and 16.
    Rng rng(seed);
    for (int k = 0; k < octaves; ++k) {
        std::vector<double> cells(static_cast<size_t>(baseCells) << k);
        for (double& v : cells) v = rng.unit();
        lattice_.push_back(std::move(cells));
    }
}

// Each octave interpolates between two lattice cells and counts half as much as the one before;
// dividing by the summed weights keeps the result in the range of the cells. With period 64 and 4
// cells, x = 72 gives pos 4.5, wrapped to 0.5, an equal mix of cells 0 and 1.
double PeriodicNoise::at(double x) const {
    double sum = 0, weight = 0, amplitude = 1;
    for (const auto& cells : lattice_) {
        const int n = static_cast<int>(cells.size());
        double pos = x / period_ * n;
        // floor, unlike integer truncation, also wraps negative x correctly: pos -0.5 with n = 4
        // becomes 3.5.
        pos -= std::floor(pos / n) * n;  // into [0, n)
        // The modulo covers a tiny negative pos that rounds up to exactly n after wrapping.
        const int i = static_cast<int>(pos) % n;
        const double f = pos - std::floor(pos);
        const double s = f * f * (3 - 2 * f);  // smoothstep keeps the hills round
        sum += amplitude * (cells[i] * (1 - s) + cells[(i + 1) % n] * s);
        weight += amplitude;
        amplitude *= 0.5;
    }
    return weight > 0 ? sum / weight : 0;
}

bool ditherPick(int x, int y, double t) {
    static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The second modulo makes negative coordinates usable as an index: -1 becomes 3, so the
    // pattern continues unbroken across zero.
    const int threshold = bayer[((y % 4) + 4) % 4][((x % 4) + 4) % 4];
    // The half step makes both ends exact: t = 0 picks no pixel, t = 1 picks all (16 > 15.5), and
    // t = 0.5 picks the 8 cells with thresholds 0 to 7.
    return t * 16.0 > threshold + 0.5;
}

Rgb dither(int x, int y, Rgb a, Rgb b, double t) { return ditherPick(x, y, t) ? b : a; }

void fillRect(Canvas& c, int x, int y, int w, int h, Rgb colour) {
    for (int yy = y; yy < y + h; ++yy)
        for (int xx = x; xx < x + w; ++xx) c.plot(xx, yy, colour);
}

// Bresenham's algorithm with dy kept negative, so one error term serves all directions. From (0,0)
// to (3,1) it plots (0,0), (1,0), (2,1), (3,1). The end test uses unwrapped coordinates; only plot
// wraps them.
void line(Canvas& c, Point a, Point b, Rgb colour) {
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        c.plot(a.x, a.y, colour);
        if (a.x == b.x && a.y == b.y) break;
        // e2 is fixed before either step changes err, because both tests must see the same error;
        // when both pass, the move is diagonal.
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; a.x += sx; }
        if (e2 <= dx) { err += dx; a.y += sy; }
    }
}

void thickLine(Canvas& c, Point a, Point b, int thickness, Rgb colour) {
    // Even widths put the extra pixel on the positive side: thickness 4 gives offsets -1 to 2,
    // thickness 3 gives -1 to 1.
    const int lo = -(thickness - 1) / 2, hi = thickness / 2;
    for (int oy = lo; oy <= hi; ++oy)
        for (int ox = lo; ox <= hi; ++ox) line(c, {a.x + ox, a.y + oy}, {b.x + ox, b.y + oy}, colour);
}

void fillEllipse(Canvas& c, int cx, int cy, int rx, int ry, Rgb colour) {
    if (rx < 0 || ry < 0) return;
    for (int y = -ry; y <= ry; ++y)
        for (int x = -rx; x <= rx; ++x) {
            // The added half pixel rounds off the tips: radius 2 fills a 5x5 block without its
            // four corners. A radius of 0 keeps that axis at a single row or column.
            const double nx = rx ? x / (rx + 0.5) : 0, ny = ry ? y / (ry + 0.5) : 0;
            if (nx * nx + ny * ny <= 1.0) c.plot(cx + x, cy + y, colour);
        }
}

void fillCircle(Canvas& c, int cx, int cy, int r, Rgb colour) { fillEllipse(c, cx, cy, r, r, colour); }

void fillPolygon(Canvas& c, const std::vector<Point>& pts, Rgb colour) {
    if (pts.size() < 3) return;
    int top = pts[0].y, bottom = pts[0].y;
    for (const Point& p : pts) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    std::vector<double> crossings;
    for (int y = top; y <= bottom; ++y) {
        // Vertices have whole-number rows, so a scan line through the pixel centres never hits
        // one. Horizontal edges therefore never count as crossed, the division below has a
        // non-zero divisor, and a closed outline gives an even number of crossings.
        const double sy = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < pts.size(); ++i) {
            const Point a = pts[i], b = pts[(i + 1) % pts.size()];
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                crossings.push_back(a.x + (sy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted crossings are filled in pairs, the even-odd rule, so doubly covered areas of a
        // self-crossing polygon stay empty. A pixel is filled when its centre lies in the span:
        // crossings 2.0 and 5.0 fill x = 2, 3, 4.
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
            for (int x = static_cast<int>(std::ceil(crossings[i] - 0.5)); x < crossings[i + 1] - 0.5; ++x)
                c.plot(x, y, colour);
    }
    // The edges are drawn as well because the centre sampling leaves out boundary pixels,
    // including the whole bottom row.
    for (size_t i = 0; i < pts.size(); ++i) line(c, pts[i], pts[(i + 1) % pts.size()], colour);
}

namespace {
Rgb gradientAt(int x, int y, int y0, int y1, const std::vector<Rgb>& stops) {
    // stops must not be empty; both callers check that. The second test also keeps the division
    // below from having a zero divisor.
    if (stops.size() == 1 || y1 <= y0) return stops.front();
    const double t = std::clamp((y - y0) / static_cast<double>(y1 - y0), 0.0, 1.0) * static_cast<double>(stops.size() - 1);
    // The cap keeps i + 1 valid on the last row. With three stops over rows 0 to 8, row 6 gives t
    // = 1.5, halfway between stops 1 and 2; row 8 gives i = 1 with fraction 1, the last stop.
    const size_t i = std::min(static_cast<size_t>(t), stops.size() - 2);
    return dither(x, y, stops[i], stops[i + 1], t - static_cast<double>(i));
}
}  // namespace

void verticalGradient(Canvas& c, int y0, int y1, const std::vector<Rgb>& stops) {
    if (stops.empty()) return;
    // Only the loop is clipped to the canvas. gradientAt still gets the unclipped y0 and y1, so a
    // gradient starting above the canvas is cut off, not squeezed.
    for (int y = std::max(0, y0); y <= std::min(y1, c.height() - 1); ++y)
        for (int x = 0; x < c.width(); ++x) c.plot(x, y, gradientAt(x, y, y0, y1, stops));
}

void gradientFill(Image& img, int y0, int y1, const std::vector<Rgb>& stops) {
    if (stops.empty()) return;
    // Opaque pixels outside y0 to y1 are recoloured too, with the first or last stop, because
    // gradientAt clamps.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.get(x, y) != content::kMagenta) img.set(x, y, gradientAt(x, y, y0, y1, stops));
}

void outline(Image& img, Rgb colour, bool diagonals) {
    const Image before = img;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (before.get(x, y) != content::kMagenta) continue;
            bool touches = false;
            for (int dy = -1; dy <= 1 && !touches; ++dy)
                for (int dx = -1; dx <= 1 && !touches; ++dx) {
                    if ((dx == 0 && dy == 0) || (!diagonals && dx != 0 && dy != 0)) continue;
                    // Neighbours outside the image count as transparent. The outline cannot grow
                    // past the image edge either, so a shape needs a free margin of one pixel.
                    touches = before.inside(x + dx, y + dy) && before.get(x + dx, y + dy) != content::kMagenta;
                }
            if (touches) img.set(x, y, colour);
        }
}

void extrude(Image& img, int dx, int dy, int steps, Rgb colour) {
    const Image shape = img;
    for (int s = steps; s >= 1; --s)
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const int sx = x - dx * s, sy = y - dy * s;
                // A pixel is painted when the original shape, moved by s steps, covers it and it
                // was transparent itself, so the shape stays on top. With dx = dy = 1 and two
                // steps, an opaque (3,3) can colour (5,5) and (4,4).
                if (shape.inside(sx, sy) && shape.get(sx, sy) != content::kMagenta &&
                    shape.get(x, y) == content::kMagenta)
                    img.set(x, y, colour);
            }
}

Image smoothScale2x(const Image& src) {
    Image out(src.width * 2, src.height * 2);
    // Clamping lets a border pixel stand in for its own missing neighbour.
    auto px = [&](int x, int y) {
        x = std::clamp(x, 0, src.width - 1);
        y = std::clamp(y, 0, src.height - 1);
        return src.get(x, y);
    };
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            const Rgb p = px(x, y), a = px(x, y - 1), b = px(x + 1, y), c = px(x - 1, y), d = px(x, y + 1);
            Rgb e0 = p, e1 = p, e2 = p, e3 = p;
            // A corner changes only if its two adjacent neighbours agree and each differs from the
            // neighbour opposite it, which leaves straight edges alone. Magenta is compared like
            // any other colour, so transparent corners are smoothed too.
            if (c == a && c != d && a != b) e0 = a;
            if (a == b && a != c && b != d) e1 = b;
            if (d == c && d != b && c != a) e2 = c;
            if (b == d && b != a && d != c) e3 = d;
            out.set(2 * x, 2 * y, e0);
            out.set(2 * x + 1, 2 * y, e1);
            out.set(2 * x, 2 * y + 1, e2);
            out.set(2 * x + 1, 2 * y + 1, e3);
        }
    return out;
}

Image scaleNearest(const Image& src, int factor) {
    Image out(src.width * factor, src.height * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.set(x, y, src.get(x / factor, y / factor));
    return out;
}

void quantise(Image& img, const Rgb* palette, int count) {
    for (Rgb& p : img.pixels) {
        if (p == content::kMagenta) continue;
        // count must be at least 1, because palette[0] is used even when the loop does not run.
        // The start value exceeds the largest distance, 9 * 255 * 255 = 585225.
        int best = 0, bestDist = 1 << 30;
        for (int i = 0; i < count; ++i) {
            const int dr = p.r - palette[i].r, dg = p.g - palette[i].g, db = p.b - palette[i].b;
            const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            // The strict comparison makes the earlier palette entry win a tie.
            if (d < bestDist) {
                bestDist = d;
                best = i;
            }
        }
        p = palette[best];
    }
}

}  // namespace pictures

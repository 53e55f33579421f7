// moon_cursor.cpp - the moon at the top of the sky and the up-arrow cursor
// of the language choice. Both are keyed on magenta.
#include <algorithm>
#include <cmath>

#include "palette.h"
#include "pictures.h"

namespace pictures {

namespace {
struct Crater {
    int x, y, r;
};
constexpr Crater kCraters[] = {{17, 17, 3}, {29, 27, 4}, {21, 31, 2}, {31, 16, 1}, {13, 26, 1}};
}  // namespace

// A full moon lit from the upper left: four shades of cool moonlight,
// dithered between shades, a few shallow craters with a lit lower rim, and
// a faint navy halo that melts into the black sky.
Image drawMoon(const Font&) {
    constexpr int size = 48, centre = 24, radius = 18;
    Canvas c(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x - centre + 0.5, dy = y - centre + 0.5;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > radius + 0.5 && d <= radius + 4.5) {  // halo, sparser outwards
                const double t = (radius + 4.5 - d) / 4.0;
                if (ditherPick(x, y, t * 0.55)) c.plot(x, y, c32::navy);
                continue;
            }
            if (d > radius + 0.5) continue;
            // Sphere normal dotted with a light from the upper left.
            const double nz = std::sqrt(std::max(0.0, 1.0 - (d / (radius + 0.5)) * (d / (radius + 0.5))));
            const double light = (-dx * 0.55 - dy * 0.6) / (radius + 0.5) + nz * 0.6;
            const double shade = std::clamp((light + 0.2) / 1.1, 0.0, 1.0) * 3.0;
            const content::Rgb tones[] = {c32::mauve, c32::steel, c32::ice, c32::white};
            const int i = std::min(static_cast<int>(shade), 2);
            c.plot(x, y, dither(x, y, tones[i], tones[i + 1], shade - i));
        }
    for (const Crater& k : kCraters) {
        fillCircle(c, k.x, k.y, k.r, c32::steel);
        fillCircle(c, k.x - 1, k.y - 1, std::max(0, k.r - 1), c32::mauve);
        for (int a = 20; a <= 110; a += 6) {  // lit rim on the side facing away from the light
            const double rad = a * 3.14159265 / 180.0;
            c.plot(k.x + static_cast<int>(std::lround(std::cos(rad) * k.r)),
                   k.y + static_cast<int>(std::lround(std::sin(rad) * k.r)), c32::white);
        }
    }
    return c.img;
}

// An up arrow in the title gold: only the top-left 16x8 pixels are shown,
// pointing at the flag above.
Image drawCursor(const Font&) {
    Canvas c(16, 8);
    fillPolygon(c, {{7, 1}, {8, 1}, {13, 6}, {2, 6}}, c32::yellow);
    gradientFill(c.img, 1, 6, {c32::white, c32::yellow, c32::orange});
    outline(c.img, c32::ink, true);
    return c.img;
}

}  // namespace pictures

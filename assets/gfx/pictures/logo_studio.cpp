// logo_studio.cpp - the title logo "KWIMP" and the studio's opening
// pictures (the floating guru and the name VOXEL GURU).
//
// Lettering comes from the font grids, doubled with smoothing until it is
// big enough, then painted: gradient, a lit top edge, outline, and a 3-D
// extrusion; every layer is a pass over the whole picture.
#include <algorithm>
#include <cmath>

#include "palette.h"
#include "pictures.h"

namespace pictures {

namespace {

// The glyph masks of a word, `spacing` design pixels apart, as white on magenta.
Image wordMask(const Font& font, std::string_view word, int spacing) {
    const int advance = kInkWidth + spacing;
    Image img(static_cast<int>(word.size()) * advance - spacing, kInkHeight);
    for (size_t i = 0; i < word.size(); ++i) {
        const GlyphGrid* g = font.find(word[i]);
        if (!g) continue;
        for (int y = 0; y < kInkHeight; ++y)
            for (int x = 0; x < kInkWidth; ++x)
                if ((*g)[y * kCell + x]) img.set(static_cast<int>(i) * advance + x, y, content::Rgb{255, 255, 255});
    }
    return img;
}

// Lightens the top edge of every shape: pixels whose upper neighbour is empty.
void litTopEdge(Image& img, content::Rgb colour, int depth) {
    const Image before = img;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (before.get(x, y) == content::kMagenta) continue;
            for (int d = 1; d <= depth; ++d)
                if (before.get(x, y - d) == content::kMagenta) {
                    img.set(x, y, colour);
                    break;
                }
        }
}

// A four-pointed twinkle of the given arm length.
void star(Canvas& c, int x, int y, int arm, content::Rgb core, content::Rgb glow) {
    for (int i = 1; i <= arm; ++i) {
        const content::Rgb col = i == arm ? glow : core;
        c.plot(x + i, y, col);
        c.plot(x - i, y, col);
        c.plot(x, y + i, col);
        c.plot(x, y - i, col);
    }
    c.plot(x, y, c32::white);
}

// A small isometric cube, the studio's voxel, with three shaded faces.
void voxel(Canvas& c, int x, int y, int s, content::Rgb top, content::Rgb left, content::Rgb right) {
    fillPolygon(c, {{x, y + s / 2}, {x + s, y}, {x + 2 * s, y + s / 2}, {x + s, y + s}}, top);
    fillPolygon(c, {{x, y + s / 2}, {x + s, y + s}, {x + s, y + 2 * s}, {x, y + s + s / 2}}, left);
    fillPolygon(c, {{x + s, y + s}, {x + 2 * s, y + s / 2}, {x + 2 * s, y + s + s / 2}, {x + s, y + 2 * s}}, right);
}

}  // namespace

// "KWIMP" in fat gold letters (the font grids doubled three times) with a
// blue night-time extrusion, a crescent moon hanging at the top right and a
// few twinkling stars.
Image drawLogo(const Font& font) {
    constexpr int width = 320, height = 76;
    Image letters = wordMask(font, "KWIMP", 1);
    for (int i = 0; i < 3; ++i) letters = smoothScale2x(letters);  // 8x: 272 x 56
    gradientFill(letters, 0, letters.height - 1, {c32::peach, c32::yellow, c32::yellow, c32::tan, c32::orange});
    litTopEdge(letters, c32::white, 2);

    Image word(letters.width + 10, letters.height + 10);
    word.blit(letters, 2, 2);
    outline(word, c32::umber, false);
    extrude(word, 1, 1, 4, c32::navy);
    outline(word, c32::ink, true);

    Canvas c(width, height);
    // crescent moon: a disc with a second, offset disc cut away
    Canvas moon(30, 30);
    fillCircle(moon, 14, 14, 12, c32::steel);
    fillCircle(moon, 13, 13, 11, c32::ice);
    fillCircle(moon, 11, 11, 8, c32::white);
    fillCircle(moon, 20, 9, 11, content::kMagenta);
    outline(moon.img, c32::ink, true);
    c.img.blit(moon.img, width - 34, 0);

    const int wx = (width - 34 - word.width) / 2 + 2, wy = (height - word.height) / 2 + 2;
    c.img.blit(word, wx, wy);
    star(c, 8, 6, 3, c32::ice, c32::sky);
    star(c, 300, 44, 2, c32::ice, c32::sky);
    star(c, 312, 64, 3, c32::ice, c32::sky);
    star(c, 150, 3, 2, c32::ice, c32::sky);
    return c.img;
}

// A bearded guru in an orange robe, sitting cross-legged and floating in a
// violet glow, with the studio's voxel hovering above his head.
Image drawStudioGuru(const Font&) {
    constexpr int width = 132, height = 88, cx = 66;
    Canvas glow(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = (x - cx + 0.5) / 64.0, dy = (y - 46 + 0.5) / 42.0;
            const double t = 1.0 - std::sqrt(dx * dx + dy * dy);  // 1 at the centre, 0 at the rim
            if (t <= 0) continue;
            const content::Rgb tones[] = {c32::ink, c32::navy, c32::purple, c32::pink};
            const double s = std::min(t * 4.2, 3.0);
            if (s < 1.0) {
                if (ditherPick(x, y, s)) glow.plot(x, y, tones[0]);
                continue;
            }
            const int i = std::min(static_cast<int>(s), 2);
            glow.plot(x, y, dither(x, y, tones[i], tones[i + 1], s - i));
        }

    Canvas figure(width, height);
    const content::Rgb robe = c32::orange, robeDark = c32::brown, skin = c32::peach, skinDark = c32::tan;
    fillEllipse(figure, cx, 68, 30, 8, robeDark);  // crossed legs
    fillEllipse(figure, cx, 66, 28, 6, robe);
    fillPolygon(figure, {{cx - 14, 36}, {cx + 14, 36}, {cx + 20, 64}, {cx - 20, 64}}, robe);  // body
    thickLine(figure, {cx - 12, 36}, {cx + 10, 62}, 3, robeDark);                              // sash
    thickLine(figure, {cx - 15, 38}, {cx - 24, 58}, 5, robeDark);                              // arms
    thickLine(figure, {cx + 15, 38}, {cx + 24, 58}, 5, robeDark);
    fillCircle(figure, cx - 25, 62, 3, skin);  // hands on the knees
    fillCircle(figure, cx + 25, 62, 3, skin);
    fillCircle(figure, cx, 24, 10, skin);  // head
    fillCircle(figure, cx + 3, 27, 7, skinDark);
    fillCircle(figure, cx - 1, 23, 8, skin);
    fillPolygon(figure, {{cx - 8, 28}, {cx + 8, 28}, {cx, 46}}, c32::ice);  // beard
    line(figure, {cx - 3, 36}, {cx, 43}, c32::steel);
    line(figure, {cx - 6, 23}, {cx - 3, 23}, c32::umber);  // closed eyes
    line(figure, {cx + 3, 23}, {cx + 6, 23}, c32::umber);
    fillEllipse(figure, cx, 19, 1, 0, c32::red);  // a dot on the forehead
    outline(figure.img, c32::ink, true);

    Canvas shadow(width, height);  // it floats: a dim shadow well below
    fillEllipse(shadow, cx, 85, 22, 2, c32::navy);

    glow.img.blit(shadow.img, 0, 0);
    glow.img.blit(figure.img, 0, 3);  // a little lower, to leave room for the voxel
    Canvas cube(16, 16);
    voxel(cube, 1, 1, 5, c32::cyan, c32::sky, c32::blue);
    outline(cube.img, c32::ink, false);
    glow.img.blit(cube.img, cx - 8, 0);
    return glow.img;
}

// VOXEL GURU in ice-blue title letters with a voxel in front.
Image drawStudioLogo(const Font& font) {
    const TitleStyle style{{c32::white, c32::ice, c32::cyan, c32::sky, c32::blue}, c32::ink, 1, 1};
    const Image text = renderTitleText(font, "VOXEL GURU", style);
    Image word(text.width + 2, text.height + 3);
    word.blit(text, 0, 0);
    extrude(word, 0, 1, 2, c32::navy);
    outline(word, c32::ink, false);

    Canvas cube(24, 24);
    voxel(cube, 1, 1, 10, c32::yellow, c32::orange, c32::red);
    outline(cube.img, c32::ink, false);

    Canvas c(word.width + 28, 24);
    c.img.blit(cube.img, 0, 0);
    c.img.blit(word, 28, (24 - word.height) / 2);
    return c.img;
}

}  // namespace pictures

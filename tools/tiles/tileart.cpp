// tileart.cpp - measures the two built tile sheets and backdrops, so a change
// of the art can be judged by numbers as well as by eye:
// - colours: how many colours each set uses, in all and per drawn tile;
// - seams: for the tiles that repeat, how much their edges stand out when
//   the tile meets itself: the step in brightness across the cell edge over
//   the largest step between neighbouring rows (or columns) inside the cell.
//   Up to 1 the edge is no stronger than the tile's own pattern (a joint of
//   the masonry, a ripple); above 1 the repeat shows the grid;
// - readability: the brightness of every actor's body (its outline left out)
//   against each world's backgrounds: the night sky, the backdrop picture
//   and the world's back wall, as a contrast ratio (1 = none, 21 = black on
//   white);
// - hot reds: the tiles that use a strong red, which only what kills should.
//
// usage: tileart BLOCKS.bmp NEWBLOCKS.bmp BACK.bmp NEWBACK.bmp
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

#include "image.h"

namespace {

constexpr int side = 16;
constexpr int columns = 20;
constexpr int codes = 240;

double channel(int v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(content::Rgb c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

content::Rgb at(const content::Image& sheet, int code, int x, int y) {
    return sheet.get(side * (code % columns) + x, side * (code / columns) + y);
}

bool drawn(const content::Image& sheet, int code) {
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (!(at(sheet, code, x, y) == content::kMagenta)) return true;
    return false;
}

int key(content::Rgb c) { return (c.r << 16) | (c.g << 8) | c.b; }

void colours(const char* name, const content::Image& sheet) {
    std::set<int> all;
    int tiles = 0, perTile = 0, most = 0;
    for (int code = 0; code < codes; ++code) {
        if (!drawn(sheet, code)) continue;
        std::set<int> here;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (!(at(sheet, code, x, y) == content::kMagenta)) here.insert(key(at(sheet, code, x, y)));
        all.insert(here.begin(), here.end());
        ++tiles;
        perTile += static_cast<int>(here.size());
        most = std::max(most, static_cast<int>(here.size()));
    }
    std::printf("%-8s %3d tiles drawn, %2zu colours in all, %.1f per tile on average, at most %d\n", name, tiles,
                all.size(), tiles ? double(perTile) / tiles : 0.0, most);
}

// Mean brightness step between pixel rows (or columns) a and b of a tile.
double step(const content::Image& sheet, int code, bool across, int a, int b) {
    double sum = 0;
    for (int i = 0; i < side; ++i) {
        const content::Rgb p = across ? at(sheet, code, a, i) : at(sheet, code, i, a);
        const content::Rgb q = across ? at(sheet, code, b, i) : at(sheet, code, i, b);
        sum += std::abs(luminance(p) - luminance(q));
    }
    return sum / side;
}

// The edge step over the largest inner step; `across` measures the left/right edge.
double seam(const content::Image& sheet, int code, bool across) {
    double inner = 0;
    for (int i = 0; i < side - 1; ++i) inner = std::max(inner, step(sheet, code, across, i, i + 1));
    const double edge = step(sheet, code, across, side - 1, 0);
    return inner > 0 ? edge / inner : (edge > 0 ? 99.0 : 1.0);
}

struct Repeating {
    int code;
    const char* what;
};
constexpr Repeating repeating[] = {
    {23, "earth"},      {43, "brick"},       {63, "stone"},        {64, "mossy stone"},  {135, "cave rock"},
    {85, "water"},      {162, "deep water"}, {166, "darkest water"}, {90, "cave wall"}, {95, "castle wall"},
    {99, "timber wall"}, {133, "pillar"},
};

double bodyLuminance(const content::Image& sheet, int code) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const content::Rgb c = at(sheet, code, x, y);
            if (c == content::kMagenta || luminance(c) < 0.02) continue;  // transparency and outline
            sum += luminance(c);
            ++n;
        }
    return n ? sum / n : 0;
}

double tileLuminance(const content::Image& sheet, int code) {
    double sum = 0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) sum += luminance(at(sheet, code, x, y));
    return sum / (side * side);
}

// The backdrop's mean brightness over its lower half, where the hills stand.
double backdropLuminance(const content::Image& back) {
    double sum = 0;
    int n = 0;
    for (int y = back.height / 2; y < back.height; ++y)
        for (int x = 0; x < back.width; ++x, ++n) sum += luminance(back.get(x, y));
    return n ? sum / n : 0;
}

struct Actor {
    int code;
    const char* what;
};
constexpr Actor actors[] = {{1, "figure"},   {9, "blob"},     {13, "hoglet"},   {33, "bat"},       {53, "piranha"},
                            {121, "hat guy"}, {41, "item"},   {26, "extra life"}, {17, "checkpoint"}};
struct World {
    const char* name;
    int backWall;  // 0: none
};
constexpr World worlds[] = {{"meadow", 0}, {"caves", 90}, {"castle", 95}, {"village", 99}};

void readability(const char* name, const content::Image& sheet, const content::Image& back) {
    std::printf("\n%s: contrast of each actor's body against the sky / backdrop / back wall\n", name);
    std::printf("%-12s", "actor");
    for (const World& w : worlds) std::printf(" %-20s", w.name);
    std::printf("\n");
    const double sky = 0, hills = backdropLuminance(back);
    for (const Actor& a : actors) {
        const double body = bodyLuminance(sheet, a.code);
        std::printf("%-12s", a.what);
        for (const World& w : worlds) {
            char cell[32];
            if (w.backWall)
                std::snprintf(cell, sizeof cell, "%.1f / %.1f / %.1f", contrast(body, sky), contrast(body, hills),
                              contrast(body, tileLuminance(sheet, w.backWall)));
            else
                std::snprintf(cell, sizeof cell, "%.1f / %.1f", contrast(body, sky), contrast(body, hills));
            std::printf(" %-20s", cell);
        }
        std::printf("\n");
    }
}

bool hotRed(content::Rgb c) { return c.r >= 160 && c.g < 110 && c.b < 110; }

void reds(const char* name, const content::Image& sheet) {
    std::printf("%-8s hot red in:", name);
    for (int code = 0; code < codes; ++code) {
        int n = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) n += hotRed(at(sheet, code, x, y));
        if (n) std::printf(" %d(%d)", code, n);
    }
    std::printf("\n");
}

bool load(const char* path, content::Image& out) {
    std::string bytes;
    if (content::readFile(path, bytes) && content::decodeBmp(bytes, out)) return true;
    std::fprintf(stderr, "tileart: cannot read the BMP picture %s\n", path);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: tileart BLOCKS.bmp NEWBLOCKS.bmp BACK.bmp NEWBACK.bmp\n");
        return 1;
    }
    content::Image classic, deluxe, back, newback;
    if (!load(argv[1], classic) || !load(argv[2], deluxe) || !load(argv[3], back) || !load(argv[4], newback)) return 1;

    colours("classic", classic);
    colours("deluxe", deluxe);

    std::printf("\nseams (edge step / largest inner step, left-right and top-bottom; above 1 shows the grid)\n");
    std::printf("%-14s %-16s %-16s\n", "tile", "classic", "deluxe");
    for (const Repeating& r : repeating) {
        std::printf("%3d %-13s %5.2f %5.2f      %5.2f %5.2f\n", r.code, r.what, seam(classic, r.code, true),
                    seam(classic, r.code, false), seam(deluxe, r.code, true), seam(deluxe, r.code, false));
    }

    readability("classic", classic, back);
    readability("deluxe", deluxe, newback);
    std::printf("\n");
    reds("classic", classic);
    reds("deluxe", deluxe);
    return 0;
}

// catalogue.cpp - which function draws which member of gfx.vxa.
#include <array>

#include "pictures.h"

namespace pictures {

namespace {
// The array's size is deduced from the entries, so a new picture needs no count changed. Names
// must stay unique, because a lookup stops at the first match.
constexpr std::array kPictures{
    PictureEntry{"logo", drawLogo, "title logo KWIMP above the title menu (keyed)"},
    PictureEntry{"back", drawClassicBackdrop, "classic parallax backdrop, DB16, tiles horizontally"},
    PictureEntry{"newback", drawDeluxeBackdrop, "deluxe parallax backdrop, DB32, tiles horizontally"},
    PictureEntry{"moon", drawMoon, "the moon at the top of the sky (keyed)"},
    PictureEntry{"cursor", drawCursor, "language-choice cursor, an up arrow (keyed)"},
    PictureEntry{"flag_uk", drawFlagUk, "language flag: English"},
    PictureEntry{"flag_de", drawFlagDe, "language flag: German"},
    PictureEntry{"flag_fr", drawFlagFr, "language flag: French"},
    PictureEntry{"flag_es", drawFlagEs, "language flag: Spanish"},
    PictureEntry{"vx-guru", drawStudioGuru, "studio opening picture: the floating guru (keyed)"},
    PictureEntry{"vx-logo", drawStudioLogo, "studio name VOXEL GURU (keyed)"},
};
}  // namespace

// The span views the static table without copying it, so it stays valid until the program ends.
std::span<const PictureEntry> catalogue() { return kPictures; }

// The match is exact and case-sensitive: "moon" finds its entry, "moon.bmp" or "Moon" does not.
// The pointer refers into the static table, so callers must not free it.
const PictureEntry* findPicture(std::string_view name) {
    for (const PictureEntry& e : kPictures)
        if (e.name == name) return &e;
    // An unknown or empty name ends here, so check for null before using draw.
    return nullptr;
}

}  // namespace pictures

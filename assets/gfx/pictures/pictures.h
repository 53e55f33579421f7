// pictures.h - the catalogue of larger pictures drawn by mkpictures.
//
// Each picture is one function that returns a finished Image; the catalogue
// maps the member name (without .bmp) to that function. To add a picture,
// write its function in a .cpp file here, declare it below, list it in
// catalogue.cpp and add its name to assets/gfx/pictures.cmake.
#pragma once

#include <span>
#include <string_view>

#include "canvas.h"
#include "glyphs.h"

namespace pictures {

using DrawFn = Image (*)(const Font& font);

struct PictureEntry {
    std::string_view name;   // member name without ".bmp"
    DrawFn draw;
    std::string_view about;  // one line for `mkpictures list`
};

std::span<const PictureEntry> catalogue();
const PictureEntry* findPicture(std::string_view name);

Image drawLogo(const Font& font);
Image drawClassicBackdrop(const Font& font);
Image drawDeluxeBackdrop(const Font& font);
Image drawMoon(const Font& font);
Image drawCursor(const Font& font);
Image drawFlagUk(const Font& font);
Image drawFlagDe(const Font& font);
Image drawFlagFr(const Font& font);
Image drawFlagEs(const Font& font);
Image drawStudioGuru(const Font& font);
Image drawStudioLogo(const Font& font);

}  // namespace pictures

// palette.h - the two frozen palettes of the graphics sets, as RGB tables.
//
// The classic pictures may use only Db16 colours and the deluxe pictures only
// Db32 colours; drawing code names colours by index into these tables so a
// picture cannot drift off its palette.
#pragma once

#include <array>
#include <cstdint>

#include "image.h"

namespace pictures {

constexpr content::Rgb hex(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>((v >> 8) & 0xFF),
            static_cast<std::uint8_t>(v & 0xFF)};
}

constexpr std::array<content::Rgb, 16> kDb16{
    hex(0x140C1C), hex(0x442434), hex(0x30346D), hex(0x4E4A4E), hex(0x854C30), hex(0x346524),
    hex(0xD04648), hex(0x757161), hex(0x597DCE), hex(0xD27D2C), hex(0x8595A1), hex(0x6DAA2C),
    hex(0xD2AA99), hex(0x6DC2CA), hex(0xDAD45E), hex(0xDEEED6)};

constexpr std::array<content::Rgb, 32> kDb32{
    hex(0x000000), hex(0x222034), hex(0x45283C), hex(0x663931), hex(0x8F563B), hex(0xDF7126),
    hex(0xD9A066), hex(0xEEC39A), hex(0xFBF236), hex(0x99E550), hex(0x6ABE30), hex(0x37946E),
    hex(0x4B692F), hex(0x524B24), hex(0x323C39), hex(0x3F3F74), hex(0x306082), hex(0x5B6EE1),
    hex(0x639BFF), hex(0x5FCDE4), hex(0xCBDBFC), hex(0xFFFFFF), hex(0x9BADB7), hex(0x847E87),
    hex(0x696A6A), hex(0x595652), hex(0x76428A), hex(0xAC3232), hex(0xD95763), hex(0xD77BBA),
    hex(0x8F974A), hex(0x8A6F30)};

// Named DB16 entries, for readable drawing code.
namespace c16 {
constexpr content::Rgb black{0, 0, 0};  // the sky; not in DB16 but allowed at the top of a backdrop
constexpr content::Rgb ink = kDb16[0], plum = kDb16[1], navy = kDb16[2], slate = kDb16[3], brown = kDb16[4],
                       forest = kDb16[5], red = kDb16[6], olive = kDb16[7], blue = kDb16[8], amber = kDb16[9],
                       steel = kDb16[10], green = kDb16[11], skin = kDb16[12], cyan = kDb16[13],
                       yellow = kDb16[14], white = kDb16[15];
}  // namespace c16

// Named DB32 entries.
namespace c32 {
constexpr content::Rgb black = kDb32[0], ink = kDb32[1], plum = kDb32[2], umber = kDb32[3], brown = kDb32[4],
                       orange = kDb32[5], tan = kDb32[6], peach = kDb32[7], yellow = kDb32[8], lime = kDb32[9],
                       green = kDb32[10], teal = kDb32[11], moss = kDb32[12], mud = kDb32[13], pine = kDb32[14],
                       navy = kDb32[15], sea = kDb32[16], blue = kDb32[17], sky = kDb32[18], cyan = kDb32[19],
                       ice = kDb32[20], white = kDb32[21], steel = kDb32[22], mauve = kDb32[23], grey = kDb32[24],
                       slate = kDb32[25], purple = kDb32[26], red = kDb32[27], rose = kDb32[28], pink = kDb32[29],
                       olive = kDb32[30], bronze = kDb32[31];
}  // namespace c32

}  // namespace pictures

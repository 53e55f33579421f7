// savegame.cpp - how far the player got: the count of completed levels.
//
// savegame.dat is four bytes: a random 16-bit mask and the count XORed into
// both of its bytes, so a file whose two copies disagree is no saved game.
#include <cstdio>
#include <cstdlib>

#include "game/game.h"
#include "resources/resources.h"
#include "shell/shell.h"

namespace kw {

void saveGame() {
    int mask = savegameFallbackMask;
    for (int draw = 0; draw < 10; ++draw) {
        const int m = gameRand() & 0xFFFF;
        if (m != 0x0000 && m != 0xFFFF) {
            mask = m;
            break;
        }
    }
    const int completed = level - 1;
    const unsigned char bytes[4] = {static_cast<unsigned char>(mask >> 8), static_cast<unsigned char>((mask & 0xFF) ^ completed),
                                    static_cast<unsigned char>(mask & 0xFF), static_cast<unsigned char>((mask >> 8) ^ completed)};
    replaceFile(filename(configFolder, "savegame", "dat"), bytes, sizeof bytes);
    saved = completed;
}

int loadGame() {
    std::FILE* f = std::fopen(filename(configFolder, "savegame", "dat"), "rb");
    if (!f) return 0;
    unsigned char b[4];
    const bool complete = std::fread(b, 1, sizeof b, f) == sizeof b;
    std::fclose(f);
    if (!complete) return 0;
    const int mask = b[0] * 256 + b[2];
    if (mask == 0x0000 || mask == 0xFFFF) return 0;
    const int y = (b[1] + b[3] * 256) ^ mask;
    if ((y & 0xFF) != (y >> 8)) return 0;
    const int count = y & 0xFF;
    return count >= 1 && count <= 16 ? count : 0;
}

}  // namespace kw

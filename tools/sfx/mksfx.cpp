// mksfx.cpp - the effect tool: renders one recipe (.sfx) to a WAV file.
//
// Usage: mksfx RECIPE.sfx OUT.wav. A bad recipe is reported as
// file:line: message with exit status 1, and no WAV is written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "image.h"
#include "recipe.h"
#include "synth.h"

namespace {

constexpr const char* usage =
    "usage: mksfx RECIPE.sfx OUT.wav\n"
    "\n"
    "Renders a sound-effect recipe (one 'key = value' per line, '#' comments)\n"
    "to a 22050 Hz, 16-bit, mono WAV file. The keys are described in\n"
    "assets/README.md, section Effects. Exit status: 0 on success, 1 on error.\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc != 3) {
        std::fputs(usage, stderr);
        return 1;
    }
    const std::string recipePath = argv[1];
    const std::string wavPath = argv[2];

    std::string text;
    if (!content::readFile(recipePath, text)) {
        std::fprintf(stderr, "%s: cannot read: %s\n", recipePath.c_str(), std::strerror(errno));
        return 1;
    }
    sfx::ParseError error;
    const auto recipe = sfx::parseRecipe(text, error);
    if (!recipe) {
        if (error.line > 0) {
            std::fprintf(stderr, "%s:%d: %s\n", recipePath.c_str(), error.line, error.message.c_str());
        } else {
            std::fprintf(stderr, "%s: %s\n", recipePath.c_str(), error.message.c_str());
        }
        return 1;
    }
    if (!content::writeFile(wavPath, sfx::encodeWav(sfx::synthesise(*recipe)))) {
        std::fprintf(stderr, "%s: cannot write: %s\n", wavPath.c_str(), std::strerror(errno));
        return 1;
    }
    return 0;
}

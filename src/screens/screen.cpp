// screen.cpp - the screen table and the loop that runs the intro screens.
//
// Each screen runs the program's frame shape: update, then draw and present
// unless pacing skips the frame, then pace, then poll input for the next
// update. A quit request does not cut a screen short.
#include "gfx/gfx.h"
#include "screens/screens.h"
#include "shell/shell.h"

namespace kw {

const std::array<Screen, screenCount + 1> screens = {{
    {"guru", guruInit, guruShutdown, guruUpdate, guruRender},
    {"language", languageInit, languageShutdown, languageUpdate, languageRender},
    {"warning", warningInit, warningShutdown, warningUpdate, warningRender},
    {"opensource", opensourceInit, opensourceShutdown, opensourceUpdate, opensourceRender},
    {"gfxselect", gfxselectInit, gfxselectShutdown, gfxselectUpdate, gfxselectRender},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
}};

void runScreens(int first, int last) {
    for (int current = first; current >= 0 && current <= last && current <= screenCount && screens[current].name;
         ++current) {
        const Screen& s = screens[current];
        lastKeyTyped = 0;
        s.init();
        initFPS();
        while (!s.update()) {
            // A fast replay draws the intro screens all the same: the
            // opening screen moves its logo in drawn frames.
            if (!skipFrame) {
                s.render(screen);
                flipScreen();
            }
            controlFPS();
            checkInput();
        }
        s.shutdown();
    }
}

}  // namespace kw

// The program's parts that it loads only where its mode needs them: the windows (Qt Widgets), the
// screens' list (Qt Gui) and the pack's check (Qt Gui: it decodes the pictures). The program itself
// (start/launcher.cpp) links Qt Core alone, so that its help, its version, a mistake on its command
// line, the screens' list, the check and a hand-over to the running viewer load no window code. Each
// part exports one function that returns its table; the program and its parts are built together.
#pragma once

#include <vector>

#include "start/screens.h"

#include <QtGlobal>

namespace forms {
struct ViewerAsked; // platform/desktop/oneviewer.h
}

namespace parts {

// What the program settled before it loaded the windows, for a start that it took as far as that: it
// found the pack and made it the working directory; it asked the screens where a zoom or a screen
// was to be settled (else null), and asked the running viewer where it could
// (platform/desktop/oneviewer.h): what it found, else null.
struct Settled {
    const std::vector<screens::Info>* screens = nullptr;
    forms::ViewerAsked* asked = nullptr;
};

// The windows: the viewer's whole start (main.cpp) from its command line on; `settled` null where the
// program settled nothing.
struct Viewer {
    int (*main)(int argc, char** argv, const Settled* settled);
};

struct Screens {
    std::vector<screens::Info> (*ask)(int argc, char** argv);
};

// The pack's check: its whole start (checkmain.cpp) from its command line on.
struct Check {
    int (*main)(int argc, char** argv);
};

} // namespace parts

int viewerMain(int argc, char** argv, const parts::Settled* settled);
int checkMain(int argc, char** argv);

#define POSTERS_VIEWER_ENTRY "posters_viewer_part"
#define POSTERS_SCREENS_ENTRY "posters_screens_part"
#define POSTERS_CHECK_ENTRY "posters_check_part"
extern "C" Q_DECL_EXPORT const parts::Viewer* posters_viewer_part();
extern "C" Q_DECL_EXPORT const parts::Screens* posters_screens_part();
extern "C" Q_DECL_EXPORT const parts::Check* posters_check_part();

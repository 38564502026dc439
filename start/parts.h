// The program's parts that it loads only where its mode needs them: the windows (Qt Widgets), the
// screens' list (Qt Gui) and the pack's check (Qt Gui: it decodes the pictures). The program itself
// (start/launcher.cpp) links Qt Core alone, so that its help, its version, a mistake on its command
// line, the screens' list and the check load no window code. Each part exports one function that
// returns its table; the program and its parts are built together.
#pragma once

#include <vector>

#include "start/screens.h"

#include <QtGlobal>

namespace parts {

// The windows: the viewer's whole start (main.cpp) from its command line on.
struct Viewer {
    int (*main)(int argc, char** argv);
};

struct Screens {
    std::vector<screens::Info> (*ask)(int argc, char** argv);
};

// The pack's check: its whole start (checkmain.cpp) from its command line on.
struct Check {
    int (*main)(int argc, char** argv);
};

} // namespace parts

int viewerMain(int argc, char** argv);
int checkMain(int argc, char** argv);

#define POSTERS_VIEWER_ENTRY "posters_viewer_part"
#define POSTERS_SCREENS_ENTRY "posters_screens_part"
#define POSTERS_CHECK_ENTRY "posters_check_part"
extern "C" Q_DECL_EXPORT const parts::Viewer* posters_viewer_part();
extern "C" Q_DECL_EXPORT const parts::Screens* posters_screens_part();
extern "C" Q_DECL_EXPORT const parts::Check* posters_check_part();

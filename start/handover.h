// What a start that shows the windows settles before it hands over to a viewer already running, or
// shows its own: the pack it reads, and the zoom and the screen asked for. Qt Core alone: the
// program settles them before it loads the windows, to hand over without them (launcher.cpp), and
// the windows' start (main.cpp) the same way.
#pragma once

#include <QByteArray>

#include <optional>
#include <string>

#include "start/commandline.h"
#include "start/packsearch.h"

// The pack, from the command line, POSTERS_PACK, the working directory and the packs installed with
// the program (`installedData`, relative to its folder), as findPack searches them. Needs a
// QCoreApplication (for the program's folder).
PackFound packFor(int argc, char** argv, const Options& options, const QByteArray& installedData);

// The zoom and the screen asked for, before any screen is asked.
struct Placing {
    std::optional<std::string> desktopScale; // QT_SCALE_FACTOR as the desktop gave it
    // In force: --zoom or POSTERS_ZOOM, else the desktop's scale factor where it is a factor (it
    // follows the same rule as a zoom: reduced where the windows would reach past the screen); one
    // that is no factor is left to Qt.
    std::optional<std::string> zoom;
    bool zoomFromDesktop = false;
    std::optional<std::string> screen; // --screen or POSTERS_SCREEN
    // Whether the screens are asked before the windows: a zoom or a screen to settle, or presenting.
    bool asksScreens = false;
    // Whether the hand-over waits for them: a zoom or a screen, which may turn out to be one that
    // cannot be had, or may be reduced (and say so) on the screen chosen. Presenting only looks for
    // the audience's screen, which a hand-over does not use.
    bool handOverAsksScreens = false;
};
Placing placingFor(const Options& options);

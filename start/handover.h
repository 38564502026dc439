// What a start that shows the windows settles before it hands over to a viewer already running, or
// shows its own, besides its pack (packsearch.h): the zoom and the screen asked for, and where they
// take it among the screens. Qt Core alone: the program settles them before it loads the windows, to
// hand over without them (launcher.cpp), and the windows' start (main.cpp) the same way.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "start/commandline.h"
#include "start/screens.h"
#include "start/zoom.h"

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

// The zoom a later start asks the running viewer for: its own, not the desktop's scale factor.
std::optional<std::string> zoomAsked(const Placing& placing);

// Among the screens `all`, the screen the setting names (else the primary) and the factor of the zoom
// in force there (see zoom::factorFor), as a start settles them before its windows; a message for the
// user (the exit status 2) where the screen or the zoom cannot be had.
struct OnScreens {
    std::optional<std::size_t> chosen;  // none where there are no screens
    std::optional<zoom::Factor> factor; // where a zoom is in force
    std::optional<std::string> failure;
};
OnScreens settleOnScreens(const std::vector<screens::Info>& all, const Placing& placing);

// What a start that handed over says on standard error: that its screen and zoom stay as they are,
// where it asked for one that the request cannot carry (too long, a blank in it: not sent); else
// nothing.
std::string handedOverLine(const std::optional<std::string>& screen, const std::optional<std::string>& zoom);

// The line for standard error that says a factor was reduced, naming the desktop's scale factor where
// that set it.
std::string reducedLine(const std::string& reduced, bool fromDesktop);

// A message begun with a capital letter.
std::string capitalised(std::string text);

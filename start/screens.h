// Which screen the windows use: chosen by --screen or POSTERS_SCREEN before the application starts,
// from the screens the window system reports.
#pragma once

#include <QRect>
#include <QSizeF>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace screens {

// A screen as the window system reports it, sizes in device pixels.
struct Info {
    std::string name;
    QRect geometry;   // its place on the desktop and its size
    QSizeF available; // its size less the desktop's panels
    bool primary = false;
    double desktopRatio = 1; // the desktop's own device pixel ratio, beneath Qt's scale factor
};

// The setting in force: the command line's value if given, else POSTERS_SCREEN if set and not empty;
// none is the primary screen.
std::optional<std::string> setting(const std::optional<std::string>& commandLine);

// The screen a setting names, as an index into `all`: a name (any letter case), a number as `listing`
// gives it (from 1), or "projector", the largest screen that is not the primary one (the primary
// where it is the only one). None, with the message that lists the screens there are, where the
// setting names no screen.
struct Choice {
    std::optional<std::size_t> index;
    std::string message;
};
Choice choose(const std::vector<Info>& all, std::string_view setting);

// The screen the class sees while the windows are on `windows`: the largest other one; none where
// there is no other.
std::optional<std::size_t> audienceFor(const std::vector<Info>& all, std::size_t windows);

// The primary screen's index (the first where none says it is).
std::size_t primaryOf(const std::vector<Info>& all);

// One line a screen, in the order `choose` numbers them: "1 LAPTOP 1280 x 800 at 0,0 (primary)".
std::string listing(const std::vector<Info>& all);

// Asks the window system for its screens through a short-lived QGuiApplication (argv is left as
// it is). Needs a display.
std::vector<Info> ask(int argc, char** argv);
// The screens as the running application sees them now.
std::vector<Info> current();

} // namespace screens

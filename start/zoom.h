// The presentation size: every window of the program scaled by one factor, through Qt's own scale
// factor (QT_SCALE_FACTOR), which has to be set before the application object exists.
#pragma once

#include <QSizeF>

#include <optional>
#include <string>
#include <string_view>

namespace zoom {

// What the setting asks for: a factor, or the largest that fits the screen.
struct Request {
    bool fit = false;
    double factor = 1; // when not fit
};

// Parses a setting's text: a number above 0 and at most kMaxFactor ("2", "1.5"), or "fit". Throws
// std::invalid_argument with a message that names the text for anything else.
Request parse(std::string_view text);
inline constexpr double kMaxFactor = 8;

// The largest window, frame included: 12000 x 9000 twips, 800 x 600 pixels at factor 1.
inline constexpr QSizeF kLargestWindow{800, 600};

// The largest factor, in steps of 1/100, at which a window of `window` pixels at factor 1 fits an
// area of `available` device pixels.
double fitFactor(QSizeF available, QSizeF window = kLargestWindow);

// The setting in force: the command line's value if given, else POSTERS_ZOOM if set and not empty;
// none leaves the scale the desktop (or QT_SCALE_FACTOR) already sets.
std::optional<std::string> setting(const std::optional<std::string>& commandLine);

// The screen the factor is worked out for: its available area in device pixels, and the factor Qt's
// scale factor multiplies (the desktop's own device pixel ratio).
struct ScreenArea {
    QSizeF available;
    double desktopRatio = 1;
    std::string name; // for the line that says a factor was reduced
};

// The factor a setting's text asks for on that screen: "fit" the one that makes the largest window
// fill it; a factor at which the largest window would reach past it is reduced to that one, and
// `reduced` says so in a line for the user. Throws std::invalid_argument for a bad setting, naming it.
struct Factor {
    double factor = 1;
    std::string reduced; // empty where the factor is as asked
};
Factor factorFor(std::string_view text, const ScreenArea& screen);

// Applies the setting in force before the application starts: sets QT_SCALE_FACTOR to the factor
// for the screen (1 is the size the desktop gives). Returns what was set, or nothing where no
// setting is in force. Throws std::invalid_argument for a bad setting, naming it.
std::optional<Factor> apply(const std::optional<std::string>& commandLine, const ScreenArea& screen);
// The same with the factor worked out already (factorFor).
void apply(const Factor& factor);

} // namespace zoom

/*
 * Turns a zoom setting into the scale factor that Qt reads at start. The apply that takes a
 * command line runs the whole chain: setting finds the text, factorFor parses it and holds it to
 * what fits the screen, and the other apply writes QT_SCALE_FACTOR. That has to happen before the
 * application object is created, since Qt reads the variable then. A text that is no zoom throws
 * std::invalid_argument, which the caller has to catch.
 */
#include "start/zoom.h"

#include <QByteArray>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace zoom {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

[[noreturn]] void bad(std::string_view text) {
    throw std::invalid_argument("the zoom \"" + std::string(text) +
                                "\" is neither a factor above 0 and at most 8 (such as 1.5) nor \"fit\"");
}

} // namespace

Request parse(std::string_view text) {
    const std::string_view t = trimmed(text);
    if (t == "fit")
        return {.fit = true};
    // A point for the decimals whatever the locale: the setting is the same in every language.
    double f = 0;
    // The number must use up the whole text: "1,5" stops at the comma and "1e1" at the e, so both
    // are refused. The test for a finite value is needed for "nan", which would pass both
    // comparisons.
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), f, std::chars_format::fixed);
    if (t.empty() || error != std::errc() || end != t.data() + t.size() || !std::isfinite(f) || f <= 0 ||
        f > kMaxFactor)
        bad(text);
    return {.factor = f};
}

double fitFactor(QSizeF available, QSizeF window) {
    // The tighter side decides, and the result is rounded down to hundredths so that the window
    // still fits: 1280 x 800 free for an 800 x 600 window gives the smaller of 1.6 and 1.333, so
    // 1.33.
    const double f = std::min(available.width() / window.width(), available.height() / window.height());
    // A hair below the exact quotient first, so that 678 / 600 stays 1.13 and not 1.12
    // (678 / 600 * 100 is 112.99999999999999 in doubles).
    return std::floor(f * 100 + 1e-9) / 100;
}

std::optional<std::string> setting(const std::optional<std::string>& commandLine) {
    if (commandLine)
        return commandLine;
    if (const QByteArray env = qgetenv("POSTERS_ZOOM"); !env.trimmed().isEmpty())
        return env.toStdString();
    return std::nullopt;
}

Factor factorFor(std::string_view text, const ScreenArea& screen) {
    const Request r = parse(text);
    // Without a screen area a number is taken unchecked, while "fit" has nothing to measure
    // against and throws.
    if (screen.available.isEmpty() && !r.fit)
        return {.factor = r.factor};
    if (screen.available.isEmpty())
        throw std::invalid_argument("the zoom \"" + std::string(text) +
                                    "\" needs a screen, and the window system reports none");
    // fitFactor works in device pixels, but Qt's factor comes on top of the desktop's own ratio,
    // which is therefore divided out: 2.66 on a desktop ratio of 2 leaves 1.33.
    const double largest = fitFactor(screen.available) / screen.desktopRatio;
    // A quotient below 0.01 is rounded down to 0, which is no factor to show a window at.
    if (!(largest > 0))
        throw std::invalid_argument("the zoom \"" + std::string(text) +
                                    "\" finds no factor at which a window fits the screen");
    if (r.fit)
        return {.factor = largest};
    if (r.factor <= largest)
        return {.factor = r.factor};
    const QByteArray shown = QByteArray::number(largest, 'g', 6);
    return {.factor = largest,
            .reduced = "the zoom " + std::string(trimmed(text)) +
                       " makes the windows larger than the screen \"" + screen.name + "\" (" +
                       std::to_string(int(screen.available.width())) + " x " +
                       std::to_string(int(screen.available.height())) + " free): they are shown at " +
                       shown.toStdString() + ", the largest that fits"};
}

// With no setting, QT_SCALE_FACTOR stays as it was.
std::optional<Factor> apply(const std::optional<std::string>& commandLine, const ScreenArea& screen) {
    const std::optional<std::string> text = setting(commandLine);
    if (!text)
        return std::nullopt;
    const Factor f = factorFor(*text, screen);
    apply(f);
    return f;
}

void apply(const Factor& factor) {
    qputenv("QT_SCALE_FACTOR", QByteArray::number(factor.factor, 'g', 6));
}

} // namespace zoom

#include "start/zoom.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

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

// The primary screen's available area in device pixels, and the factor Qt's scale factor multiplies
// (the desktop's own device pixel ratio), as the window system reports them.
struct ScreenArea {
    QSizeF available;
    double desktopRatio = 1;
};

ScreenArea askTheWindowSystem(int argc, char** argv) {
    // QGuiApplication takes the arguments it knows out of argv: it gets a copy, the real one stays.
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    int n = argc;
    QGuiApplication probe(n, args.data());
    ScreenArea out;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const double ratio = s->devicePixelRatio();
        out.available = QSizeF(s->availableGeometry().size()) * ratio;
        bool ok = false;
        const double set = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
        out.desktopRatio = ok && set > 0 ? ratio / set : ratio;
    }
    return out;
}

} // namespace

Request parse(std::string_view text) {
    const std::string_view t = trimmed(text);
    if (t == "fit")
        return {.fit = true};
    // A point for the decimals whatever the locale: the setting is the same in every language.
    double f = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), f, std::chars_format::fixed);
    if (t.empty() || error != std::errc() || end != t.data() + t.size() || !std::isfinite(f) || f <= 0 ||
        f > kMaxFactor)
        bad(text);
    return {.factor = f};
}

double fitFactor(QSizeF available, QSizeF window) {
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

std::optional<double> apply(const std::optional<std::string>& commandLine, int argc, char** argv) {
    const std::optional<std::string> text = setting(commandLine);
    if (!text)
        return std::nullopt;
    const Request r = parse(*text);
    double factor = r.factor;
    if (r.fit) {
        const ScreenArea screen = askTheWindowSystem(argc, argv);
        if (screen.available.isEmpty())
            throw std::invalid_argument(
                "the zoom \"fit\" needs a screen, and the window system reports none");
        factor = fitFactor(screen.available) / screen.desktopRatio;
        if (!(factor > 0))
            throw std::invalid_argument("the zoom \"fit\" finds no factor at which a window fits the screen");
    }
    qputenv("QT_SCALE_FACTOR", QByteArray::number(factor, 'g', 6));
    return factor;
}

} // namespace zoom

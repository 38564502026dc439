// The screens as Qt Gui sees them: apart from the choice among them (screens.cpp), which needs Qt Core
// alone.
#include "start/screens.h"

#include <QGuiApplication>
#include <QScreen>

namespace screens {

std::vector<Info> ask(int argc, char** argv) {
    // QGuiApplication takes the arguments it knows out of argv: it gets a copy, the real one stays.
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    int n = argc;
    QGuiApplication probe(n, args.data());
    return current();
}

std::vector<Info> current() {
    bool ok = false;
    const double set = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    const QScreen* primary = QGuiApplication::primaryScreen();
    std::vector<Info> out;
    for (const QScreen* s : QGuiApplication::screens()) {
        const double ratio = s->devicePixelRatio();
        // Qt keeps each screen's place in device pixels and scales its size.
        const QRect logical = s->geometry();
        out.push_back({
            .name = s->name().toStdString(),
            .geometry = QRect(logical.topLeft(), (QSizeF(logical.size()) * ratio).toSize()),
            .available = QSizeF(s->availableGeometry().size()) * ratio,
            .primary = s == primary,
            .desktopRatio = ok && set > 0 ? ratio / set : ratio,
        });
    }
    return out;
}

} // namespace screens

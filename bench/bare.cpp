// The start-up floor and the memory floor: a bare Qt window showing the opening picture in a QLabel,
// linked against Qt Widgets alone. Once its first frame is painted it writes "first-paint-ns N" to
// standard error, exactly as the runtime does under POSTERS_TRACE_FIRST_PAINT, and then waits to be
// ended.
#include <QApplication>
#include <QMetaObject>

#include <cstdio>

#include "floor.h"

namespace {

struct FirstPaint : QObject {
    bool done = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (!done && e->type() == QEvent::Paint) {
            done = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    std::fprintf(stderr, "first-paint-ns %lld\n", static_cast<long long>(bench::nowNs()));
                    std::fflush(stderr);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    FirstPaint watch;
    app.installEventFilter(&watch);
    // The title window's client area, with the picture where the title window's picture box stands.
    auto w = bench::bareWindow(QSize(362, 444), {{"Images\\opening.jpg", QPoint(38, 92)}});
    w->show();
    return QApplication::exec();
}

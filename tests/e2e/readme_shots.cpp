// Takes the README's screenshots from the real program on a pack: the title window, the main menu on
// its third menu, and the Baravelle Spirals page in its question view.
// Usage: readme_screenshots PACK_DIR OUTPUT_DIR
#include <QDir>
#include <QGuiApplication>
#include <QThread>

#include <cstdio>

#include "xsession.h"

namespace {

bool save(const QString& dir, const char* name) {
    const QString file = QDir(dir).filePath(name);
    const bool ok = e2e::settledScreenshot(300, 5000).save(file);
    std::printf("%s %s\n", ok ? "wrote" : "cannot write", qPrintable(file));
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PACK_DIR OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QString packDir = QDir(argv[1]).absolutePath(), out = QDir(argv[2]).absolutePath();
    QDir().mkpath(out);
    e2e::XSession& x = e2e::XSession::get();
    if (auto error = x.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int status = 1;
    {
        QGuiApplication app(argc, argv);
        auto program = x.launch(packDir);
        const qint64 pid = program->processId();
        if (x.waitForWindow(pid, "^ $") && save(out, "title.png")) {
            if (const quint64 menu = e2e::passTitleWindow(x, pid)) {
                const QRect client = x.geometry(menu);
                x.click(e2e::centreOf(client, 435, 1500 + 2 * 795, 1755, 495)); // "Menu 3"
                x.moveTo(e2e::centreOf(client, 6360, 5520, 3495, 495));         // over "Baravelle Spirals"
                if (save(out, "menu.png")) {
                    x.click(e2e::centreOf(client, 6360, 5520, 3495, 495));
                    if (const quint64 page = x.waitForWindow(pid, "^Baravelle Spirals$")) {
                        x.click(e2e::centreOf(x.geometry(page), 120, 7920, 3165, 495)); // "Show Questions"
                        status = save(out, "poster.png") ? 0 : 1;
                    }
                }
            }
        }
        if (status != 0)
            std::fprintf(stderr, "the program did not reach every window\n");
        program->kill();
        program->waitForFinished(3000);
    }
    x.stop();
    return status;
}

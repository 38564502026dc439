// Takes the README's screenshots from the real program on a pack: the title window, the main menu on
// its third menu, and the Baravelle Spirals page in its question view. With "scale2", the same at
// Qt's scale factor 2 on a 1600 x 1200 screen (the pack's @2x pictures), as *-scale2.png.
// Usage: readme_screenshots PACK_DIR OUTPUT_DIR [scale2]
#include <QDir>
#include <QGuiApplication>
#include <QThread>

#include <cstdio>

#include "xsession.h"

namespace {

QString g_suffix;
double g_scale = 1;

bool save(const QString& dir, const char* name) {
    const QString file = QDir(dir).filePath(QString::fromLatin1(name).replace(".png", g_suffix + ".png"));
    const bool ok = e2e::settledScreenshot(300, 5000).save(file);
    std::printf("%s %s\n", ok ? "wrote" : "cannot write", qPrintable(file));
    return ok;
}

// The centre on the screen of a box of the client area given in twips, at the scale factor.
QPoint centreOf(const QRect& client, double left, double top, double width, double height) {
    return client.topLeft() +
           QPoint(int((left + width / 2) / 15 * g_scale), int((top + height / 2) / 15 * g_scale));
}

} // namespace

int main(int argc, char** argv) {
    const bool scaled = argc == 4 && QByteArray(argv[3]) == "scale2";
    if (argc != 3 && !scaled) {
        std::fprintf(stderr, "usage: %s PACK_DIR OUTPUT_DIR [scale2]\n", argv[0]);
        return 2;
    }
    if (scaled) {
        g_scale = 2;
        g_suffix = "-scale2";
    }
    const QString packDir = QDir(argv[1]).absolutePath(), out = QDir(argv[2]).absolutePath();
    QDir().mkpath(out);
    e2e::XSession& x = e2e::XSession::get();
    if (auto error = scaled ? x.start(1600, 1200) : x.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    int status = 1;
    {
        QGuiApplication app(argc, argv);
        auto program = x.launch(packDir, {}, scaled ? QStringList{"QT_SCALE_FACTOR=2"} : QStringList{});
        const qint64 pid = program->processId();
        if (x.waitForWindow(pid, "^ $") && save(out, "title.png")) {
            // "OK", at 1320, 5880 in the frame that lies at -30, -120.
            x.click(centreOf(x.geometry(x.waitForWindow(pid, "^ $")), 1320 - 30, 5880 - 120, 1335, 375));
            if (const quint64 menu = x.waitForWindow(pid, "^Vendaro$")) {
                const QRect client = x.geometry(menu);
                x.click(centreOf(client, 435, 1500 + 2 * 795, 1755, 495)); // "Menu 3"
                x.moveTo(centreOf(client, 6360, 5520, 3495, 495));         // over "Baravelle Spirals"
                if (save(out, "menu.png")) {
                    x.click(centreOf(client, 6360, 5520, 3495, 495));
                    if (const quint64 page = x.waitForWindow(pid, "^Baravelle Spirals$")) {
                        x.click(centreOf(x.geometry(page), 120, 7920, 3165, 495)); // "Show Questions"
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

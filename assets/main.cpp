// packgen: writes the viewer's asset pack into the folder given on the command line, or with
// --icons, the program's icon for the desktop's icon theme; with --ico, its Windows icon file.
#include "pack.h"
#include "start/packlist.h"
#include "themeicons.h"

#include <QGuiApplication>
#include <QHashSeed>

#include <cstdio>
#include <cstring>
#include <stdexcept>

int main(int argc, char** argv) {
    // The PDF writer emits its fonts in hash order: a fixed seed keeps the files the same on every run.
    QHashSeed::setDeterministicGlobalSeed();
    // The generator runs in builds without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool icons = argc == 4 && std::strcmp(argv[1], "--icons") == 0;
    const bool ico = argc == 3 && std::strcmp(argv[1], "--ico") == 0;
    if (argc != 2 && !icons && !ico) {
        const char* self = argc > 0 ? argv[0] : "packgen";
        std::fprintf(
            stderr, "usage: %s OUTPUT_FOLDER\n       %s --icons ICON_FOLDER NAME\n       %s --ico FILE.ico\n",
            self, self, self);
        return 2;
    }
    QGuiApplication app(argc, argv);
    if (ico) {
        try {
            packgen::writeWindowsIcon(QString::fromLocal8Bit(argv[2]));
            std::printf("packgen: wrote the program's icon to %s\n", argv[2]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "packgen: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (icons) {
        const QString root = QString::fromLocal8Bit(argv[2]);
        try {
            const QStringList written = packgen::writeThemeIcons(root, QString::fromLocal8Bit(argv[3]));
            std::printf("packgen: wrote %lld icons to %s\n", static_cast<long long>(written.size()),
                        qPrintable(root));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "packgen: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const packgen::PackResult result = packgen::writePack(root);
    if (!result.error.isEmpty()) {
        std::fprintf(stderr, "packgen: %s\n", qPrintable(result.error));
        return 1;
    }
    // The pack holds every file the viewer reads.
    for (const packlist::File& f : packlist::files()) {
        const QString path = QString::fromUtf8(f.path.data(), qsizetype(f.path.size())).replace('\\', '/');
        if (!result.written.contains(path)) {
            std::fprintf(stderr, "packgen: the pack lacks %s, which the viewer reads\n", qPrintable(path));
            return 1;
        }
    }
    std::printf("packgen: wrote %lld files, %lld bytes, to %s\n",
                static_cast<long long>(result.written.size()), static_cast<long long>(result.bytes),
                qPrintable(root));
    return 0;
}

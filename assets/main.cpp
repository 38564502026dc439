// packgen: writes the viewer's asset pack into the folder given on the command line.
#include "pack.h"

#include <QGuiApplication>
#include <QHashSeed>

#include <cstdio>

int main(int argc, char** argv) {
    // The PDF writer emits its fonts in hash order: a fixed seed keeps the files the same on every run.
    QHashSeed::setDeterministicGlobalSeed();
    // The generator runs in builds without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argc > 0 ? argv[0] : "packgen");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    const packgen::PackResult result = packgen::writePack(root);
    if (!result.error.isEmpty()) {
        std::fprintf(stderr, "packgen: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("packgen: wrote %lld files, %lld bytes, to %s\n",
                static_cast<long long>(result.written.size()), static_cast<long long>(result.bytes),
                qPrintable(root));
    return 0;
}

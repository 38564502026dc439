#include "start/handover.h"

#include <QCoreApplication>
#include <QFile>

#include <stdexcept>

#include "start/screens.h"
#include "start/zoom.h"

namespace {

// The argument as the system passed it: the parsed text is decoded, and a folder whose name is not
// valid text would be lost in the decoding. The positional argument is the last argument that
// decodes to it.
QByteArray rawArgument(int argc, char** argv, const QString& decoded) {
    if (decoded.isEmpty())
        return {};
    for (int i = argc - 1; i > 0; --i)
        if (QString::fromLocal8Bit(argv[i]) == decoded)
            return QByteArray(argv[i]);
    return QFile::encodeName(decoded);
}

} // namespace

PackFound packFor(int argc, char** argv, const Options& options, const QByteArray& installedData) {
    return findPack({
        .named = rawArgument(argc, argv, options.pack),
        .environment = qgetenv("POSTERS_PACK"),
        .workingDir = workingDirectory(),
        .installed = installedPacks(QFile::encodeName(QCoreApplication::applicationDirPath()), installedData),
    });
}

Placing placingFor(const Options& options) {
    Placing p;
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        p.desktopScale = qgetenv("QT_SCALE_FACTOR").toStdString();
    p.zoom = zoom::setting(options.zoom);
    if (!p.zoom && p.desktopScale)
        try {
            if (!zoom::parse(*p.desktopScale).fit) {
                p.zoom = p.desktopScale;
                p.zoomFromDesktop = true;
            }
        } catch (const std::invalid_argument&) {
        }
    p.screen = screens::setting(options.screen);
    p.handOverAsksScreens = p.zoom || p.screen;
    p.asksScreens = p.handOverAsksScreens || options.present;
    return p;
}

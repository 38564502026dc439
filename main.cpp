// The poster viewer: reads its command line, finds its pack and makes it the working directory,
// registers every window and starts on the title window. With --check, checks the pack instead.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <optional>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "start/allwindows.h"
#include "start/commandline.h"
#include "start/packcheck.h"
#include "start/packsearch.h"
#include "platform/forms.h"
#include "start/zoom.h"

namespace {

void nameTheProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("posters"));
    QCoreApplication::setApplicationVersion(QStringLiteral(POSTERS_VERSION));
}

int check(int& argc, char** argv) {
    // Pictures are decoded as the windows decode them, by the same loader, with no display and no
    // GUI application: a file check draws nothing and needs no fonts. Without a screen each file is
    // read as it is named (the loader reads the larger twin in its place only on a screen that scales).
    QCoreApplication app(argc, argv);
    nameTheProgram();
    // One picture after another, each file's bytes and then its pixels: memory a picture gives back
    // stays with the process for the next, instead of going back to the system and being faulted in
    // afresh (half the check's page faults, a sixth of its time).
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    const PackCheck result = checkPack();
    for (const std::string& problem : result.problems)
        std::printf("%s\n", problem.c_str());
    const QString where = QDir::toNativeSeparators(QDir::currentPath());
    if (result.problems.empty())
        std::printf("%d files checked in %s: the pack is whole.\n", result.files, qPrintable(where));
    else
        std::printf("%d files checked in %s: %zu %s.\n", result.files, qPrintable(where),
                    result.problems.size(), result.problems.size() == 1 ? "problem" : "problems");
    return result.problems.empty() ? 0 : 1;
}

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

int main(int argc, char** argv) {
    Options options;
    std::optional<QByteArray> pack;
    QString message;
    {
        // The command line and the pack come first, before any window or display.
        QCoreApplication core(argc, argv);
        nameTheProgram();
        const Parsed parsed = parseCommandLine(QCoreApplication::arguments());
        if (!parsed.options)
            return parsed.exitStatus;
        options = *parsed.options;
        const PackFound found = findPack({
            .named = rawArgument(argc, argv, options.pack),
            .environment = qgetenv("POSTERS_PACK"),
            .workingDir = workingDirectory(),
            .installed = installedPacks(QFile::encodeName(QCoreApplication::applicationDirPath()),
                                        QByteArrayLiteral(POSTERS_INSTALLED_PACK)),
        });
        pack = found.folder;
        message = found.message;
    }
    // Every relative path the windows read, and every document they open, resolves inside the pack.
    if (pack && *pack != "." && chdir(pack->constData()) != 0) {
        message = QStringLiteral("Cannot make the pack %1 the working directory (%2).")
                      .arg(QDir::toNativeSeparators(QFile::decodeName(*pack)),
                           QString::fromLocal8Bit(std::strerror(errno)));
        pack.reset();
    }
    if (!pack) {
        if (options.check) {
            std::fprintf(stderr, "posters: %s\n", qPrintable(message));
            return 1;
        }
        return forms::failBeforeStart(argc, argv, message.toStdString());
    }
    if (options.check)
        return check(argc, argv);
    // The presentation size goes to Qt before the application object exists; the programs that
    // open documents keep the desktop's own scale.
    const std::optional<std::string> desktopScale =
        qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
            ? std::optional<std::string>(qgetenv("QT_SCALE_FACTOR").toStdString())
            : std::nullopt;
    try {
        if (!forms::displayNamed()) {
            if (const auto text = zoom::setting(options.zoom))
                zoom::parse(*text); // a bad setting is a mistake whether or not there is a display
            std::fprintf(stderr, "posters: there is no display to show the windows on (DISPLAY and "
                                 "WAYLAND_DISPLAY are not set).\n");
            return 1;
        }
        if (zoom::apply(options.zoom, argc, argv))
            forms::keepFromOpenedPrograms("QT_SCALE_FACTOR", desktopScale);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "posters: %s\n", e.what());
        return 2;
    }
    registerAllWindows();
    return forms::run(argc, argv, "Titlefrm");
}

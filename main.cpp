// The poster viewer: reads its command line, finds its pack and makes it the working directory,
// registers every window and starts on the title window. With --check, checks the pack instead.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <unistd.h>

#include "allwindows.h"
#include "commandline.h"
#include "packcheck.h"
#include "packsearch.h"
#include "platform/forms.h"
#include "zoom.h"

namespace {

void nameTheProgram() {
    QCoreApplication::setApplicationName(QStringLiteral("posters"));
    QCoreApplication::setApplicationVersion(QStringLiteral(POSTERS_VERSION));
}

int check(int& argc, char** argv) {
    // Pictures are decoded as the windows decode them, with no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    nameTheProgram();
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
    // The presentation size goes to Qt before the application object exists.
    if (!options.check) {
        try {
            zoom::apply(options.zoom, argc, argv);
        } catch (const std::invalid_argument& e) {
            std::fprintf(stderr, "posters: %s\n", e.what());
            return 2;
        }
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
    registerAllWindows();
    return forms::run(argc, argv, "Titlefrm");
}

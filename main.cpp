// The poster viewer: reads its command line, finds its pack and makes it the working directory,
// registers every window and starts on the title window. With --check, checks the pack instead.
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>

#include "allwindows.h"
#include "commandline.h"
#include "packcheck.h"
#include "packsearch.h"
#include "platform/forms.h"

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

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::optional<QString> pack;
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
            .named = options.pack,
            .environment = qEnvironmentVariable("POSTERS_PACK"),
            .workingDir = QDir::currentPath(),
            .installed = installedPacks(QCoreApplication::applicationDirPath(),
                                        QStringLiteral(POSTERS_INSTALLED_PACK)),
        });
        pack = found.folder;
        message = found.message;
    }
    // Every relative path the windows read, and every document they open, resolves inside the pack.
    if (pack && !QDir::setCurrent(*pack)) {
        message = QStringLiteral("Cannot make the pack %1 the working directory.")
                      .arg(QDir::toNativeSeparators(*pack));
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

// The program's entry: reads its command line and, where that is all the mode needs (the help, the
// version, a mistake) or the screens' list or the pack's check is asked for, answers with Qt Core
// alone (and the screens' or the check's part); every other mode goes to the windows' part (parts.h),
// loaded here, where main.cpp reads the command line again and goes on.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/forms.h"
#include "start/commandline.h"
#include "start/parts.h"
#include "start/screens.h"

namespace {

// The folder of the program's own file.
QString programFolder() {
#ifdef _WIN32
    std::wstring name(32768, L'\0');
    name.resize(GetModuleFileNameW(nullptr, name.data(), DWORD(name.size())));
    const QString path = QDir::fromNativeSeparators(QString::fromStdWString(name));
#else
    const QString path = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
#endif
    return path.left(std::max<qsizetype>(path.lastIndexOf(QLatin1Char('/')), 0));
}

// The part's table from `file`: beside the program (the build tree, the Windows folder), else where
// the package installs it. Without it the program cannot go on: the message names the file, the
// folders searched and the loader's reason, and the program ends.
template <class Table>
const Table* load(const char* file, const char* entry) {
    const QString beside = programFolder();
    const QString installed = QDir::cleanPath(beside + QStringLiteral("/" POSTERS_INSTALLED_PARTS));
    const QString name = QLatin1Char('/') + QLatin1String(file);
    const QString path = QFile::exists(beside + name) || !QFile::exists(installed + name) ? beside + name
                                                                                          : installed + name;
    // Loaded for the rest of the process (each part once), and held where a leak check sees it.
    static QLibrary* const library = new QLibrary(path);
#if !defined(__SANITIZE_ADDRESS__) // AddressSanitizer refuses a library loaded so
    // The part's libraries (Qt Widgets, Qt Gui) find one another's symbols first, as they would had
    // the program linked them: before the program's own few libraries, each a miss for most of them.
    library->setLoadHints(QLibrary::DeepBindHint);
#endif
    using Entry = const Table* (*)();
    if (library->load())
        if (const auto get = reinterpret_cast<Entry>(library->resolve(entry)))
            return get();
    const QString folders = installed == beside ? QDir::toNativeSeparators(beside)
                                                : QDir::toNativeSeparators(beside) + QStringLiteral(" or ") +
                                                      QDir::toNativeSeparators(installed);
    const QString line = QStringLiteral("posters: cannot load the program's part %1 from %2 (%3); the program "
                                        "is not installed whole.\n")
                             .arg(QLatin1String(file), folders,
                                  QFile::exists(path) ? library->errorString() : QStringLiteral("no such file"));
    const QByteArray bytes = line.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::exit(1);
}

} // namespace

// What the programs the windows open keep from the desktop (forms.h) is the windows' part's to keep:
// here, where only the screens are listed, no program is opened.
void forms::keepFromOpenedPrograms(std::string, std::optional<std::string>) {}

int main(int argc, char** argv) {
    forms::useTheParentsConsole();
    bool listScreens = false, check = false;
    {
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("posters"));
        QCoreApplication::setApplicationVersion(QStringLiteral(POSTERS_VERSION));
        const Parsed parsed = parseCommandLine(QCoreApplication::arguments());
        if (!parsed.options)
            return parsed.exitStatus;
        check = parsed.options->check;
        listScreens = !check && screens::setting(parsed.options->screen) == "list";
    }
    // The pack's check decodes pictures and shows no window: Qt Gui alone, in a part of its own.
    if (check)
        return load<parts::Check>(POSTERS_CHECK_FILE, POSTERS_CHECK_ENTRY)->main(argc, argv);
    // The screens are listed wherever the program is started, with a pack or without (as main.cpp
    // lists them).
    if (listScreens) {
        forms::preferX11();
        if (!forms::displayNamed()) {
            std::fprintf(stderr, "posters: there is no display to list the screens of (DISPLAY and "
                                 "WAYLAND_DISPLAY are not set).\n");
            return 1;
        }
        static const parts::Screens* const part = load<parts::Screens>(POSTERS_SCREENS_FILE, POSTERS_SCREENS_ENTRY);
        std::fputs(screens::listing(part->ask(argc, argv)).c_str(), stdout);
        return 0;
    }
    return load<parts::Viewer>(POSTERS_VIEWER_FILE, POSTERS_VIEWER_ENTRY)->main(argc, argv);
}

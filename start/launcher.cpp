// The program's entry: reads its command line and, where that is all the mode needs (the help, the
// version, a mistake), the screens' list or the pack's check is asked for, answers with Qt Core alone
// (and the screens' or the check's part). A start that would show the windows asks the viewer already
// running to come forward instead, as main.cpp would (its screen and zoom settled first with the
// screens' part where it names them), and ends there where the viewer came. Every other mode, and
// that one where no viewer came, goes to the windows' part (parts.h), loaded here, where main.cpp
// reads the command line again and goes on.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QScopeGuard>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/desktop/oneviewer.h"
#include "platform/forms.h"
#include "start/commandline.h"
#include "start/handover.h"
#include "start/packsearch.h"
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
// the package installs it. Without it the mode cannot go on: the message names the file, the folders
// searched and the loader's reason, and there is no table (`quiet`: no message, for a step that the
// windows' part takes itself where the program cannot).
template <class Table> const Table* load(const char* file, const char* entry, bool quiet = false) {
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
    if (quiet)
        return nullptr;
    const QString folders = installed == beside ? QDir::toNativeSeparators(beside)
                                                : QDir::toNativeSeparators(beside) + QStringLiteral(" or ") +
                                                      QDir::toNativeSeparators(installed);
    const QString line = QStringLiteral("posters: cannot load the program's part %1 from %2 (%3); the program "
                                        "is not installed whole.\n")
                             .arg(QLatin1String(file), folders,
                                  QFile::exists(path) ? library->errorString() : QStringLiteral("no such file"));
    const QByteArray bytes = line.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    return nullptr;
}

// The way main.cpp goes to the hand-over: the display, the pack made the working directory, the zoom
// read, the screen and the factor there settled among the screens (the screens' part) where a zoom
// or a screen is asked for, then the question (where no activation token has to be asked of a Wayland
// compositor: the windows' part asks then). Where one of them fails, the rest is left to the windows'
// part, which says what failed; what was settled goes to it (the pack entered, the screens). The
// factor is set (QT_SCALE_FACTOR) by the windows' part alone, and so is the platform Qt is told to
// prefer (preferX11), with what the programs it opens keep: here that is set for the question alone.
struct Settling {
    bool packEntered = false;
    std::optional<std::vector<screens::Info>> screens;
    std::optional<forms::ViewerAsked> asked;
    std::string reduced; // the line that says the zoom was reduced on the screen chosen
};
Settling settle(int argc, char** argv, PackFound& found, const Placing& placing) {
    const std::optional<QByteArray> platform = qEnvironmentVariableIsSet("QT_QPA_PLATFORM")
                                                   ? std::optional(qgetenv("QT_QPA_PLATFORM"))
                                                   : std::nullopt;
    const auto restored = qScopeGuard([&] {
        if (platform)
            qputenv("QT_QPA_PLATFORM", *platform);
        else
            qunsetenv("QT_QPA_PLATFORM");
    });
    forms::preferX11();
    Settling s;
    if (!forms::displayNamed() || !found.folder)
        return s;
    enterPack(found);
    if (!found.folder)
        return s;
    s.packEntered = true;
    try {
        if (placing.zoom)
            zoom::parse(*placing.zoom);
    } catch (const std::invalid_argument&) {
        return s;
    }
    if (placing.handOverAsksScreens) {
        // Without it, the windows' part asks the screens itself.
        const parts::Screens* const part =
            load<parts::Screens>(POSTERS_SCREENS_FILE, POSTERS_SCREENS_ENTRY, true);
        if (!part)
            return s;
        s.screens = part->ask(argc, argv);
        const OnScreens on = settleOnScreens(*s.screens, placing);
        if (on.failure)
            return s;
        if (on.factor && !on.factor->reduced.empty())
            s.reduced = reducedLine(on.factor->reduced, placing.zoomFromDesktop);
    }
    s.asked = forms::askRunningViewer(placing.screen, zoomAsked(placing), nullptr);
    return s;
}

} // namespace

// What the programs the windows open keep from the desktop (forms.h) is the windows' part's to keep:
// here, where only the screens are listed, no program is opened.
void forms::keepFromOpenedPrograms(std::string, std::optional<std::string>) {}

int main(int argc, char** argv) {
    forms::useTheParentsConsole();
    bool listScreens = false, check = false;
    std::optional<PackFound> found; // where this start may hand over here
    Placing placing;
    {
        QCoreApplication core(argc, argv);
        nameTheProgram();
        const Parsed parsed = parseCommandLine(QCoreApplication::arguments());
        if (!parsed.options)
            return parsed.exitStatus;
        const Options& options = *parsed.options;
        check = options.check;
        listScreens = !check && screens::setting(options.screen) == "list";
        placing = placingFor(options);
        if (!check && !listScreens)
            found = findPackOfStart(argc, argv, options.pack, QByteArrayLiteral(POSTERS_INSTALLED_PACK));
    }
    // The pack's check decodes pictures and shows no window: Qt Gui alone, in a part of its own.
    if (check) {
        const parts::Check* const part = load<parts::Check>(POSTERS_CHECK_FILE, POSTERS_CHECK_ENTRY);
        return part ? part->main(argc, argv) : 1;
    }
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
        if (!part)
            return 1;
        std::fputs(screens::listing(part->ask(argc, argv)).c_str(), stdout);
        return 0;
    }
    Settling settling = found ? settle(argc, argv, *found, placing) : Settling{};
    if (settling.asked && settling.asked->handed) {
        std::fputs(settling.reduced.c_str(), stderr);
        std::fputs(handedOverLine(placing.screen, zoomAsked(placing)).c_str(), stderr);
        return 0;
    }
    const parts::Viewer* const viewer = load<parts::Viewer>(POSTERS_VIEWER_FILE, POSTERS_VIEWER_ENTRY);
    if (!viewer) {
        if (settling.asked)
            forms::letGo(settling.asked->name); // the next start takes the name
        return 1;
    }
    const parts::Settled settled{.screens = settling.screens ? &*settling.screens : nullptr,
                                 .asked = settling.asked ? &*settling.asked : nullptr};
    return viewer->main(argc, argv, settling.packEntered ? &settled : nullptr);
}

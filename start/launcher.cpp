// The program's side of the calls main() makes into its parts (parts.h). Each loads the part that
// holds the function, on the first call that needs it, and calls the function there: a start that
// only prints its help, lists the screens or hands over to a running viewer never loads the windows.
// What the program records before the windows are loaded (what the programs the shell opens keep
// from the desktop, the screen to use) is handed to the windows' part as it loads.
#include <QByteArray>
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
#else
#include "platform/desktop/oneviewer.h"
#endif

#include "platform/forms.h"
#include "start/allwindows.h"
#include "start/packcheck.h"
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

struct Recorded {
    std::vector<std::pair<std::string, std::optional<std::string>>> kept;
    std::optional<std::string> screen;
} g_recorded;

const parts::Viewer& viewer() {
    static const parts::Viewer* const table = [] {
        const parts::Viewer* t = load<parts::Viewer>(POSTERS_VIEWER_FILE, POSTERS_VIEWER_ENTRY);
        for (auto& [name, value] : g_recorded.kept)
            t->keepFromOpenedPrograms(name, value);
        if (g_recorded.screen)
            t->useScreen(*g_recorded.screen);
        return t;
    }();
    return *table;
}

bool viewerLoaded = false;

} // namespace

namespace forms {

void keepFromOpenedPrograms(std::string name, std::optional<std::string> value) {
    if (viewerLoaded)
        return viewer().keepFromOpenedPrograms(std::move(name), std::move(value));
    g_recorded.kept.emplace_back(std::move(name), std::move(value));
}

void useScreen(std::string name) {
    if (viewerLoaded)
        return viewer().useScreen(std::move(name));
    g_recorded.screen = std::move(name);
}

int failBeforeStart(int& argc, char** argv, const std::string& message, int status) {
    viewerLoaded = true;
    return viewer().failBeforeStart(argc, argv, message, status);
}

// A running viewer is asked before the windows are loaded; only where none listens does the windows'
// part go on (asking once more, and then listening itself). One that does not answer is not asked
// twice: this start goes on without listening, as the part would.
bool handedToRunningViewer() {
#ifndef _WIN32
    switch (oneviewer::askRunningViewer()) {
    case oneviewer::Reached::Answered:
        return true;
    case oneviewer::Reached::Silent:
        return false;
    case oneviewer::Reached::NoneThere:
        break;
    }
#endif
    viewerLoaded = true;
    return viewer().handedToRunningViewer();
}

int run(int& argc, char** argv, std::string_view startForm) {
    viewerLoaded = true;
    return viewer().run(argc, argv, startForm);
}

} // namespace forms

void registerAllWindows() {
    viewerLoaded = true;
    viewer().registerAllWindows();
}

PackCheck checkPack() {
    viewerLoaded = true;
    return viewer().checkPack();
}

namespace screens {

std::vector<Info> ask(int argc, char** argv) {
    static const parts::Screens* const table = load<parts::Screens>(POSTERS_SCREENS_FILE, POSTERS_SCREENS_ENTRY);
    return table->ask(argc, argv);
}

} // namespace screens

// The pack's check, a part of the program of its own (parts.h): reads its command line, finds the
// pack as the viewer does and checks it. Pictures are decoded and measured against the windows'
// places (places.h) with Qt Gui alone: the check loads no window code and no Qt Widgets.
#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <malloc.h>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/forms.h"
#include "start/commandline.h"
#include "start/packcheck.h"
#include "start/packsearch.h"
#include "start/parts.h"
#include "start/zoom.h"

namespace {

int check(int& argc, char** argv) {
    // Pictures are decoded as the windows decode them, by the same loader, with no display and no
    // GUI application: a file check draws nothing and needs no fonts. Without a screen each file is
    // read as it is named (the loader reads the larger twin in its place only on a screen that scales).
    QCoreApplication app(argc, argv);
    nameTheProgram();
    // One picture after another, each file's bytes and then its pixels: memory a picture gives back
    // stays with the process for the next, instead of going back to the system and being faulted in
    // afresh (half the check's page faults, a sixth of its time). The GNU C library's settings; other
    // C libraries keep their own ways.
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
    const PackCheck result = checkPack();
    // File names are the pack's, from outside: their controls escaped.
    for (const std::string& problem : result.problems)
        std::printf("%s\n", forms::escapedControls(problem).c_str());
    for (const std::string& note : result.notes)
        std::printf("%s\n", forms::escapedControls(note).c_str());
    const QString where = QString::fromStdString(
        forms::escapedControls(QDir::toNativeSeparators(QDir::currentPath()).toStdString()));
    if (result.problems.empty() && result.notes.empty())
        std::printf("%d files checked in %s: the pack is whole.\n", result.files, qPrintable(where));
    else if (result.problems.empty())
        std::printf("%d files checked in %s: the pack is usable, %zu %s shown reduced.\n", result.files,
                    qPrintable(where), result.notes.size(),
                    result.notes.size() == 1 ? "picture is" : "pictures are");
    else
        std::printf("%d files checked in %s: %zu %s.\n", result.files, qPrintable(where),
                    result.problems.size(), result.problems.size() == 1 ? "problem" : "problems");
    return result.problems.empty() ? 0 : 1;
}

} // namespace

// What the programs the windows open keep from the desktop (forms.h) is the windows' part's to keep:
// the check opens no program.
void forms::keepFromOpenedPrograms(std::string, std::optional<std::string>) {}

int checkMain(int argc, char** argv) {
    forms::useTheParentsConsole();
    PackFound found;
    {
        // The command line and the pack come first, as for the viewer.
        QCoreApplication core(argc, argv);
        nameTheProgram();
        const Parsed parsed = parseCommandLine(QCoreApplication::arguments());
        if (!parsed.options)
            return parsed.exitStatus;
        // A bad zoom is a bad setting like any other, also for the check, which has no use for it.
        try {
            if (const auto text = zoom::setting(parsed.options->zoom))
                zoom::parse(*text);
        } catch (const std::invalid_argument& e) {
            std::fprintf(stderr, "posters: %s\n", forms::escapedControls(e.what()).c_str());
            return 2;
        }
        found = findPackOfStart(argc, argv, parsed.options->pack, QByteArrayLiteral(POSTERS_INSTALLED_PACK));
    }
    enterPack(found);
    if (!found.folder) {
        std::fprintf(stderr, "posters: %s\n", forms::escapedControls(found.message.toStdString()).c_str());
        return 1;
    }
    return check(argc, argv);
}

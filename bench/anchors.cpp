// The anchors of the program's command-line modes: plain Qt programs that do what each mode does and
// link only what it needs (bench/cli.sh times each mode beside its anchor).
//
//   bench_anchor_core help     a QCoreApplication that prints its command line's help (Qt Core)
//   bench_anchor_core front    a QCoreApplication that asks the viewer running on this display to
//                              bring its window forward, over the viewer's own socket (Qt Core)
//   bench_anchor_gui screens   a QGuiApplication that prints its screens (Qt Gui)
//   bench_anchor_gui check     a QCoreApplication that reads every file of the pack's list in the
//                              working directory as the check does: each picture and its @2x twin
//                              decoded by QImageReader (Qt Gui) one at a time, of an icon file its
//                              largest image; each PDF's first and last kilobyte, each other document
//                              whole; it prints a summary and ends, 0 where every file reads
#include <QCommandLineParser>
#include <QCoreApplication>
#ifdef ANCHOR_GUI
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>

#include "decode.h"
#include "start/packlist.h"
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

#ifndef ANCHOR_GUI
int help(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("posters"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A classroom pack of 25 posters about squares."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({QStringLiteral("check"), QStringLiteral("Check the pack.")});
    parser.addOption({QStringLiteral("zoom"), QStringLiteral("The zoom."), QStringLiteral("FACTOR|fit")});
    parser.addOption({QStringLiteral("screen"), QStringLiteral("The screen."), QStringLiteral("NAME")});
    parser.addPositionalArgument(QStringLiteral("PACK"), QStringLiteral("The pack."), QStringLiteral("[PACK]"));
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeAt(1); // the mode
    arguments.append(QStringLiteral("--help"));
    parser.parse(arguments);
    std::fputs(qPrintable(parser.helpText()), stdout);
    return 0;
}

// The running viewer's socket, named as the viewer names it: $XDG_RUNTIME_DIR/posters-x11-DISPLAY.socket.
int front(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::string path = qgetenv("XDG_RUNTIME_DIR").toStdString() + "/posters-x11-" +
                             qgetenv("DISPLAY").toStdString() + ".socket";
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
        return 1;
    if (::send(fd, "front\n", 6, MSG_NOSIGNAL) != 6)
        return 1;
    pollfd p{fd, POLLIN, 0};
    char answer[8] = {};
    if (::poll(&p, 1, 5000) != 1 || ::recv(fd, answer, sizeof answer - 1, 0) <= 0)
        return 1;
    ::close(fd);
    return std::strcmp(answer, "ok\n") == 0 ? 0 : 1;
}
#else
int screens(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        std::printf("%s %dx%d+%d+%d\n", qPrintable(s->name()), g.width(), g.height(), g.x(), g.y());
    }
    return 0;
}

bool reads(const QString& file, bool pdf) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() == 0)
        return false;
    if (!pdf)
        return !f.readAll().isEmpty();
    const QByteArray head = f.read(1024);
    return f.seek(std::max<qint64>(0, f.size() - 1024)) && head.startsWith("%PDF-") &&
           f.read(1024).contains("%%EOF");
}

int check(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int files = 0, problems = 0;
    for (const packlist::File& f : packlist::files()) {
        QString path = QString::fromLatin1(f.path.data(), qsizetype(f.path.size()));
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        ++files;
        if (f.kind == packlist::Kind::Document || f.kind == packlist::Kind::Pdf) {
            problems += !reads(path, f.kind == packlist::Kind::Pdf);
            continue;
        }
        problems += !bench::decodes(path);
        const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
        const QString twin = path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
        if (QFile::exists(twin)) {
            ++files;
            problems += !bench::decodes(twin);
        }
    }
    std::printf("%d files checked in %s: %d problems.\n", files, qPrintable(QDir::currentPath()), problems);
    return problems == 0 ? 0 : 1;
}
#endif

} // namespace

int main(int argc, char** argv) {
#ifndef ANCHOR_GUI
    if (argc > 1 && std::strcmp(argv[1], "help") == 0)
        return help(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "front") == 0)
        return front(argc, argv);
#else
    if (argc > 1 && std::strcmp(argv[1], "screens") == 0)
        return screens(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "check") == 0)
        return check(argc, argv);
#endif
    return 2;
}

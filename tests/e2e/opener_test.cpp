// Opening a document where nothing can open it, in real windows: a missing document, no opener on
// the machine, an opener that reports failure. Each gives a message naming the document and what it
// needs, ends nothing, and leaves the window as it was; the windows never wait for the opener.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

#include "pack.h"
#include "xsession.h"

namespace {

using e2e::XSession;

enum class Opener { Installed, None, Failing };

struct Case {
    const char* name;
    bool documentThere;
    Opener opener;
    bool posterPage; // the PDF from Sunflower's printer icon, else the introductory notes from the menu
    std::vector<const char*> messageHas;
    bool pipe = false; // the document's name is a named pipe that no one writes to
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// A stand-in for the desktop's opener in its own folder: exits with `status`, after `seconds`. It lets
// go of the standard streams it inherited, so that one still asleep after its test holds up no one
// who waits for the end of the test's output (CTest does).
QString fakeOpener(const QTemporaryDir& dir, int status, int seconds = 0) {
    const QString file = dir.filePath("xdg-open");
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(QString("#!/bin/sh\nexec </dev/null >/dev/null 2>&1\nsleep %1\nexit %2\n")
                .arg(seconds)
                .arg(status)
                .toLatin1());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    return dir.path();
}

// Until the process has written `text` to standard error, for up to `ms`; what it wrote.
QString waitForError(QProcess& p, const QString& text, QString& seen, int ms = 10000) {
    const QDeadlineTimer deadline(ms);
    while (!seen.contains(text) && !deadline.hasExpired()) {
        p.waitForReadyRead(100);
        seen += QString::fromLocal8Bit(p.readAllStandardError());
    }
    return seen;
}

class NothingToOpen : public ::testing::TestWithParam<Case> {};

TEST_P(NothingToOpen, SaysWhatIsMissingAndLeavesTheWindowAsItWas) {
    const Case& c = GetParam();
    fixture::Pack pack;
    const char* target = c.posterPage ? "pdfs\\5 Sunflower.pdf" : "Notes\\Introductory Notes.doc";
    if (c.documentThere)
        pack.write(target, "{\\rtf1 A document.}");
    if (c.pipe) {
        pack.remove(target);
        ASSERT_EQ(::mkfifo(QFile::encodeName(pack.file(target)).constData(), 0644), 0);
    }
    QTemporaryDir bin;
    XSession& x = XSession::get();
    QProcessEnvironment env = x.environment();
    if (c.opener == Opener::None)
        env.insert("PATH", bin.path()); // an empty folder: no xdg-open anywhere
    else if (c.opener == Opener::Failing)
        env.insert("PATH", fakeOpener(bin, 3) + ":" + env.value("PATH"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(pack.dir());
    program.start(POSTERS_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(5000));
    const qint64 pid = program.processId();
    quint64 window = e2e::passTitleWindow(x, pid);
    ASSERT_NE(window, 0u);
    QPoint icon = e2e::centreOf(x.geometry(window), 10080, 120, 540, 540); // the book, "Introductory Notes"
    if (c.posterPage) {
        x.click(e2e::centreOf(x.geometry(window), 10320, 6540, 1020, 1020)); // Sunflower's entry icon
        window = x.waitForWindow(pid, "^Sunflower$");
        ASSERT_NE(window, 0u);
        icon = e2e::centreOf(x.geometry(window), 10800, 240, 540, 540); // the printer
    }
    const QRect client = x.geometry(window);
    x.moveTo(icon);
    const QImage before = e2e::settledScreenshot().copy(client);

    x.click(icon);
    const quint64 box = x.waitForWindow(pid, "^Posters about Squares$");
    EXPECT_NE(box, 0u) << "no message box";
    QString said;
    waitForError(program, c.messageHas.back(), said);
    for (const char* part : c.messageHas)
        EXPECT_TRUE(said.contains(part)) << "the message lacks \"" << part << "\":\n" << said.toStdString();
    // The document's path with the system's separator.
    EXPECT_TRUE(said.contains(QString("\"%1\"").arg(QString(target).replace('\\', '/'))))
        << said.toStdString();
    EXPECT_FALSE(said.contains("status"))
        << "a status number is no message for a teacher: " << said.toStdString();

    // Nothing ended, and once the message is read the window is as it was.
    EXPECT_EQ(program.state(), QProcess::Running);
    x.key("Return");
    EXPECT_TRUE(x.waitForNoWindow(pid, "^Posters about Squares$")) << "the message box stayed";
    EXPECT_EQ(x.geometry(window), client);
    EXPECT_TRUE(e2e::settledScreenshot().copy(client) == before) << "the window changed";
    program.kill();
    program.waitForFinished(5000);
}

INSTANTIATE_TEST_SUITE_P(
    EachWay, NothingToOpen,
    ::testing::Values(
        Case{"MissingDocument", false, Opener::Installed, false, {"no such file in"}},
        Case{"DocumentIsANamedPipe",
             false,
             Opener::Installed,
             false,
             {"is a named pipe, not a regular file"},
             true},
        Case{"NoOpener", true, Opener::None, false, {"a word processor", "xdg-open", "not installed"}},
        Case{"OpenerReportsFailure",
             true,
             Opener::Failing,
             false,
             {"this computer has no word processor to open it; install one."}},
        Case{"PdfOpenerReportsFailure",
             true,
             Opener::Failing,
             true,
             {"this computer has no PDF viewer to open it; install one."}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A document viewer that opened the document and was closed or killed later: xdg-open, which waits
// for it in a plain X session, then ends with a failure of its own (it tries the next way, finds none:
// status 3) or by the signal. Neither is a failure to open.
TEST(ViewerEndedLater, IsNoFailureToReport) {
    struct Way {
        const char* name;
        QString script;
    };
    for (const Way& way :
         {Way{"ran for 6 s, then status 3", "sleep 6\nexit 3\n"}, Way{"killed at once", "kill -9 $$\n"}}) {
        SCOPED_TRACE(way.name);
        fixture::Pack pack;
        pack.write("Notes\\Introductory Notes.doc", "{\\rtf1 A document.}");
        QTemporaryDir bin;
        QFile opener(bin.filePath("xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write(("#!/bin/sh\nexec </dev/null >/dev/null 2>&1\n" + way.script).toLatin1());
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        XSession& x = XSession::get();
        QProcessEnvironment env = x.environment();
        env.insert("PATH", bin.path() + ":" + env.value("PATH"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(pack.dir());
        program.start(POSTERS_PROGRAM, {});
        ASSERT_TRUE(program.waitForStarted(5000));
        const qint64 pid = program.processId();
        const quint64 menu = e2e::passTitleWindow(x, pid);
        ASSERT_NE(menu, 0u);
        x.click(e2e::centreOf(x.geometry(menu), 10080, 120, 540, 540)); // the book, "Introductory Notes"
        QString said;
        waitForError(program, "Cannot open", said, 8000);
        EXPECT_FALSE(said.contains("Cannot open")) << said.toStdString();
        EXPECT_EQ(x.waitForWindow(pid, "^Posters about Squares$", 100), 0u) << "a message box";
        EXPECT_EQ(program.state(), QProcess::Running);
        program.kill();
        program.waitForFinished(5000);
    }
}

TEST(SlowOpener, TheWindowsAnswerWhileItRuns) {
    fixture::Pack pack;
    pack.write("Notes\\Introductory Notes.doc", "{\\rtf1 A document.}");
    QTemporaryDir bin;
    XSession& x = XSession::get();
    QProcessEnvironment env = x.environment();
    env.insert("PATH", fakeOpener(bin, 0, 30) + ":" + env.value("PATH"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setWorkingDirectory(pack.dir());
    program.start(POSTERS_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(5000));
    const qint64 pid = program.processId();
    const quint64 menu = e2e::passTitleWindow(x, pid);
    ASSERT_NE(menu, 0u);
    const QRect client = x.geometry(menu);
    x.click(e2e::centreOf(client, 10080, 120, 540, 540)); // the book: the opener now runs for 30 s
    // The main menu's Exit brings the title window back at once.
    x.click(e2e::centreOf(client, 10320, 7920, 1515, 495));
    EXPECT_NE(x.waitForWindow(pid, "^ $", 5000), 0u) << "the windows waited for the opener";
    program.kill();
    program.waitForFinished(5000);
}

// The zoom is the viewer's own: the program it opens a document with keeps the desktop's scale
// factor, or none where the desktop sets none (a Qt-drawn word processor would open zoomed too).
TEST(ZoomedProgram, OpensDocumentsWithTheDesktopsOwnScaleFactor) {
    fixture::Pack pack;
    pack.write("Notes\\Introductory Notes.doc", "{\\rtf1 A document.}");
    XSession& x = XSession::get();
    for (const char* desktop : {"", "1.0"}) {
        SCOPED_TRACE(std::string("the desktop's QT_SCALE_FACTOR: ") + (*desktop ? desktop : "unset"));
        QTemporaryDir bin;
        const QString seen = bin.filePath("seen");
        QFile opener(bin.filePath("xdg-open"));
        ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
        opener.write(
            QString("#!/bin/sh\necho \"${QT_SCALE_FACTOR-unset}\" > '%1.part' && mv '%1.part' '%1'\n")
                .arg(seen)
                .toLocal8Bit());
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        QProcessEnvironment env = x.environment();
        env.insert("PATH", bin.path() + ":" + env.value("PATH"));
        env.remove("POSTERS_ZOOM");
        if (*desktop)
            env.insert("QT_SCALE_FACTOR", desktop);
        else
            env.remove("QT_SCALE_FACTOR");
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(pack.dir());
        program.start(POSTERS_PROGRAM, {"--zoom", "1"});
        ASSERT_TRUE(program.waitForStarted(5000));
        const quint64 menu = e2e::passTitleWindow(x, program.processId());
        ASSERT_NE(menu, 0u);
        x.click(e2e::centreOf(x.geometry(menu), 10080, 120, 540, 540)); // the book, "Introductory Notes"
        const QDeadlineTimer deadline(10000);
        while (!QFile::exists(seen) && !deadline.hasExpired())
            QThread::msleep(50);
        QFile result(seen);
        ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << "the opener never ran";
        EXPECT_EQ(QString::fromLocal8Bit(result.readAll()).trimmed(), *desktop ? desktop : "unset");
        program.kill();
        program.waitForFinished(5000);
    }
}

// Qt is told to prefer X for the viewer's windows where the desktop names no platform; the program it
// opens a document with makes its own choice, as the desktop left it (a Wayland session's own
// programs stay on Wayland).
TEST(OpenedProgram, KeepsTheDesktopsChoiceOfPlatform) {
    fixture::Pack pack;
    pack.write("Notes\\Introductory Notes.doc", "{\\rtf1 A document.}");
    XSession& x = XSession::get();
    QTemporaryDir bin;
    const QString seen = bin.filePath("seen");
    QFile opener(bin.filePath("xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(QString("#!/bin/sh\necho \"${QT_QPA_PLATFORM-unset}\" > '%1.part' && mv '%1.part' '%1'\n")
                     .arg(seen)
                     .toLocal8Bit());
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    QProcessEnvironment env = x.environment();
    env.insert("PATH", bin.path() + ":" + env.value("PATH"));
    env.remove("QT_QPA_PLATFORM");
    env.remove("WAYLAND_DISPLAY");
    for (const char* name : {"POSTERS_ZOOM", "POSTERS_SCREEN", "QT_SCALE_FACTOR"})
        env.remove(name);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(pack.dir());
    program.start(POSTERS_PROGRAM, {});
    ASSERT_TRUE(program.waitForStarted(5000));
    const quint64 menu = e2e::passTitleWindow(x, program.processId());
    ASSERT_NE(menu, 0u);
    x.click(e2e::centreOf(x.geometry(menu), 10080, 120, 540, 540)); // the book, "Introductory Notes"
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(seen) && !deadline.hasExpired())
        QThread::msleep(50);
    QFile result(seen);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << "the opener never ran";
    EXPECT_EQ(QString::fromLocal8Bit(result.readAll()).trimmed().toStdString(), "unset");
    program.kill();
    program.waitForFinished(5000);
}

} // namespace

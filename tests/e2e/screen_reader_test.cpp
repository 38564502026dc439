// The program as a screen reader finds it, over an accessibility bus of the test's own (at-spi2-core
// on a private D-Bus session): the AT-SPI tree and a default action that opens a poster page, read by
// atspi.py with Debian's pyatspi for /usr/bin/python3; and a journey driven by keys with Orca itself
// listening, its speech off, checked by what it writes it would say.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#include <signal.h>

#include "pack.h"
#include "xsession.h"

namespace {

using e2e::XSession;

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";

// A D-Bus session with the accessibility bus on it, ended with the test.
class AccessibilityBus {
public:
    ~AccessibilityBus() {
        for (QProcess* p : {&m_launcher, &m_bus})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000))
                    p->kill();
                p->waitForFinished(1000);
            }
    }
    // An error text where it cannot start.
    std::optional<QString> start(const XSession& x) {
        if (!m_runtime.isValid())
            return QString("no temporary folder");
        m_bus.setStandardErrorFile(QProcess::nullDevice());
        m_bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(5000))
            return QString("dbus-daemon cannot start (install Debian's dbus)");
        m_env = x.environment();
        m_env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(m_bus.readLine().trimmed()));
        // The accessibility bus's socket goes here, not into the user's own folders.
        m_env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        m_launcher.setProcessEnvironment(m_env);
        m_launcher.setStandardErrorFile(QProcess::nullDevice());
        m_launcher.start(kBusLauncher, {"--launch-immediately"});
        if (!m_launcher.waitForStarted(5000))
            return QString("%1 cannot start").arg(kBusLauncher);
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QProcess ask;
            ask.setProcessEnvironment(m_env);
            ask.start("dbus-send", {"--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                    "org.a11y.Bus.GetAddress"});
            ask.waitForFinished(3000);
            if (ask.exitCode() == 0 && ask.readAllStandardOutput().contains("unix:"))
                return std::nullopt;
            QThread::msleep(100);
        }
        return QString("the accessibility bus never came up");
    }
    // What the program needs to show itself on that bus.
    QProcessEnvironment programEnvironment() const {
        QProcessEnvironment env;
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"})
            env.insert(name, m_env.value(name));
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        return env;
    }
    // Runs atspi.py; its standard output, and its error text where it failed.
    QString script(qint64 pid, const QStringList& args, QString* error) const {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(kPython, QStringList{POSTERS_ATSPI_SCRIPT, QString::number(pid)} + args);
        if (!p.waitForFinished(30000))
            p.kill();
        if (p.exitCode() != 0 || p.exitStatus() != QProcess::NormalExit)
            *error = QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private:
    QTemporaryDir m_runtime;
    QProcess m_bus;
    QProcess m_launcher;
    QProcessEnvironment m_env;
};

bool pyatspiInstalled() {
    QProcess p;
    p.start(kPython, {"-c", "import pyatspi"});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The tree's lines without their indentation.
QStringList linesOf(const QString& tree) {
    QStringList out;
    for (const QString& l : tree.split('\n', Qt::SkipEmptyParts))
        out.append(l.trimmed());
    return out;
}

// Orca 43 on the accessibility bus, speech and braille off: it writes "SPEECH OUTPUT: '...'" lines
// for what it would say to its debug file. It writes that file in blocks unless it is a terminal, so it
// runs under script(1) with the terminal as its debug file, read as it comes.
class Orca {
public:
    ~Orca() {
        if (m_pid > 0)
            ::kill(pid_t(m_pid), SIGKILL); // it may stay on after a terminate while an event is under way
        if (m_script.state() != QProcess::NotRunning) {
            m_script.kill();
            m_script.waitForFinished(3000);
        }
    }
    static QString program() { return QStandardPaths::findExecutable("orca"); }
    // An error text where it cannot start or never gets ready.
    std::optional<QString> start(const QProcessEnvironment& env) {
        if (!m_dir.isValid())
            return QString("no temporary folder");
        m_script.setProcessEnvironment(env);
        m_script.setStandardInputFile(QProcess::nullDevice());
        m_script.setProcessChannelMode(QProcess::MergedChannels);
        m_script.start("script", {"-q", "-e", "-c",
                                  QString("echo ORCA PID $$; exec %1 -d speech -d braille -u %2/prefs "
                                          "--debug-file=/dev/stdout")
                                      .arg(program(), m_dir.path()),
                                  "/dev/null"});
        if (!m_script.waitForStarted(5000))
            return QString("script (Debian's bsdutils) cannot start, to run orca");
        // Its first start on a machine reads and compiles its Python modules: a minute, not seconds.
        const QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired() && !m_out.contains("ORCA: Starting registry")) {
            m_script.waitForReadyRead(100);
            m_out += m_script.readAll();
            if (m_pid == 0)
                if (const auto m = QRegularExpression("ORCA PID (\\d+)").match(QString::fromUtf8(m_out));
                    m.hasMatch())
                    m_pid = m.captured(1).toLongLong();
        }
        if (m_out.contains("ORCA: Starting registry"))
            return std::nullopt;
        return QString("orca never got ready; the end of what it wrote:\n%1")
            .arg(QString::fromUtf8(m_out.right(2000)));
    }
    // What it said since the last call, once it has been quiet for a second: its key echo left out.
    QStringList saidSince() {
        QStringList lines = said();
        const QDeadlineTimer deadline(10000);
        for (QDeadlineTimer quiet(1000); !deadline.hasExpired() && !quiet.hasExpired();)
            if (const QStringList now = said(); now.size() != lines.size())
                lines = now, quiet.setRemainingTime(1000);
        const QStringList out = lines.mid(m_heard);
        m_heard = int(lines.size());
        return out;
    }

private:
    QStringList said() {
        m_script.waitForReadyRead(100);
        m_out += m_script.readAll();
        QStringList out;
        static const QRegularExpression line("SPEECH OUTPUT: '(.*)' ?\\{");
        for (const QByteArray& l : m_out.split('\n'))
            if (const auto m = line.match(QString::fromUtf8(l)); m.hasMatch() && !m.captured(1).endsWith(' '))
                out.append(m.captured(1));
        return out;
    }
    QTemporaryDir m_dir;
    QProcess m_script;
    QByteArray m_out;
    qint64 m_pid = 0;
    int m_heard = 0;
};

class RealScreenReader : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo(kBusLauncher).isExecutable())
            GTEST_SKIP() << kBusLauncher
                         << " is missing (Debian's at-spi2-core; scripts/deps.sh installs it)";
        if (!pyatspiInstalled())
            GTEST_SKIP() << kPython
                         << " has no pyatspi (Debian's python3-pyatspi; scripts/deps.sh installs it)";
        if (const auto error = bus.start(x))
            FAIL() << qPrintable(*error);
    }
    void TearDown() override {
        if (program && program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished(5000);
        }
    }
    void launch() {
        program = x.launch(pack.dir(), {}, bus.programEnvironment());
        pid = program->processId();
    }
    QStringList tree() {
        QString error;
        const QString out = bus.script(pid, {"tree"}, &error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        return linesOf(out);
    }
    void press(const QString& window, const QString& name) {
        QString error;
        bus.script(pid, {"press", window, name}, &error);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    }
    static void expectLines(const QStringList& tree, const QStringList& expected) {
        for (const QString& line : expected)
            EXPECT_TRUE(tree.contains(line)) << "missing: " << qPrintable(line) << "\nin:\n"
                                             << qPrintable(tree.join('\n'));
    }
    // The lines come in this order in the tree (others may stand between them).
    static void expectInOrder(const QStringList& tree, const QStringList& expected) {
        qsizetype at = -1;
        for (const QString& line : expected) {
            const qsizetype next = tree.indexOf(line, at + 1);
            EXPECT_GT(next, at) << "not after the line before: " << qPrintable(line) << "\nin:\n"
                                << qPrintable(tree.join('\n'));
            at = std::max(at, next);
        }
    }
    static void expectNoTwice(const QStringList& tree) {
        QStringList seen;
        for (const QString& line : tree) {
            EXPECT_FALSE(seen.contains(line)) << "twice: " << qPrintable(line);
            seen.append(line);
        }
    }

    XSession& x = XSession::get();
    fixture::Pack pack;
    AccessibilityBus bus;
    std::unique_ptr<QProcess> program;
    qint64 pid = 0;
};

TEST_F(RealScreenReader, ReadsEachWindowsNamesRolesAndOrderAndItsDefaultActionOpensThePosterPage) {
    launch();
    ASSERT_NE(x.waitForWindow(pid, "^ $"), 0u) << "no title window";
    const QStringList title = tree();
    ASSERT_FALSE(title.isEmpty());
    EXPECT_EQ(title.first().toStdString(), "frame \"Quorlin Posters Demo\"");
    expectInOrder(title, {"label \"Quorlin Posters Demo\"", "label \"Tessellon\"",
                          "image \"Nine of the posters\" focusable [SetFocus]",
                          "push button \"OK\" focusable [Press, SetFocus]",
                          "push button \"Exit\" focusable [Press, SetFocus]"});

    press("Quorlin Posters Demo", "OK");
    ASSERT_NE(x.waitForWindow(pid, "^Vendaro$"), 0u) << "the title window's OK pressed by the reader";
    press("Vendaro", "Menu 3");
    const QStringList menu = tree();
    std::printf("%s\n", qPrintable(menu.join('\n')));
    ASSERT_FALSE(menu.isEmpty());
    EXPECT_EQ(menu.first().toStdString(), "frame \"Vendaro\"");
    // One object per thing: an entry with its icon, a menu button with its plate. The order is the
    // page's: the heading, the menu buttons, the tree, the entries, the books, the logos, "Exit".
    expectNoTwice(menu);
    expectInOrder(menu, {"label \"Tessellon Demo\"", "push button \"Menu 1\" focusable [Press, SetFocus]",
                         "push button \"Menu 5\" focusable [Press, SetFocus]", "image \"Tree of squares\"",
                         "push button \"Square Parts\" disabled", "push button \"Ostrano\" disabled",
                         "push button \"Baravelle Spirals\" focusable [Press, SetFocus]",
                         "push button \"Squares Getting Bigger\" disabled",
                         "push button \"Introductory Notes\" focusable [Press, SetFocus]",
                         "push button \"Numeracy Framework References\" focusable [Press, SetFocus]",
                         "check box \"Hide Desktop\" focusable [Toggle, SetFocus]",
                         "push button \"Exit\" focusable [Press, SetFocus]"});
    // Only what is shown: no hint, and none of the other menus' entries.
    EXPECT_FALSE(menu.contains("label \"Introductory Notes\""));
    EXPECT_FALSE(std::any_of(menu.begin(), menu.end(),
                             [](const QString& l) { return l.startsWith("push button \"Sunflower\""); }));

    press("Vendaro", "Baravelle Spirals");
    ASSERT_NE(x.waitForWindow(pid, "^Baravelle Spirals$"), 0u) << "the reader's Press opened no poster page";
    EXPECT_TRUE(x.waitForNoWindow(pid, "^Vendaro$"));
    press("Baravelle Spirals", "Show Questions");
    const QStringList page = tree();
    ASSERT_FALSE(page.isEmpty());
    EXPECT_EQ(page.first().toStdString(), "frame \"Baravelle Spirals\"");
    expectNoTwice(page);
    // The heading, the questions, the poster and its figure, the buttons, the document icons; the
    // page's two empty question boxes are not there.
    EXPECT_FALSE(page.contains("label \"\""));
    const QStringList labels = page.filter(QRegularExpression("^label "));
    ASSERT_GE(labels.size(), 4);
    EXPECT_EQ(labels.first().toStdString(), "label \"Questions 1\"");
    expectInOrder(page, {labels.first(), labels.last(), "image \"Baravelle Spirals poster\"",
                         "image \"Drawing of the folds\"",
                         "push button \"Hide Questions\" focusable [Press, SetFocus]",
                         "push button \"Next Questions\" focusable [Press, SetFocus]",
                         "push button \"Menu\" focusable [Press, SetFocus]",
                         "push button \"Open poster pdf file for printing\" focusable [Press, SetFocus]",
                         "push button \"Open Questions Document\" focusable [Press, SetFocus]"});
}

// The journey by keys, with what Orca says at each step.
TEST_F(RealScreenReader, OrcaSaysEachStepOfAJourneyByKeys) {
    if (Orca::program().isEmpty())
        GTEST_SKIP() << "orca is not installed (Debian's orca; scripts/deps.sh installs it)";
    Orca orca;
    // The session's display and the test's own buses.
    QProcessEnvironment env = x.environment();
    env.insert(bus.programEnvironment());
    env.remove("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    if (const auto error = orca.start(env))
        FAIL() << qPrintable(*error);
    launch();
    ASSERT_NE(x.waitForWindow(pid, "^ $"), 0u) << "no title window";
    auto step = [&](const QString& keys) {
        for (const QString& k : keys.split(' '))
            x.key(k), QThread::msleep(300);
        const QStringList said = orca.saidSince();
        std::printf("%s:\n  %s\n", qPrintable(keys), qPrintable(said.join("\n  ")));
        return said;
    };
    auto expectSaid = [](const QStringList& said, const QStringList& expected) {
        EXPECT_EQ(said.join('\n').toStdString(), expected.join('\n').toStdString());
    };

    const QStringList opening = orca.saidSince();
    std::printf("start:\n  %s\n", qPrintable(opening.join("\n  ")));
    expectSaid(opening, {"Quorlin Posters Demo frame.", "OK push button."});
    // The opening picture, named and described.
    const QStringList picture = step("Tab Tab");
    ASSERT_EQ(picture.size(), 3) << qPrintable(picture.join('\n'));
    EXPECT_EQ(picture[0], "Exit push button.");
    EXPECT_EQ(picture[1], "Nine of the posters image.");
    EXPECT_TRUE(picture[2].startsWith("Nine of the posters in three rows of three"))
        << qPrintable(picture[2]);

    expectSaid(step("Tab Return"), {"OK push button.", "Vendaro frame.", "Menu 1 push button."});
    ASSERT_NE(x.waitForWindow(pid, "^Vendaro$"), 0u);
    // "3" moves the focus, which is what is said; then each stop once, the entry with its icon's
    // description.
    expectSaid(step("3"), {"Menu 3 push button."});
    const QStringList entries = step("Tab Tab Tab");
    ASSERT_EQ(entries.size(), 4) << qPrintable(entries.join('\n'));
    EXPECT_EQ(entries.mid(0, 3),
              (QStringList{"Menu 4 push button.", "Menu 5 push button.", "Baravelle Spirals push button."}));
    EXPECT_TRUE(entries[3].startsWith("A square with squares inside it")) << qPrintable(entries[3]);

    expectSaid(step("Return"), {"Baravelle Spirals frame.", "Show Questions push button."});
    ASSERT_NE(x.waitForWindow(pid, "^Baravelle Spirals$"), 0u);
    // Each page step: one notification, the new heading and its questions in the order read, as the
    // tree has them, with the figure the page shows.
    auto pageNews = [&](const QString& first) {
        QStringList parts;
        if (!first.isEmpty())
            parts.append(first);
        for (const QString& line : tree())
            if (line.startsWith("label \"") || line.startsWith("image \"Drawing"))
                parts.append(line.section('"', 1, -2));
        QString out;
        for (const QString& p : parts)
            out += (out.isEmpty() ? QString() : QString(".?!)").contains(out.back()) ? " " : ". ") + p;
        // Orca ends what it says with a full stop.
        out = out.simplified();
        return "notification " + out + (QString(".?!)").contains(out.back()) ? "" : ".");
    };
    const QStringList first = step("Next");
    expectSaid(first, {pageNews("Hide Questions")});
    EXPECT_TRUE(first.value(0).startsWith("notification Hide Questions. Questions 1. "))
        << qPrintable(first.value(0));
    for (const auto& [key, heading] :
         {std::pair{"Next", "Questions 2"}, {"Next", "Questions 3"}, {"Prior", "Questions 2"}}) {
        const QStringList said = step(key);
        expectSaid(said, {pageNews("")});
        EXPECT_TRUE(said.value(0).startsWith(QString("notification ") + heading + ". "))
            << qPrintable(said.value(0));
    }
    expectSaid(step("Escape"), {"Vendaro frame.", "Menu 3 push button."});
    ASSERT_NE(x.waitForWindow(pid, "^Vendaro$"), 0u);
    // The exit confirmation says what it asks.
    expectSaid(step("Escape"), {"Quorlin Posters Demo: exit the program? frame.", "Cancel push button."});
}

} // namespace

// The program as a screen reader finds it: the AT-SPI tree read over an accessibility bus of the
// test's own (at-spi2-core on a private D-Bus session), and a default action that opens a poster page.
// The reading is done by atspi.py, with Debian's pyatspi for /usr/bin/python3.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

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
        program = x.launch(pack.dir(), {}, bus.programEnvironment());
        pid = program->processId();
    }
    void TearDown() override {
        if (program && program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished(5000);
        }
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

    XSession& x = XSession::get();
    fixture::Pack pack;
    AccessibilityBus bus;
    std::unique_ptr<QProcess> program;
    qint64 pid = 0;
};

TEST_F(RealScreenReader, ReadsEachWindowsNamesAndRolesAndItsDefaultActionOpensThePosterPage) {
    ASSERT_NE(x.waitForWindow(pid, "^ $"), 0u) << "no title window";
    const QStringList title = tree();
    ASSERT_FALSE(title.isEmpty());
    EXPECT_EQ(title.first().toStdString(), "frame \"Quorlin Posters Demo\"");
    expectLines(title, {"push button \"OK\" [Press, SetFocus]", "push button \"Exit\" [Press, SetFocus]",
                        "label \"Tessellon\""});

    press("Quorlin Posters Demo", "OK");
    ASSERT_NE(x.waitForWindow(pid, "^Vendaro$"), 0u) << "the title window's OK pressed by the reader";
    press("Vendaro", "Menu 3");
    const QStringList menu = tree();
    std::printf("%s\n", qPrintable(menu.join('\n')));
    ASSERT_FALSE(menu.isEmpty());
    EXPECT_EQ(menu.first().toStdString(), "frame \"Vendaro\"");
    // Every control the keyboard reaches also offers SetFocus; a menu's plate, under its button, and a
    // disabled entry do not.
    expectLines(
        menu,
        {"check box \"Hide Desktop\" [Toggle, SetFocus]", "push button \"Menu 1\" [Press, SetFocus]",
         "push button \"Menu 1\" [Press]", "push button \"Menu 5\" [Press, SetFocus]",
         "push button \"Exit\" [Press, SetFocus]", "push button \"Baravelle Spirals\" [Press, SetFocus]",
         "push button \"Ostrano\" disabled [Press]", "push button \"Introductory Notes\" [Press, SetFocus]",
         "push button \"Numeracy Framework References\" [Press, SetFocus]", "label \"Tessellon Demo\""});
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
    expectLines(page,
                {"push button \"Menu\" [Press, SetFocus]", "push button \"Hide Questions\" [Press, SetFocus]",
                 "push button \"Next Questions\" [Press, SetFocus]",
                 "push button \"Open poster pdf file for printing\" [Press, SetFocus]",
                 "label \"Questions 1\""});
}

} // namespace

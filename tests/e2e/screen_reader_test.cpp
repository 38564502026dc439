// The program as a screen reader finds it, over an accessibility bus of the test's own (a D-Bus daemon
// with at-spi2-core's registry, named to every client by AT_SPI_BUS_ADDRESS): the AT-SPI tree and a
// default action that opens a poster page, read by atspi.py with Debian's pyatspi for /usr/bin/python3;
// and a journey driven by keys with Orca itself listening, its speech off, checked by what it writes
// it would say.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <variant>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "pack.h"
#include "xsession.h"

namespace {

using e2e::XSession;

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kRegistry = "/usr/libexec/at-spi2-registryd";
constexpr const char* kOrcaUser = "posters-orca";

void stopProcess(QProcess& p) {
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(3000))
        p.kill();
    p.waitForFinished(1000);
}

// A D-Bus session for the program, and an accessibility bus beside it that every user may reach (a
// screen reader of another user too), with the registry started on it as a client first asks.
class AccessibilityBus {
public:
    ~AccessibilityBus() {
        for (QProcess* p : {&m_launcher, &m_a11y, &m_session})
            stopProcess(*p);
    }
    // An error text where it cannot start.
    std::optional<QString> start(const XSession& x) {
        if (!m_runtime.isValid() || !m_sockets.isValid())
            return QString("no temporary folder");
        // The sockets in a folder any user may enter; the accessibility bus's address known before it
        // starts, so that the registry it starts finds it too.
        QFile::setPermissions(m_sockets.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::ExeOther);
        const QString socket = m_sockets.path() + "/accessibility";
        m_env = x.environment();
        // The program's runtime folder, not the user's own.
        m_env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        m_env.insert("AT_SPI_BUS_ADDRESS", "unix:path=" + socket);
        // The session starts no service of the machine's (the machine's own launcher of an
        // accessibility bus above all); the accessibility bus, every user's.
        if (const auto error = startBus(m_session, "session", "", m_sockets.path() + "/session"))
            return error;
        m_env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_sockets.path() + "/session");
        if (const auto error =
                startBus(m_a11y, "accessibility",
                         "<servicedir>/usr/share/dbus-1/accessibility-services</servicedir>", socket))
            return error;
        // Qt 6.4 finds the bus only through the session (its reading of AT_SPI_BUS_ADDRESS comes
        // before it listens): atspi.py answers there as the launcher would.
        m_launcher.setProcessEnvironment(m_env);
        m_launcher.setStandardErrorFile(m_sockets.path() + "/launcher.log");
        m_launcher.start(kPython, {POSTERS_ATSPI_SCRIPT, "bus", address()});
        if (!m_launcher.waitForStarted(5000))
            return QString("%1 cannot start").arg(kPython);
        const QDeadlineTimer deadline(10000);
        QByteArray out;
        while (!deadline.hasExpired() && !out.contains("ready") && m_launcher.state() == QProcess::Running) {
            m_launcher.waitForReadyRead(100);
            out += m_launcher.readAll();
        }
        if (!out.contains("ready")) {
            QFile log(m_sockets.path() + "/launcher.log");
            log.open(QIODevice::ReadOnly);
            return QString("atspi.py never answered on the session as its accessibility bus: %1")
                .arg(QString::fromUtf8(log.readAll()));
        }
        return std::nullopt;
    }
    // What the program needs to show itself on that bus: the session that names it (not
    // AT_SPI_BUS_ADDRESS, which keeps Qt 6.4 off every bus).
    QProcessEnvironment programEnvironment() const {
        QProcessEnvironment env;
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"})
            env.insert(name, m_env.value(name));
        env.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        return env;
    }
    QString address() const { return m_env.value("AT_SPI_BUS_ADDRESS"); }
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
    // A D-Bus daemon of that type on the socket, open to every user.
    std::optional<QString> startBus(QProcess& bus, const QString& type, const QString& more,
                                    const QString& socket) {
        QFile config(socket + ".conf");
        if (!config.open(QIODevice::WriteOnly))
            return QString("cannot write %1").arg(config.fileName());
        config.write(
            QString(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>%1</type>
  %2
  <auth>EXTERNAL</auth>
  <listen>unix:path=%3</listen>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)")
                .arg(type, more, socket)
                .toUtf8());
        config.close();
        // What it says (the registry's warnings among it) goes to a file beside it, which nothing fills.
        bus.setProcessEnvironment(m_env);
        bus.setProcessChannelMode(QProcess::MergedChannels);
        bus.setStandardOutputFile(socket + ".log");
        bus.start("dbus-daemon", {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"});
        if (!bus.waitForStarted(5000))
            return QString("dbus-daemon cannot start (install Debian's dbus)");
        const QDeadlineTimer deadline(10000);
        QByteArray out;
        while (!deadline.hasExpired() && !out.contains("unix:path=") && bus.state() == QProcess::Running) {
            QThread::msleep(20);
            QFile log(socket + ".log");
            if (log.open(QIODevice::ReadOnly))
                out = log.readAll();
        }
        if (!out.contains("unix:path="))
            return QString("the %1 bus never came up: %2").arg(type, QString::fromUtf8(out));
        return std::nullopt;
    }

    QTemporaryDir m_runtime;
    QTemporaryDir m_sockets;
    QProcess m_session;
    QProcess m_a11y;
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

// The processes named `name` of the user `uid`, as Orca looks for others of itself.
QStringList processesOf(uid_t uid, const QString& name) {
    QProcess p;
    p.start("pgrep", {"-u", QString::number(uid), "-x", name});
    p.waitForFinished(5000);
    return QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Who Orca runs as: a user of its own where the tests run as root (made here where it is missing), so
// that no other Orca on the machine refuses it; else the tests' own user.
struct OrcaUser {
    uid_t uid = 0;
    gid_t gid = 0;
    QString name;
};
std::variant<OrcaUser, QString> orcaUser() {
    if (::geteuid() != 0) {
        const passwd* me = ::getpwuid(::geteuid());
        return OrcaUser{::geteuid(), ::getegid(), QString::fromLocal8Bit(me ? me->pw_name : "?")};
    }
    if (!::getpwnam(kOrcaUser)) {
        QProcess add;
        add.setProcessChannelMode(QProcess::MergedChannels);
        add.start("useradd", {"--system", "--user-group", "--no-create-home", "--home-dir", "/nonexistent",
                              "--shell", "/usr/sbin/nologin", kOrcaUser});
        if (!add.waitForFinished(30000) || add.exitCode() != 0)
            return QString("cannot make the user %1 that Orca runs as: useradd %2 %3")
                .arg(kOrcaUser, add.errorString(), QString::fromLocal8Bit(add.readAll()));
    }
    const passwd* user = ::getpwnam(kOrcaUser);
    if (!user)
        return QString("the user %1 that Orca runs as is missing after useradd").arg(kOrcaUser);
    return OrcaUser{user->pw_uid, user->pw_gid, kOrcaUser};
}

// Orca 43 on the accessibility bus, speech and braille off: it writes "SPEECH OUTPUT: '...'" lines
// for what it would say to its debug file. It writes that file in blocks unless it is a terminal, so it
// runs under script(1) with the terminal as its debug file, read as it comes.
class Orca {
public:
    ~Orca() {
        // Killed (it may stay on after a terminate while an event is under way), and then reaped by
        // script(1), which ends with it: killed first, script would leave it to an init that may not
        // reap it soon, and the next Orca of the user would find it and refuse to start.
        if (m_pid > 0)
            ::kill(pid_t(m_pid), SIGKILL);
        if (m_script.state() != QProcess::NotRunning && !m_script.waitForFinished(5000)) {
            m_script.kill();
            m_script.waitForFinished(3000);
        }
        if (const QByteArray log = qgetenv("POSTERS_ORCA_LOG"); !log.isEmpty()) {
            QFile f(QString::fromLocal8Bit(log));
            if (f.open(QIODevice::WriteOnly))
                f.write(m_out);
        }
    }
    static QString program() { return QStandardPaths::findExecutable("orca"); }
    // An error text where it cannot start, at once where it says why.
    std::optional<QString> start(const QProcessEnvironment& display, const QString& busAddress,
                                 const OrcaUser& user) {
        if (!m_home.isValid())
            return QString("no temporary folder");
        if (const QStringList others = processesOf(user.uid, "orca"); !others.isEmpty())
            return QString("another orca of the user %1 runs (process %2): Orca refuses to start beside it")
                .arg(user.name, others.join(", "));
        // Its home and runtime folder are its user's.
        const QString home = m_home.path();
        QDir(home).mkdir("run");
        for (const QString& path : {home, home + "/run"})
            if (::chown(QFile::encodeName(path).constData(), user.uid, user.gid) != 0)
                return QString("cannot hand %1 to the user %2").arg(path, user.name);
        QProcessEnvironment env;
        env.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
        env.insert("DISPLAY", display.value("DISPLAY"));
        env.insert("HOME", home);
        env.insert("XDG_RUNTIME_DIR", home + "/run");
        env.insert("AT_SPI_BUS_ADDRESS", busAddress);
        env.insert("LANG", "C.UTF-8");
        m_script.setProcessEnvironment(env);
        const uid_t uid = user.uid;
        const gid_t gid = user.gid;
        m_script.setChildProcessModifier([uid, gid] {
            if (::geteuid() == 0 && uid != 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
                ::_exit(126);
            ::prctl(PR_SET_PDEATHSIG, SIGKILL); // after the change of user, which clears it
        });
        m_script.setStandardInputFile(QProcess::nullDevice());
        m_script.setProcessChannelMode(QProcess::MergedChannels);
        m_script.start("script", {"-q", "-e", "-c",
                                  QString("echo ORCA PID $$; exec %1 -d speech -d braille -u %2/prefs "
                                          "--debug-file=/dev/stdout")
                                      .arg(program(), home),
                                  "/dev/null"});
        if (!m_script.waitForStarted(5000))
            return QString("script (Debian's bsdutils) cannot start, to run orca");
        // Its first start on a machine reads and compiles its Python modules: a minute, not seconds.
        const QDeadlineTimer deadline(60000);
        static const QByteArray kReady = "ORCA: Starting registry";
        static const QByteArray kRefused = "Another screen reader process is already running";
        while (!deadline.hasExpired() && !m_out.contains(kReady)) {
            if (m_out.contains(kRefused))
                return QString("orca refused to start: %1").arg(QString::fromUtf8(m_out.right(500)));
            if (m_script.state() == QProcess::NotRunning)
                return QString("orca ended before it was ready (status %1); what it wrote:\n%2")
                    .arg(m_script.exitCode())
                    .arg(QString::fromUtf8(m_out.right(2000)));
            read(100);
            if (m_pid == 0)
                if (const auto m = QRegularExpression("ORCA PID (\\d+)").match(QString::fromUtf8(m_out));
                    m.hasMatch())
                    m_pid = m.captured(1).toLongLong();
        }
        if (m_out.contains(kReady))
            return std::nullopt;
        return QString("orca never got ready; the end of what it wrote:\n%1")
            .arg(QString::fromUtf8(m_out.right(2000)));
    }
    // Waits until Orca has taken a key (its log tells of the key pressed) and everything the key
    // brought about: until it has written nothing for a while.
    bool tookKey(qsizetype from) {
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired() && m_out.indexOf("PROCESS ATSPI_KEY_PRESSED_EVENT", from) < 0)
            read(20);
        quiet(300);
        return m_out.indexOf("PROCESS ATSPI_KEY_PRESSED_EVENT", from) >= 0;
    }
    qsizetype position() {
        read(0);
        return m_out.size();
    }
    // What it said since the last call: once it has said at least `atLeast` lines and then written
    // nothing for half a second (it has handled every event that came), its key echo left out.
    QStringList saidSince(int atLeast = 0) {
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            quiet(500);
            if (said().size() - m_heard >= atLeast)
                break;
        }
        const QStringList lines = said();
        const QStringList out = lines.mid(m_heard);
        m_heard = int(lines.size());
        return out;
    }

private:
    // Until it has written nothing for `ms` (ten seconds at most).
    void quiet(int ms) {
        const QDeadlineTimer deadline(10000);
        for (qsizetype size = position(); !deadline.hasExpired();) {
            read(ms);
            if (m_out.size() == size)
                return;
            size = m_out.size();
        }
    }
    void read(int ms) {
        if (ms > 0)
            m_script.waitForReadyRead(ms);
        m_out += m_script.readAll();
    }
    // A text spoken may hold lines of its own (a label's), so a line of the log is not a text.
    QStringList said() const {
        QStringList out;
        static const QRegularExpression spoken("SPEECH OUTPUT: '(.*?)' ?\\{",
                                               QRegularExpression::DotMatchesEverythingOption);
        for (auto it = spoken.globalMatch(QString::fromUtf8(m_out)); it.hasNext();)
            if (const QString text = it.next().captured(1); !text.endsWith(' '))
                out.append(text);
        return out;
    }

    QTemporaryDir m_home;
    QProcess m_script;
    QByteArray m_out;
    qint64 m_pid = 0;
    int m_heard = 0;
};

class RealScreenReader : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo(kRegistry).isExecutable())
            GTEST_SKIP() << kRegistry << " is missing (Debian's at-spi2-core; scripts/deps.sh installs it)";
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
    expectInOrder(title, {"heading \"Quorlin Posters Demo\"", "label \"Tessellon\"",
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
    expectInOrder(menu, {"heading \"Tessellon Demo\"", "radio button \"Menu 1\" focusable [Press, SetFocus]",
                         "radio button \"Menu 5\" focusable [Press, SetFocus]", "image \"Tree of squares\"",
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

    // The backdrop hides the desktop, and nothing from the reader ("Hide Desktop" toggled by it).
    press("Vendaro", "Hide Desktop");
    ASSERT_NE(x.waitForWindow(pid, "^Form1$"), 0u) << "the reader's Toggle showed no backdrop";
    const QStringList hidden = tree();
    EXPECT_EQ(hidden.filter(QRegularExpression("^frame ")), QStringList{"frame \"Vendaro\""})
        << qPrintable(hidden.join('\n'));
    press("Vendaro", "Hide Desktop");
    ASSERT_TRUE(x.waitForNoWindow(pid, "^Form1$"));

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
    const QStringList labels = page.filter(QRegularExpression("^(label|heading) "));
    ASSERT_GE(labels.size(), 4);
    EXPECT_EQ(labels.first().toStdString(), "heading \"Questions 1\"");
    // The questions' runs of blanks are one, as on the screen.
    for (const QString& l : labels)
        EXPECT_EQ(l.indexOf("  "), -1) << qPrintable(l);
    expectInOrder(page, {labels.first(), labels.last(), "image \"Baravelle Spirals poster\"",
                         "image \"Drawing of the folds\"",
                         "push button \"Hide Questions\" focusable [Press, SetFocus]",
                         "push button \"Next Questions\" focusable [Press, SetFocus]",
                         "push button \"Menu\" focusable [Press, SetFocus]",
                         "push button \"Open poster pdf file for printing\" focusable [Press, SetFocus]",
                         "push button \"Open Questions Document\" focusable [Press, SetFocus]"});
}

// The journey by keys, with what Orca says at each step: each key waits until Orca has taken it, and
// each step until Orca has said what it says and fallen quiet.
TEST_F(RealScreenReader, OrcaSaysEachStepOfAJourneyByKeys) {
    if (Orca::program().isEmpty())
        GTEST_SKIP() << "orca is not installed (Debian's orca; scripts/deps.sh installs it)";
    const auto user = orcaUser();
    if (const QString* error = std::get_if<QString>(&user))
        FAIL() << qPrintable(*error);
    const OrcaUser& as = std::get<OrcaUser>(user);
    if (::geteuid() != 0)
        if (const QStringList others = processesOf(as.uid, "orca"); !others.isEmpty())
            GTEST_SKIP() << "another orca of the user " << qPrintable(as.name) << " runs (process "
                         << qPrintable(others.join(", "))
                         << "), and only root can run this test's own as a user of its own";
    Orca orca;
    if (const auto error = orca.start(x.environment(), bus.address(), as))
        FAIL() << qPrintable(*error);
    launch();
    ASSERT_NE(x.waitForWindow(pid, "^ $"), 0u) << "no title window";
    // The keys, then what Orca said once it said at least `atLeast` lines.
    auto step = [&](const QString& keys, int atLeast = 1) {
        for (const QString& k : keys.split(' ')) {
            const qsizetype from = orca.position();
            x.key(k);
            EXPECT_TRUE(orca.tookKey(from)) << "orca never took the key " << qPrintable(k);
        }
        const QStringList said = orca.saidSince(atLeast);
        std::printf("%s:\n  %s\n", qPrintable(keys), qPrintable(said.join("\n  ")));
        return said;
    };
    auto expectSaid = [](const QStringList& said, const QStringList& expected) {
        EXPECT_EQ(said.join('\n').toStdString(), expected.join('\n').toStdString());
    };
    auto expectStarts = [](const QStringList& said, int line, const QString& start) {
        EXPECT_TRUE(said.value(line).startsWith(start))
            << "line " << line << " does not start with \"" << qPrintable(start) << "\":\n"
            << qPrintable(said.join('\n'));
    };

    const QStringList opening = orca.saidSince(2);
    std::printf("start:\n  %s\n", qPrintable(opening.join("\n  ")));
    expectSaid(opening, {"Quorlin Posters Demo frame.", "OK push button."});
    // The opening picture, named and described.
    const QStringList picture = step("Tab Tab", 3);
    ASSERT_EQ(picture.size(), 3) << qPrintable(picture.join('\n'));
    EXPECT_EQ(picture[0], "Exit push button.");
    EXPECT_EQ(picture[1], "Nine of the posters image.");
    expectStarts(picture, 2, "Nine of the posters in three rows of three");

    expectSaid(step("Tab Return", 4),
               {"OK push button.", "Vendaro frame.", "Menu 1.", "selected radio button"});
    ASSERT_NE(x.waitForWindow(pid, "^Vendaro$"), 0u);

    // A menu picked by its key, by Return on its button or by Up: the focus, then the menu shown, its
    // five titles, those without a poster as unavailable. The menu buttons are radio buttons, the
    // one of the menu shown checked.
    const QString menu3 =
        "notification Menu 3. Square Parts, unavailable. Fractalising Squares, unavailable. "
        "Ostrano, unavailable. Baravelle Spirals. Squares Getting Bigger, unavailable.";
    const QString menu4 =
        "notification Menu 4. Squiris, unavailable. Malvena's Squares, unavailable. Islamic "
        "Squares, unavailable. Tiling Squares, unavailable. Chomping, unavailable.";
    expectSaid(step("3", 3), {"Menu 3.", "selected radio button", menu3});
    const QStringList fourth = step("Tab Return", 3);
    EXPECT_EQ(fourth.mid(0, 2), (QStringList{"Menu 4.", "not selected radio button"}));
    EXPECT_EQ(fourth.last(), menu4) << qPrintable(fourth.join('\n'));
    expectSaid(step("Up", 3), {"Menu 3.", "selected radio button", menu3});
    // Each stop once, the entry with its icon's description.
    const QStringList entries = step("Tab Tab Tab", 6);
    ASSERT_EQ(entries.size(), 6) << qPrintable(entries.join('\n'));
    EXPECT_EQ(entries.mid(0, 5),
              (QStringList{"Menu 4.", "not selected radio button", "Menu 5.", "not selected radio button",
                           "Baravelle Spirals push button."}));
    expectStarts(entries, 5, "A square with squares inside it");

    // A poster page: its name, the focus, then the poster's picture, named and described, once.
    const QStringList page = step("Return", 3);
    ASSERT_EQ(page.size(), 3) << qPrintable(page.join('\n'));
    EXPECT_EQ(page.mid(0, 2), (QStringList{"Baravelle Spirals frame.", "Show Questions push button."}));
    expectStarts(page, 2, "notification Baravelle Spirals poster. A large square with squares inside it");
    ASSERT_NE(x.waitForWindow(pid, "^Baravelle Spirals$"), 0u);
    // "S" says it again.
    expectSaid(step("s"), {page.value(2)});

    // The full-screen picture: named and described as on the page (no figure in the picture view).
    expectSaid(step("F11", 2), {"Baravelle Spirals (full screen) frame.", page.value(2)});
    expectSaid(step("Escape", 2), {"Baravelle Spirals frame.", "Show Questions push button."});

    // Each page step: the new heading and its questions in the order read, as the tree has them, with
    // the figure the page shows.
    auto pageNews = [&](const QString& first) {
        QStringList parts;
        if (!first.isEmpty())
            parts.append(first);
        for (const QString& line : tree())
            if (line.startsWith("label \"") || line.startsWith("heading \"") ||
                line.startsWith("image \"Drawing"))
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
    expectStarts(first, 0, "notification Hide Questions. Questions 1. ");
    for (const auto& [key, heading] :
         {std::pair{"Next", "Questions 2"}, {"Next", "Questions 3"}, {"Prior", "Questions 2"}}) {
        const QStringList said = step(key);
        expectSaid(said, {pageNews("")});
        expectStarts(said, 0, QString("notification ") + heading + ". ");
    }
    // The full-screen picture of a question page names its figure too.
    step("Next Next");
    const QStringList figures = step("F11", 2);
    EXPECT_NE(figures.value(1).indexOf("Drawing of squares inside squares. A square with a tilted square"),
              -1)
        << qPrintable(figures.join('\n'));
    step("Escape", 2);
    step("Prior Prior", 2);
    // By the buttons to the last page: where "Next Questions" goes, the focus moves to "Previous
    // Questions", and the page is told after it.
    expectSaid(step("Tab"), {"Next Questions push button."});
    for (const char* heading : {"Questions 3", "Questions 4", "Questions 5"})
        expectStarts(step("Return"), 0, QString("notification ") + heading + ". ");
    const QStringList last = step("Return", 2);
    ASSERT_EQ(last.size(), 2) << qPrintable(last.join('\n'));
    EXPECT_EQ(last[0], "Previous Questions push button.");
    EXPECT_EQ(last[1], pageNews(""));
    expectStarts(last, 1, "notification Questions 6. ");
    expectStarts(step("Return"), 0, "notification Questions 5. ");
    // Home: back to the picture view, the focus on along the row, then the renamed button.
    expectSaid(step("Home", 2), {"Menu push button.", "notification Show Questions."});

    // The help: a dialog, and its heading and first row said as it opens; the rows are no loose
    // texts of the dialog (each key labels what it does), so Orca does not read them out with it.
    const QStringList help = step("F1", 3);
    EXPECT_NE(help.value(0).indexOf(": help dialog"), -1) << qPrintable(help.join('\n'));
    EXPECT_EQ(help.join('\n').indexOf("one step back"), -1) << qPrintable(help.join('\n'));
    EXPECT_TRUE(
        help.contains("notification Keys on the poster page. PageDown, Right, Down. one step forward: "
                      "from the picture view \"Show Questions\", then \"Next Questions\" up to the "
                      "last page (nothing there)"))
        << qPrintable(help.join('\n'));
    expectSaid(step("Escape", 2), {"Baravelle Spirals frame.", "Menu push button."});

    expectSaid(step("Escape", 3), {"Vendaro frame.", "Menu 3.", "selected radio button"});
    ASSERT_NE(x.waitForWindow(pid, "^Vendaro$"), 0u);
    // The exit confirmation says what it asks.
    expectSaid(step("Escape", 2), {"Quorlin Posters Demo: exit the program? frame.", "Cancel push button."});
}

} // namespace

// The end of a desktop session: the program must not outlive it. Signals the session sends, and the
// X server going away under it, each end the program promptly, with no window and no process left.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <ostream>
#include <sys/types.h>
#include <sys/wait.h>

#include "pack.h"
#include "xsession.h"

namespace {

using e2e::XSession;

// Generous: a hang, not a slow exit, is what these tests catch.
constexpr int kWatchdogMs = 20000;

bool processGone(qint64 pid) {
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

struct SignalCase {
    const char* name;
    int signal;
    bool failing; // started on a pack without its opening picture: the failure message is up
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name << (c.failing ? " with the failure shown" : "");
}

class SessionSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SessionSignal, EndsTheProgramPromptlyAndLeavesNoWindow) {
    const SignalCase& c = GetParam();
    fixture::Pack pack;
    if (c.failing)
        pack.remove("Images\\opening.jpg");
    XSession& x = XSession::get();
    auto program = x.launch(pack.dir());
    const qint64 pid = program->processId();
    ASSERT_GT(pid, 0);
    // The title window (caption " "), or the failure message (any caption).
    const quint64 window = x.waitForWindow(pid, c.failing ? "." : "^ $");
    ASSERT_NE(window, 0u) << "the program showed nothing";

    ASSERT_EQ(::kill(pid_t(pid), c.signal), 0);
    const auto status = e2e::waitForExit(*program, kWatchdogMs);
    if (!status) {
        program->kill();
        program->waitForFinished(5000);
        FAIL() << "still running " << kWatchdogMs << " ms after " << c.name;
    }
    EXPECT_TRUE(processGone(pid));
    EXPECT_TRUE(x.waitForNoWindow(pid, ".", 2000)) << "a window outlived the program";
}

INSTANTIATE_TEST_SUITE_P(, SessionSignal,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM, false},
                                           SignalCase{"SIGHUP", SIGHUP, false},
                                           SignalCase{"SIGINT", SIGINT, false},
                                           SignalCase{"SIGTERM", SIGTERM, true}),
                         [](const auto& info) {
                             return std::string(info.param.name) +
                                    (info.param.failing ? "WhileTheFailureShows" : "OnTheTitleWindow");
                         });

// A private X server, not the shared session's: the test kills it.
class PrivateServer {
public:
    ~PrivateServer() { stop(); }
    bool start() {
        m_server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
        if (!m_server.waitForStarted(5000))
            return false;
        QByteArray number;
        const QDeadlineTimer deadline(10000);
        while (!number.contains('\n') && !deadline.hasExpired() && m_server.state() == QProcess::Running) {
            m_server.waitForReadyRead(100);
            number += m_server.readAllStandardOutput();
        }
        m_display = ":" + QString::fromLatin1(number.trimmed());
        return number.contains('\n');
    }
    void stop() {
        if (m_server.state() == QProcess::NotRunning)
            return;
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    QString display() const { return m_display; }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        env.insert("QT_QPA_PLATFORM", "xcb");
        return env;
    }
    // Whether a window of the process is mapped on this server.
    bool hasWindowOf(qint64 pid) const {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "."});
        p.waitForFinished(5000);
        return !p.readAllStandardOutput().trimmed().isEmpty();
    }

private:
    QProcess m_server;
    QString m_display;
};

struct ServerCase {
    const char* name;
    bool failing;
};

void PrintTo(const ServerCase& c, std::ostream* os) {
    *os << c.name;
}

class ServerGoesAway : public ::testing::TestWithParam<ServerCase> {};

TEST_P(ServerGoesAway, EndsTheProgramPromptly) {
    PrivateServer server;
    ASSERT_TRUE(server.start()) << "no private Xvfb";
    fixture::Pack pack;
    if (GetParam().failing)
        pack.remove("Images\\opening.jpg");
    QProcess program;
    program.setProcessEnvironment(server.environment());
    program.setWorkingDirectory(pack.dir());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(POSTERS_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(5000));
    const QDeadlineTimer shown(10000);
    while (!server.hasWindowOf(program.processId()) && !shown.hasExpired())
        QThread::msleep(50);
    const qint64 pid = program.processId();
    ASSERT_TRUE(server.hasWindowOf(pid)) << "the program showed nothing";

    server.stop();
    const auto status = e2e::waitForExit(program, kWatchdogMs);
    if (!status) {
        program.kill();
        program.waitForFinished(5000);
        FAIL() << "still running " << kWatchdogMs << " ms after its X server went away";
    }
    EXPECT_TRUE(processGone(pid));
    // It ended by itself, not by a crash: a crash would leave a core and, under the sanitizers, a report.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(*status, 0) << "the end of the X server is not a normal end of the program";
}

INSTANTIATE_TEST_SUITE_P(, ServerGoesAway,
                         ::testing::Values(ServerCase{"OnTheTitleWindow", false},
                                           ServerCase{"WhileTheFailureShows", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

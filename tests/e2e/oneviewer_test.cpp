// One viewer per user and display: a second start brings the running viewer's front window forward
// and ends with status 0; a viewer on another display is a viewer of its own; a socket left by a
// killed viewer blocks no start.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

#include <csignal>

#include "pack.h"
#include "xsession.h"

namespace {

using e2e::XSession;

bool waitFor(const std::function<bool()>& holds, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (holds())
            return true;
        QThread::msleep(20);
    }
    return holds();
}

class RealOneViewer : public ::testing::Test {
protected:
    // Each start gets the same private runtime folder, as the starts of one desktop session do.
    std::unique_ptr<QProcess> start(const XSession& x) const {
        return x.launch(pack.dir(), QStringList{}, {"XDG_RUNTIME_DIR=" + runtime.path()});
    }
    QStringList sockets() const { return QDir(runtime.path()).entryList({"posters-*"}, QDir::System); }

    fixture::Pack pack;
    QTemporaryDir runtime;
};

TEST_F(RealOneViewer, ASecondStartBringsTheFirstForwardAndEnds) {
    XSession& x = XSession::get();
    auto first = start(x);
    const quint64 title = x.waitForWindow(first->processId(), "^ $");
    ASSERT_NE(title, 0u);
    ASSERT_TRUE(waitFor([&] { return x.activeWindow() == title; }));
    ASSERT_EQ(sockets().size(), 1) << "the running viewer listens on no socket";

    // Another program's window in front of it.
    QWindow other;
    other.setTitle("another program");
    other.resize(900, 700);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        // Active to this process too: its own activation, deferred until it sees its window mapped,
        // is then behind it and cannot take the focus back from the viewer later.
        return other.isActive() && x.activeWindow() == other.winId() && x.stacking().last() == other.winId();
    })) << "the other window did not come in front";

    auto second = start(x);
    const auto status = e2e::waitForExit(*second, 10000);
    ASSERT_TRUE(status.has_value()) << "the second start is still running";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(x.windowsOf(second->processId()).isEmpty());
    EXPECT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        return x.activeWindow() == title && x.stacking().last() == title;
    })) << "the running viewer's window did not come forward";
    EXPECT_EQ(first->state(), QProcess::Running);
    other.hide();

    // Killed, it leaves its socket behind; the next start takes the name over and shows its window.
    ::kill(pid_t(first->processId()), SIGKILL);
    first->waitForFinished(5000);
    ASSERT_EQ(sockets().size(), 1) << "no socket was left behind to try the next start with";
    auto third = start(x);
    EXPECT_NE(x.waitForWindow(third->processId(), "^ $"), 0u) << "a stale socket blocked the start";
    EXPECT_EQ(third->state(), QProcess::Running);

    // On a display of its own, a viewer of the same user is one more viewer.
    XSession elsewhere;
    ASSERT_FALSE(elsewhere.start().has_value());
    auto apart = elsewhere.launch(pack.dir(), QStringList{}, {"XDG_RUNTIME_DIR=" + runtime.path()});
    EXPECT_NE(elsewhere.waitForWindow(apart->processId(), "^ $"), 0u)
        << "a viewer on another display was handed to this one";
    EXPECT_EQ(sockets().size(), 2);
    apart->terminate();
    apart->waitForFinished(5000);
    third->terminate();
    third->waitForFinished(5000);
}

// A later start whose zoom the request cannot carry (longer than it takes) brings the viewer forward
// and says that its screen and zoom stay as they are, not nothing.
TEST_F(RealOneViewer, ASecondStartWhoseZoomCannotBeSentSaysTheZoomStays) {
    XSession& x = XSession::get();
    auto first = start(x);
    ASSERT_NE(x.waitForWindow(first->processId(), "^ $"), 0u);
    QProcess second;
    QProcessEnvironment env = x.environment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(pack.dir());
    second.start(QStringLiteral(POSTERS_PROGRAM), {"--zoom", "1.0000000000000000000000000"});
    const auto status = e2e::waitForExit(second, 10000);
    ASSERT_TRUE(status.has_value()) << "the second start is still running";
    const std::string err = QString::fromLocal8Bit(second.readAllStandardError()).toStdString();
    EXPECT_EQ(*status, 0) << err;
    EXPECT_NE(err.find("a viewer is running already and was brought forward; its screen and zoom stay as "
                       "they are"),
              std::string::npos)
        << err;
    EXPECT_EQ(first->state(), QProcess::Running);
    first->terminate();
    first->waitForFinished(5000);
}

// While a failure's message is shown (its windows hidden behind it), a second start brings the
// message forward, not a window it hid.
TEST_F(RealOneViewer, ASecondStartDuringAFailuresMessageBringsTheMessageForward) {
    XSession& x = XSession::get();
    pack.remove("Images\\1 Kellendorp - icon.jpg"); // the main menu cannot load
    auto first = start(x);
    const quint64 title = x.waitForWindow(first->processId(), "^ $");
    ASSERT_NE(title, 0u);
    ASSERT_TRUE(waitFor([&] { return x.activeWindow() == title; }));
    x.key("Return");
    const quint64 box = x.waitForWindow(first->processId(), "^Posters about Squares$");
    ASSERT_NE(box, 0u) << "no failure's message";
    ASSERT_TRUE(waitFor([&] { return !x.isViewable(title); }));

    auto second = start(x);
    const auto status = e2e::waitForExit(*second, 10000);
    ASSERT_TRUE(status.has_value()) << "the second start is still running";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(waitFor([&] { return x.activeWindow() == box; })) << "the message did not come forward";
    EXPECT_FALSE(x.isViewable(title)) << "the window the failure hid came back over its message";
    x.key("Return");
    EXPECT_EQ(e2e::waitForExit(*first), std::optional<int>(1));
}

} // namespace

// One viewer per user and display: a second start brings the running viewer's front window forward
// and ends with status 0; a viewer on another display is a viewer of its own; a socket left by a
// killed viewer blocks no start; a viewer that does not answer is named, and nothing waits for it;
// wherever the socket cannot go, a second start still finds the running viewer or says why it cannot.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "pack.h"
#include "xsession.h"

namespace {

using e2e::XSession;

constexpr char kNoAnswer[] = "A viewer is running for this user and display but does not answer";

bool waitFor(const std::function<bool()>& holds, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents();
        if (holds())
            return true;
        QThread::msleep(20);
    }
    return holds();
}

// A connection to a viewer's socket (a file, or a name of the abstract namespace after '@'), never
// waiting: where the viewer's queue is full, it is not connected.
class Client {
public:
    explicit Client(const QString& where)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(where);
        socklen_t length = sizeof a;
        if (name.startsWith('@')) {
            std::memcpy(a.sun_path + 1, name.constData() + 1, std::size_t(name.size() - 1));
            length = socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(name.size()));
        } else {
            std::memcpy(a.sun_path, name.constData(), std::size_t(name.size()));
        }
        m_connected = m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&a), length) == 0;
    }
    ~Client() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool connected() const { return m_connected; }
    void send(const QByteArray& bytes) const {
        if (!bytes.isEmpty()) {
            ASSERT_EQ(::send(m_fd, bytes.constData(), std::size_t(bytes.size()), MSG_NOSIGNAL), bytes.size());
        }
    }
    void endSending() const { ::shutdown(m_fd, SHUT_WR); }
    // What the viewer answers before it closes the connection, or `ms` have passed.
    QByteArray answer(int ms) const {
        QByteArray got;
        const QDeadlineTimer until(ms);
        while (!until.hasExpired()) {
            char buffer[64];
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n == 0)
                break;
            if (n > 0)
                got.append(buffer, n);
            else
                QThread::msleep(10);
        }
        return got;
    }

private:
    int m_fd;
    bool m_connected = false;
};

// A started program with its standard error kept for the test.
struct Started {
    std::unique_ptr<QProcess> process;
    QString said;
    qint64 pid() const { return process->processId(); }
    // Standard error so far, waiting up to `ms` for `text` to be in it.
    bool says(const QString& text, int ms = 5000) {
        const QDeadlineTimer until(ms);
        do {
            process->waitForReadyRead(50);
            said += QString::fromLocal8Bit(process->readAllStandardError());
        } while (!said.contains(text) && !until.hasExpired() && process->state() == QProcess::Running);
        said += QString::fromLocal8Bit(process->readAllStandardError());
        return said.contains(text);
    }
};

class RealOneViewer : public ::testing::Test {
protected:
    // Each start gets the same private runtime folder, as the starts of one desktop session do.
    Started start(const XSession& x, const QStringList& environment = {},
                  const QString& program = QStringLiteral(POSTERS_PROGRAM),
                  const QStringList& args = {}) const {
        QProcessEnvironment env = x.environment();
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("TMPDIR", tmp.path());
        for (const QString& entry : environment)
            env.insert(entry.section('=', 0, 0), entry.section('=', 1));
        Started s{std::make_unique<QProcess>()};
        s.process->setProcessEnvironment(env);
        s.process->setWorkingDirectory(pack.dir());
        s.process->start(program, args);
        s.process->waitForStarted(5000);
        return s;
    }
    QStringList sockets(const QString& folder) const {
        return QDir(folder).entryList({"posters-*"}, QDir::System);
    }
    QStringList sockets() const { return sockets(runtime.path()); }
    QString socketPath(const XSession& x, const QString& folder) const {
        return folder + "/posters-x11-" + x.display() + ".socket";
    }
    QString socketPath(const XSession& x) const { return socketPath(x, runtime.path()); }
    // The name that stands in for the socket where no private folder can hold it.
    static QString abstractName(const XSession& x) {
        return QString("@posters-%1-x11-%2").arg(::getuid()).arg(x.display());
    }
    // A second start that must be handed to the running viewer: it ends at once with status 0 and
    // shows no window.
    void expectHandedOver(const XSession& x, const QStringList& environment = {},
                          const QString& program = QStringLiteral(POSTERS_PROGRAM),
                          const QStringList& args = {}) const {
        Started second = start(x, environment, program, args);
        const auto status = e2e::waitForExit(*second.process, 10000);
        ASSERT_TRUE(status.has_value()) << "the second start is still running";
        EXPECT_EQ(*status, 0) << qPrintable(QString::fromLocal8Bit(second.process->readAllStandardError()));
        EXPECT_TRUE(x.windowsOf(second.pid()).isEmpty()) << "the second start showed a window";
    }
    static void end(Started& s) {
        s.process->terminate();
        if (!s.process->waitForFinished(5000))
            s.process->kill();
        s.process->waitForFinished(5000);
    }

    fixture::Pack pack;
    QTemporaryDir runtime, tmp;
};

// Another program's window in front of the viewer's.
struct OtherWindow {
    explicit OtherWindow(const XSession& x) {
        window.setTitle("another program");
        window.resize(900, 700);
        window.show();
        window.requestActivate();
        // Active to this process too: its own activation, deferred until it sees its window mapped,
        // is then behind it and cannot take the focus back from the viewer later.
        inFront = waitFor([&] {
            return window.isActive() && x.activeWindow() == window.winId() &&
                   x.stacking().last() == window.winId();
        });
    }
    QWindow window;
    bool inFront = false;
};

TEST_F(RealOneViewer, ASecondStartBringsTheFirstForwardAndEnds) {
    XSession& x = XSession::get();
    Started first = start(x);
    const quint64 title = x.waitForWindow(first.pid(), "^ $");
    ASSERT_NE(title, 0u);
    ASSERT_TRUE(waitFor([&] { return x.activeWindow() == title; }));
    ASSERT_EQ(sockets().size(), 1) << "the running viewer listens on no socket";

    {
        OtherWindow other(x);
        ASSERT_TRUE(other.inFront) << "the other window did not come in front";
        expectHandedOver(x);
        EXPECT_TRUE(waitFor([&] { return x.activeWindow() == title && x.stacking().last() == title; }))
            << "the running viewer's window did not come forward";
        EXPECT_EQ(first.process->state(), QProcess::Running);
    }

    // Killed, it leaves its socket behind; the next start takes the name over and shows its window,
    // and the start after that is handed to it.
    ::kill(pid_t(first.pid()), SIGKILL);
    first.process->waitForFinished(5000);
    ASSERT_EQ(sockets().size(), 1) << "no socket was left behind to try the next start with";
    Started third = start(x);
    const quint64 thirdTitle = x.waitForWindow(third.pid(), "^ $");
    EXPECT_NE(thirdTitle, 0u) << "a stale socket blocked the start";
    EXPECT_EQ(third.process->state(), QProcess::Running);
    expectHandedOver(x);

    // On a display of its own, a viewer of the same user is one more viewer.
    XSession elsewhere;
    ASSERT_FALSE(elsewhere.start().has_value());
    auto apart = elsewhere.launch(pack.dir(), QStringList{}, {"XDG_RUNTIME_DIR=" + runtime.path()});
    EXPECT_NE(elsewhere.waitForWindow(apart->processId(), "^ $"), 0u)
        << "a viewer on another display was handed to this one";
    EXPECT_EQ(sockets().size(), 2);
    apart->terminate();
    apart->waitForFinished(5000);

    // Ended by its own way out (the title window's close is its "Exit"), a viewer removes its socket.
    x.requestClose(thirdTitle);
    EXPECT_EQ(e2e::waitForExit(*third.process), std::optional<int>(0));
    EXPECT_FALSE(sockets().contains("posters-x11-" + x.display() + ".socket"))
        << qPrintable(sockets().join(' '));
}

// The program asks the running viewer before it loads its windows' part: a copy of the program without
// its parts hands over all the same, presenting or not. With no viewer to hand over to, the copy names
// the part it could not load, ends with status 1 and leaves no socket of its own behind.
TEST_F(RealOneViewer, TheProgramHandsOverWithoutLoadingItsWindows) {
    XSession& x = XSession::get();
    QTemporaryDir bare;
    ASSERT_TRUE(bare.isValid());
    const QString program = bare.path() + "/posters";
    ASSERT_TRUE(QFile::copy(QStringLiteral(POSTERS_PROGRAM), program));
    {
        Started alone = start(x, {}, program);
        EXPECT_TRUE(alone.says("posters: cannot load the program's part")) << qPrintable(alone.said);
        EXPECT_EQ(e2e::waitForExit(*alone.process, 10000), std::optional<int>(1)) << qPrintable(alone.said);
        EXPECT_TRUE(sockets().isEmpty()) << "left behind: " << qPrintable(sockets().join(' '));
    }
    Started first = start(x);
    const quint64 title = x.waitForWindow(first.pid(), "^ $");
    ASSERT_NE(title, 0u);
    ASSERT_TRUE(waitFor([&] { return x.activeWindow() == title; }));
    for (const QStringList& args : {QStringList{}, QStringList{"--present"}}) {
        SCOPED_TRACE(qPrintable(args.join(' ')));
        OtherWindow other(x);
        ASSERT_TRUE(other.inFront) << "the other window did not come in front";
        expectHandedOver(x, {}, program, args);
        EXPECT_TRUE(waitFor([&] { return x.activeWindow() == title && x.stacking().last() == title; }))
            << "the running viewer's window did not come forward";
    }
    end(first);
}

// A later start with a screen and a zoom settles them among the screens as the windows' start would,
// and asks with them before it loads the windows' part: a copy of the program with the screens' part
// alone beside it asks a viewer (here the test, on the viewer's socket) for the screen and the zoom
// it names, and says where the zoom is reduced on that screen. One that names no screen there asks
// nothing: it is the windows' part that says so.
TEST_F(RealOneViewer, TheProgramAsksWithItsScreenAndZoomBeforeItLoadsItsWindows) {
    XSession& x = XSession::get();
    QTemporaryDir bare;
    ASSERT_TRUE(bare.isValid());
    const QString program = bare.path() + "/posters";
    ASSERT_TRUE(QFile::copy(QStringLiteral(POSTERS_PROGRAM), program));
    ASSERT_TRUE(QFile::copy(QStringLiteral(POSTERS_SCREENS_PART),
                            bare.path() + "/" + QFileInfo(QStringLiteral(POSTERS_SCREENS_PART)).fileName()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, QFile::encodeName(socketPath(x)).constData());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(fd, 8), 0);
    const auto closed = qScopeGuard([&] { ::close(fd); });
    // Each connection's line, answered as a viewer that came forward answers it.
    const auto served = [fd] {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10000) != 1)
            return std::string("(no connection)");
        const int c = ::accept(fd, nullptr, nullptr);
        std::string line;
        char buffer[256];
        while (line.find('\n') == std::string::npos) {
            pollfd q{c, POLLIN, 0};
            const ssize_t n = ::poll(&q, 1, 5000) == 1 ? ::recv(c, buffer, sizeof buffer, 0) : 0;
            if (n <= 0)
                break;
            line.append(buffer, std::size_t(n));
        }
        (void)!::send(c, "ok\n", 3, MSG_NOSIGNAL);
        ::close(c);
        return line;
    };
    struct Case {
        QStringList args;
        const char* request; // none: nothing is asked
        const char* says;
        int status;
    };
    const Case cases[] = {
        {{"--screen", "1", "--zoom", "1.2"}, "front\t1\t1.2\n", "", 0},
        {{"--zoom", "8"}, "front\t\t8\n", "posters: the zoom 8 makes the windows larger than the screen", 0},
        {{"--screen", "no-such-screen"}, nullptr, "cannot load the program's part", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.args.join(' ')));
        Started second = start(x, {"XDG_ACTIVATION_TOKEN="}, program, c.args);
        if (c.request) {
            EXPECT_EQ(served(), c.request);
        }
        const auto status = e2e::waitForExit(*second.process, 10000);
        second.said += QString::fromLocal8Bit(second.process->readAllStandardError());
        EXPECT_EQ(status, std::optional<int>(c.status)) << qPrintable(second.said);
        EXPECT_TRUE(second.said.contains(c.says)) << qPrintable(second.said);
        EXPECT_TRUE(x.windowsOf(second.pid()).isEmpty()) << "the start showed a window";
    }
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0) << "a start that names no screen there asked the viewer";
}

// Starts made while the viewer starts itself afresh (a later start's zoom) are handed to it, the one
// viewer, as any later start: none takes the name in between and shows a title window of its own, and
// the lesson's viewer goes on.
TEST_F(RealOneViewer, StartsMadeWhileTheViewerStartsAfreshAreHandedToIt) {
    XSession& x = XSession::get();
    Started first = start(x);
    ASSERT_NE(x.waitForWindow(first.pid(), "^ $"), 0u) << qPrintable(first.said);
    expectHandedOver(x, {}, QStringLiteral(POSTERS_PROGRAM), {"--zoom", "1.5"});
    // At once, while the first starts afresh, and on until it answers again.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Started later = start(x);
        const auto status = e2e::waitForExit(*later.process, 10000);
        if (!status) {
            end(later);
            FAIL() << "a start made meanwhile became a viewer of its own";
        }
        EXPECT_EQ(*status, 0) << qPrintable(QString::fromLocal8Bit(later.process->readAllStandardError()));
        EXPECT_TRUE(x.windowsOf(later.pid()).isEmpty()) << "a start made meanwhile showed a window";
    }
    EXPECT_EQ(first.process->state(), QProcess::Running) << qPrintable(first.said);
    EXPECT_NE(x.waitForWindow(first.pid(), "^ $"), 0u) << "no title window after the start afresh";
    EXPECT_EQ(sockets().size(), 1) << qPrintable(sockets().join(' '));
    end(first);
}

// The program and its parts replaced while a viewer runs (a package upgraded during a lesson, each
// file renamed over the old one): a later start whose zoom makes the viewer start afresh brings up the
// new program, the one the parts beside it belong to, not the old one, gone from its folder, with the
// new parts.
TEST_F(RealOneViewer, AStartAfreshAfterTheProgramWasReplacedRunsTheNewProgram) {
    XSession& x = XSession::get();
    QTemporaryDir installed;
    ASSERT_TRUE(installed.isValid());
    const auto place = [&](const QString& built) {
        const QString file = installed.path() + "/" + QFileInfo(built).fileName();
        const QString fresh = file + ".new";
        QFile::remove(fresh);
        return QFile::copy(built, fresh) && ::rename(QFile::encodeName(fresh), QFile::encodeName(file)) == 0;
    };
    const QStringList built{QStringLiteral(POSTERS_PROGRAM), QStringLiteral(POSTERS_VIEWER_PART),
                            QStringLiteral(POSTERS_SCREENS_PART)};
    for (const QString& file : built)
        ASSERT_TRUE(place(file)) << qPrintable(file);
    const QString program = installed.path() + "/posters";
    Started first = start(x, {}, program);
    ASSERT_NE(x.waitForWindow(first.pid(), "^ $"), 0u) << qPrintable(first.said);
    const auto programOf = [&] {
        char target[PATH_MAX] = {};
        const QByteArray link = "/proc/" + QByteArray::number(first.pid()) + "/exe";
        return QString::fromLocal8Bit(target, ::readlink(link.constData(), target, sizeof target - 1));
    };
    for (const QString& file : built)
        ASSERT_TRUE(place(file)) << qPrintable(file);
    ASSERT_TRUE(programOf().endsWith(" (deleted)")) << qPrintable(programOf());

    expectHandedOver(x, {}, program, {"--zoom", "1.5"});
    EXPECT_TRUE(waitFor([&] { return programOf() == program; }))
        << "started afresh as " << qPrintable(programOf());
    EXPECT_NE(x.waitForWindow(first.pid(), "^ $"), 0u) << "no title window after the start afresh";
    EXPECT_EQ(first.process->state(), QProcess::Running) << qPrintable(first.said);
    end(first);
}

// A later start whose zoom the request cannot carry (longer than it takes) brings the viewer forward
// and says that its screen and zoom stay as they are, not nothing.
TEST_F(RealOneViewer, ASecondStartWhoseZoomCannotBeSentSaysTheZoomStays) {
    XSession& x = XSession::get();
    Started first = start(x);
    ASSERT_NE(x.waitForWindow(first.pid(), "^ $"), 0u);
    Started second = start(x, {"POSTERS_ZOOM=1.0000000000000000000000000"});
    EXPECT_TRUE(second.says("a viewer is running already and was brought forward; its screen and zoom stay "
                            "as they are"))
        << qPrintable(second.said);
    EXPECT_EQ(e2e::waitForExit(*second.process, 10000), std::optional<int>(0)) << qPrintable(second.said);
    EXPECT_EQ(first.process->state(), QProcess::Running);
    end(first);
}

// A viewer that was stopped (kill -STOP) takes connections into its queue and never answers: a
// second start says so, in a box and on standard error, and ends with status 1; so does one that
// finds the queue full.
TEST_F(RealOneViewer, AStoppedViewerIsNamedAndTheSecondStartEnds) {
    XSession& x = XSession::get();
    Started first = start(x);
    const quint64 title = x.waitForWindow(first.pid(), "^ $");
    ASSERT_NE(title, 0u);
    ASSERT_EQ(::kill(pid_t(first.pid()), SIGSTOP), 0);
    const auto resumed = qScopeGuard([&] {
        ::kill(pid_t(first.pid()), SIGCONT);
        end(first);
    });

    const auto expectNamed = [&](const char* what) {
        QElapsedTimer t;
        t.start();
        Started second = start(x);
        EXPECT_TRUE(second.says(kNoAnswer, 10000)) << what << ": " << qPrintable(second.said);
        std::printf("%s: the second start said so after %lld ms\n", what, t.elapsed());
        EXPECT_NE(x.waitForWindow(second.pid(), "^Posters about Squares$"), 0u) << what << ": no box";
        x.key("Return");
        EXPECT_EQ(e2e::waitForExit(*second.process, 5000), std::optional<int>(1)) << what;
        end(second);
    };
    expectNamed("a connection taken but not answered");

    // Its queue full: a connection is refused for now, as long as the second start waits.
    std::vector<std::unique_ptr<Client>> queued;
    for (int i = 0; i < 64; ++i) {
        queued.push_back(std::make_unique<Client>(socketPath(x)));
        if (!queued.back()->connected())
            break;
    }
    Client refused(socketPath(x));
    ASSERT_FALSE(refused.connected()) << "the stopped viewer's queue did not fill";
    expectNamed("its queue full");
}

// Connections that send nothing, or not the whole line, hold nothing up: the windows go on, and a
// real second start is answered at once.
TEST_F(RealOneViewer, SilentConnectionsHoldUpNeitherTheWindowsNorASecondStart) {
    XSession& x = XSession::get();
    Started first = start(x);
    const quint64 title = x.waitForWindow(first.pid(), "^ $");
    ASSERT_NE(title, 0u);
    ASSERT_TRUE(waitFor([&] { return x.activeWindow() == title; }));
    // A stream of connections that send nothing, or a part of the line, kept open, while the user
    // goes on and a real second start comes.
    std::atomic<bool> streaming = true;
    std::atomic<int> opened = 0;
    std::thread stream([&, path = socketPath(x)] {
        std::vector<std::unique_ptr<Client>> silent;
        while (streaming && silent.size() < 400) {
            auto c = std::make_unique<Client>(path);
            if (c->connected()) {
                if (silent.size() % 2)
                    c->send("fro");
                silent.push_back(std::move(c));
                ++opened;
            }
            QThread::msleep(10);
        }
    });
    const auto stopped = qScopeGuard([&] {
        streaming = false;
        stream.join();
    });
    ASSERT_TRUE(waitFor([&] { return opened >= 20; })) << "the viewer took no connections";
    // The title window answers its keys meanwhile: Return is its "OK".
    x.key("Return");
    EXPECT_NE(x.waitForWindow(first.pid(), "^Vendaro$", 5000), 0u) << "the windows waited";
    for (int i = 0; i < 3; ++i)
        expectHandedOver(x);
    std::printf("%d silent connections meanwhile\n", int(opened));
    end(first);
}

// Only the exact request line brings the viewer forward; anything else gets no answer and changes
// nothing.
TEST_F(RealOneViewer, RequestsOtherThanTheExactLineAreIgnored) {
    XSession& x = XSession::get();
    Started first = start(x);
    const quint64 title = x.waitForWindow(first.pid(), "^ $");
    ASSERT_NE(title, 0u);
    ASSERT_TRUE(waitFor([&] { return x.activeWindow() == title; }));
    OtherWindow other(x);
    ASSERT_TRUE(other.inFront);
    const QList<QByteArray> wrong = {"",         "front",  "FRONT\n", " front\n",  "front \n",
                                     "frontx\n", "fron\n", "ok\n",    "front\r\n", QByteArray(100, 'f')};
    for (const QByteArray& request : wrong) {
        Client c(socketPath(x));
        ASSERT_TRUE(c.connected());
        c.send(request);
        c.endSending();
        EXPECT_EQ(c.answer(1500).toStdString(), "") << "answered " << request.toStdString();
    }
    EXPECT_EQ(x.activeWindow(), other.window.winId()) << "a wrong request brought the viewer forward";
    Client right(socketPath(x));
    right.send("front\n");
    EXPECT_EQ(right.answer(3000).toStdString(), "ok\n");
    EXPECT_TRUE(waitFor([&] { return x.activeWindow() == title; }));
    end(first);
}

// A socket that took the place of the viewer's own (a later viewer's, after this one's was removed)
// stays when the viewer ends.
TEST_F(RealOneViewer, TheSocketIsRemovedAtTheEndOnlyIfItIsStillTheViewers) {
    XSession& x = XSession::get();
    Started first = start(x);
    const quint64 title = x.waitForWindow(first.pid(), "^ $");
    ASSERT_NE(title, 0u);
    const QString path = socketPath(x);
    ASSERT_TRUE(QFile::remove(path));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, QFile::encodeName(path).constData());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    x.requestClose(title); // the title window's "Exit"
    ASSERT_EQ(e2e::waitForExit(*first.process), std::optional<int>(0));
    EXPECT_TRUE(QFileInfo::exists(path)) << "the viewer removed a socket that was not its own";
    ::close(fd);
}

// Where the session's runtime folder may not hold the socket (others may enter it, it is another
// user's, or it is a link), the socket goes to a folder of the viewer's own in the temporary folder,
// where the next start finds it.
struct Folder {
    const char* name;
    mode_t mode;
    bool anotherOwner;
    bool link;
};

void PrintTo(const Folder& c, std::ostream* os) {
    *os << c.name;
}

class RealOneViewerFolder : public RealOneViewer, public ::testing::WithParamInterface<Folder> {};

TEST_P(RealOneViewerFolder, ARuntimeFolderThatIsNotPrivateHoldsNoSocket) {
    const Folder& c = GetParam();
    XSession& x = XSession::get();
    QTemporaryDir made;
    QString given = made.path() + "/runtime";
    ASSERT_TRUE(QDir().mkdir(given));
    ASSERT_EQ(::chmod(QFile::encodeName(given).constData(), c.mode), 0);
    if (c.anotherOwner) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody || ::getuid() != 0)
            GTEST_SKIP() << "only root can give a folder to another user";
        ASSERT_EQ(::chown(QFile::encodeName(given).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    const QString folder = given;
    if (c.link) {
        given = made.path() + "/link";
        ASSERT_TRUE(QFile::link(folder, given));
    }
    Started first = start(x, {"XDG_RUNTIME_DIR=" + given});
    ASSERT_NE(x.waitForWindow(first.pid(), "^ $"), 0u);
    EXPECT_TRUE(sockets(folder).isEmpty()) << "a socket went into " << c.name;
    const QString own = tmp.path() + QString("/posters-%1").arg(::getuid());
    EXPECT_EQ(sockets(own).size(), 1) << "no socket in " << qPrintable(own);
    expectHandedOver(x, {"XDG_RUNTIME_DIR=" + given});
    end(first);
}

INSTANTIATE_TEST_SUITE_P(Folders, RealOneViewerFolder,
                         ::testing::Values(Folder{"a folder others may enter", 0755, false, false},
                                           Folder{"another user's folder", 0700, true, false},
                                           Folder{"a link to a private folder", 0700, false, true}),
                         [](const auto& info) {
                             return std::string(info.param.anotherOwner ? "AnotherOwner"
                                                : info.param.link       ? "Link"
                                                                        : "OpenToOthers");
                         });

// Where neither the runtime folder nor the temporary folder can hold the socket file (the folder in
// the temporary folder made in advance by another user, or open to others; something else at the
// socket's path), a second start still finds the running viewer, and nothing of another's is touched.
struct Blocked {
    const char* name;
    bool runtime; // the runtime folder is there (else unset, as in a session without one)
    enum { OtherUsersFolder, FolderOpenToOthers, FileAtThePath, FolderAtThePath } what;
};

void PrintTo(const Blocked& c, std::ostream* os) {
    *os << c.name;
}

class RealOneViewerBlocked : public RealOneViewer, public ::testing::WithParamInterface<Blocked> {};

TEST_P(RealOneViewerBlocked, ASecondStartStillFindsTheRunningViewer) {
    const Blocked& c = GetParam();
    XSession& x = XSession::get();
    const QString own = tmp.path() + QString("/posters-%1").arg(::getuid());
    const QString path = socketPath(x, c.runtime ? runtime.path() : own);
    switch (c.what) {
    case Blocked::OtherUsersFolder: {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody || ::getuid() != 0)
            GTEST_SKIP() << "only root can give a folder to another user";
        ASSERT_TRUE(QDir().mkdir(own));
        ASSERT_EQ(::chown(QFile::encodeName(own).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0700), 0);
        break;
    }
    case Blocked::FolderOpenToOthers:
        ASSERT_TRUE(QDir().mkdir(own));
        ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0777), 0);
        break;
    case Blocked::FileAtThePath: {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a note");
        break;
    }
    case Blocked::FolderAtThePath:
        ASSERT_TRUE(QDir().mkdir(path));
        break;
    }
    const QString runtimeSetting = "XDG_RUNTIME_DIR=" + (c.runtime ? runtime.path() : QString());
    Started first = start(x, {runtimeSetting});
    ASSERT_NE(x.waitForWindow(first.pid(), "^ $"), 0u);
    expectHandedOver(x, {runtimeSetting});
    Client found(abstractName(x));
    EXPECT_TRUE(found.connected()) << "the running viewer is not at " << qPrintable(abstractName(x));
    end(first);
    if (c.what == Blocked::FileAtThePath || c.what == Blocked::FolderAtThePath) {
        EXPECT_TRUE(QFileInfo::exists(path)) << "what was at the socket's path is gone";
    }
}

INSTANTIATE_TEST_SUITE_P(Places, RealOneViewerBlocked,
                         ::testing::Values(Blocked{"OtherUsersFolder", false, Blocked::OtherUsersFolder},
                                           Blocked{"FolderOpenToOthers", false, Blocked::FolderOpenToOthers},
                                           Blocked{"FileAtThePath", true, Blocked::FileAtThePath},
                                           Blocked{"FolderAtThePath", true, Blocked::FolderAtThePath}),
                         [](const auto& info) { return std::string(info.param.name); });

// The name that stands in for the socket held by another user's program: the viewer says so and
// starts, on its own.
TEST_F(RealOneViewer, ANameHeldByAnotherUserIsNamed) {
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody || ::getuid() != 0)
        GTEST_SKIP() << "only root can run a program as another user";
    XSession& x = XSession::get();
    const QString own = tmp.path() + QString("/posters-%1").arg(::getuid());
    ASSERT_TRUE(QDir().mkdir(own));
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0777), 0);
    const QByteArray name = QFile::encodeName(abstractName(x)).mid(1);
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        // Only calls that are safe in the child of a program with threads.
        if (::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path + 1, name.constData(), std::size_t(name.size()));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a),
                   socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size())) != 0 ||
            ::listen(fd, 8) != 0)
            ::_exit(1);
        (void)!::write(ready[1], "y", 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char got = 0;
    ASSERT_EQ(::read(ready[0], &got, 1), 1) << "the other user's program could not take the name";
    ::close(ready[0]);
    const auto ended = qScopeGuard([&] {
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
    });
    Started first = start(x, {"XDG_RUNTIME_DIR="});
    EXPECT_TRUE(first.says("another user's program holds")) << qPrintable(first.said);
    EXPECT_NE(x.waitForWindow(first.pid(), "^ $"), 0u) << "the viewer did not start";
    end(first);
}

// While a message is shown, a second start brings the message forward: a failure's, whose windows
// are hidden behind it, alone; a notice that ends nothing (a PDF that is not there), in front of the
// poster page it was shown over.
struct Message {
    const char* name;
    bool failure;
};

void PrintTo(const Message& c, std::ostream* os) {
    *os << c.name;
}

class RealOneViewerMessage : public RealOneViewer, public ::testing::WithParamInterface<Message> {};

TEST_P(RealOneViewerMessage, ASecondStartBringsTheMessageForward) {
    XSession& x = XSession::get();
    quint64 window = 0;
    Started first;
    if (GetParam().failure) {
        pack.remove("Images\\1 Kellendorp - icon.jpg"); // the main menu cannot load
        first = start(x);
        window = x.waitForWindow(first.pid(), "^ $");
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(waitFor([&] { return x.activeWindow() == window; }));
        x.key("Return");
    } else {
        pack.remove("pdfs\\5 Sunflower.pdf");
        first = start(x);
        const quint64 menu = e2e::passTitleWindow(x, first.pid());
        ASSERT_NE(menu, 0u);
        x.click(e2e::centreOf(x.geometry(menu), 10320, 6540, 1020, 1020)); // Sunflower's entry icon
        window = x.waitForWindow(first.pid(), "^Sunflower$");
        ASSERT_NE(window, 0u);
        x.click(e2e::centreOf(x.geometry(window), 10800, 240, 540, 540)); // the printer
    }
    const quint64 box = x.waitForWindow(first.pid(), "^Posters about Squares$");
    ASSERT_NE(box, 0u) << "no message";
    if (GetParam().failure) {
        ASSERT_TRUE(waitFor([&] { return !x.isViewable(window); }));
    }
    ASSERT_TRUE(waitFor([&] { return x.activeWindow() == box; }));
    // The page over the message, as a click on it would put it.
    if (!GetParam().failure) {
        x.xdotool({"windowactivate", QString::number(window)});
        ASSERT_TRUE(waitFor([&] { return x.activeWindow() == window && x.stacking().last() == window; }));
    }

    expectHandedOver(x);
    EXPECT_TRUE(waitFor([&] { return x.activeWindow() == box && x.stacking().last() == box; }))
        << "the message did not come forward";
    if (GetParam().failure) {
        EXPECT_FALSE(x.isViewable(window)) << "the window the failure hid came back over its message";
        x.key("Return");
        EXPECT_EQ(e2e::waitForExit(*first.process), std::optional<int>(1));
    } else {
        EXPECT_TRUE(x.isViewable(window));
        end(first);
    }
}

INSTANTIATE_TEST_SUITE_P(Messages, RealOneViewerMessage,
                         ::testing::Values(Message{"Failure", true}, Message{"MissingPdf", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

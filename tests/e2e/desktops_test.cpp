// The windows under the window managers of the desktops schools run beyond openbox and xfwm4:
// GNOME's (mutter, X11), KDE's (kwin_x11) and a tiling compositor (sway, the program through its
// Xwayland). Each journey checks the title window's size and place, the backdrop behind the main
// menu with the keys still at the menu, and a close request.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "pack.h"
#include "xsession.h"

namespace {

using e2e::centreOf;
using e2e::stackOf;
using e2e::waitUntil;
using e2e::WindowManager;
using e2e::XSession;

QString describe(const QRect& r) {
    return QString("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Whether `window` is shown in front of the backdrop: in sway's own view of what it shows (the
// backdrop is full screen there), elsewhere in the window manager's stacking.
bool inFrontOf(const XSession& x, WindowManager wm, quint64 window, quint64 backdrop) {
    if (wm == WindowManager::Sway)
        return x.swayView(window).visible && x.swayView(backdrop).fullScreen;
    return stackOf(x, {backdrop, window}) == QList<quint64>{backdrop, window};
}

// The area i3 gives its windows beside its bar, as it reports its workspace's.
QRect i3WorkArea(const XSession& x) {
    const QJsonArray spaces =
        QJsonDocument::fromJson(x.run("i3-msg", {"-t", "get_workspaces"}).toUtf8()).array();
    if (spaces.isEmpty())
        return {};
    const QJsonObject r = spaces.first().toObject().value("rect").toObject();
    return QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("width").toInt(),
                 r.value("height").toInt());
}

// An X session of 1024 x 768 of its own under the window manager of the case; a skip where that
// window manager is not installed.
class UnderWindowManager : public testing::TestWithParam<WindowManager> {
protected:
    void SetUp() override {
        if (const auto why = XSession::unavailable(wm))
            GTEST_SKIP() << qPrintable(*why);
        if (const auto error = x.start(1024, 768, wm))
            FAIL() << qPrintable(*error);
    }
    const WindowManager wm = GetParam();
    XSession x;
};

class Desktop : public UnderWindowManager {};

TEST_P(Desktop, TitleCentredBackdropBehindKeysAtTheMenuAndCloseTakesTheWindowsWayOut) {
    fixture::Pack pack;
    auto program = x.launch(pack.dir());
    const qint64 pid = program->processId();
    const QSize screen = x.screenSize();
    ASSERT_EQ(screen, QSize(1024, 768));

    // The title window: its definition's client area, centred on the screen with the frame the
    // window manager draws round it (none in sway, which never tells one), and unmovable.
    const quint64 title = x.waitForWindow(pid, "^ $");
    ASSERT_NE(title, 0u) << "no title window";
    EXPECT_EQ(x.geometry(title).size(), QSize(362, 444));
    const auto centred = [&](quint64 w) {
        const QRect f = x.frameGeometry(w);
        return std::abs(f.left() - (screen.width() - f.width()) / 2) <= 1 &&
               std::abs(f.top() - (screen.height() - f.height()) / 2) <= 1;
    };
    EXPECT_TRUE(waitUntil([&] { return centred(title); }))
        << "the title window's frame is " << qPrintable(describe(x.frameGeometry(title)));
    if (wm != WindowManager::Sway) {
        EXPECT_FALSE(x.allowedActions(title).contains("MOVE"))
            << qPrintable(x.allowedActions(title).join(' '));
    }

    const QString titleSeen = QString("title %1 (frame %2), offers: %3")
                                  .arg(describe(x.geometry(title)), describe(x.frameGeometry(title)),
                                       x.allowedActions(title).join(' '));

    // The main menu keeps the outer size its Load gives it, 12000 x 9000 twips.
    quint64 menu = e2e::passTitleWindow(x, pid);
    ASSERT_NE(menu, 0u) << "no main menu";
    const QMargins frame = x.frameOf(menu).value_or(QMargins());
    const QRect client = x.geometry(menu);
    EXPECT_EQ(client.size(), QSize(800 - frame.left() - frame.right(), 600 - frame.top() - frame.bottom()));

    // "Hide Desktop": the backdrop covers the screen, behind the menu, and the keys stay at the menu.
    x.click(centreOf(client, 120, 240, 1935, 375));
    const quint64 grey = x.waitForWindow(pid, "^Form1$");
    ASSERT_NE(grey, 0u) << "no backdrop";
    // i3 ends a window's full screen as soon as a floating window of its workspace (the menu in front,
    // transient or not) takes the focus: there the backdrop covers what i3 leaves beside its bar.
    const QRect covered = wm == WindowManager::I3 ? i3WorkArea(x) : QRect(QPoint(0, 0), screen);
    EXPECT_TRUE(waitUntil([&] { return x.geometry(grey) == covered; }))
        << "the backdrop is " << qPrintable(describe(x.geometry(grey)));
    EXPECT_TRUE(waitUntil([&] { return inFrontOf(x, wm, menu, grey); }))
        << "the backdrop is not behind the menu";
    EXPECT_TRUE(waitUntil([&] { return x.focusWindow() == menu; }))
        << "the focus is at " << x.focusWindow() << ", not at the menu " << menu;

    // A minimised menu that has no minimise button comes back in front of the backdrop, with the keys
    // (sway minimises nothing).
    if (wm != WindowManager::Sway) {
        x.xdotool({"windowminimize", QString::number(menu)});
        EXPECT_TRUE(waitUntil([&] { return x.isViewable(menu); })) << "the minimised menu stayed away";
        EXPECT_TRUE(waitUntil([&] { return inFrontOf(x, wm, menu, grey); }))
            << "the restored menu is not in front of the backdrop";
        EXPECT_TRUE(waitUntil([&] { return x.focusWindow() == menu; }))
            << "the focus is at " << x.focusWindow() << ", not at the restored menu";
    }

    std::printf("%s, menu inside %dx%d, backdrop %s\n", qPrintable(titleSeen), client.width(),
                client.height(), qPrintable(describe(x.geometry(grey))));

    // Escape reaches the menu: it asks to confirm the exit, in front of the backdrop, with the keys.
    x.key("Escape");
    const quint64 confirm = x.waitForWindow(pid, "^ $");
    ASSERT_NE(confirm, 0u) << "Escape after \"Hide Desktop\" showed no exit confirmation";
    EXPECT_TRUE(x.waitForNoWindow(pid, "^Vendaro$"));
    // Its caption is its own: kwin adds " <2>" to the name it shows where another window it manages
    // has the same caption.
    EXPECT_FALSE(x.run("xprop", {"-id", QString::number(confirm), "_NET_WM_VISIBLE_NAME"}).contains('<'));
    EXPECT_TRUE(waitUntil([&] { return inFrontOf(x, wm, confirm, grey); }))
        << "the exit confirmation is not in front of the backdrop";
    EXPECT_TRUE(waitUntil([&] { return x.focusWindow() == confirm; }))
        << "the focus is at " << x.focusWindow() << ", not at the exit confirmation " << confirm;

    // A close request that the window manager passes on ends the program, as the window's own
    // "Exit" does; kwin passes none on, as the window's hints (no close) ask.
    x.requestClose(confirm);
    if (wm == WindowManager::Kwin) {
        EXPECT_FALSE(x.allowedActions(confirm).contains("CLOSE"));
        ASSERT_TRUE(x.syncWithWindowManager());
        EXPECT_FALSE(e2e::waitForExit(*program, 500).has_value()) << "kwin closed a window that has no close";
        EXPECT_TRUE(x.isViewable(confirm));
        program->kill();
        program->waitForFinished(5000);
        return;
    }
    const auto status = e2e::waitForExit(*program);
    ASSERT_TRUE(status.has_value()) << "still running after the close request";
    EXPECT_EQ(*status, 0);
}

// With "Hide Desktop" ticked, whatever closes (the help, the full-screen picture) gives the keys back
// to the window the lesson is in, never to the backdrop, where no key does anything.
TEST_P(Desktop, TheKeysStayWithTheLessonWhateverCloses) {
    fixture::Pack pack;
    auto program = x.launch(pack.dir());
    const qint64 pid = program->processId();
    const auto ended = qScopeGuard([&] {
        program->kill();
        program->waitForFinished(5000);
    });
    const quint64 menu = e2e::passTitleWindow(x, pid);
    ASSERT_NE(menu, 0u) << "no main menu";
    x.click(centreOf(x.geometry(menu), 120, 240, 1935, 375)); // "Hide Desktop"
    ASSERT_NE(x.waitForWindow(pid, "^Form1$"), 0u) << "no backdrop";
    // By the keys, as a presenter's remote would: menu 3, Tab past menus 4 and 5 to the Baravelle
    // Spirals entry's title, Enter.
    ASSERT_TRUE(waitUntil([&] { return x.focusWindow() == menu; })) << "the menu has not the keys";
    x.key("3");
    for (int i = 0; i < 3; ++i)
        x.key("Tab");
    x.key("Return");
    const quint64 page = x.waitForWindow(pid, "^Baravelle Spirals$");
    ASSERT_NE(page, 0u) << "no poster page";
    const auto hasTheKeys = [&](quint64 w, const char* what) {
        EXPECT_TRUE(waitUntil([&] { return x.focusWindow() == w; }))
            << what << ": the focus is at " << x.focusWindow() << ", not at " << w;
    };
    hasTheKeys(page, "the poster page opened");

    for (int round = 0; round < 2; ++round) {
        x.key("F1");
        const quint64 help = x.waitForWindow(pid, "^Posters about Squares: help$");
        ASSERT_NE(help, 0u) << "F1 opened no help (round " << round << ")";
        hasTheKeys(help, "the help opened");
        x.key("Escape");
        ASSERT_TRUE(x.waitForNoWindow(pid, "^Posters about Squares: help$")) << "Escape left the help open";
        hasTheKeys(page, "the help closed");

        x.key("F11");
        const quint64 full = x.waitForWindow(pid, "^Baravelle Spirals \\(full screen\\)$");
        ASSERT_NE(full, 0u) << "F11 showed no full-screen picture (round " << round << ")";
        hasTheKeys(full, "the full-screen picture shown");
        x.key("Escape");
        ASSERT_TRUE(x.waitForNoWindow(pid, "^Baravelle Spirals \\(full screen\\)$"))
            << "Escape left the picture";
        hasTheKeys(page, "the full-screen picture closed");
    }
}

// In a Wayland session with an X server beside it (Xwayland), the program runs on the X server
// where QT_QPA_PLATFORM names none: Qt on its own would take Wayland there, where the windows
// cannot be placed.
TEST(WaylandSession, TheProgramRunsOnItsXServer) {
    if (const auto why = XSession::unavailable(WindowManager::Sway))
        GTEST_SKIP() << qPrintable(*why);
    if (QFileInfo(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqwayland-generic.so")
            .exists() == false)
        GTEST_SKIP()
            << "Qt's Wayland platform is not installed (Debian's qt6-wayland; scripts/deps.sh installs it)";
    XSession x;
    if (const auto error = x.start(1024, 768, WindowManager::Sway))
        FAIL() << qPrintable(*error);
    fixture::Pack pack;
    QProcessEnvironment env = x.environment();
    env.remove("QT_QPA_PLATFORM");
    env.insert(x.waylandSession());
    QProcess program;
    const auto ended = qScopeGuard([&] {
        program.kill();
        program.waitForFinished(5000);
    });
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(pack.dir());
    program.start(QStringLiteral(POSTERS_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(5000));
    const quint64 title = x.waitForWindow(program.processId(), "^ $");
    ASSERT_NE(title, 0u) << "no title window on the X server";
    EXPECT_EQ(x.geometry(title).size(), QSize(362, 444));
}

// Natively on Wayland under sway (QT_QPA_PLATFORM=wayland, no X for the viewer): keys through a
// virtual keyboard (wtype), clicks through sway's own seat commands, the focus as sway reports it.
class NativeSway {
public:
    // A virtual keyboard kept for the whole journey: the seat then has a keyboard before the program
    // asks for one, and each key's own short-lived keyboard is not the seat's only one.
    explicit NativeSway(XSession& x) : x(x) {
        m_keyboard.setProcessEnvironment(environment());
        m_keyboard.start("wtype", {"-s", "600000"});
        m_keyboard.waitForStarted(5000);
        QThread::msleep(200);
    }
    ~NativeSway() {
        m_keyboard.kill();
        m_keyboard.waitForFinished(5000);
    }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("DISPLAY");
        env.insert(x.waylandSession());
        return env;
    }
    // sway's views of the process: title, whether it has the focus, its place.
    struct View {
        QString name;
        bool focused = false, fullScreen = false;
        QRect rect;
    };
    QList<View> views(qint64 pid) const {
        QList<View> out;
        const QJsonDocument tree = QJsonDocument::fromJson(x.run("swaymsg", {"-t", "get_tree"}).toUtf8());
        std::function<void(const QJsonObject&)> walk = [&](const QJsonObject& node) {
            if (node.value("pid").toInteger() == pid) {
                // The client's area: "window_rect" inside the view's "rect" (with sway's border).
                const QJsonObject r = node.value("rect").toObject(), w = node.value("window_rect").toObject();
                out.append({.name = node.value("name").toString(),
                            .focused = node.value("focused").toBool(),
                            .fullScreen = node.value("fullscreen_mode").toInt() != 0,
                            .rect = QRect(r.value("x").toInt() + w.value("x").toInt(),
                                          r.value("y").toInt() + w.value("y").toInt(),
                                          w.value("width").toInt(), w.value("height").toInt())});
            }
            for (const QJsonValue child : node.value("nodes").toArray())
                walk(child.toObject());
            for (const QJsonValue child : node.value("floating_nodes").toArray())
                walk(child.toObject());
        };
        walk(tree.object());
        return out;
    }
    std::optional<View> view(qint64 pid, const QString& name) const {
        for (const View& v : views(pid))
            if (v.name == name)
                return v;
        return std::nullopt;
    }
    QString focused(qint64 pid) const {
        for (const View& v : views(pid))
            if (v.focused)
                return v.name;
        return "(none of the viewer's)";
    }
    // A key, with a modifier held where one is named ("shift").
    void key(const QString& name, const QString& modifier = {}) const {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start("wtype", modifier.isEmpty() ? QStringList{"-k", name}
                                            : QStringList{"-M", modifier, "-k", name, "-m", modifier});
        p.waitForFinished(5000);
        QThread::msleep(100);
    }
    XSession& x;

private:
    QProcess m_keyboard;
};

// sway gives the keyboard focus to the backdrop as it shows it full screen, and to no window mapped
// over it later, whatever the program asks (an activation is a call for attention there): the keys
// that reach the backdrop go on to the window the lesson is in.
TEST(NativeOnSway, TheKeysReachTheLessonWhereverSwayPutsTheFocus) {
    if (const auto why = XSession::unavailable(WindowManager::Sway))
        GTEST_SKIP() << qPrintable(*why);
    if (QStandardPaths::findExecutable("wtype").isEmpty())
        FAIL() << "wtype is not installed (scripts/deps.sh installs it)";
    XSession x;
    if (const auto error = x.start(1024, 768, WindowManager::Sway))
        FAIL() << qPrintable(*error);
    NativeSway sway(x);
    fixture::Pack pack;
    QProcessEnvironment env = x.environment();
    env.remove("DISPLAY");
    env.insert(x.waylandSession());
    env.insert("QT_QPA_PLATFORM", "wayland");
    QProcess program;
    const auto ended = qScopeGuard([&] {
        program.kill();
        program.waitForFinished(5000);
    });
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(pack.dir());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(POSTERS_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(5000));
    const qint64 pid = program.processId();
    const auto shows = [&](const QString& name) {
        return waitUntil([&] { return sway.view(pid, name).has_value(); });
    };
    const auto gone = [&](const QString& name) {
        return waitUntil([&] { return !sway.view(pid, name).has_value(); });
    };
    // The program's start, under a sanitizer on a busy machine, takes longer than a step.
    ASSERT_TRUE(waitUntil([&] { return sway.focused(pid) == " "; }, 10000))
        << "the title window has not the focus";
    QThread::msleep(300); // the keyboard's focus reaches the program after sway's
    sway.key("Return");
    ASSERT_TRUE(shows("Vendaro")) << "Enter on the title window opened no main menu";
    // "Hide Desktop", two Tab stops before the first menu button: Shift+Tab twice, Enter.
    sway.key("Tab", "shift");
    sway.key("Tab", "shift");
    sway.key("Return");
    ASSERT_TRUE(shows("Form1")) << "no backdrop";
    std::printf("sway's focus after \"Hide Desktop\": \"%s\"\n", qPrintable(sway.focused(pid)));

    sway.key("Escape");
    EXPECT_TRUE(shows(" ")) << "Escape on the main menu asked nothing";
    EXPECT_TRUE(gone("Vendaro"));
    sway.key("Escape"); // "Cancel"
    EXPECT_TRUE(shows("Vendaro")) << "Escape on the exit confirmation did not go back to the main menu";
    EXPECT_TRUE(gone(" "));
    sway.key("F1");
    EXPECT_TRUE(shows("Posters about Squares: help")) << "F1 opened no help";
    sway.key("Escape");
    EXPECT_TRUE(gone("Posters about Squares: help")) << "Escape left the help open";
    sway.key("F1");
    EXPECT_TRUE(shows("Posters about Squares: help")) << "F1 after the help closed opened no help";
    EXPECT_EQ(program.state(), QProcess::Running);
}

// What the window manager is told of a window with a control box and of one without: the first
// offers a close (and a move), and the close reaches its QueryUnload; the second offers neither.
// mutter and kwin say what they offer in _NET_WM_ALLOWED_ACTIONS.
class Hints : public UnderWindowManager {};

TEST_P(Hints, AControlBoxOffersACloseThatReachesQueryUnloadAndAWindowWithoutOffersNone) {
    QProcess probe;
    const auto ended = qScopeGuard([&] {
        probe.kill();
        probe.waitForFinished(5000);
    });
    probe.setProcessEnvironment(x.environment());
    probe.start(QStringLiteral(HINTS_PROBE), {});
    ASSERT_TRUE(probe.waitForStarted(5000));
    const quint64 boxed = x.waitForWindow(probe.processId(), "^Boxed$");
    const quint64 fixed = x.waitForWindow(probe.processId(), "^Fixed$");
    ASSERT_NE(boxed, 0u);
    ASSERT_NE(fixed, 0u);
    // Set once the window manager manages them.
    ASSERT_TRUE(
        waitUntil([&] { return !x.allowedActions(boxed).isEmpty() && !x.allowedActions(fixed).isEmpty(); }));
    const QStringList offered = x.allowedActions(boxed), offeredWithout = x.allowedActions(fixed);
    EXPECT_TRUE(offered.contains("CLOSE")) << qPrintable(offered.join(' '));
    EXPECT_TRUE(offered.contains("MOVE")) << qPrintable(offered.join(' '));
    EXPECT_FALSE(offeredWithout.contains("CLOSE")) << qPrintable(offeredWithout.join(' '));
    EXPECT_FALSE(offeredWithout.contains("MOVE")) << qPrintable(offeredWithout.join(' '));

    // The window manager's close, as its title bar's close button asks for it.
    x.requestClose(boxed);
    const auto status = e2e::waitForExit(probe);
    ASSERT_TRUE(status.has_value()) << "the close request did not reach the window";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed(), "QueryUnload Boxed");
}

std::string nameOf(const testing::TestParamInfo<WindowManager>& info) {
    return e2e::nameOf(info.param);
}

// One instance for each, so that each is a journey of its own that skips where its tool is missing.
INSTANTIATE_TEST_SUITE_P(Openbox, Desktop, testing::Values(WindowManager::Openbox), nameOf);
INSTANTIATE_TEST_SUITE_P(Xfwm4, Desktop, testing::Values(WindowManager::Xfwm4), nameOf);
INSTANTIATE_TEST_SUITE_P(Mutter, Desktop, testing::Values(WindowManager::Mutter), nameOf);
INSTANTIATE_TEST_SUITE_P(Kwin, Desktop, testing::Values(WindowManager::Kwin), nameOf);
INSTANTIATE_TEST_SUITE_P(Sway, Desktop, testing::Values(WindowManager::Sway), nameOf);
INSTANTIATE_TEST_SUITE_P(I3, Desktop, testing::Values(WindowManager::I3), nameOf);
INSTANTIATE_TEST_SUITE_P(WindowManagerHints, Hints,
                         testing::Values(WindowManager::Mutter, WindowManager::Kwin), nameOf);

} // namespace

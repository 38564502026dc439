// What the window manager does to the windows: its close requests (the title bar's close button,
// Alt+F4) take each window's own way out, a minimised window without a minimise button comes back,
// and every window's client area is its definition's, under openbox and under xfwm4, whose frames
// differ.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "pack.h"
#include "xsession.h"

namespace {

using e2e::centreOf;
using e2e::stackOf;
using e2e::waitUntil;
using e2e::XSession;

constexpr QColor kMenuBackground(39, 63, 137);

TEST(RealWindowManager, CloseRequestsTakeEachWindowsWayOutAndAMinimisedMenuComesBackInFront) {
    fixture::Pack pack;
    XSession& x = XSession::get();
    auto program = x.launch(pack.dir());
    const qint64 pid = program->processId();
    quint64 menu = e2e::passTitleWindow(x, pid);
    ASSERT_NE(menu, 0u) << "no main menu";
    ASSERT_TRUE(x.waitForNoWindow(pid, "^ $"));
    QRect client = x.geometry(menu);

    // With "Hide Desktop" on, the menu minimised by the window manager comes back in front of the
    // backdrop, not a screen of backdrop blue.
    x.click(centreOf(client, 120, 240, 1935, 375));
    const quint64 grey = x.waitForWindow(pid, "^Form1$");
    ASSERT_NE(grey, 0u) << "no backdrop";
    x.xdotool({"windowminimize", QString::number(menu)});
    EXPECT_TRUE(waitUntil([&] { return x.isViewable(menu); })) << "the minimised menu stayed away";
    EXPECT_TRUE(waitUntil([&] {
        return stackOf(x, {grey, menu}) == QList<quint64>{grey, menu};
    })) << "the menu is not in front of the backdrop";
    EXPECT_EQ(e2e::settledScreenshot().pixelColor(client.topLeft() + QPoint(5, 5)), kMenuBackground);
    x.click(centreOf(client, 120, 240, 1935, 375)); // "Hide Desktop" off again
    ASSERT_TRUE(x.waitForNoWindow(pid, "^Form1$"));

    // Alt+F4 on a poster page goes back to the main menu, as "Menu" does.
    x.click(centreOf(client, 435, 3090, 1755, 495));  // "Menu 3"
    x.click(centreOf(client, 6360, 5520, 3495, 495)); // "Baravelle Spirals"
    const quint64 page = x.waitForWindow(pid, "^Baravelle Spirals$");
    ASSERT_NE(page, 0u) << "no poster page";
    ASSERT_TRUE(waitUntil([&] { return x.activeWindow() == page; }));
    x.key("alt+F4");
    menu = x.waitForWindow(pid, "^Vendaro$");
    EXPECT_NE(menu, 0u) << "Alt+F4 on the poster page did not go back to the main menu";
    EXPECT_TRUE(x.waitForNoWindow(pid, "^Baravelle Spirals$"));

    // Alt+F4 on the main menu asks to confirm the exit, as "Exit" does.
    ASSERT_TRUE(waitUntil([&] { return x.activeWindow() == menu; }));
    x.key("alt+F4");
    const quint64 confirm = x.waitForWindow(pid, "^ $");
    EXPECT_NE(confirm, 0u) << "Alt+F4 on the main menu showed no exit confirmation";
    EXPECT_TRUE(x.waitForNoWindow(pid, "^Vendaro$"));

    // The close button openbox draws in the title bar anyway ends the program, as "Exit" does.
    const QRect title = x.geometry(confirm);
    const auto frame = x.frameOf(confirm);
    ASSERT_TRUE(frame.has_value());
    x.click(QPoint(title.right() - 6, title.top() - frame->top() / 2));
    const auto status = e2e::waitForExit(*program);
    ASSERT_TRUE(status.has_value()) << "still running after the title bar's close";
    EXPECT_EQ(*status, 0);
}

// xfwm4 offers a shade on the title bar of a window that has no minimise button: a shaded window
// comes back as a minimised one does.
TEST(RealWindowManager, AShadedTitleWindowComesBackUnderXfwm4) {
    if (const auto why = XSession::unavailable(e2e::WindowManager::Xfwm4))
        GTEST_SKIP() << qPrintable(*why);
    XSession x;
    if (const auto error = x.start(1024, 768, e2e::WindowManager::Xfwm4))
        FAIL() << qPrintable(*error);
    fixture::Pack pack;
    auto program = x.launch(pack.dir());
    const quint64 title = x.waitForWindow(program->processId(), "^ $");
    ASSERT_NE(title, 0u);
    ASSERT_TRUE(x.allowedActions(title).contains("SHADE")) << "xfwm4 offers no shade: nothing to test";
    // As the title bar's shade button asks.
    x.run("wmctrl", {"-i", "-r", QString::number(title), "-b", "add,shaded"});
    ASSERT_TRUE(x.syncWithWindowManager());
    EXPECT_TRUE(waitUntil([&] {
        return x.isViewable(title) &&
               !x.run("xprop", {"-id", QString::number(title), "_NET_WM_STATE"}).contains("SHADED");
    })) << "the shaded title window stayed shaded";
    program->kill();
    program->waitForFinished(5000);
}

// Each window's client area in a session of the given window manager.
struct Areas {
    QMargins frame;
    QSize title, menu, page;
};

Areas measure(const XSession& x, const QString& packDir) {
    Areas a;
    auto program = x.launch(packDir);
    const qint64 pid = program->processId();
    const quint64 title = x.waitForWindow(pid, "^ $");
    if (!title)
        return a;
    a.frame = x.frameOf(title).value_or(QMargins());
    a.title = x.geometry(title).size();
    const quint64 menu = e2e::passTitleWindow(x, pid);
    if (menu) {
        const QRect client = x.geometry(menu);
        a.menu = client.size();
        x.click(centreOf(client, 435, 3090, 1755, 495));
        x.click(centreOf(client, 6360, 5520, 3495, 495));
        if (const quint64 page = x.waitForWindow(pid, "^Baravelle Spirals$"))
            a.page = x.geometry(page).size();
    }
    program->kill();
    program->waitForFinished(5000);
    return a;
}

void expectDefinedAreas(const char* windowManager, const Areas& a) {
    std::printf("%s frame %d,%d,%d,%d: title %dx%d, menu %dx%d, page %dx%d\n", windowManager, a.frame.left(),
                a.frame.top(), a.frame.right(), a.frame.bottom(), a.title.width(), a.title.height(),
                a.menu.width(), a.menu.height(), a.page.width(), a.page.height());
    ASSERT_FALSE(a.frame.isNull()) << "the window manager reported no frame";
    const int sides = a.frame.left() + a.frame.right(), ends = a.frame.top() + a.frame.bottom();
    // The title window's client area is its definition's, 5430 x 6660 twips.
    EXPECT_EQ(a.title, QSize(362, 444));
    // The content windows keep the outer size 12000 x 9000 twips that their Load gives them.
    EXPECT_EQ(a.menu, QSize(800 - sides, 600 - ends));
    EXPECT_EQ(a.page, QSize(800 - sides, 600 - ends));
}

TEST(RealClientAreas, AreTheDefinitionsUnderOpenbox) {
    fixture::Pack pack;
    XSession& x = XSession::get();
    const Areas a = measure(x, pack.dir());
    expectDefinedAreas("openbox", a);
}

TEST(RealClientAreas, AreTheDefinitionsUnderXfwm4) {
    if (QFileInfo("/usr/bin/xfwm4").isExecutable() == false)
        GTEST_SKIP() << "xfwm4 is not installed (Debian's xfwm4; scripts/deps.sh installs it)";
    XSession x;
    if (const auto error = x.start(1024, 768, e2e::WindowManager::Xfwm4))
        FAIL() << qPrintable(*error);
    fixture::Pack pack;
    const Areas a = measure(x, pack.dir());
    expectDefinedAreas("xfwm4", a);
}

TEST(RealClientAreas, TheTitleWindowShowsNoSeamOfItsFrameAtItsEdges) {
    fixture::Pack pack;
    XSession& x = XSession::get();
    auto program = x.launch(pack.dir());
    const quint64 title = x.waitForWindow(program->processId(), "^ $");
    ASSERT_NE(title, 0u);
    const QRect client = x.geometry(title);
    const QImage shot = e2e::settledScreenshot();
    // The frame's etched outline lies outside the client area: its edges are the frame's blue.
    for (const QPoint p :
         {QPoint(client.right(), client.top() + 100), QPoint(client.right() - 1, client.top() + 200),
          QPoint(client.left() + 5, client.bottom()), QPoint(client.left() + 5, client.bottom() - 1)})
        EXPECT_EQ(shot.pixelColor(p), kMenuBackground)
            << p.x() - client.left() << "," << p.y() - client.top();
    program->kill();
    program->waitForFinished(5000);
}

} // namespace

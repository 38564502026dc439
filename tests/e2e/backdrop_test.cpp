// "Hide Desktop" in a real window: the backdrop covers the screen behind the main menu and stays
// behind, also when it is clicked.
#include <gtest/gtest.h>

#include "pack.h"
#include "xsession.h"

namespace {

using e2e::XSession;

constexpr QColor kBackdrop(48, 133, 214);
constexpr QColor kMenuBackground(39, 63, 137);
constexpr QColor kBlack(0, 0, 0);

TEST(RealBackdrop, CoversTheDesktopBehindTheMenuAndStaysBehindWhenClicked) {
    fixture::Pack pack;
    XSession& x = XSession::get();
    auto program = x.launch(pack.dir());
    const qint64 pid = program->processId();
    const quint64 menu = e2e::passTitleWindow(x, pid);
    ASSERT_NE(menu, 0u) << "no main menu";
    const QRect client = x.geometry(menu);
    const QPoint box = e2e::centreOf(client, 120, 240, 1935, 375);
    const QPoint bare = client.topLeft() + QPoint(5, 5); // the menu's own background
    const QPoint corner(3, 3), farCorner(1020, 764);     // outside the menu

    x.click(box); // check
    const quint64 grey = x.waitForWindow(pid, "^Form1$");
    ASSERT_NE(grey, 0u) << "no backdrop";
    QImage shot = e2e::settledScreenshot();
    EXPECT_EQ(shot.pixelColor(corner), kBackdrop);
    EXPECT_EQ(shot.pixelColor(farCorner), kBackdrop);
    EXPECT_EQ(shot.pixelColor(bare), kMenuBackground) << "the menu is not in front";
    QList<quint64> stack = x.stacking();
    EXPECT_LT(stack.indexOf(grey), stack.indexOf(menu)) << "backdrop above the menu";

    // A click on the backdrop changes nothing. That the program has handled it shows in what the
    // pointer does next, which reaches it after the click: "Exit" lights up under the pointer and
    // goes clear once the pointer crosses the menu's background. Whatever the program asked of the
    // window manager meanwhile, the window manager has done once it answers a later request.
    const QPoint exitEdge = e2e::onScreen(client, 10320 + 75, 7920 + 247); // inside the box, off the text
    auto exitLit = [&](const QImage& s) { return s.pixelColor(exitEdge) == kBlack; };
    x.moveTo(e2e::centreOf(client, 10320, 7920, 1515, 495));
    ASSERT_TRUE(e2e::waitForScreen(exitLit)) << "\"Exit\" never lit up";
    x.click(corner);
    x.moveTo(bare);
    ASSERT_TRUE(e2e::waitForScreen([&](const QImage& s) { return !exitLit(s); }))
        << "the move after the click never reached the menu";
    ASSERT_TRUE(x.syncWithWindowManager()) << "the window manager does not answer";
    shot = e2e::settledScreenshot();
    EXPECT_EQ(shot.pixelColor(bare), kMenuBackground) << "the backdrop came in front";
    EXPECT_EQ(shot.pixelColor(corner), kBackdrop);
    stack = x.stacking();
    EXPECT_LT(stack.indexOf(grey), stack.indexOf(menu));

    x.click(box); // uncheck
    EXPECT_TRUE(x.waitForNoWindow(pid, "^Form1$")) << "backdrop still there";
    shot = e2e::settledScreenshot();
    EXPECT_NE(shot.pixelColor(corner), kBackdrop);
    EXPECT_EQ(shot.pixelColor(bare), kMenuBackground);

    x.click(box); // check again, then leave through "Exit" and the title window's "Exit"
    ASSERT_NE(x.waitForWindow(pid, "^Form1$"), 0u);
    x.click(e2e::centreOf(client, 10320, 7920, 1515, 495));
    const quint64 confirm = x.waitForWindow(pid, "^ $");
    ASSERT_NE(confirm, 0u) << "no exit confirmation";
    x.click(e2e::centreOf(x.geometry(confirm), 2760 - 30, 5880 - 120, 1335, 375));
    const auto status = e2e::waitForExit(*program);
    ASSERT_TRUE(status.has_value()) << "still running after Exit";
    EXPECT_EQ(*status, 0);
}

} // namespace

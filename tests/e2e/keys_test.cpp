// A visit by the keyboard alone in real windows: Enter on the title window, a digit and Tab on the
// main menu, the focus ring on the screen, a remote's keys on the Baravelle Spirals page, Escape all
// the way back, and Tab and Enter to "Exit".
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include "pack.h"
#include "xsession.h"

namespace {

using e2e::XSession;

// Waits until the window manager reports the window as the active one: keys go there.
bool waitActive(const XSession& x, quint64 window, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (x.activeWindow() == window)
            return true;
        QThread::msleep(20);
    }
    return false;
}

TEST(RealKeys, TheWholeVisitByTheKeyboard) {
    fixture::Pack pack;
    XSession& x = XSession::get();
    auto program = x.launch(pack.dir());
    const qint64 pid = program->processId();
    const quint64 title = x.waitForWindow(pid, "^ $");
    ASSERT_NE(title, 0u);
    ASSERT_TRUE(waitActive(x, title));
    x.key("Return"); // "OK" has the focus
    quint64 menu = x.waitForWindow(pid, "^Vendaro$");
    ASSERT_NE(menu, 0u) << "Enter on the title window opened no main menu";
    ASSERT_TRUE(waitActive(x, menu));
    const QRect client = x.geometry(menu);

    // Menu 3, then Tab from its button past menus 4 and 5 to the title of the Baravelle Spirals entry.
    x.key("3");
    for (int i = 0; i < 3; ++i)
        x.key("Tab");
    const auto ringed = e2e::waitForScreen([&](const QImage& shot) {
        const QPoint corner = e2e::onScreen(client, 6360, 5520);
        return shot.pixelColor(corner - QPoint(4, 4)) == QColor(Qt::black) &&
               shot.pixelColor(corner - QPoint(2, 2)) == QColor(Qt::white);
    });
    EXPECT_TRUE(ringed.has_value()) << "no focus ring round the entry's title";
    x.key("Return");
    const quint64 page = x.waitForWindow(pid, "^Baravelle Spirals$");
    ASSERT_NE(page, 0u) << "Enter on the entry opened no poster page";
    EXPECT_TRUE(x.waitForNoWindow(pid, "^Vendaro$"));
    ASSERT_TRUE(waitActive(x, page));
    const QRect pageClient = x.geometry(page);

    // "Previous Questions", black where it shows on the white page.
    auto previousShown = [&](const QImage& shot) {
        return shot.pixelColor(e2e::onScreen(pageClient, 7080 + 60, 7920 + 60)) == QColor(Qt::black);
    };
    x.key("Next");  // the picture view to "Questions 1"
    x.key("Right"); // to "Questions 2"
    EXPECT_TRUE(e2e::waitForScreen(previousShown).has_value()) << "PageDown and Right did not reach page 2";
    x.key("Home");
    EXPECT_TRUE(e2e::waitForScreen([&](const QImage& s) { return !previousShown(s); }).has_value())
        << "Home did not go back to the picture view";

    x.key("Escape");
    menu = x.waitForWindow(pid, "^Vendaro$");
    ASSERT_NE(menu, 0u) << "Escape on the poster page did not return to the main menu";
    ASSERT_TRUE(waitActive(x, menu));
    x.key("Escape");
    quint64 confirm = x.waitForWindow(pid, "^ $");
    ASSERT_NE(confirm, 0u) << "Escape on the main menu did not show the exit confirmation";
    ASSERT_TRUE(waitActive(x, confirm));
    x.key("Escape"); // "Cancel"
    menu = x.waitForWindow(pid, "^Vendaro$");
    ASSERT_NE(menu, 0u) << "Escape on the confirmation did not go back to the main menu";
    ASSERT_TRUE(waitActive(x, menu));
    x.key("Escape");
    confirm = x.waitForWindow(pid, "^ $");
    ASSERT_NE(confirm, 0u);
    ASSERT_TRUE(waitActive(x, confirm));
    x.key("Tab");
    x.key("Return"); // "Exit"
    const auto status = e2e::waitForExit(*program);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    EXPECT_EQ(*status, 0);
}

} // namespace

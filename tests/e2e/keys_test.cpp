// A visit by the keyboard alone in real windows: Enter on the title window, a digit and Tab on the
// main menu, the focus ring on the screen, a remote's keys on the Baravelle Spirals page, the poster
// on the whole screen and back, the help on F1 and back, Escape all the way back, and Tab and Enter
// to "Exit".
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

// The client area of `window` in a screenshot.
QImage clientOf(const XSession& x, quint64 window) {
    return e2e::settledScreenshot().copy(x.geometry(window));
}

// F1 on `window` opens the help in front of it, and Escape closes it and gives `window` the keys back.
void helpAndBack(const XSession& x, qint64 pid, quint64 window) {
    x.key("F1");
    const quint64 help = x.waitForWindow(pid, "^Posters about Squares: help$");
    ASSERT_NE(help, 0u) << "F1 opened no help window";
    ASSERT_TRUE(waitActive(x, help)) << "the help window does not take the keys";
    if (const QByteArray keep = qgetenv("POSTERS_E2E_KEEP_SHOTS"); !keep.isEmpty())
        e2e::settledScreenshot().save(QString::fromLocal8Bit(keep) + "/help-" + QString::number(window) +
                                      ".png");
    x.key("Escape");
    EXPECT_TRUE(x.waitForNoWindow(pid, "^Posters about Squares: help$")) << "Escape left the help open";
    EXPECT_TRUE(waitActive(x, window)) << "the window the help was opened from has not the keys back";
}

TEST(RealKeys, TheWholeVisitByTheKeyboard) {
    fixture::Pack pack;
    // The poster's largest file, in a colour of its own: the full-screen picture shows this one.
    const QColor large(200, 40, 160);
    fixture::writePicture(pack.dir() + "/Images/14 Baravelle - medium@2x.jpg", 1000, 1000, large);
    XSession& x = XSession::get();
    auto program = x.launch(pack.dir());
    const qint64 pid = program->processId();
    const quint64 title = x.waitForWindow(pid, "^ $");
    ASSERT_NE(title, 0u);
    ASSERT_TRUE(waitActive(x, title));
    ASSERT_NO_FATAL_FAILURE(helpAndBack(x, pid, title));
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

    // "Questions 1" shows the folding figure. F11 puts the poster alone on the whole screen, on black,
    // from its largest file, with the figure beside it on white; F11 again gives the page back as it
    // was, and so do a remote's Shift+F5 and Escape.
    x.key("Next");
    const QImage before = clientOf(x, page);
    x.key("F11");
    const quint64 full = x.waitForWindow(pid, "^Baravelle Spirals \\(full screen\\)$");
    ASSERT_NE(full, 0u) << "F11 showed no full-screen picture";
    ASSERT_TRUE(waitActive(x, full));
    const QSize screen = x.screenSize();
    EXPECT_EQ(x.geometry(full), QRect(QPoint(0, 0), screen));
    const QImage shot = e2e::settledScreenshot();
    if (const QByteArray keep = qgetenv("POSTERS_E2E_KEEP_SHOTS"); !keep.isEmpty())
        shot.save(QString::fromLocal8Bit(keep) + "/full-screen.png");
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(screen.width() - 1, screen.height() - 1), QColor(Qt::black));
    // Along the middle row: the picture over most of the screen's height, then the figure's white
    // ground with its black lines.
    const int row = screen.height() / 2;
    int pictureRun = 0, pictureEnd = 0;
    for (int px = 0, run = 0; px < screen.width(); ++px) {
        run = fixture::near(shot.pixelColor(px, row), large, 12) ? run + 1 : 0;
        if (run > pictureRun)
            pictureRun = run, pictureEnd = px;
    }
    EXPECT_GT(pictureRun, screen.height() * 8 / 10) << "the picture does not fill the screen's height";
    // Right of it, the white ground and the figure's dark lines on it.
    int white = 0, lines = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int px = pictureEnd + 2; px < screen.width(); ++px) {
            const QColor c = shot.pixelColor(px, y);
            lines += c.lightness() < 100 && shot.pixelColor(px - 1, y) == QColor(Qt::white);
            white += c == QColor(Qt::white);
        }
    EXPECT_GT(white, 1000) << "no white ground beside the picture";
    EXPECT_GT(lines, 100) << "no figure on the white ground";
    ASSERT_NO_FATAL_FAILURE(helpAndBack(x, pid, full));
    x.key("F11");
    EXPECT_TRUE(x.waitForNoWindow(pid, "full screen")) << "F11 again left the full-screen picture";
    ASSERT_TRUE(waitActive(x, page));
    EXPECT_EQ(clientOf(x, page), before) << "the page is not as it was before F11";
    for (const char* back : {"Escape", "F11"}) {
        x.key("shift+F5");
        ASSERT_NE(x.waitForWindow(pid, "full screen"), 0u) << "Shift+F5 showed no full-screen picture";
        x.key(back);
        EXPECT_TRUE(x.waitForNoWindow(pid, "full screen")) << back << " left the full-screen picture";
        ASSERT_TRUE(waitActive(x, page));
    }
    ASSERT_NO_FATAL_FAILURE(helpAndBack(x, pid, page));
    EXPECT_EQ(clientOf(x, page), before) << "the page is not as it was before the help";

    x.key("Escape");
    menu = x.waitForWindow(pid, "^Vendaro$");
    ASSERT_NE(menu, 0u) << "Escape on the poster page did not return to the main menu";
    ASSERT_TRUE(waitActive(x, menu));
    ASSERT_NO_FATAL_FAILURE(helpAndBack(x, pid, menu));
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

// A visit in real windows: the title window, the main menu's third menu, the Baravelle Spirals page
// with its questions and folding figure, back to the menu, and out.
#include <gtest/gtest.h>

#include "pack.h"
#include "xsession.h"

namespace {

using e2e::XSession;

TEST(RealVisit, ThirdMenuToBaravelleQuestionsAndBack) {
    fixture::Pack pack;
    XSession& x = XSession::get();
    auto program = x.launch(pack.dir());
    const qint64 pid = program->processId();
    quint64 menu = e2e::passTitleWindow(x, pid);
    ASSERT_NE(menu, 0u);
    QRect client = x.geometry(menu);
    x.click(e2e::centreOf(client, 435, 1500 + 2 * 795, 1755, 495)); // "Menu 3"
    x.click(e2e::centreOf(client, 6360, 5520, 3495, 495));          // "Baravelle Spirals", enabled on menu 3
    const quint64 page = x.waitForWindow(pid, "^Baravelle Spirals$");
    ASSERT_NE(page, 0u) << "the poster page did not open";
    EXPECT_TRUE(x.waitForNoWindow(pid, "^Vendaro$")) << "the main menu stayed";
    client = x.geometry(page);

    x.click(e2e::centreOf(client, 120, 7920, 3165, 495)); // "Show Questions"
    const QImage shot = e2e::settledScreenshot();
    if (!qEnvironmentVariableIsEmpty("POSTERS_E2E_SHOTS"))
        shot.save(qEnvironmentVariable("POSTERS_E2E_SHOTS") + "/baravelle-questions.png");
    // The folding figure: its two diagonals and the outline of its top left square, in black.
    for (int k = 0; k <= 960; k += 120) {
        EXPECT_EQ(shot.pixelColor(e2e::onScreen(client, 8400 + k, 7560 - k)), QColor(Qt::black))
            << "diagonal at " << k;
        EXPECT_EQ(shot.pixelColor(e2e::onScreen(client, 8400 + k, 6600 + k)), QColor(Qt::black))
            << "diagonal at " << k;
    }
    EXPECT_EQ(shot.pixelColor(e2e::onScreen(client, 8400 + 240, 6600)), QColor(Qt::black)) << "top edge";
    // Inside a square, off the lines: the white page.
    EXPECT_EQ(shot.pixelColor(e2e::onScreen(client, 8400 + 120, 6600 + 300)), QColor(Qt::white));
    // The small picture at the right: 300 pixels wide, its right edge at 10320 twips.
    const double smallLeft = 12000 - 300 * 15 - 1680;
    EXPECT_TRUE(fixture::near(shot.pixelColor(e2e::onScreen(client, smallLeft + 2250, 120 + 2250)),
                              fixture::Pack::colourOf("Images\\14 Baravelle - small.jpg")));
    EXPECT_EQ(shot.pixelColor(e2e::onScreen(client, smallLeft - 60, 1000)), QColor(Qt::white))
        << "left of the picture";

    x.click(e2e::centreOf(client, 10560, 7920, 1245, 495)); // "Menu"
    menu = x.waitForWindow(pid, "^Vendaro$");
    ASSERT_NE(menu, 0u) << "no main menu after Menu";
    EXPECT_TRUE(x.waitForNoWindow(pid, "^Baravelle Spirals$"));
    client = x.geometry(menu);
    x.click(e2e::centreOf(client, 10320, 7920, 1515, 495)); // "Exit"
    const quint64 confirm = x.waitForWindow(pid, "^ $");
    ASSERT_NE(confirm, 0u);
    x.click(e2e::centreOf(x.geometry(confirm), 2760 - 30, 5880 - 120, 1335, 375)); // "Exit"
    const auto status = e2e::waitForExit(*program);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
}

} // namespace

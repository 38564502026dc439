// The main menu in a real window: how it is drawn, and real clicks from it to a poster page and back.
#include <gtest/gtest.h>

#include "pack.h"
#include "xsession.h"

namespace {

using e2e::XSession;
using fixture::Pack;

using e2e::onScreen;

// A rectangle of the client area, given in twips, on the screen.
QRect area(const QRect& client, double x, double y, double w, double h) {
    return {onScreen(client, x, y), QSize(int(w / 15), int(h / 15))};
}

int pixelsOf(const QImage& shot, const QRect& r, QColor colour) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += shot.pixelColor(x, y) == colour;
    return n;
}

const QColor kYellow(255, 255, 0), kWhite(255, 255, 255);

class RealMainMenu : public ::testing::Test {
protected:
    void SetUp() override {
        program = x.launch(pack.dir());
        menu = e2e::passTitleWindow(x, program->processId());
        ASSERT_NE(menu, 0u) << "the title window or the main menu never appeared";
        ASSERT_TRUE(x.waitForNoWindow(program->processId(), "^ $")) << "the title window stayed";
        client = x.geometry(menu);
    }
    void TearDown() override {
        if (program && program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished(3000);
        }
    }
    QImage shot(const char* name) const {
        const QImage s = e2e::settledScreenshot();
        if (!qEnvironmentVariableIsEmpty("POSTERS_E2E_SHOTS"))
            s.save(qEnvironmentVariable("POSTERS_E2E_SHOTS") + "/" + name + ".png");
        return s;
    }
    // The menu labels that show white and those that show yellow, by menu number.
    void expectCurrentMenu(const QImage& s, int shown) const {
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE("menu label " + std::to_string(i + 1));
            const QRect label = area(client, 435, 1500 + 795 * i, 1755, 495);
            if (i + 1 == shown) {
                EXPECT_GT(pixelsOf(s, label, kWhite), 20);
                EXPECT_EQ(pixelsOf(s, label, kYellow), 0);
            } else {
                EXPECT_GT(pixelsOf(s, label, kYellow), 20);
                EXPECT_EQ(pixelsOf(s, label, kWhite), 0);
            }
        }
    }

    Pack pack;
    XSession& x = XSession::get();
    std::unique_ptr<QProcess> program;
    quint64 menu = 0;
    QRect client;
};

TEST_F(RealMainMenu, IsDrawnAsItsDefinitionSaysCentredAndInFront) {
    const QImage s = shot("menu1");
    // Outer 12000 x 9000 twips (800 x 600 pixels) centred on 1024 x 768: the frame's title bar
    // puts the client area's centre a little below the screen's.
    EXPECT_NEAR(client.center().x(), 1024 / 2, 4);
    EXPECT_NEAR(client.center().y(), 768 / 2, 16);
    EXPECT_NEAR(client.width(), 800, 10);
    ASSERT_FALSE(x.stacking().isEmpty());
    EXPECT_EQ(x.stacking().last(), menu);

    // The heading in yellow over the window's colour.
    const QRect heading = area(client, 2160, 120, 7980, 825);
    EXPECT_GT(pixelsOf(s, heading, kYellow), 200);
    EXPECT_EQ(s.pixelColor(onScreen(client, 2160 + 60, 120 + 60)), QColor(39, 63, 137));
    expectCurrentMenu(s, 1);
    // The tree lies behind the plates: a plate's top rows, where they overlap the tree's left edge,
    // show the plate; further in, the tree shows.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(fixture::near(s.pixelColor(onScreen(client, 1920 + 60, 1455 + 795 * i + 20)),
                                  Pack::colourOf("Images\\plate5.bmp")))
            << "plate " << i;
    EXPECT_TRUE(
        fixture::near(s.pixelColor(onScreen(client, 4000, 4400)), Pack::colourOf("Images\\tree0.bmp")));
    // Entry 5's icon, "Sunflower".
    EXPECT_TRUE(fixture::near(s.pixelColor(onScreen(client, 10320 + 510, 6540 + 510)),
                              Pack::colourOf("Images\\5 Sunflower - icon.jpg")));
}

TEST_F(RealMainMenu, MenuThreeThenItsPosterThenBackOnMenuThreeThenExit) {
    x.click(onScreen(client, 435 + 877, 1500 + 795 * 2 + 247)); // "Menu 3"
    QImage s = shot("menu3");
    expectCurrentMenu(s, 3);
    EXPECT_TRUE(
        fixture::near(s.pixelColor(onScreen(client, 4000, 4400)), Pack::colourOf("Images\\tree2.bmp")));

    x.click(onScreen(client, 6360 + 600, 5520 + 247)); // "Baravelle Spirals"
    const quint64 poster = x.waitForWindow(program->processId(), "^Baravelle Spirals$");
    ASSERT_NE(poster, 0u) << "the poster window never appeared";
    EXPECT_TRUE(x.waitForNoWindow(program->processId(), "^Vendaro$")) << "the main menu stayed";

    const QRect page = x.geometry(poster);
    x.click(onScreen(page, 10560 + 622, 7920 + 247)); // the page's "Menu"
    menu = x.waitForWindow(program->processId(), "^Vendaro$");
    ASSERT_NE(menu, 0u) << "the main menu did not come back";
    client = x.geometry(menu);
    expectCurrentMenu(shot("menu3-again"), 3);

    x.click(onScreen(client, 10320 + 757, 7920 + 247)); // "Exit"
    const quint64 title = x.waitForWindow(program->processId(), "^ $");
    ASSERT_NE(title, 0u) << "the title window did not come back";
    const QRect t = x.geometry(title);
    x.click(onScreen(t, 2760 - 30 + 667, 5880 - 120 + 187)); // the title window's "Exit"
    const auto status = e2e::waitForExit(*program);
    ASSERT_TRUE(status.has_value()) << "still running after Exit";
    EXPECT_EQ(*status, 0);
}

TEST_F(RealMainMenu, AClickOnSunflowersIconOpensItsPage) {
    x.click(onScreen(client, 10320 + 510, 6540 + 510));
    EXPECT_NE(x.waitForWindow(program->processId(), "^Sunflower$"), 0u) << "the poster window never appeared";
    EXPECT_TRUE(x.waitForNoWindow(program->processId(), "^Vendaro$")) << "the main menu stayed";
}

} // namespace

// The screen the windows use. Run with two screens side by side (app_tests.two_screens) the second
// is named: the windows are centred on it and the backdrop covers it. With one, it is the primary.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/forms.h"
#include "platform/testing.h"
#include "program.h"

using namespace forms;

namespace {

class ScreenTest : public fixture::ProgramTest {};

// Where a window's frame is centred, in device-independent pixels, to half a pixel.
QPointF centreOf(const Form& f) {
    const QRect r = forms::testing::widgetOf(f)->frameGeometry();
    return {r.x() + r.width() / 2.0, r.y() + r.height() / 2.0};
}

TEST_F(ScreenTest, TheWindowsAreCentredOnTheScreenNamedAndTheBackdropCoversIt) {
    const QScreen* named = QGuiApplication::screens().last();
    useScreen(named->name().toStdString());
    startProgram();
    ASSERT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(Screen::width(), named->geometry().width() * 15);
    EXPECT_EQ(Screen::height(), named->geometry().height() * 15);
    const QPointF middle = QRectF(named->geometry()).center();
    const QPointF title = centreOf(form("Titlefrm"));
    EXPECT_NEAR(title.x(), middle.x(), 1);
    EXPECT_NEAR(title.y(), middle.y(), 1);
    fixture::click(form("Titlefrm").ctl("Command1"));
    ASSERT_TRUE(fixture::isShown("intro0"));
    const QPointF menu = centreOf(form("intro0"));
    EXPECT_NEAR(menu.x(), middle.x(), 1);
    EXPECT_NEAR(menu.y(), middle.y(), 1);
    fixture::click(form("intro0").ctl("Check1")); // "Hide Desktop"
    ASSERT_TRUE(fixture::isShown("Grey"));
    EXPECT_EQ(forms::testing::widgetOf(form("Grey"))->geometry(), named->geometry());
}

// A name the window system does not have (a screen unplugged since), or none: the primary.
TEST_F(ScreenTest, AScreenThatIsGoneIsThePrimary) {
    for (const char* name : {"gone", ""}) {
        SCOPED_TRACE(name);
        useScreen(name);
        startProgram();
        const QScreen* primary = QGuiApplication::primaryScreen();
        EXPECT_EQ(Screen::width(), primary->geometry().width() * 15);
        const QPointF title = centreOf(form("Titlefrm"));
        EXPECT_NEAR(title.x(), QRectF(primary->geometry()).center().x(), 1);
        forms::reset();
    }
}

// The windows placed again once the screen they were on is gone (here: the primary named in its place):
// the main menu centred on the screen now in use, the backdrop covering it.
TEST_F(ScreenTest, PlacedAgainTheWindowsAreCentredOnTheScreenInUseAndTheBackdropCoversIt) {
    useScreen(QGuiApplication::screens().last()->name().toStdString());
    startProgram();
    fixture::click(form("Titlefrm").ctl("Command1"));
    fixture::click(form("intro0").ctl("Check1")); // "Hide Desktop"
    ASSERT_TRUE(fixture::isShown("Grey"));
    // Moved by the user meanwhile: placed again, it is centred all the same.
    form("intro0").setLeft(0);
    useScreen("");
    dispatch([] { placeOnScreen(); });
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QPointF menu = centreOf(form("intro0"));
    EXPECT_NEAR(menu.x(), QRectF(primary->geometry()).center().x(), 1);
    EXPECT_NEAR(menu.y(), QRectF(primary->geometry()).center().y(), 1);
    EXPECT_EQ(forms::testing::widgetOf(form("Grey"))->geometry(), primary->geometry());
    EXPECT_EQ(Screen::width(), primary->geometry().width() * 15);
}

// On a screen smaller than the window (app_tests.small_screen), placed again, its frame's top left
// corner is the screen's: the title bar and the top row of controls stay on it.
TEST_F(ScreenTest, AWindowLargerThanItsScreenKeepsItsTopLeftCornerOnIt) {
    startProgram();
    fixture::click(form("Titlefrm").ctl("Command1"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    dispatch([] { placeOnScreen(); });
    const QRect frame = forms::testing::widgetOf(form("intro0"))->frameGeometry();
    if (frame.width() <= screen.width() && frame.height() <= screen.height())
        GTEST_SKIP() << "the screen is as large as the window: see app_tests.small_screen";
    EXPECT_EQ(frame.topLeft(), screen.topLeft());
}

// Placed again on the screen they were on, unchanged (a projector plugged in beside it): a window the
// user moved stays where it is.
TEST_F(ScreenTest, PlacedAgainOnTheSameScreenTheWindowsStayWhereTheyAre) {
    startProgram();
    fixture::click(form("Titlefrm").ctl("Command1"));
    dispatch([] { placeOnScreen(); }); // the windows as they are placed at the start
    QWidget* menu = forms::testing::widgetOf(form("intro0"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (!screen.contains(menu->frameGeometry().translated(-20, 0)))
        GTEST_SKIP() << "the screen is too small to move the window on it";
    form("intro0").setLeft(form("intro0").left() - 300); // 20 pixels to the left
    const QRect moved = menu->frameGeometry();
    dispatch([] { placeOnScreen(); });
    EXPECT_EQ(menu->frameGeometry(), moved);
}

} // namespace

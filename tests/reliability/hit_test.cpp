// A click anywhere inside a control's rectangle is a click on that control, also for the controls
// that Qt draws with a smaller sensitive area of their own (check box, command button). The walk
// found clicks near a check box's edge that neither toggled it nor reached the window.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/testing.h"
#include "program.h"

using namespace forms;

namespace {

class ClickAnywhere : public fixture::ProgramTest {
protected:
    // The corners (one pixel in) and the centre of a control, in its window's coordinates.
    static std::vector<QPoint> pointsOf(const Control& c) {
        QWidget* w = forms::testing::widgetOf(c);
        const QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
        return {r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1), r.bottomLeft() + QPoint(1, -1),
                r.bottomRight() + QPoint(-1, -1), r.center()};
    }
};

TEST_F(ClickAnywhere, OnTheCheckBoxTogglesIt) {
    startProgram();
    fixture::click(form("Titlefrm").ctl("Command1"));
    ASSERT_TRUE(fixture::isShown("intro0"));
    Form menu = form("intro0");
    for (QPoint at : pointsOf(menu.ctl("Check1"))) {
        const int before = menu.ctl("Check1").value();
        fixture::moveTo(menu, at);
        fixture::click(menu, at);
        EXPECT_EQ(menu.ctl("Check1").value(), 1 - before) << "click at " << at.x() << "," << at.y();
        EXPECT_EQ(fixture::isShown("Grey"), before == 0) << "click at " << at.x() << "," << at.y();
    }
}

TEST_F(ClickAnywhere, OnACommandButtonPressesIt) {
    startProgram();
    const std::vector<QPoint> points = pointsOf(form("Titlefrm").ctl("Command1"));
    for (QPoint at : points) {
        forms::reset();
        startProgram();
        Form title = form("Titlefrm");
        fixture::moveTo(title, at);
        fixture::click(title, at);
        EXPECT_TRUE(fixture::isShown("intro0")) << "click at " << at.x() << "," << at.y();
    }
}

} // namespace

// The focus mark on each window's own colours: on every Tab stop, the ring around the focused control
// differs from what was there before by at least 3:1 all the way round, and the windowed controls
// the check box and the title window's picture keep their own look inside (a command button with the
// focus keeps the style's frame of the button that Enter presses, as it had before keys were used).
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cstdio>

#include "app/module1.h"
#include "platform/testing.h"
#include "program.h"

using namespace forms;

namespace {

class FocusMarkTest : public fixture::ProgramTest {
protected:
    static const ControlImpl* named(const Form& f, const std::string& control) {
        for (const auto& c : f.impl().controls) {
            std::string name(c->def.name);
            if (c->def.index >= 0)
                name += "(" + std::to_string(c->def.index) + ")";
            if (name == control)
                return c.get();
        }
        throw std::logic_error("no control " + control);
    }
    // The control's rectangle in its window.
    static QRect rectOf(const Form& f, const std::string& control) {
        const QWidget* w = named(f, control)->widget;
        return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    }

    // The least contrast, over the positions round the control, of the most changed pixel of the
    // four just outside it, between the window before and with the focus there.
    static double ringContrast(const QImage& before, const QImage& after, const QRect& r) {
        double least = 21;
        auto worst = [&](auto pointAt) {
            double best = 1;
            for (int d = 1; d <= 4; ++d) {
                const QPoint p = pointAt(d);
                if (before.rect().contains(p))
                    best = std::max(best, fixture::contrast(before.pixelColor(p), after.pixelColor(p)));
            }
            least = std::min(least, best);
        };
        for (int x = r.left(); x <= r.right(); ++x) {
            worst([&](int d) { return QPoint(x, r.top() - d); });
            worst([&](int d) { return QPoint(x, r.bottom() + d); });
        }
        for (int y = r.top(); y <= r.bottom(); ++y) {
            worst([&](int d) { return QPoint(r.left() - d, y); });
            worst([&](int d) { return QPoint(r.right() + d, y); });
        }
        return least;
    }

    // Tabs once round the window from its focused control, checking the mark at every stop.
    void checkEveryStop(const Form& f, const char* where) {
        fixture::press(f, Qt::Key_Tab); // the first key: from here on the marks show
        const std::string first = fixture::focusOf(f);
        double least = 21;
        std::string leastAt;
        for (int i = 0; i < 40; ++i) {
            const QImage before = fixture::grab(f);
            fixture::press(f, Qt::Key_Tab);
            const std::string now = fixture::focusOf(f);
            const QImage after = fixture::grab(f);
            const QRect r = rectOf(f, now);
            SCOPED_TRACE(std::string(where) + ", " + now);
            ASSERT_NE(forms::testing::focusMarkOf(f), nullptr);
            const double c = ringContrast(before, after, r);
            EXPECT_GE(c, 3.0);
            if (c < least || leastAt.empty()) {
                least = c;
                leastAt = now;
            }
            const Kind kind = named(f, now)->def.kind;
            if (kind == Kind::CheckBox || kind == Kind::PictureBox) {
                EXPECT_EQ(before.copy(r), after.copy(r)) << "the control's own look changed with the focus";
            }
            if (now == first)
                break;
        }
        std::printf("focus mark: %s, least contrast %.1f:1 (at %s)\n", where, least, leastAt.c_str());
    }
};

TEST_F(FocusMarkTest, OnTheTitleWindowsGreyAndBlue) {
    startProgram();
    checkEveryStop(form("Titlefrm"), "title window");
}

TEST_F(FocusMarkTest, OnTheMainMenusBlue) {
    for (int menu : {1, 3}) {
        reset();
        Module1::menuno = std::int16_t(menu);
        start("intro0");
        fixture::settle();
        checkEveryStop(form("intro0"), menu == 1 ? "main menu 1" : "main menu 3");
    }
}

TEST_F(FocusMarkTest, OnThePosterPagesWhite) {
    for (const char* name : {"Sunflower", "BaravelleSpirals"}) {
        reset();
        Module1::menuno = std::int16_t(name[0] == 'S' ? 1 : 3);
        start(name);
        fixture::settle();
        Form f = form(name);
        // On the second question page all four bottom buttons show.
        fixture::press(f, Qt::Key_PageDown);
        fixture::press(f, Qt::Key_PageDown);
        ASSERT_EQ(Module1::questno, 1);
        checkEveryStop(f, name);
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

} // namespace

// The poster's picture on the whole screen: F11 (or a remote's Shift+F5) from either view of either
// page, the largest file of the picture, the figures the page shows at the picture's scale, and every
// way back to the page as it was.
#include <gtest/gtest.h>

#include <QScreen>
#include <QWidget>

#include <cmath>

#include "app/module1.h"
#include "pages.h"
#include "platform/testing.h"

using namespace forms;
using pages::Button;

namespace {

constexpr QColor kTwin(200, 40, 160);

struct Page {
    std::string view; // "picture view" or "Questions n"
    std::vector<std::string> captions;
    std::vector<bool> visible;
    int questno;
    std::string focus;
    QImage shot;
    bool operator==(const Page& o) const {
        return view == o.view && captions == o.captions && visible == o.visible && questno == o.questno &&
               focus == o.focus && shot == o.shot;
    }
};

// Everything the page shows, to compare before and after.
Page pageOf(const Form& f) {
    Page p{f.ctl("Label3", 1).caption(), {}, {}, Module1::questno, fixture::focusOf(f), fixture::grab(f)};
    for (const auto& c : f.impl().controls) {
        p.captions.push_back(c->caption);
        p.visible.push_back(c->visible);
    }
    return p;
}

int figureParts(const Form& f) {
    int n = 0;
    for (const auto& c : f.impl().controls)
        n += (c->def.kind == Kind::Line || c->def.kind == Kind::Shape) && c->visible;
    return n;
}

class FullPicture : public pages::PosterTest, public ::testing::WithParamInterface<const pages::Window*> {
protected:
    // The twin at twice the pixels, in a colour of its own.
    void writeTwin(const pages::Window& win) {
        QString file = pack->file(win.medium);
        file.insert(file.lastIndexOf('.'), "@2x");
        fixture::writePicture(file, 1000, 1000, kTwin);
    }
};

TEST_P(FullPicture, F11FromEitherViewShowsTheLargestPictureAloneOnTheScreenAndF11GivesThePageBack) {
    const pages::Window& win = *GetParam();
    writeTwin(win);
    Form f = open(win);
    // The picture view, the first question page, the last.
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (step == 1)
            press(f, Button::ShowHide);
        if (step == 2) {
            ASSERT_NO_FATAL_FAILURE(nextUntil(f, win.lastPage));
        }
        fixture::press(f, Qt::Key_Tab); // a focus and its mark, to come back to
        const Page before = pageOf(f);
        fixture::press(f, Qt::Key_F11);
        ASSERT_TRUE(fixture::isShown("FullPicture"));
        Form full = form("FullPicture");
        QWidget* w = forms::testing::widgetOf(full);
        EXPECT_TRUE(w->isFullScreen());
        EXPECT_EQ(w->geometry(), w->screen()->geometry());
        EXPECT_EQ(full.ctl("Image1").picture().pixelWidth(), 500) << "the picture's logical size";
        const QImage shot = fixture::grab(full);
        EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::black));
        EXPECT_EQ(shot.pixelColor(shot.width() - 1, shot.height() - 1), QColor(Qt::black));
        const Control picture = full.ctl("Image1");
        EXPECT_TRUE(fixture::near(shot.pixelColor(forms::testing::centreOf(picture)), kTwin, 12))
            << "not the @2x file";
        // The height of the screen, or (with figures beside it, on a screen not wide enough) nearly.
        EXPECT_LE(picture.height(), Screen::height() + 0.01);
        EXPECT_GE(picture.height(), Screen::height() * 0.9) << "the picture does not fill the screen";
        EXPECT_EQ(fixture::focusOf(full), "");
        fixture::press(full, Qt::Key_F11);
        EXPECT_FALSE(isLoaded("FullPicture"));
        EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{win.name});
        EXPECT_TRUE(pageOf(f) == before) << "the page is not as it was";
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_P(FullPicture, EveryWayInAndOutLeavesThePageAsItWas) {
    const pages::Window& win = *GetParam();
    struct Way {
        const char* name;
        Qt::Key in;
        Qt::KeyboardModifiers inShift;
        std::function<void(const Form&)> out;
        bool byKey = true; // a mouse press takes the focus mark away, as everywhere
    };
    const std::vector<Way> ways = {
        {"F11, Escape", Qt::Key_F11, Qt::NoModifier,
         [](const Form& full) { fixture::press(full, Qt::Key_Escape); }},
        {"Shift+F5, Shift+F5", Qt::Key_F5, Qt::ShiftModifier,
         [](const Form& full) { fixture::press(full, Qt::Key_F5, Qt::ShiftModifier); }},
        {"F11, a click", Qt::Key_F11, Qt::NoModifier,
         [](const Form& full) { fixture::click(full.ctl("Image1")); }, false},
        {"F11, a click beside the picture", Qt::Key_F11, Qt::NoModifier,
         [](const Form& full) { fixture::click(full, QPoint(1, 1)); }, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        fresh();
        Form f = open(win);
        press(f, Button::ShowHide);
        press(f, Button::Next);
        fixture::press(f, Qt::Key_Tab);
        Page before = pageOf(f);
        fixture::press(f, way.in, way.inShift);
        ASSERT_TRUE(fixture::isShown("FullPicture"));
        // Keys that mean something on the page mean nothing here.
        for (Qt::Key k : {Qt::Key_PageDown, Qt::Key_Home, Qt::Key_Return, Qt::Key_Tab, Qt::Key_1})
            fixture::press(form("FullPicture"), k);
        ASSERT_TRUE(fixture::isShown("FullPicture"));
        way.out(form("FullPicture"));
        EXPECT_FALSE(isLoaded("FullPicture"));
        Page after = pageOf(f);
        if (!way.byKey) {
            EXPECT_EQ(forms::testing::focusMarkOf(f), nullptr);
            before.shot = after.shot = QImage();
        }
        EXPECT_TRUE(after == before);
        // Plain F5 is still the picture view's key.
        fixture::press(f, Qt::Key_F5);
        EXPECT_FALSE(isLoaded("FullPicture"));
        ASSERT_NO_FATAL_FAILURE(expectState(f, win, std::nullopt));
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_P(FullPicture, WithoutATwinTheOneFileItHasFillsTheScreen) {
    const pages::Window& win = *GetParam();
    Form f = open(win);
    fixture::press(f, Qt::Key_F11);
    Form full = form("FullPicture");
    const Control picture = full.ctl("Image1");
    EXPECT_EQ(picture.picture().path(), win.medium);
    EXPECT_TRUE(fixture::near(fixture::grab(full).pixelColor(forms::testing::centreOf(picture)),
                              fixture::Pack::colourOf(win.medium)));
    EXPECT_EQ(figureParts(full), 0);
    EXPECT_FALSE(full.ctl("Label1").visible()) << "a ground for figures the page does not show";
    EXPECT_NEAR(picture.left() + picture.width() / 2, Screen::width() / 2, kTwipsPerPixel) << "centred";
    EXPECT_TRUE(failures.empty()) << failures.front();
}

INSTANTIATE_TEST_SUITE_P(EachWindow, FullPicture, pages::eachWindow(), pages::windowName);

// The Baravelle page's figures: on its first question page the folding figure, on its fourth the
// nested squares; each drawn on a white ground beside the picture at the picture's own scale.
using FullPictureFigures = pages::PosterTest;

TEST_F(FullPictureFigures, TheFiguresThePageShowsStandBesideThePictureAtItsScale) {
    struct Case {
        int page;
        const char* shapes;
        const char* lines;
        int shapeCount, lineCount;
    };
    for (const Case& c : {Case{0, "Shape1", "Line1", 4, 6}, Case{3, "Shape2", "Line2", 2, 8}}) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        fresh();
        Form f = open(pages::baravelle());
        press(f, Button::ShowHide);
        ASSERT_NO_FATAL_FAILURE(nextUntil(f, c.page));
        fixture::press(f, Qt::Key_F11);
        Form full = form("FullPicture");
        ASSERT_EQ(figureParts(full), c.shapeCount + c.lineCount);
        const double scale = full.ctl("Image1").width() / f.ctl("Image1", 0).width();
        EXPECT_GT(scale, 2.0);
        EXPECT_NEAR(full.ctl("Image1").height() / f.ctl("Image1", 0).height(), scale, 0.001);
        // Each shape at the scale, and the same distance from the first as on the page.
        const Control first = f.ctl(c.shapes, 0), firstFull = full.ctl("Shape1", 0);
        for (int i = 0; i < c.shapeCount; ++i) {
            const Control s = f.ctl(c.shapes, i), t = full.ctl("Shape1", i);
            EXPECT_NEAR(t.width(), s.width() * scale, 0.01);
            EXPECT_NEAR(t.height(), s.height() * scale, 0.01);
            EXPECT_NEAR(t.left() - firstFull.left(), (s.left() - first.left()) * scale, 0.01);
            EXPECT_NEAR(t.top() - firstFull.top(), (s.top() - first.top()) * scale, 0.01);
            EXPECT_EQ(t.borderWidth(), int(std::lround(scale)));
        }
        for (int i = 0; i < c.lineCount; ++i) {
            const Control s = f.ctl(c.lines, i), t = full.ctl("Line1", i);
            EXPECT_NEAR(t.x1() - firstFull.left(), (s.x1() - first.left()) * scale, 0.01) << i;
            EXPECT_NEAR(t.y2() - firstFull.top(), (s.y2() - first.top()) * scale, 0.01) << i;
        }
        // On the white ground, right of the picture, on the screen.
        const Control ground = full.ctl("Label1"), picture = full.ctl("Image1");
        EXPECT_TRUE(ground.visible());
        EXPECT_GE(ground.left(), picture.left() + picture.width());
        EXPECT_LE(ground.left() + ground.width(), Screen::width() + 0.01);
        EXPECT_LE(ground.top(), firstFull.top());
        const QImage shot = fixture::grab(full);
        EXPECT_EQ(
            shot.pixelColor(forms::testing::centreOf(ground).x(), int(ground.top() / kTwipsPerPixel) + 2),
            QColor(Qt::white));
        fixture::press(full, Qt::Key_Escape);
        EXPECT_EQ(figureParts(f), c.shapeCount + c.lineCount) << "the page's own figures";
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

} // namespace

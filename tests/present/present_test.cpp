// The presenter view on Qt's offscreen platform: the class's window and the presenter's follow every
// step of either poster page through what the pages publish; the presenter's keys blank and freeze
// the class's view; the pointer over the page's picture is a dot at the same place of the class's
// picture, and strokes there go with the page; the presenter's window gives the answers of the page
// on show from their one home; and none of it takes the focus from the page.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cmath>

#include "app/help.h"
#include "app/module1.h"
#include "pages.h"
#include "platform/testing.h"
#include "posters/answers.h"
#include "posters/lesson.h"
#include "posters/questions.h"
#include "present/presenting.h"

using namespace forms;
using pages::Button;

namespace {

constexpr QColor kTwin(200, 40, 160);

// The visible one of an array's elements, or none.
std::optional<Control> shownOf(const Form& f, std::string_view array) {
    for (int i = 0; f.hasControl(array); ++i) {
        bool loaded = false;
        for (const auto& c : f.impl().controls)
            loaded |= c->def.name == array && c->def.index == i;
        if (!loaded)
            return std::nullopt;
        if (f.ctl(array, i).visible())
            return f.ctl(array, i);
    }
    return std::nullopt;
}

int shownCount(const Form& f, std::string_view array) {
    int n = 0;
    for (const auto& c : f.impl().controls)
        n += c->def.name == array && c->visible;
    return n;
}

std::string oneBlank(std::string_view text) {
    std::string out;
    for (const char c : text)
        if (!(c == ' ' && !out.empty() && out.back() == ' '))
            out += c;
    return out;
}

class Present : public pages::PosterTest, public ::testing::WithParamInterface<const pages::Window*> {
protected:
    void SetUp() override {
        PosterTest::SetUp();
        present::begin();
        QString twin = pack->file(GetParam()->medium);
        twin.insert(twin.lastIndexOf('.'), "@2x");
        fixture::writePicture(twin, 1000, 1000, kTwin);
    }
    void TearDown() override {
        present::stop();
        PosterTest::TearDown();
    }
    // The program started as with --present, and the poster page opened.
    Form openPage() {
        startProgram();
        EXPECT_TRUE(fixture::isShown("Audience"));
        EXPECT_TRUE(fixture::isShown("Presenter"));
        return open(*GetParam());
    }
    Form audience() const { return form("Audience"); }
    Form presenter() const { return form("Presenter"); }
    // The colour at the centre of the class's picture.
    QColor pictureColour() const {
        const Control p = audience().ctl("Image1");
        return fixture::grab(audience())
            .pixelColor(pages::at(p.left() + p.width() / 2, p.top() + p.height() / 2));
    }
};

// Every step, forward through every page and back to the picture view, changes the class's view to
// match: the poster from its larger file, the heading, the questions and the figures the page shows;
// the presenter's window names the next page and gives the answers of this one.
TEST_P(Present, TheClasssViewAndThePresentersFollowEveryStep) {
    const pages::Window& w = *GetParam();
    const std::span<const posters::PageTexts> texts =
        w.lastPage == 3 ? std::span<const posters::PageTexts>(posters::kSunflowerPages)
                        : std::span<const posters::PageTexts>(posters::kBaravellePages);
    startProgram();
    // Before any poster: the opening picture, from its file.
    EXPECT_TRUE(fixture::near(pictureColour(), fixture::Pack::colourOf("Images\\opening.jpg")));
    EXPECT_EQ(QApplication::activeWindow(), forms::testing::widgetOf(form("Titlefrm")))
        << "the class's or the presenter's window took the focus";
    Form page = open(w);
    EXPECT_TRUE(fixture::near(pictureColour(), kTwin)) << "not the larger file";
    EXPECT_FALSE(audience().ctl("Heading").visible());
    EXPECT_EQ(presenter().ctl("Next").caption(), "Next: Questions 1");
    for (int p = 0; p <= w.lastPage; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        press(page, p == 0 ? Button::ShowHide : Button::Next);
        EXPECT_EQ(audience().ctl("Heading").caption(), "Questions " + std::to_string(p + 1));
        const std::optional<Control> questions = shownOf(audience(), "Questions");
        ASSERT_TRUE(questions.has_value()) << "no questions on the class's view";
        for (const std::string_view t : texts[std::size_t(p)])
            if (!t.empty()) {
                EXPECT_NE(questions->caption().find(oneBlank(t)), std::string::npos) << t;
            }
        EXPECT_LE(questions->top() + questions->height(), Screen::height()) << "the questions run off";
        EXPECT_GE(questions->left(), audience().ctl("Image1").left() + audience().ctl("Image1").width())
            << "the questions are over the picture";
        // The figures as the page shows them.
        int lines = 0, shapes = 0;
        for (const auto& c : page.impl().controls) {
            lines += c->def.kind == Kind::Line && c->visible;
            shapes += c->def.kind == Kind::Shape && c->visible;
        }
        EXPECT_EQ(shownCount(audience(), "FigureLine"), lines);
        EXPECT_EQ(shownCount(audience(), "FigureShape"), shapes);
        EXPECT_EQ(audience().ctl("Ground").visible(), lines + shapes > 0);
        // The answers of this page, each of them.
        const std::optional<Control> answers = shownOf(presenter(), "Answers");
        ASSERT_TRUE(answers.has_value());
        for (const posters::Answer& a : posters::answersOf(w.name))
            if (a.page == p) {
                EXPECT_NE(answers->caption().find(a.text), std::string::npos) << a.text;
                // The working where there is room for it; else the notes have it.
                const bool short_ = answers->caption().find(present::kWorkingInNotes) != std::string::npos;
                for (const std::string_view point : a.points)
                    if (!short_) {
                        EXPECT_NE(answers->caption().find(point), std::string::npos) << point;
                    }
            }
        EXPECT_LE(answers->top() + answers->height(), presenter().ctl("Clock").top())
            << "the answers run off";
        EXPECT_EQ(presenter().ctl("Next").caption().find("Next: Questions " + std::to_string(p + 2)) == 0,
                  p < w.lastPage);
    }
    press(page, Button::ShowHide); // "Hide Questions"
    EXPECT_FALSE(audience().ctl("Heading").visible());
    EXPECT_FALSE(shownOf(audience(), "Questions").has_value());
    EXPECT_EQ(QApplication::activeWindow(), forms::testing::widgetOf(page)) << "the page lost the focus";
    press(page, Button::Menu);
    fixture::settle();
    EXPECT_TRUE(fixture::near(pictureColour(), fixture::Pack::colourOf("Images\\opening.jpg")))
        << "back on the main menu the class sees the opening picture";
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// B and "." blank the class's view to black, W to white, each again to show it; F freezes it while
// the page steps on, and again shows the page as it is now. The page takes none of these keys.
TEST_P(Present, BlankAndFreezeTheClasssViewWhileThePageGoesOn) {
    Form page = openPage();
    const Control blank = audience().ctl("Blank");
    struct Case {
        Qt::Key key;
        std::optional<Color> colour;
    };
    for (const Case& c : {Case{Qt::Key_B, 0x000000}, Case{Qt::Key_B, std::nullopt}, Case{Qt::Key_W, 0xFFFFFF},
                          Case{Qt::Key_B, 0x000000}, Case{Qt::Key_Period, std::nullopt},
                          Case{Qt::Key_Period, 0x000000}, Case{Qt::Key_Period, std::nullopt}}) {
        fixture::press(page, c.key);
        EXPECT_EQ(blank.visible(), c.colour.has_value());
        if (c.colour) {
            EXPECT_EQ(blank.backColor(), *c.colour);
            EXPECT_EQ(fixture::grab(audience()).pixelColor(5, 5), QColor(QRgb(*c.colour ? 0xffffff : 0)));
        }
    }
    EXPECT_EQ(page.ctl("Label3", 1).caption(), "Show Questions") << "the page took a presenter's key";
    const QImage before = fixture::grab(audience());
    fixture::press(page, Qt::Key_F);
    fixture::press(page, Qt::Key_PageDown);
    fixture::press(page, Qt::Key_PageDown);
    EXPECT_EQ(Module1::questno, 1) << "the page did not go on";
    EXPECT_EQ(fixture::grab(audience()), before) << "the frozen view changed";
    EXPECT_NE(presenter().ctl("Sees").caption().find("frozen"), std::string::npos);
    fixture::press(page, Qt::Key_F);
    EXPECT_EQ(audience().ctl("Heading").caption(), "Questions 2");
    EXPECT_TRUE(audience().ctl("Heading").visible());
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// The pointer over the page's picture is a dot at the same place of the class's picture, and none
// once it leaves the picture; strokes land there too, C clears them and so does the next page.
TEST_P(Present, ThePointerIsADotAtTheSamePlaceAndStrokesGoWithThePage) {
    Form page = openPage();
    const Control onPage = page.ctl("Image1", 0);
    const Control picture = audience().ctl("Image1");
    const Control dot = audience().ctl("Dot");
    for (const auto& [u, v] : {std::pair{0.25, 0.5}, std::pair{0.9, 0.1}}) {
        fixture::moveTo(page,
                        pages::at(onPage.left() + u * onPage.width(), onPage.top() + v * onPage.height()));
        ASSERT_TRUE(dot.visible());
        EXPECT_NEAR(dot.left() + dot.width() / 2, picture.left() + u * picture.width(), 30);
        EXPECT_NEAR(dot.top() + dot.height() / 2, picture.top() + v * picture.height(), 30);
        const Control small = presenter().ctl("Dot");
        EXPECT_TRUE(small.visible()) << "no dot on the presenter's small picture";
    }
    fixture::moveTo(page, pages::barePoint());
    EXPECT_FALSE(dot.visible()) << "the dot stayed off the picture";
    // A stroke, as Ctrl held over the picture draws it.
    present::pointAt(present::Point{0.2, 0.2}, true);
    present::pointAt(present::Point{0.6, 0.2}, true);
    present::pointAt(present::Point{0.6, 0.7}, true);
    ASSERT_EQ(shownCount(audience(), "Stroke"), 2);
    const Control first = audience().ctl("Stroke", 0);
    EXPECT_NEAR(first.x1(), picture.left() + 0.2 * picture.width(), 1);
    EXPECT_NEAR(first.x2(), picture.left() + 0.6 * picture.width(), 1);
    EXPECT_EQ(shownCount(presenter(), "Stroke"), 2) << "the strokes are on both";
    fixture::press(page, Qt::Key_C);
    EXPECT_EQ(shownCount(audience(), "Stroke"), 0);
    present::pointAt(present::Point{0.2, 0.2}, true);
    present::pointAt(present::Point{0.3, 0.3}, true);
    ASSERT_EQ(shownCount(audience(), "Stroke"), 1);
    fixture::press(page, Qt::Key_PageDown);
    EXPECT_EQ(shownCount(audience(), "Stroke"), 0) << "a new page keeps the old page's strokes";
    EXPECT_EQ(shownCount(presenter(), "Stroke"), 0);
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// A move places only the strokes added since the last; after a clear, frozen or not, each window shows
// the strokes drawn since, each where it was drawn, and none of those before.
TEST_P(Present, AfterAClearEachWindowShowsTheNewStrokesWhereTheyWereDrawn) {
    Form page = openPage();
    const auto draw = [](std::initializer_list<present::Point> points) {
        for (const present::Point& at : points)
            present::pointAt(at, true);
        present::pointAt(std::nullopt, false); // the stroke ends
    };
    const auto expectShown = [&](const Form& f, std::string_view pictureName, const char* which) {
        SCOPED_TRACE(which);
        const std::vector<present::Segment>& strokes = present::presenting().strokes;
        ASSERT_EQ(shownCount(f, "Stroke"), int(strokes.size()));
        const Control picture = f.ctl(pictureName);
        for (std::size_t i = 0; i < strokes.size(); ++i) {
            const Control line = f.ctl("Stroke", int(i));
            ASSERT_TRUE(line.visible()) << i;
            EXPECT_NEAR(line.x1(), picture.left() + strokes[i].from.u * picture.width(), 1) << i;
            EXPECT_NEAR(line.y1(), picture.top() + strokes[i].from.v * picture.height(), 1) << i;
            EXPECT_NEAR(line.x2(), picture.left() + strokes[i].to.u * picture.width(), 1) << i;
            EXPECT_NEAR(line.y2(), picture.top() + strokes[i].to.v * picture.height(), 1) << i;
        }
    };
    const auto expectBoth = [&] {
        expectShown(audience(), "Image1", "the class's view");
        expectShown(presenter(), "Screen", "the presenter's window");
    };
    draw({{0.1, 0.1}, {0.2, 0.1}, {0.3, 0.1}, {0.4, 0.1}});
    draw({{0.1, 0.2}, {0.2, 0.2}});
    ASSERT_EQ(present::presenting().strokes.size(), 4u);
    expectBoth();
    fixture::press(page, Qt::Key_C);
    draw({{0.5, 0.5}, {0.6, 0.6}, {0.7, 0.7}});
    ASSERT_EQ(present::presenting().strokes.size(), 2u);
    expectBoth();
    // Frozen, the class's view keeps its strokes; cleared and drawn on meanwhile, it shows the new
    // ones as it thaws.
    fixture::press(page, Qt::Key_F);
    fixture::press(page, Qt::Key_C);
    draw({{0.9, 0.1}, {0.8, 0.2}, {0.7, 0.3}, {0.6, 0.4}, {0.5, 0.5}, {0.4, 0.6}});
    ASSERT_EQ(present::presenting().strokes.size(), 5u);
    expectShown(presenter(), "Screen", "the presenter's window, the class's frozen");
    EXPECT_EQ(shownCount(audience(), "Stroke"), 2) << "a frozen view took the new strokes";
    fixture::press(page, Qt::Key_F);
    expectBoth();
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// Through the window system: moving with Ctrl held over the page's picture draws, and in pen mode
// (P) moving with the left button held does; without either the pointer only points.
TEST_P(Present, CtrlHeldOrThePenWithItsButtonDrawsFromThePage) {
    Form page = openPage();
    QWindow* window = forms::testing::windowOf(page);
    const Control onPage = page.ctl("Image1", 0);
    const auto on = [&](double u, double v) {
        return pages::at(onPage.left() + u * onPage.width(), onPage.top() + v * onPage.height());
    };
    struct Way {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool pen, button;
        int strokes;
    };
    for (const Way& w :
         {Way{"pointing", Qt::NoModifier, false, false, 0}, Way{"Ctrl", Qt::ControlModifier, false, false, 2},
          Way{"pen, no button", Qt::NoModifier, true, false, 0}, Way{"pen", Qt::NoModifier, true, true, 2},
          Way{"button, no pen", Qt::NoModifier, false, true, 0}}) {
        SCOPED_TRACE(w.name);
        fixture::press(page, Qt::Key_C);
        if (w.pen != present::presenting().pen)
            fixture::press(page, Qt::Key_P);
        EXPECT_EQ(presenter().ctl("Sees").caption().find("(pen") != std::string::npos, w.pen)
            << "the presenter's window does not say whether the pen is on";
        if (w.button)
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, on(0.2, 0.2));
        for (const double u : {0.2, 0.4, 0.6}) {
            QTest::mouseEvent(QTest::MouseMove, window, Qt::NoButton, w.modifiers, on(u, 0.2));
            fixture::settle();
        }
        if (w.button)
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, on(0.6, 0.2));
        fixture::settle();
        EXPECT_EQ(shownCount(audience(), "Stroke"), w.strokes);
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// The class's view is named for a screen reader by what it shows, its picture described as the
// page's is; the help on the page lists the presenter's keys after the page's own.
TEST_P(Present, TheClasssViewIsNamedAndTheHelpListsThePresentersKeys) {
    Form page = openPage();
    fixture::press(page, Qt::Key_PageDown);
    const std::string caption = GetParam()->lastPage == 3 ? "Sunflower" : "Baravelle Spirals";
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(forms::testing::widgetOf(audience()));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->text(QAccessible::Name).toStdString(), "The class's view: " + caption + ", Questions 1");
    // Its picture described as the page's own is.
    QAccessibleInterface* picture =
        QAccessible::queryAccessibleInterface(forms::testing::widgetOf(audience().ctl("Image1")));
    ASSERT_NE(picture, nullptr);
    QAccessibleInterface* onPage =
        QAccessible::queryAccessibleInterface(forms::testing::widgetOf(page.ctl("Image1", 0)));
    ASSERT_NE(onPage, nullptr);
    EXPECT_FALSE(onPage->text(QAccessible::Description).isEmpty());
    EXPECT_EQ(picture->text(QAccessible::Description), onPage->text(QAccessible::Description));
    // The presenter's answers are text a screen reader reads.
    const std::optional<Control> answers = shownOf(presenter(), "Answers");
    ASSERT_TRUE(answers.has_value());
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(forms::testing::widgetOf(*answers));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Name).toStdString(), answers->caption());
    fixture::press(page, Qt::Key_F1);
    ASSERT_TRUE(fixture::isShown("Help"));
    const Form help = form("Help");
    std::vector<std::string> keys;
    for (int i = 0;; ++i) {
        bool loaded = false;
        for (const auto& c : help.impl().controls)
            loaded |= c->def.name == "Label2" && c->def.index == i;
        if (!loaded)
            break;
        keys.push_back(help.ctl("Label2", i).caption());
        for (const char* column : {"Label2", "Label3"}) {
            const Control c = help.ctl(column, i);
            EXPECT_LE(c.top() + c.height(), help::kRowsBottom)
                << column << "(" << i << ") runs into the facts";
        }
    }
    ASSERT_GE(keys.size(), present::kPresenterKeys.rows.size());
    for (std::size_t i = 0; i < present::kPresenterKeys.rows.size(); ++i)
        EXPECT_EQ(keys[keys.size() - present::kPresenterKeys.rows.size() + i],
                  present::kPresenterKeys.rows[i].keys);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "Ctrl (held)"), keys.end())
        << "the help does not say which key draws";
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// D on the page a worksheet diagram goes with shows the class that diagram in place of the poster,
// and again the poster; where the pack lacks the picture, the poster stays and the presenter's window
// says why; on the next page the poster is back.
TEST_P(Present, DShowsTheWorksheetsDiagramOfThePageWhereThePackHasIt) {
    const bool sunflower = GetParam()->lastPage == 3;
    const char* diagram =
        sunflower ? "Images\\5 Sunflower - arrowhead.gif" : "Images\\14 Baravelle - nested squares.gif";
    const QColor colour(30, 160, 190);
    if (sunflower) // Baravelle Spirals' is missing from this pack
        fixture::writePicture(pack->file(diagram), 850, 575, colour);
    Form page = openPage();
    fixture::press(page, Qt::Key_D); // the picture view: no diagram
    EXPECT_TRUE(fixture::near(pictureColour(), kTwin));
    fixture::press(page, Qt::Key_D);
    fixture::press(page, Qt::Key_PageDown);
    for (int i = 0; i < (sunflower ? 2 : 3); ++i)
        fixture::press(page, Qt::Key_PageDown);
    fixture::press(page, Qt::Key_D);
    if (sunflower) {
        EXPECT_TRUE(fixture::near(pictureColour(), colour)) << "no diagram";
        const Control p = audience().ctl("Image1");
        EXPECT_NEAR(p.width() / p.height(), 850.0 / 575, 0.02) << "not at its own proportions";
    } else {
        EXPECT_TRUE(fixture::near(pictureColour(), kTwin)) << "the poster did not stay";
        EXPECT_NE(presenter().ctl("Sees").caption().find("no diagram: "), std::string::npos)
            << presenter().ctl("Sees").caption();
        EXPECT_NE(presenter().ctl("Sees").caption().find(fixture::shownPath(diagram)), std::string::npos)
            << presenter().ctl("Sees").caption();
    }
    fixture::press(page, Qt::Key_D);
    EXPECT_TRUE(fixture::near(pictureColour(), kTwin));
    fixture::press(page, Qt::Key_D);
    fixture::press(page, Qt::Key_PageDown);
    EXPECT_TRUE(fixture::near(pictureColour(), kTwin)) << "the next page kept the diagram";
    EXPECT_TRUE(failures.empty()) << failures.front();
}

INSTANTIATE_TEST_SUITE_P(EachPage, Present, pages::eachWindow(), pages::windowName);

} // namespace

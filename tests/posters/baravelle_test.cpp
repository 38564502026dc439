// The Baravelle Spirals question pages and their two figures.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QWidget>

#include <cmath>

#include <regex>

#include "app/module1.h"
#include "pages.h"
#include "platform/forms.h"
#include "platform/testing.h"

using namespace forms;
using pages::Button;
using pages::seen;

namespace {

// A figure is two control arrays, each given by its name and the number of elements to look at, so
// the indices run from 0 to the count minus 1.
struct Figure {
    const char* shapes;
    int shapeCount;
    const char* lines;
    int lineCount;
};
// Covers Shape1(0) to Shape1(3) and Line1(0) to Line1(5), ten controls in all. A count that is too
// low would leave the remaining controls unchecked.
constexpr Figure kFolding{"Shape1", 4, "Line1", 6};
constexpr Figure kNested{"Shape2", 2, "Line2", 8};

class BaravelleTest : public pages::PosterTest {
protected:
    // Whether the figure is on screen; every one of its parts must agree.
    static bool shown(const Form& f, const Figure& figure) {
        // Shapes go in first, so front() below is the state of shape 0. Both figures have at least
        // one shape, which matters because front() on an empty vector is undefined.
        std::vector<bool> parts;
        for (int i = 0; i < figure.shapeCount; ++i)
            parts.push_back(seen(f.ctl(figure.shapes, i)));
        for (int i = 0; i < figure.lineCount; ++i)
            parts.push_back(seen(f.ctl(figure.lines, i)));
        // This has to be an EXPECT: the ASSERT macros return without a value and cannot be used in
        // a function that returns bool. After a mismatch the test carries on with the state of
        // shape 0.
        EXPECT_TRUE(std::all_of(parts.begin(), parts.end(), [&](bool p) { return p == parts.front(); }))
            << figure.shapes << "/" << figure.lines << " is partly shown";
        return parts.front();
    }
    void expectFigures(const Form& f, bool folding, bool nested) {
        EXPECT_EQ(shown(f, kFolding), folding) << "folding figure";
        EXPECT_EQ(shown(f, kNested), nested) << "nested squares";
    }
    // Pages count from 0 here, so 3 is the page the test names call page four. ShowHide comes
    // first because the question pages are not up when the form opens.
    Form openOnPage(int page) {
        const Form f = open(pages::baravelle());
        press(f, Button::ShowHide);
        nextUntil(f, page);
        return f;
    }
    // Grabs the form afresh on each call, so the colour reflects the state at that moment. The
    // point is in pixels of the grabbed image.
    static QColor pixel(const Form& f, QPoint at) { return fixture::grab(f).pixelColor(at); }
};

TEST_F(BaravelleTest, SteppingForwardAndBackShowsTheFoldingFigureOnlyOnPageOneAndTheSquaresOnlyOnPageFour) {
    const Form f = open(pages::baravelle());
    expectFigures(f, false, false);
    press(f, Button::ShowHide);
    // The button to press, then what must be on screen once it has been pressed.
    struct Step {
        Button press;
        bool folding, nested;
    };
    // Five steps forward and five back, starting from page 0. The third Next reaches page 3 and
    // shows the squares; the second Previous comes back from 4 to 3 and shows them again; the last
    // Previous returns to 0 and the folding figure.
    const Step steps[] = {
        {Button::Next, false, false},    {Button::Next, false, false},     {Button::Next, false, true},
        {Button::Next, false, false},    {Button::Next, false, false},     {Button::Previous, false, false},
        {Button::Previous, false, true}, {Button::Previous, false, false}, {Button::Previous, false, false},
        {Button::Previous, true, false},
    };
    expectFigures(f, true, false);
    for (const Step& s : steps) {
        press(f, s.press);
        // Set after the press, so a failure message carries the page arrived at and not the one
        // just left.
        SCOPED_TRACE("page " + std::to_string(Module1::questno));
        expectFigures(f, s.folding, s.nested);
    }
}

// Showing again starts from the first page, which adds the folding figure to the squares left
// behind. The first Next removes only the folding figure, and the squares go with the second.
TEST_F(BaravelleTest, HidingOnPageFourKeepsTheSquaresSoTheFirstPageThenShowsBothFigures) {
    const Form f = openOnPage(3);
    press(f, Button::ShowHide);
    expectFigures(f, false, true);
    press(f, Button::ShowHide);
    expectFigures(f, true, true);
    press(f, Button::Next);
    expectFigures(f, false, true);
    press(f, Button::Next);
    expectFigures(f, false, false);
}

TEST_F(BaravelleTest, HidingOnTheFirstPageLeavesTheFoldingFigureDrawnOverThePicture) {
    const Form f = openOnPage(0);
    press(f, Button::ShowHide);
    expectFigures(f, true, false);
    const Control picture = f.ctl("Image1", 0);
    const QRect pictureBox = forms::testing::widgetOf(picture)->geometry();
    // A quarter of the way along Line1(1), and a point inside Shape1(3) that no line crosses.
    const Control line = f.ctl("Line1", 1);
    // Line ends are in the form's own units and pages::at turns them into a pixel position. With
    // x1 at 1000 and x2 at 5000, the sample would be taken at 2000.
    const QPoint onLine =
        pages::at(line.x1() + (line.x2() - line.x1()) / 4, line.y1() + (line.y2() - line.y1()) / 4);
    // Already in pixels, unlike the line's coordinates, so it does not go through pages::at.
    const QPoint inside(610, 500);
    // Both sample points are checked against the layout first; if a control moved, the colour
    // checks below would be reading some unrelated spot.
    ASSERT_TRUE(pictureBox.contains(onLine));
    ASSERT_TRUE(forms::testing::widgetOf(f.ctl("Shape1", 3))->geometry().contains(inside));
    EXPECT_EQ(pixel(f, onLine), QColor(0, 0, 0));
    // Finding the picture's colour inside the shape shows that the shape has no fill of its own.
    // The comparison is near rather than exact, while the line must be exactly black.
    EXPECT_TRUE(fixture::near(pixel(f, inside), fixture::Pack::colourOf(pages::baravelle().medium)));
    press(f, Button::ShowHide);
    expectFigures(f, true, false);
}

TEST_F(BaravelleTest, TheSquaresAreOutlinedInTheWindowTextColourWithClearInsides) {
    const Form f = openOnPage(3);
    // Looked up at run time, so the expected outline follows the system colours in force.
    const QColor text = forms::toQColor(kSystemWindowText);
    const Control line = f.ctl("Line2", 0);
    const QPoint onLine =
        pages::at(line.x1() + (line.x2() - line.x1()) / 4, line.y1() + (line.y2() - line.y1()) / 4);
    const Control outer = f.ctl("Shape2", 0);
    // The x comes from the square itself, but 4560 is a fixed height in form units and must stay
    // between the square's top and bottom.
    const QPoint onLeftEdge = pages::at(outer.left(), 4560);
    const Control inner = f.ctl("Shape2", 1);
    const QPoint centre = pages::at(inner.left() + inner.width() / 2, inner.top() + inner.height() / 2);
    EXPECT_EQ(pixel(f, onLine), text);
    EXPECT_EQ(pixel(f, onLeftEdge), text);
    EXPECT_EQ(pixel(f, centre), QColor(255, 255, 255)) << "the inner square is filled";
}

TEST_F(BaravelleTest, ThePointerOverAFigureIsOverTheBareWindow) {
    const Form f = openOnPage(3);
    fixture::moveTo(f.ctl("Image3"));
    // Proves that the label does appear on hovering; without this, the final check would pass even
    // if the label never showed.
    ASSERT_TRUE(seen(f.ctl("Label1", 1)));
    const Control line = f.ctl("Line2", 5);
    const QPoint onFigure = pages::at((line.x1() + line.x2()) / 2, (line.y1() + line.y2()) / 2);
    // Makes sure the pointer really lands within the line's widget, so the label vanishes despite
    // the figure being there.
    ASSERT_TRUE(forms::testing::widgetOf(line)->geometry().contains(onFigure));
    fixture::moveTo(f, onFigure);
    EXPECT_FALSE(seen(f.ctl("Label1", 1)));
}

TEST_F(BaravelleTest, ComingBackThroughMenuStartsWithBothFiguresHidden) {
    // Not const, unlike in the other tests, because the reopened form is assigned to it below.
    Form f = openOnPage(3);
    // Hiding and showing from page 3 brings up both figures, the state most likely to reveal
    // anything carried over into the reopened form.
    press(f, Button::ShowHide);
    press(f, Button::ShowHide);
    expectFigures(f, true, true);
    press(f, Button::Menu);
    ASSERT_FALSE(isLoaded("BaravelleSpirals"));
    f = open(pages::baravelle());
    expectFigures(f, false, false);
    press(f, Button::ShowHide);
    expectFigures(f, true, false);
}

// Each run either spaces words apart on a line or decides where the line breaks, so a label that
// collapsed runs of blanks would draw these texts as it draws them with one blank. The run of two in the
// last text of the first page falls where its line wraps anyway: only its caption can show it.
TEST_F(BaravelleTest, RunsOfBlanksSurviveIntoWhatIsDrawn) {
    // When shows is false only the caption is compared, and the drawing checks are skipped.
    struct Case {
        int page;
        int label;
        const char* text;
        bool shows;
    };
    // Listed in page order, so one form stepped forward serves all the cases.
    const Case cases[] = {
        {0, 0,
         "Make the largest square possible from an ordinary    A4 sheet of paper.           (There will be a "
         "piece "
         "left over, which you have to cut off.)",
         true},
        {0, 1,
         "Fold the square along the lines of symmetry.  Now carefully fold each corner into the centre to "
         "create a "
         "smaller square. What relation has the smaller square to the original square you started with?",
         true},
        {0, 5, "By folding all of the corners into the centre,  you produce the smaller square.", false},
        {1, 0,
         "Look at the different triangles inside the squares.             What types of triangles are these?",
         true},
    };
    const Form f = openOnPage(0);
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + ", Label7(" + std::to_string(c.label) + ")");
        // A fatal failure inside a helper only leaves that helper; the wrapper stops the test here
        // instead of comparing labels on the wrong page.
        ASSERT_NO_FATAL_FAILURE(nextUntil(f, c.page));
        Control label = f.ctl("Label7", c.label);
        ASSERT_EQ(label.caption(), c.text);
        if (!c.shows)
            continue;
        const QRect box = forms::testing::widgetOf(label)->geometry();
        const QImage asDrawn = fixture::grab(f).copy(box);
        // Squeezes each run of two or more blanks to one, so "ordinary    A4" becomes "ordinary
        // A4". The picture must then differ from the one taken before.
        label.setCaption(std::regex_replace(std::string(c.text), std::regex(" {2,}"), " "));
        EXPECT_NE(fixture::grab(f).copy(box), asDrawn);
        // Putting the text back must reproduce the first picture exactly, which shows that the
        // difference came from the blanks and not from drawing that varies between grabs.
        label.setCaption(c.text);
        EXPECT_EQ(fixture::grab(f).copy(box), asDrawn);
    }
}

// Each figure as a screen at that zoom shows it: the window drawn into device pixels at the factor,
// as the window system's backing store draws it. A figure's line or outline is whole where every
// point along it has a pixel of its colour within the logical pixel it runs through.
// The window drawn into device pixels at the factor, as the window system's backing store draws it.
QImage drawnAt(const Form& f, double factor) {
    QWidget* window = forms::testing::widgetOf(f);
    QImage shot((QSizeF(window->size()) * factor).toSize() + QSize(1, 1), QImage::Format_RGB32);
    shot.setDevicePixelRatio(factor);
    shot.fill(Qt::white);
    window->render(&shot);
    return shot;
}

std::vector<std::string> brokenParts(const Form& f, double factor, QImage shot,
                                     std::initializer_list<Figure> figures = {kFolding, kNested}) {
    // Within the logical pixel the point is the centre of, give or take a device pixel's rounding.
    const int reach = int(std::ceil(factor / 2)) + 1;
    const auto inked = [&](QPointF device, QColor colour) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const QPoint p(int(std::floor(device.x())) + dx, int(std::floor(device.y())) + dy);
                if (shot.rect().contains(p) && shot.pixelColor(p) == colour)
                    return true;
            }
        return false;
    };
    // Every device pixel's worth along the segment from a to b (window pixels).
    const auto whole = [&](QPointF a, QPointF b, QColor colour) {
        const int steps = int(std::ceil(QLineF(a, b).length() * factor)) + 1;
        for (int k = 0; k <= steps; ++k) {
            const QPointF on = a + (b - a) * (double(k) / steps);
            if (!inked(on * factor, colour))
                return false;
        }
        return true;
    };
    std::vector<std::string> broken;
    for (const Figure& figure : figures) {
        for (int i = 0; i < figure.shapeCount; ++i) {
            const Control s = f.ctl(figure.shapes, i);
            const QColor colour = forms::toQColor(s.borderColor());
            const QRectF r(pages::at(s.left(), s.top()), QSizeF(s.width(), s.height()) / kTwipsPerPixel);
            // The outline's pixels: the outermost row and column of the logical rectangle, centred.
            const QRectF edge = r.adjusted(0.5, 0.5, -0.5, -0.5);
            const std::pair<QPointF, QPointF> sides[] = {{edge.topLeft(), edge.topRight()},
                                                         {edge.bottomLeft(), edge.bottomRight()},
                                                         {edge.topLeft(), edge.bottomLeft()},
                                                         {edge.topRight(), edge.bottomRight()}};
            const char* names[] = {"top", "bottom", "left", "right"};
            for (int k = 0; k < 4; ++k)
                if (!whole(sides[k].first, sides[k].second, colour))
                    broken.push_back(std::string(figure.shapes) + "(" + std::to_string(i) + ") " + names[k]);
        }
        for (int i = 0; i < figure.lineCount; ++i) {
            const Control l = f.ctl(figure.lines, i);
            const QPointF half(0.5, 0.5);
            if (!whole(QPointF(pages::at(l.x1(), l.y1())) + half, QPointF(pages::at(l.x2(), l.y2())) + half,
                       forms::toQColor(l.borderColor())))
                broken.push_back(std::string(figure.lines) + "(" + std::to_string(i) + ")");
        }
    }
    return broken;
}

// Both figures shown at once (page 0 after hiding the questions on page 4), drawn at every factor in
// steps of 1/100 up to 4 (a zoom that fits chooses in those steps), and at some beyond.
TEST_F(BaravelleTest, EveryLineAndOutlineOfTheFiguresIsWholeAtEveryZoom) {
    const Form f = openOnPage(3);
    press(f, Button::ShowHide);
    press(f, Button::ShowHide);
    expectFigures(f, true, true);
    std::vector<double> factors;
    for (int hundredths = 100; hundredths <= 300; ++hundredths)
        factors.push_back(hundredths / 100.0);
    for (const double f : {3.5, 4.0, 5.0})
        factors.push_back(f);
    int failing = 0;
    for (const double factor : factors) {
        const std::vector<std::string> broken = brokenParts(f, factor, drawnAt(f, factor));
        if (broken.empty())
            continue;
        if (++failing <= 10) {
            std::string list;
            for (const std::string& b : broken)
                list += " " + b;
            ADD_FAILURE() << "at " << factor << ":" << list;
        }
    }
    EXPECT_EQ(failing, 0) << "factors with a broken figure";
}

// The figures as F11 shows them beside the picture, wider at its scale, at zooms from 1 to 2.
TEST_F(BaravelleTest, TheFiguresOfTheFullScreenPictureAreWholeAtEveryZoom) {
    const Form f = openOnPage(3);
    press(f, Button::ShowHide);
    press(f, Button::ShowHide);
    fixture::press(f, Qt::Key_F11);
    ASSERT_TRUE(fixture::isShown("FullPicture"));
    const Form full = form("FullPicture");
    const Figure both{"Shape1", 6, "Line1", 14};
    for (int twentieths = 20; twentieths <= 40; ++twentieths) {
        const double factor = twentieths / 20.0;
        std::string broken;
        for (const std::string& b : brokenParts(full, factor, drawnAt(full, factor), {both}))
            broken += " " + b;
        EXPECT_EQ(broken, "") << "at " << factor;
    }
}

// The same on the screen, as the window system's backing store has drawn the window, at the factor in
// force (posters_tests.figures_at_* run it at the factors a zoom that fits chooses on common screens).
TEST_F(BaravelleTest, EveryLineAndOutlineOfTheFiguresIsWholeOnTheScreen) {
    const Form f = openOnPage(3);
    press(f, Button::ShowHide);
    press(f, Button::ShowHide);
    QWidget* window = forms::testing::widgetOf(f);
    window->repaint();
    const double factor = window->devicePixelRatio();
    // The backing store's own image: what the window system is handed, in device pixels.
    QPaintDevice* store = window->backingStore() ? window->backingStore()->paintDevice() : nullptr;
    ASSERT_TRUE(store && store->devType() == QInternal::Image) << "no backing store image";
    const QImage shot = static_cast<QImage*>(store)->convertToFormat(QImage::Format_RGB32);
    ASSERT_GE(shot.width(), int(window->width() * factor)) << "the screen is smaller than the window";
    std::string broken;
    for (const std::string& b : brokenParts(f, factor, shot))
        broken += " " + b;
    EXPECT_EQ(broken, "") << "at " << factor;
}

} // namespace

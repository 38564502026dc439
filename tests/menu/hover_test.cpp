// Hover feedback on the main menu: the window's pointer, the three hint labels and the "Exit"
// highlight as the pointer travels over the window.
#include <gtest/gtest.h>

#include <QCursor>
#include <QImage>
#include <QWidget>

#include <functional>

#include "menu_fixture.h"
#include "pack.h"
#include "platform/testing.h"

using namespace forms;

namespace {

// The two pointers the tests tell apart; stateOf takes Hand to mean that the window has a cursor
// picture set.
enum class Pointer { Arrow, Hand };

// The hover state after one movement. The rows of the journey below fill it by position and
// stateOf by designated initialisers, so changing the order of the fields breaks both.
struct Hover {
    Pointer pointer;
    bool label5, label7, label8; // the hints that show
    int exit;                    // BackStyle of "Exit": 1 opaque, 0 transparent
    // An expected value that leaves this empty means the caption is not compared: stateOf is then
    // told to leave it empty too.
    std::string label5Caption = "";
    bool operator==(const Hover&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints both states when they differ. Only
// the hints that show are named: {H, false, true, false, 1} prints as hand Label7 exit 1 "".
void PrintTo(const Hover& h, std::ostream* os) {
    *os << (h.pointer == Pointer::Hand ? "hand" : "arrow") << (h.label5 ? " Label5" : "")
        << (h.label7 ? " Label7" : "") << (h.label8 ? " Label8" : "") << " exit " << h.exit << " \""
        << h.label5Caption << "\"";
}

class HoverTest : public fixture::MenuTest {
protected:
    // Goes to the Qt widget, so that visibility and geometry are what Qt has, not what the
    // control's properties say.
    static QWidget* widget(const Control& c) { return forms::testing::widgetOf(c); }

    // Reads what the user sees; the pointer from what Qt shows over the window, which must agree
    // with the window's cursor picture.
    static Hover stateOf(const Form& m, bool withCaption) {
        const QCursor cursor = forms::testing::widgetOf(m)->cursor();
        const bool hand = !m.mouseIcon().isNone();
        // An EXPECT, so a mismatch is reported and the state is still returned for the caller's
        // own comparison.
        EXPECT_EQ(cursor.shape(), hand ? Qt::BitmapCursor : Qt::ArrowCursor);
        if (hand) {
            EXPECT_EQ(m.mouseIcon().path(), "Images\\H_POINT.cur");
        }
        return {.pointer = hand ? Pointer::Hand : Pointer::Arrow,
                .label5 = widget(m.ctl("Label5"))->isVisible(),
                .label7 = widget(m.ctl("Label7"))->isVisible(),
                .label8 = widget(m.ctl("Label8"))->isVisible(),
                .exit = m.ctl("Label2", 8).backStyle(),
                .label5Caption = withCaption ? m.ctl("Label5").caption() : ""};
    }
};

// Each row's expectation builds on the rows before it. The notice, for one, leaves the pointer as
// it was: an arrow after the background, a hand after a menu button.
TEST_F(HoverTest, ThePointerHintsAndExitFollowThePointerAcrossTheWindow) {
    // Menu 3 has its entry 3 enabled, which the "enabled title" and "enabled icon" rows rely on.
    Form m = openMenu(3);
    ASSERT_TRUE(failures.empty()) << failures.front();
    const Pointer A = Pointer::Arrow, H = Pointer::Hand;
    // The centre is worked out when the step runs. The inner lambda copies the control, because
    // the reference it was given may be to a temporary that is gone by then.
    auto at = [&](const Control& c) {
        return std::function<QPoint()>([c] { return forms::testing::centreOf(c); });
    };
    // The qualifier is needed: inside its own initialiser the plain name would mean this local
    // variable, not the fixture's function.
    const std::function<QPoint()> background = [&] { return MenuTest::background(m); };
    // Not the centre, as at() would give, but the point one pixel below the plate's top edge,
    // halfway along it.
    const std::function<QPoint()> plateEdge = [&] {
        const QRect r = widget(m.ctl("Image4", 0))->geometry();
        return QPoint(r.center().x(), r.top() + 1);
    };
    struct Step {
        const char* onto;
        std::function<QPoint()> where;
        Hover expected;
    };
    // Rows cannot be moved or dropped without working out the later ones again. The repeated
    // background rows near the end bring the arrow back, so that the hand in the next row can only
    // come from that row's own target. Label5 is independent of the two logo hints, which replace
    // each other, and its caption outlives its hiding.
    const Step journey[] = {
        // The institution's logo changes nothing, from the start or after the partner's logo.
        {"institution's logo", at(m.ctl("Image2", 2)), {A, false, false, false, 1}},
        {"publisher's logo", at(m.ctl("Image2", 0)), {H, false, true, false, 1}},
        {"partner's logo", at(m.ctl("Image2", 1)), {H, false, false, true, 1}},
        {"institution's logo", at(m.ctl("Image2", 2)), {H, false, false, true, 1}},
        {"publisher's logo", at(m.ctl("Image2", 0)), {H, false, true, false, 1}},
        // Tree and heading give the arrow back and leave the hint.
        {"tree", at(m.ctl("Image3")), {A, false, true, false, 1}},
        {"plate", plateEdge, {A, false, true, false, 1}},
        {"partner's logo", at(m.ctl("Image2", 1)), {H, false, false, true, 1}},
        {"heading", at(m.ctl("Label1")), {A, false, false, true, 1}},
        {"first book", at(m.ctl("Image5")), {H, true, false, true, 1, "Introductory Notes"}},
        {"second book", at(m.ctl("Image6")), {H, true, false, true, 1, "Numeracy Framework References"}},
        {"tree", at(m.ctl("Image3")), {A, true, false, true, 1, "Numeracy Framework References"}},
        // Only the background clears the hints, and it turns "Exit" transparent.
        {"background", background, {A, false, false, false, 0, "Numeracy Framework References"}},
        {"notice", at(m.ctl("Label9")), {A, false, false, false, 0}},
        {"menu button", at(m.ctl("Label2", 2)), {H, false, false, false, 0}},
        {"notice", at(m.ctl("Label9")), {H, false, false, false, 0}},
        {"Exit", at(m.ctl("Label2", 8)), {H, false, false, false, 1}},
        {"menu button", at(m.ctl("Label2", 0)), {H, false, false, false, 1}},
        {"background", background, {A, false, false, false, 0}},
        {"enabled title", at(m.ctl("Label3", 3)), {H, false, false, false, 0}},
        {"background", background, {A, false, false, false, 0}},
        {"enabled icon", at(m.ctl("Image1", 3)), {H, false, false, false, 0}},
        {"background", background, {A, false, false, false, 0}},
        {"check box", at(m.ctl("Check1")), {H, false, false, false, 0}},
        {"first book", at(m.ctl("Image5")), {H, true, false, false, 0, "Introductory Notes"}},
        {"publisher's logo", at(m.ctl("Image2", 0)), {H, true, true, false, 0, "Introductory Notes"}},
        {"background", background, {A, false, false, false, 0, "Introductory Notes"}},
    };
    // The trace gives the index as well as the name, since places such as the background occur
    // several times.
    for (std::size_t i = 0; i < std::size(journey); ++i) {
        const Step& s = journey[i];
        SCOPED_TRACE("step " + std::to_string(i) + ": onto the " + s.onto);
        fixture::moveTo(m, s.where());
        EXPECT_EQ(stateOf(m, !s.expected.label5Caption.empty()), s.expected);
        // The host-name buttons never show; the menu buttons never light up.
        EXPECT_FALSE(widget(m.ctl("Label2", 6))->isVisible());
        EXPECT_FALSE(widget(m.ctl("Label2", 7))->isVisible());
        // Stops at 4 because Label2(8) is "Exit", whose BackStyle does change on the way.
        for (int b = 0; b < 5; ++b)
            EXPECT_EQ(m.ctl("Label2", b).backStyle(), 0);
    }
    EXPECT_TRUE(failures.empty());
}

// Checks the painted pixel as well as the property: black at first, the colour behind the label
// once the background is crossed, black again with the pointer on "Exit".
TEST_F(HoverTest, ExitIsAnOpaqueBlackBoxUntilTheBackgroundIsCrossed) {
    Form m = openMenu(1);
    const Control exit = m.ctl("Label2", 8);
    // A point inside the border, clear of the caption.
    const QRect r = widget(exit)->geometry();
    const QPoint inside(r.left() + 4, r.top() + 4);
    EXPECT_EQ(shownAt(m, inside), QColor(0, 0, 0));
    fixture::moveTo(m, background(m));
    EXPECT_EQ(exit.backStyle(), 0);
    EXPECT_EQ(shownAt(m, inside), QColor(39, 63, 137));
    fixture::moveTo(exit);
    EXPECT_EQ(shownAt(m, inside), QColor(0, 0, 0));
}

// The hot spot tells which file the cursor came from: (8, 2) for the pack's own, (20, 5) for the
// one written over it while the menu is open.
TEST_F(HoverTest, TheHandIsReadFromItsFileAtEveryMovementThatSetsIt) {
    Form m = openMenu(3);
    QWidget* w = forms::testing::widgetOf(m);
    fixture::moveTo(m.ctl("Image5"));
    EXPECT_EQ(w->cursor().hotSpot(), QPoint(8, 2));
    QImage other(32, 32, QImage::Format_ARGB32);
    other.fill(Qt::red);
    pack->write("Images\\H_POINT.cur", fixture::curBytes(other, 20, 5));
    fixture::moveTo(m.ctl("Label2", 1));
    EXPECT_EQ(w->cursor().hotSpot(), QPoint(20, 5));
    // Stops here on an earlier failure, so that the single one counted at the end can only come
    // from the missing file.
    ASSERT_TRUE(failures.empty()) << failures.front();

    // Without the file, moves that clear the pointer or change nothing go on; the next hand ends
    // the program.
    pack->remove("Images\\H_POINT.cur");
    fixture::moveTo(m, background(m));
    fixture::moveTo(m.ctl("Image3"));
    fixture::moveTo(m.ctl("Image2", 2));
    ASSERT_TRUE(failures.empty()) << failures.front();
    // An enabled entry's title, which asks for the hand again and so needs the removed file.
    fixture::moveTo(m.ctl("Label3", 3));
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find(fixture::shownPath("Images\\H_POINT.cur")), std::string::npos) << failures[0];
    EXPECT_EQ(exitStatus(), 1);
    EXPECT_TRUE(fixture::shownWindows().empty());
}

} // namespace

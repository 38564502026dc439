// Keys and focus in the runtime, on a small window defined here: the Tab order, the key preview and
// its end, Enter and Space as Click, and the mark and hint that follow the keyboard but not the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/testing.h"
#include "program.h"

using namespace forms;

namespace {

std::vector<std::string> events;
std::string name(std::string_view control, int index) {
    std::string s = control.empty() ? std::string("form") : std::string(control);
    return index >= 0 ? s + "(" + std::to_string(index) + ")" : s;
}

// clang-format off
constexpr ControlDef kControls[] = {
    // B is defined before A but stands to its right on the same line.
    {.kind = Kind::Image, .name = "B", .left = 1800, .top = 100, .width = 600, .height = 600, .borderStyle = 1},
    {.kind = Kind::Label, .name = "A", .left = 150, .top = 150, .width = 1200, .height = 300, .caption = "A"},
    {.kind = Kind::Label, .name = "Off", .left = 150, .top = 900, .width = 1200, .height = 300, .tabStop = false},
    {.kind = Kind::Label, .name = "Dim", .left = 1800, .top = 900, .width = 1200, .height = 300, .enabled = false},
    {.kind = Kind::Label, .name = "Quiet", .left = 3300, .top = 900, .width = 1200, .height = 300},
    {.kind = Kind::CheckBox, .name = "Check1", .left = 150, .top = 1500, .width = 1500, .height = 300,
     .caption = "Check"},
    {.kind = Kind::CommandButton, .name = "Cmd", .left = 3000, .top = 1500, .width = 1200, .height = 375,
     .caption = "Go", .tabIndex = 0},
    {.kind = Kind::Label, .name = "Gone", .left = 150, .top = 2100, .width = 1200, .height = 300,
     .visible = false},
    {.kind = Kind::Label, .name = "Arr", .index = 0, .left = 150, .top = 2700, .width = 1200, .height = 300,
     .tabIndex = 1},
};
// clang-format on

template <const char* N> void click(Form& me, int index) {
    std::string e = "Click " + name(N, index);
    if (std::string_view(N) == "Check1")
        e += " value " + std::to_string(me.ctl("Check1").value());
    events.push_back(e);
}
template <const char* N> void move(Form&, int index) {
    events.push_back("Move " + name(N, index));
}
template <const char* N> void keyDown(Form&, int index, int& keyCode, int shift) {
    events.push_back("Key " + std::to_string(keyCode) + " " + std::to_string(shift) + " " + name(N, index));
    // The window ends X; the control never sees it.
    if (std::string_view(N).empty() && keyCode == key::letter('x'))
        keyCode = 0;
}
constexpr char kForm[] = "", kA[] = "A", kB[] = "B", kOff[] = "Off", kDim[] = "Dim", kCheck[] = "Check1",
               kCmd[] = "Cmd", kGone[] = "Gone", kArr[] = "Arr";

void load(Form& me) {
    me.loadElement("Arr", 1);
    me.ctl("Arr", 1).setLeft(1800);
    me.ctl("Arr", 1).setVisible(true);
}

constexpr HandlerDef kHandlers[] = {
    {.control = "", .event = Event::KeyDown, .key = keyDown<kForm>},
    {.control = "", .event = Event::MouseMove, .fn = move<kForm>},
    {.control = "A", .event = Event::KeyDown, .key = keyDown<kA>},
    {.control = "A", .event = Event::Click, .fn = click<kA>},
    {.control = "A", .event = Event::MouseMove, .fn = move<kA>},
    {.control = "B", .event = Event::Click, .fn = click<kB>},
    {.control = "B", .event = Event::MouseMove, .fn = move<kB>},
    {.control = "Off", .event = Event::Click, .fn = click<kOff>},
    {.control = "Dim", .event = Event::Click, .fn = click<kDim>},
    {.control = "Check1", .event = Event::Click, .fn = click<kCheck>},
    {.control = "Cmd", .event = Event::Click, .fn = click<kCmd>},
    {.control = "Gone", .event = Event::Click, .fn = click<kGone>},
    {.control = "Arr", .event = Event::Click, .fn = click<kArr>},
};

const FormDef kKeysForm{.name = "Keys",
                        .caption = "Keys",
                        .clientWidth = 4800,
                        .clientHeight = 3300,
                        .left = 600,
                        .top = 600,
                        .backColor = 0x00FFFFFF,
                        .keyPreview = true,
                        .controls = kControls,
                        .load = load,
                        .handlers = kHandlers};

class Keys : public fixture::ProgramTest {
protected:
    Form open() {
        registerForm(kKeysForm);
        start("Keys");
        fixture::settle();
        events.clear();
        return form("Keys");
    }
    // Tab until the control has the focus.
    void focus(const Form& f, const std::string& control) {
        for (int i = 0; i < 20 && fixture::focusOf(f) != control; ++i)
            fixture::press(f, Qt::Key_Tab);
        ASSERT_EQ(fixture::focusOf(f), control);
    }
};

TEST_F(Keys, TabFollowsTheTabIndexThenReadingOrderAndSkipsWhatCannotTakeTheFocus) {
    Form f = open();
    // The first stop has the focus when the window opens.
    EXPECT_EQ(fixture::focusOf(f), "Cmd");
    // Arr(1) was loaded at run time: after Arr(0), whose tabIndex it shares. Off has no tab stop, Dim is
    // disabled, Quiet answers no Click, Gone is hidden.
    const std::vector<std::string> order{"Cmd", "Arr(0)", "Arr(1)", "A", "B", "Check1"};
    EXPECT_EQ(fixture::tabOrder(f), order);
    fixture::press(f, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(fixture::focusOf(f), "Check1");
    fixture::press(f, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(fixture::focusOf(f), "B");

    // Enabled and shown, they take their places in reading order.
    f.ctl("Dim").setEnabled(true);
    f.ctl("Gone").setVisible(true);
    fixture::press(f, Qt::Key_Tab); // from B
    EXPECT_EQ(fixture::focusOf(f), "Dim");
    EXPECT_EQ(fixture::tabOrder(f),
              (std::vector<std::string>{"Dim", "Check1", "Gone", "Cmd", "Arr(0)", "Arr(1)", "A", "B"}));
    // A focused control that is hidden hands the focus on.
    ASSERT_EQ(fixture::focusOf(f), "Dim");
    f.ctl("Dim").setVisible(false);
    EXPECT_EQ(fixture::focusOf(f), "Check1");
}

TEST_F(Keys, ArrowKeysReachTheHandlersAndMoveNoFocus) {
    Form f = open();
    ASSERT_NO_FATAL_FAILURE(focus(f, "Check1"));
    events.clear();
    for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
        fixture::press(f, k);
    EXPECT_EQ(fixture::focusOf(f), "Check1");
    EXPECT_EQ(events,
              (std::vector<std::string>{"Key 37 0 form", "Key 39 0 form", "Key 38 0 form", "Key 40 0 form"}));
}

TEST_F(Keys, TheWindowSeesAKeyFirstAndACodeSetToZeroEndsIt) {
    Form f = open();
    ASSERT_NO_FATAL_FAILURE(focus(f, "A"));
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {Qt::Key_Q, Qt::NoModifier, {"Key 81 0 form", "Key 81 0 A"}},
        {Qt::Key_X, Qt::NoModifier, {"Key 88 0 form"}},
        {Qt::Key_PageDown, Qt::ControlModifier, {"Key 34 2 form", "Key 34 2 A"}},
        {Qt::Key_3, Qt::NoModifier, {"Key 51 0 form", "Key 51 0 A"}},
        {Qt::Key_3, Qt::KeypadModifier, {"Key 99 0 form", "Key 99 0 A"}},
        {Qt::Key_F5, Qt::NoModifier, {"Key 116 0 form", "Key 116 0 A"}},
        {Qt::Key_Period, Qt::NoModifier, {"Key 190 0 form", "Key 190 0 A"}},
        {Qt::Key_Escape, Qt::NoModifier, {"Key 27 0 form", "Key 27 0 A"}},
        // Enter also clicks the focused control; Tab reaches no handler.
        {Qt::Key_Return, Qt::NoModifier, {"Key 13 0 form", "Key 13 0 A", "Click A"}},
        {Qt::Key_Tab, Qt::NoModifier, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        ASSERT_EQ(fixture::focusOf(f), "A");
        events.clear();
        QTest::keyClick(forms::testing::windowOf(f), c.key, c.modifiers);
        fixture::settle();
        std::vector<std::string> keys;
        for (const std::string& e : events)
            if (e.rfind("Move", 0) != 0 && e.find(" 16 ") == std::string::npos &&
                e.find(" 17 ") == std::string::npos)
                keys.push_back(e); // the modifier keys' own presses aside
        EXPECT_EQ(keys, c.expected);
    }
}

// A backdrop behind the window: a desktop that gives it the keyboard focus (sway on Wayland) leaves
// the keys there. They reach the window the lesson is in, at its focused control, as typed there.
const FormDef kBackdrop{.name = "Behind",
                        .caption = "Behind",
                        .borderStyle = BorderStyle::None,
                        .enabled = false,
                        .maximized = true,
                        .showInTaskbar = false,
                        .staysBehind = true};

TEST_F(Keys, KeysTheBackdropGetsReachTheWindowInFront) {
    registerForm(kBackdrop);
    Form f = open();
    show("Behind");
    f.show();
    fixture::settle();
    ASSERT_NO_FATAL_FAILURE(focus(f, "A"));
    QWindow* behind = forms::testing::windowOf(form("Behind"));
    events.clear();
    QTest::keyClick(behind, Qt::Key_Q);
    QTest::keyClick(behind, Qt::Key_Return);
    fixture::settle();
    EXPECT_EQ(events, (std::vector<std::string>{"Key 81 0 form", "Key 81 0 A", "Key 13 0 form", "Key 13 0 A",
                                                "Click A"}));
    // Tab moves the window's own focus.
    QTest::keyClick(behind, Qt::Key_Tab);
    fixture::settle();
    EXPECT_NE(fixture::focusOf(f), "A");
}

TEST_F(Keys, EnterAndSpaceClickTheFocusedControlOnceAndACheckBoxChangesFirst) {
    Form f = open();
    auto clicks = [] {
        std::vector<std::string> out;
        for (const std::string& e : events)
            if (e.rfind("Click", 0) == 0)
                out.push_back(e);
        return out;
    };
    for (const char* control : {"Cmd", "Arr(1)", "B"}) {
        ASSERT_NO_FATAL_FAILURE(focus(f, control));
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter}) {
            events.clear();
            fixture::press(f, k);
            EXPECT_EQ(clicks(), std::vector<std::string>{std::string("Click ") + control}) << control;
        }
    }
    ASSERT_NO_FATAL_FAILURE(focus(f, "Check1"));
    events.clear();
    fixture::press(f, Qt::Key_Space);
    fixture::press(f, Qt::Key_Return);
    EXPECT_EQ(clicks(), (std::vector<std::string>{"Click Check1 value 1", "Click Check1 value 0"}));
    EXPECT_FALSE(forms::testing::widgetOf(f.ctl("Check1"))->property("checked").toBool());
    // A key held down: its repeats raise nothing.
    events.clear();
    QWidget* check = forms::testing::widgetOf(f.ctl("Check1"));
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QApplication::sendEvent(check, &repeat);
    fixture::settle();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(f.ctl("Check1").value(), 0);
}

TEST_F(Keys, MarkAndHintFollowTheKeyboardAndTheMouseMovesNoFocus) {
    Form f = open();
    // The mouse: no focus moves, no mark, and no move raised but the pointer's own.
    fixture::moveTo(f.ctl("A"));
    fixture::click(f.ctl("A"));
    fixture::click(f.ctl("B"));
    EXPECT_EQ(fixture::focusOf(f), "Cmd");
    EXPECT_EQ(forms::testing::focusMarkOf(f), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"Move A", "Click A", "Move B", "Click B"}));

    // The keyboard: the mark around the focused control, its move raised; leaving it raises the window's.
    events.clear();
    fixture::press(f, Qt::Key_Tab, Qt::ShiftModifier);
    fixture::press(f, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(fixture::focusOf(f), "B");
    QWidget* mark = forms::testing::focusMarkOf(f);
    ASSERT_NE(mark, nullptr);
    const QRect around = forms::testing::widgetOf(f.ctl("B"))->geometry();
    EXPECT_EQ(mark->geometry(), around.adjusted(-4, -4, 4, 4));
    std::vector<std::string> moves;
    for (const std::string& e : events)
        if (e.rfind("Move", 0) == 0)
            moves.push_back(e);
    // Cmd to Check1 (which answers no MouseMove): the window's move; Check1 to B: the window's, then B's.
    EXPECT_EQ(moves, (std::vector<std::string>{"Move form", "Move form", "Move B"}));
    // On screen: black outside, white inside, the control itself untouched.
    const QImage shot = fixture::grab(f);
    EXPECT_EQ(shot.pixelColor(around.topLeft() - QPoint(4, 4)), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(around.topLeft() - QPoint(2, 2)), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(around.topLeft() - QPoint(1, 1)), QColor(Qt::white));

    // The next mouse press takes the mark away and leaves the focus where it is.
    fixture::click(f, QPoint(300, 200));
    EXPECT_EQ(forms::testing::focusMarkOf(f), nullptr);
    EXPECT_EQ(fixture::focusOf(f), "B");
}

TEST_F(Keys, SetFocusFailsOnAControlThatCannotTakeIt) {
    Form f = open();
    for (const char* control : {"Off", "Dim", "Quiet", "Gone"}) {
        SCOPED_TRACE(control);
        dispatch([&] { f.ctl(control).setFocus(); });
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(
            failures[0].find(std::string("\"") + control + "\" on the window \"Keys\" cannot take the focus"),
            std::string::npos)
            << failures[0];
        failures.clear();
        reset();
        f = open();
    }
    dispatch([&] { f.ctl("A").setFocus(); });
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(f.ctl("A").hasFocus());
}

// A window whose handlers make controls appear while the focus moves: Top's Click creates Row(1)
// beside Row(0) and gives it the focus; Row(0)'s Click shows Mid, just below it, and hides itself.
// clang-format off
constexpr ControlDef kLaterControls[] = {
    {.kind = Kind::Label, .name = "Top", .left = 150, .top = 150, .width = 1200, .height = 300},
    {.kind = Kind::Label, .name = "Row", .index = 0, .left = 150, .top = 900, .width = 1200, .height = 300},
    {.kind = Kind::Label, .name = "Mid", .left = 150, .top = 1500, .width = 1200, .height = 300,
     .visible = false},
    {.kind = Kind::Label, .name = "Bottom", .left = 150, .top = 2100, .width = 1200, .height = 300},
};
// clang-format on
void laterTop(Form& me, int) {
    me.loadElement("Row", 1);
    Control added = me.ctl("Row", 1);
    added.setLeft(1800);
    added.setVisible(true);
    added.setFocus();
}
void laterRow(Form& me, int index) {
    if (index != 0)
        return;
    me.ctl("Mid").setVisible(true);
    me.ctl("Row", 0).setVisible(false);
}
constexpr HandlerDef kLaterHandlers[] = {
    {.control = "Top", .event = Event::Click, .fn = laterTop},
    {.control = "Row", .event = Event::Click, .fn = laterRow},
    {.control = "Mid", .event = Event::Click, .fn = click<kGone>},
    {.control = "Bottom", .event = Event::Click, .fn = click<kGone>},
};
const FormDef kLaterForm{.name = "Later",
                         .caption = "Later",
                         .clientWidth = 4800,
                         .clientHeight = 3300,
                         .backColor = 0x00FFFFFF,
                         .controls = kLaterControls,
                         .handlers = kLaterHandlers};

class KeysLater : public fixture::ProgramTest {
protected:
    Form open() {
        registerForm(kLaterForm);
        start("Later");
        fixture::settle();
        return form("Later");
    }
};

TEST_F(KeysLater, AControlMadeInAnEventTakesTheFocusAndItsPlaceInTheTabOrderAtOnce) {
    Form f = open();
    ASSERT_EQ(fixture::focusOf(f), "Top");
    fixture::press(f, Qt::Key_Return); // Top's Click: Row(1) made, shown and focused
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures[0]);
    EXPECT_EQ(fixture::focusOf(f), "Row(1)");
    EXPECT_EQ(fixture::tabOrder(f), (std::vector<std::string>{"Row(1)", "Bottom", "Top", "Row(0)"}));
}

TEST_F(KeysLater, AFocusedControlHiddenInTheEventThatShowedAnotherHandsTheFocusOnInTheNewOrder) {
    Form f = open();
    fixture::press(f, Qt::Key_Tab);
    ASSERT_EQ(fixture::focusOf(f), "Row(0)");
    fixture::press(f, Qt::Key_Return); // Row(0)'s Click: Mid shown below it, Row(0) hidden
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures[0]);
    EXPECT_EQ(fixture::focusOf(f), "Mid");
    EXPECT_EQ(fixture::tabOrder(f), (std::vector<std::string>{"Mid", "Bottom", "Top"}));
}

} // namespace

namespace {

// A window whose one Tab stop disables itself when pressed, beside a control not shown yet (and so
// without a widget of its own): the focus then rests nowhere, and keys still reach the window.
// clang-format off
constexpr ControlDef kLoneControls[] = {
    {.kind = Kind::CommandButton, .name = "Only", .left = 150, .top = 150, .width = 900, .height = 375,
     .caption = "Only"},
    {.kind = Kind::Label, .name = "Hid", .left = 150, .top = 900, .width = 1500, .height = 300,
     .visible = false},
};
// clang-format on
void disableItself(Form& me, int) {
    me.ctl("Only").setEnabled(false);
}
constexpr HandlerDef kLoneHandlers[] = {{.control = "Only", .event = Event::Click, .fn = disableItself}};
const FormDef kLoneForm{.name = "Lone",
                        .caption = "Lone",
                        .clientWidth = 4800,
                        .clientHeight = 3000,
                        .backColor = 0x00FFFFFF,
                        .controls = kLoneControls,
                        .handlers = kLoneHandlers};

class KeysNowhere : public fixture::ProgramTest {};

TEST_F(KeysNowhere, WithTheFocusNowhereKeysReachTheWindowAndNoHiddenControlIsTakenForTheFocused) {
    registerForm(kLoneForm);
    start("Lone");
    fixture::settle();
    Form f = form("Lone");
    ASSERT_EQ(fixture::focusOf(f), "Only");
    fixture::press(f, Qt::Key_Return); // Only's Click disables Only: the focus goes nowhere
    EXPECT_EQ(fixture::focusOf(f), "");
    fixture::press(f, Qt::Key_A); // the keyboard cue on, with nothing focused
    fixture::press(f, Qt::Key_Tab);
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures[0]);
    EXPECT_EQ(fixture::focusOf(f), "");
    EXPECT_EQ(forms::testing::focusMarkOf(f), nullptr);
}

} // namespace

namespace {

// Controls that share a Tab index: an array whose elements are defined apart, element 1 first, with
// another control between them, and an array whose element 1 is made at run time, after the control
// that shares its index. Each array's elements go together, by index, at its first element's place.
// A comparison that ordered only the elements of one array was no strict weak ordering: the sort then
// left Made(1) after After.
// clang-format off
constexpr ControlDef kSharedControls[] = {
    {.kind = Kind::CommandButton, .name = "Pair", .index = 1, .left = 150, .top = 900, .width = 900,
     .height = 375, .caption = "P1", .tabIndex = 1},
    {.kind = Kind::CommandButton, .name = "Lone", .left = 1200, .top = 900, .width = 900, .height = 375,
     .caption = "L", .tabIndex = 1},
    {.kind = Kind::CommandButton, .name = "Pair", .index = 0, .left = 2250, .top = 900, .width = 900,
     .height = 375, .caption = "P0", .tabIndex = 1},
    {.kind = Kind::CommandButton, .name = "First", .left = 3300, .top = 900, .width = 900, .height = 375,
     .caption = "F", .tabIndex = 0},
    {.kind = Kind::CommandButton, .name = "Made", .index = 0, .left = 150, .top = 1800, .width = 900,
     .height = 375, .caption = "M", .tabIndex = 2},
    {.kind = Kind::CommandButton, .name = "After", .left = 1200, .top = 1800, .width = 900, .height = 375,
     .caption = "A", .tabIndex = 2},
};
// clang-format on
void loadShared(Form& me) {
    me.loadElement("Made", 1); // made at run time: defined after After, ordered beside Made(0)
    me.ctl("Made", 1).setLeft(2250);
    me.ctl("Made", 1).setVisible(true);
}
const FormDef kSharedForm{.name = "Shared",
                          .caption = "Shared",
                          .clientWidth = 4800,
                          .clientHeight = 3000,
                          .backColor = 0x00FFFFFF,
                          .controls = kSharedControls,
                          .load = loadShared};

class KeysShared : public fixture::ProgramTest {};

TEST_F(KeysShared, ControlsThatShareATabIndexKeepAnArrayTogetherInIndexOrder) {
    registerForm(kSharedForm);
    start("Shared");
    fixture::settle();
    Form f = form("Shared");
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures[0]);
    EXPECT_EQ(fixture::tabOrder(f), (std::vector<std::string>{"First", "Pair(0)", "Pair(1)", "Lone",
                                                              "Made(0)", "Made(1)", "After"}));
    // Tab walks the same order.
    EXPECT_EQ(fixture::focusOf(f), "First");
    for (const char* next : {"Pair(0)", "Pair(1)", "Lone", "Made(0)", "Made(1)", "After", "First"}) {
        fixture::press(f, Qt::Key_Tab);
        EXPECT_EQ(fixture::focusOf(f), next);
    }
}

} // namespace

// The forms runtime's semantics, each shown on small windows defined here.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pack.h"
#include "platform/forms.h"
#include "platform/forms/internal.h"
#include "platform/forms/widgets.h"
#include "platform/testing.h"
#include "program.h"

using namespace forms;
using fixture::click;
using fixture::moveTo;

namespace {

std::vector<std::string> events;
void log(std::string s) {
    events.push_back(std::move(s));
}
// The clicks among the logged events (a real click also moves the pointer first).
std::vector<std::string> clicks() {
    std::vector<std::string> out;
    for (const auto& e : events)
        if (e.find("Click") != std::string::npos)
            out.push_back(e);
    return out;
}
std::string at(std::string_view what, int index) {
    return std::string(what) + (index >= 0 ? "(" + std::to_string(index) + ")" : "");
}

// ---- a window whose Load shows another window and itself, and whose controls log their events
constexpr ControlDef kOuterControls[] = {
    {.kind = Kind::Line, .name = "Line1", .x1 = 300, .y1 = 300, .x2 = 3000, .y2 = 300},
    {.kind = Kind::Label,
     .name = "Label1",
     .index = 0,
     .left = 150,
     .top = 150,
     .width = 1500,
     .height = 300,
     .caption = "first",
     .foreColor = 0x000000FF,
     .backStyle = 0},
    {.kind = Kind::Label,
     .name = "Label1",
     .index = 1,
     .left = 150,
     .top = 600,
     .width = 1500,
     .height = 300,
     .caption = "second",
     .enabled = false},
    {.kind = Kind::Label, .name = "Behind", .left = 150, .top = 150, .width = 3000, .height = 1200},
    {.kind = Kind::Image,
     .name = "Image1",
     .left = 3000,
     .top = 1500,
     .width = 600,
     .height = 600,
     .borderStyle = 1},
    {.kind = Kind::CheckBox,
     .name = "Check1",
     .left = 150,
     .top = 1500,
     .width = 1500,
     .height = 300,
     .caption = "Check"},
    {.kind = Kind::Shape, .name = "Shape1", .left = 3000, .top = 2400, .width = 600, .height = 600},
};

void Outer_Load(Form& me) {
    log("Outer.Load");
    show("Inner"); // nested: Inner's Load runs to its end first
    log("Outer.Load after showing Inner");
    me.show(); // shows itself from inside its own Load
    log(std::string("Outer shown in Load: ") + (me.state() == State::Shown ? "yes" : "no"));
}
void Outer_Move(Form&, int) {
    log("Outer.MouseMove");
}
void Outer_Click(Form&, int) {
    log("Outer.Click");
}
void Label1_Click(Form&, int index) {
    log(at("Label1.Click", index));
}
void Label1_Move(Form&, int index) {
    log(at("Label1.MouseMove", index));
}
void Behind_Click(Form&, int) {
    log("Behind.Click");
}
void Check1_Click(Form& me, int) {
    log("Check1.Click " + std::to_string(me.ctl("Check1").value()));
}
void Image1_Click(Form& me, int) {
    log("Image1.Click");
    me.unload(); // from inside its own event
    log(std::string("after unload, window ") + (forms::testing::widgetOf(me) ? "still there" : "gone"));
}

constexpr HandlerDef kOuterHandlers[] = {
    {.control = "", .event = Event::MouseMove, .fn = Outer_Move},
    {.control = "", .event = Event::Click, .fn = Outer_Click},
    {.control = "Label1", .event = Event::Click, .fn = Label1_Click},
    {.control = "Label1", .event = Event::MouseMove, .fn = Label1_Move},
    {.control = "Behind", .event = Event::Click, .fn = Behind_Click},
    {.control = "Check1", .event = Event::Click, .fn = Check1_Click},
    {.control = "Image1", .event = Event::Click, .fn = Image1_Click},
};

const FormDef kOuter{.name = "Outer",
                     .caption = "Outer",
                     .clientWidth = 6000,
                     .clientHeight = 4500,
                     .controlBox = false,
                     .controls = kOuterControls,
                     .load = Outer_Load,
                     .handlers = kOuterHandlers};

void Inner_Load(Form&) {
    log("Inner.Load");
}
const FormDef kInner{.name = "Inner", .caption = "Inner", .load = Inner_Load};

// ---- a window whose Load fails
void Broken_Load(Form& me) {
    me.ctl("Image1").setPicture(loadPicture("Images\\missing.jpg"));
}
constexpr ControlDef kBrokenControls[] = {{.kind = Kind::Image, .name = "Image1"}};
const FormDef kBroken{.name = "Broken", .controls = kBrokenControls, .load = Broken_Load};

// ---- a window whose click shows the broken one
void Opener_Click(Form&, int) {
    show("Broken");
}
constexpr HandlerDef kOpenerHandlers[] = {{.control = "", .event = Event::Click, .fn = Opener_Click}};
const FormDef kOpener{
    .name = "Opener", .clientWidth = 3000, .clientHeight = 3000, .handlers = kOpenerHandlers};

// ---- a window with its own way out for a close request, and no minimise button
void Closable_QueryUnload(Form&, int) {
    log("Closable.QueryUnload");
}
constexpr HandlerDef kClosableHandlers[] = {
    {.control = "", .event = Event::QueryUnload, .fn = Closable_QueryUnload}};
const FormDef kClosable{.name = "Closable",
                        .caption = "Closable",
                        .controlBox = false,
                        .minButton = false,
                        .handlers = kClosableHandlers};
// ---- a window with the program's icon
const FormDef kIconic{.name = "Iconic", .clientWidth = 3000, .clientHeight = 3000, .useProgramIcon = true};
// ... that its Load gives itself again, as setupform does in the title window's failure handler
void SelfIcon_Load(Form& me) {
    me.setIcon(me.icon());
}
const FormDef kSelfIcon{.name = "SelfIcon",
                        .clientWidth = 3000,
                        .clientHeight = 3000,
                        .useProgramIcon = true,
                        .load = SelfIcon_Load};

class RuntimeTest : public fixture::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        for (const FormDef* d : {&kOuter, &kInner, &kBroken, &kOpener, &kClosable, &kIconic, &kSelfIcon})
            registerForm(*d);
        events.clear();
    }
    static QWidget* widget(const Control& c) { return forms::testing::widgetOf(c); }
};

TEST_F(RuntimeTest, ShowRunsLoadFirstAndNestedShowsCompleteInOrder) {
    EXPECT_FALSE(isLoaded("Outer"));
    show("Outer");
    EXPECT_EQ(events, (std::vector<std::string>{"Outer.Load", "Inner.Load", "Outer.Load after showing Inner",
                                                "Outer shown in Load: yes"}));
    EXPECT_TRUE(fixture::isShown("Outer"));
    EXPECT_TRUE(fixture::isShown("Inner"));
    // Showing a loaded window again does not run its Load again.
    show("Outer");
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(RuntimeTest, TouchingAnUnloadedWindowLoadsItHidden) {
    Form inner = form("Inner");
    EXPECT_EQ(inner.state(), State::Loaded);
    EXPECT_FALSE(fixture::isShown("Inner"));
    EXPECT_EQ(events, std::vector<std::string>{"Inner.Load"});
    form("Inner");
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(RuntimeTest, UnloadFromItsOwnEventWaitsForTheEventAndTheNextUseBuildsAfresh) {
    show("Outer");
    Form outer = form("Outer");
    outer.ctl("Label1", 0).setCaption("changed");
    const QPoint imagePos = forms::testing::centreOf(outer.ctl("Image1"));
    QWindow* window = forms::testing::windowOf(outer);
    QPointer<QWidget> w = forms::testing::widgetOf(outer);
    events.clear();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, imagePos);
    EXPECT_EQ(events, (std::vector<std::string>{"Image1.Click", "after unload, window still there"}));
    EXPECT_FALSE(isLoaded("Outer"));
    fixture::settle();
    EXPECT_TRUE(w.isNull()) << "never destroyed";
    events.clear();
    EXPECT_EQ(form("Outer").ctl("Label1", 0).caption(), "first");
    EXPECT_EQ(events.front(), "Outer.Load");
}

TEST_F(RuntimeTest, AnArrayElementCopiesElementZerosCurrentValuesAndStartsHidden) {
    Form outer = form("Outer");
    Control first = outer.ctl("Label1", 0);
    first.setCaption("now");
    first.setForeColor(rgb(1, 2, 3));
    first.setTop(2000);
    outer.loadElement("Label1", 7);
    Control added = outer.ctl("Label1", 7);
    EXPECT_EQ(added.caption(), "now");
    EXPECT_EQ(added.foreColor(), rgb(1, 2, 3));
    EXPECT_EQ(added.top(), 2000);
    EXPECT_EQ(added.width(), first.width());
    EXPECT_FALSE(added.visible());
    EXPECT_FALSE(widget(added)->isVisible());
    EXPECT_THROW(outer.loadElement("Label1", 7), Failure);
    EXPECT_THROW(outer.loadElement("Behind", 1), Failure);
}

TEST_F(RuntimeTest, AnArrayElementCopiesAPictureSetFromCode) {
    fixture::writePicture(pack->file("Images\\p.bmp"), 20, 10, Qt::red);
    Form outer = form("Outer");
    outer.loadElement("Label1", 2); // labels have no picture: just shows the copy works on any kind
    constexpr ControlDef kDefs[] = {{.kind = Kind::Image, .name = "Pic", .index = 0}};
    static const FormDef def{.name = "Pics", .controls = kDefs};
    registerForm(def);
    Form pics = form("Pics");
    pics.ctl("Pic", 0).setPicture(loadPicture("Images\\p.bmp"));
    pics.loadElement("Pic", 1);
    EXPECT_EQ(pics.ctl("Pic", 1).picture(), pics.ctl("Pic", 0).picture());
    EXPECT_EQ(pics.ctl("Pic", 1).width(), 20 * 15);
    EXPECT_EQ(pics.ctl("Pic", 1).height(), 10 * 15);
}

// Captions in a font of their own beside one in the window's font, black on white.
constexpr ControlDef kLetterControls[] = {
    {.kind = Kind::Label,
     .name = "Big",
     .index = 0,
     .left = 0,
     .top = 0,
     .width = 1500,
     .height = 900,
     .caption = "H",
     .backColor = 0x00FFFFFF,
     .foreColor = 0,
     .font = {"Arial", 27.75, true}},
    {.kind = Kind::Label,
     .name = "Plain",
     .left = 1500,
     .top = 0,
     .width = 1500,
     .height = 900,
     .caption = "H",
     .backColor = 0x00FFFFFF,
     .foreColor = 0},
};
const FormDef kLetters{.name = "Letters",
                       .clientWidth = 4500,
                       .clientHeight = 1800,
                       .backColor = 0x00FFFFFF,
                       .font = {"Arial", 8, false},
                       .controls = kLetterControls};

// The rows in which a control's drawing has dark pixels: the height of its caption's ink.
int inkRows(const Control& c) {
    const QImage image = forms::testing::widgetOf(c)->grab().toImage();
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 128;
        rows += ink;
    }
    return rows;
}

TEST_F(RuntimeTest, ACaptionIsDrawnInItsControlsOwnFontAlsoOnACreatedElementAndAfterItsLookChanges) {
    registerForm(kLetters);
    show("Letters");
    Form f = form("Letters");
    // A capital H of 37 pixels against one of 11: its ink is several times as tall.
    const int big = inkRows(f.ctl("Big", 0)), plain = inkRows(f.ctl("Plain"));
    ASSERT_GT(plain, 0);
    EXPECT_GT(big, 2 * plain);
    f.loadElement("Big", 1);
    Control copy = f.ctl("Big", 1);
    copy.setTop(900);
    copy.setVisible(true);
    copy.setForeColor(rgb(0, 0, 1));
    f.ctl("Plain").setCaption("H ");
    f.ctl("Plain").setEnabled(false);
    f.ctl("Plain").setEnabled(true);
    EXPECT_EQ(inkRows(copy), big);
    EXPECT_EQ(inkRows(f.ctl("Plain")), plain);
}

TEST_F(RuntimeTest, LookupByNameFailsWithAMessageThatNamesTheControl) {
    Form outer = form("Outer");
    struct Case {
        const char* what;
        std::function<void()> lookup;
        const char* mentions;
    };
    const Case cases[] = {
        {"missing control", [&] { outer.ctl("Nothing"); }, "Nothing"},
        {"missing control with index", [&] { outer.ctl("Nothing", 0); }, "Nothing"},
        {"array without index", [&] { outer.ctl("Label1"); }, "Label1"},
        {"index on a single control", [&] { outer.ctl("Behind", 0); }, "not a control array"},
        {"missing element", [&] { outer.ctl("Label1", 5); }, "no element 5"},
        {"unknown window", [&] { form("NoSuchWindow"); }, "NoSuchWindow"},
    };
    for (const Case& c : cases) {
        try {
            c.lookup();
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const Failure& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
    EXPECT_TRUE(outer.isArray("Label1"));
    EXPECT_FALSE(outer.isArray("Behind"));
}

TEST_F(RuntimeTest, MouseGoesToTheControlUnderThePointerThroughLinesButNotFromDisabledControls) {
    show("Outer");
    Form outer = form("Outer");
    events.clear();
    // Label1(0) lies in front of the label "Behind" and under the line: the label takes the click.
    click(outer, QPoint(40, 20));
    EXPECT_EQ(clicks(), std::vector<std::string>{"Label1.Click(0)"});
    events.clear();
    click(outer.ctl("Label1", 0));
    EXPECT_EQ(clicks(), std::vector<std::string>{"Label1.Click(0)"});
    events.clear();
    // The disabled Label1(1) raises nothing: its moves and clicks reach the window.
    moveTo(outer.ctl("Label1", 1));
    click(outer.ctl("Label1", 1));
    EXPECT_EQ(events, (std::vector<std::string>{"Outer.MouseMove", "Outer.Click"}));
    events.clear();
    // The shape takes no mouse events: over bare window, the window gets them.
    moveTo(outer.ctl("Shape1"));
    EXPECT_EQ(events, std::vector<std::string>{"Outer.MouseMove"});
    events.clear();
    moveTo(outer.ctl("Label1", 0));
    EXPECT_EQ(events, std::vector<std::string>{"Label1.MouseMove(0)"});
}

TEST_F(RuntimeTest, StackingFollowsDefinitionOrderAndZOrder) {
    show("Outer");
    Form outer = form("Outer");
    QWidget* w = forms::testing::widgetOf(outer);
    const QPoint p(40, 20);
    EXPECT_EQ(w->childAt(p), widget(outer.ctl("Label1", 0)));
    outer.ctl("Label1", 0).zOrder(1);
    events.clear();
    click(outer, p);
    EXPECT_EQ(clicks(), std::vector<std::string>{"Behind.Click"});
    outer.ctl("Label1", 0).zOrder(0);
    events.clear();
    click(outer, p);
    EXPECT_EQ(clicks(), std::vector<std::string>{"Label1.Click(0)"});
}

// Three overlapping squares, the middle one hidden, and a hidden AutoSize label beside a shown twin:
// what is hidden keeps what code sets on it until it is shown, and then stands and looks as if it
// had been there from the start. Front covers (0..59, 0..59), Hidden (30..89, 30..89), Back
// (60..119, 60..119), in pixels.
constexpr ControlDef kLateControls[] = {
    {.kind = Kind::Label, .name = "Front", .width = 900, .height = 900, .backColor = 0x000000FF},
    {.kind = Kind::Label,
     .name = "Hidden",
     .left = 450,
     .top = 450,
     .width = 900,
     .height = 900,
     .backColor = 0x0000FF00,
     .visible = false},
    {.kind = Kind::Label,
     .name = "Back",
     .left = 900,
     .top = 900,
     .width = 900,
     .height = 900,
     .backColor = 0x00FF0000},
    {.kind = Kind::Label,
     .name = "Hint",
     .left = 2400,
     .caption = "A hint to size",
     .visible = false,
     .autoSize = true},
    {.kind = Kind::Label,
     .name = "Twin",
     .left = 2400,
     .top = 900,
     .caption = "A hint to size",
     .autoSize = true},
};
const FormDef kLate{.name = "Late",
                    .clientWidth = 6000,
                    .clientHeight = 3000,
                    .backColor = 0x00FFFFFF,
                    .controls = kLateControls};

// The controls that have a widget, by name.
std::vector<std::string> withWidgets(const Form& f) {
    std::vector<std::string> out;
    for (const auto& c : f.impl().controls)
        if (c->widget)
            out.push_back(at(c->def.name, c->def.index));
    return out;
}

TEST_F(RuntimeTest, AHiddenControlShownLaterStacksAndLooksAsItsDefinitionAndCodeMadeIt) {
    registerForm(kLate);
    struct Case {
        const char* what;
        std::function<void(Control)> whileHidden;
        QPoint at;
        const char* inFront;
    };
    const Case cases[] = {
        {"definition order, over Front", [](Control) {}, {40, 40}, "Front"},
        {"definition order, over Back", [](Control) {}, {70, 70}, "Hidden"},
        {"brought to the front while hidden", [](Control c) { c.zOrder(0); }, {40, 40}, "Hidden"},
        {"sent to the back while hidden", [](Control c) { c.zOrder(1); }, {70, 70}, "Back"},
        {"moved while hidden", [](Control c) { c.setLeft(1500); }, {110, 40}, "Hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show("Late");
        Form f = form("Late");
        // Only what is shown has a widget.
        EXPECT_EQ(withWidgets(f), (std::vector<std::string>{"Front", "Back", "Twin"}));
        Control hidden = f.ctl("Hidden");
        c.whileHidden(hidden);
        hidden.setBackColor(rgb(0, 128, 0));
        hidden.setVisible(true);
        QWidget* w = forms::testing::widgetOf(f);
        const QWidget* front = w->childAt(c.at);
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(front, widget(f.ctl(c.inFront)));
        EXPECT_EQ(widget(hidden)->geometry(), QRect(int(hidden.left() / 15), int(hidden.top() / 15), 60, 60));
        // Painted in the colour set while it had no widget, where nothing lies in front of it.
        const QImage shot = fixture::grab(f);
        const QPoint own = widget(hidden)->geometry().topLeft() + QPoint(45, 5);
        ASSERT_EQ(w->childAt(own), widget(hidden));
        EXPECT_EQ(shot.pixelColor(own), QColor(0, 128, 0));
        f.unload();
        fixture::settle();
    }
}

// A window loaded and not shown (as a poster page's set-up loads the title window for its icon) makes
// no widgets; shown, each control shown gets its widget, stacked and looking as if made at load,
// whichever was made first. (The process's first window makes its widgets while the window system
// tells its frame: another comes first here.)
TEST_F(RuntimeTest, AWindowLoadedHiddenMakesItsWidgetsAsItIsFirstShown) {
    registerForm(kLate);
    form("Outer");
    Form f = form("Late");
    EXPECT_EQ(withWidgets(f), std::vector<std::string>{});
    f.ctl("Back").setBackColor(rgb(0, 0, 128));
    f.ctl("Front").setLeft(150);
    // Made before those defined in front of and behind it.
    f.ctl("Hidden").setVisible(true);
    EXPECT_EQ(withWidgets(f), std::vector<std::string>{"Hidden"});
    EXPECT_GT(f.ctl("Twin").width(), 0);
    show("Late");
    EXPECT_EQ(withWidgets(f), (std::vector<std::string>{"Front", "Hidden", "Back", "Twin"}));
    QWidget* w = forms::testing::widgetOf(f);
    EXPECT_EQ(w->childAt(QPoint(40, 40)), widget(f.ctl("Front")));
    EXPECT_EQ(w->childAt(QPoint(80, 80)), widget(f.ctl("Hidden")));
    EXPECT_EQ(w->childAt(QPoint(100, 100)), widget(f.ctl("Back")));
    EXPECT_EQ(widget(f.ctl("Front"))->geometry(), QRect(10, 0, 60, 60));
    EXPECT_EQ(widget(f.ctl("Twin"))->size(),
              QSize(int(f.ctl("Twin").width() / 15), int(f.ctl("Twin").height() / 15)));
    EXPECT_EQ(fixture::grab(f).pixelColor(QPoint(100, 100)), QColor(0, 0, 128));
}

TEST_F(RuntimeTest, AHiddenAutoSizeLabelHasItsSizeWhenReadAndKeepsItWhenShown) {
    registerForm(kLate);
    show("Late");
    Form f = form("Late");
    Control hint = f.ctl("Hint"), twin = f.ctl("Twin");
    EXPECT_GT(twin.width(), 0);
    EXPECT_EQ(hint.width(), twin.width());
    EXPECT_EQ(hint.height(), twin.height());
    // A new caption, still hidden: the size follows it.
    hint.setCaption("A much longer hint, to size again");
    twin.setCaption("A much longer hint, to size again");
    EXPECT_GT(hint.width(), 2 * 15 * 20);
    EXPECT_EQ(hint.width(), twin.width());
    // A width set from code wins; the height stays what AutoSize made it.
    hint.setCaption("Short");
    twin.setCaption("Short");
    hint.setWidth(3000);
    EXPECT_EQ(hint.width(), 3000);
    EXPECT_EQ(hint.height(), twin.height());
    hint.setVisible(true);
    EXPECT_EQ(widget(hint)->size(), QSize(200, int(twin.height() / 15)));
}

TEST_F(RuntimeTest, ACreatedElementStacksInFrontOfItsArray) {
    show("Outer");
    Form outer = form("Outer");
    outer.loadElement("Label1", 2);
    Control added = outer.ctl("Label1", 2);
    added.setVisible(true);
    // Same place as element 0 (copied): the new one is in front of it, and of "Behind".
    EXPECT_EQ(forms::testing::widgetOf(outer)->childAt(QPoint(40, 20)), widget(added));
}

// A window whose array is not at the front: a created element goes directly in front of the array's
// frontmost element, Arr(1) here, and stays behind what was in front of the array.
constexpr ControlDef kLayeredControls[] = {
    {.kind = Kind::Label, .name = "Cover", .width = 600, .height = 600},
    {.kind = Kind::Label, .name = "Arr", .index = 1, .width = 600, .height = 600},
    {.kind = Kind::Label, .name = "Middle", .width = 600, .height = 600},
    {.kind = Kind::Label, .name = "Arr", .index = 0, .width = 600, .height = 600},
    {.kind = Kind::Label, .name = "Back", .width = 600, .height = 600},
};
const FormDef kLayered{.name = "Layered", .controls = kLayeredControls};

// The window's controls from back to front, as "Name" or "Name(i)". A hidden control has no widget
// until something needs it: each is asked for, from the last made to the first, so that each one
// made later takes its place among those already there.
std::vector<std::string> backToFront(const Form& f) {
    const auto& controls = f.impl().controls;
    for (auto c = controls.rbegin(); c != controls.rend(); ++c)
        forms::testing::widgetOf(FormImpl::wrap(c->get()));
    std::vector<std::string> order;
    for (QObject* child : forms::testing::widgetOf(f)->children())
        for (const auto& c : f.impl().controls)
            if (c->widget == child)
                order.push_back(at(c->def.name, c->def.index));
    return order;
}

TEST_F(RuntimeTest, ACreatedElementStacksDirectlyInFrontOfTheFrontmostElementOfItsArray) {
    registerForm(kLayered);
    Form f = form("Layered");
    ASSERT_EQ(backToFront(f), (std::vector<std::string>{"Back", "Arr(0)", "Middle", "Arr(1)", "Cover"}));
    f.loadElement("Arr", 2);
    EXPECT_EQ(backToFront(f),
              (std::vector<std::string>{"Back", "Arr(0)", "Middle", "Arr(1)", "Arr(2)", "Cover"}));
    // The new element is now the array's frontmost.
    f.loadElement("Arr", 3);
    EXPECT_EQ(backToFront(f),
              (std::vector<std::string>{"Back", "Arr(0)", "Middle", "Arr(1)", "Arr(2)", "Arr(3)", "Cover"}));
}

TEST_F(RuntimeTest, APressReleasedOutsideTheControlIsNoClick) {
    show("Outer");
    Form outer = form("Outer");
    QWindow* window = forms::testing::windowOf(outer);
    const QPoint label = forms::testing::centreOf(outer.ctl("Label1", 0));
    const QPoint bare(380, 280);
    struct Case {
        const char* what;
        std::vector<QPoint> slide; // where the pointer goes between press and release
        QPoint release;
        std::vector<std::string> clicks;
    };
    const Case cases[] = {
        {"released where it was pressed", {}, label, {"Label1.Click(0)"}},
        {"slid off onto the bare window", {bare}, bare, {}},
        {"slid off onto another control", {QPoint(40, 70)}, QPoint(40, 70), {}},
        {"slid off and back again", {bare, label}, label, {"Label1.Click(0)"}},
    };
    for (const Case& c : cases) {
        events.clear();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, label);
        for (const QPoint& p : c.slide)
            QTest::mouseMove(window, p);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, c.release);
        fixture::settle();
        EXPECT_EQ(clicks(), c.clicks) << c.what;
    }
}

TEST_F(RuntimeTest, ACheckBoxValueSetFromCodeRaisesClickOnlyWhenItChanges) {
    show("Outer");
    Form outer = form("Outer");
    events.clear();
    outer.ctl("Check1").setValue(1);
    outer.ctl("Check1").setValue(1);
    EXPECT_EQ(events, std::vector<std::string>{"Check1.Click 1"});
    events.clear();
    click(outer.ctl("Check1"));
    EXPECT_EQ(clicks(), std::vector<std::string>{"Check1.Click 0"});
    EXPECT_EQ(outer.ctl("Check1").value(), 0);
    EXPECT_THROW(outer.ctl("Check1").setValue(2), Failure);
}

TEST_F(RuntimeTest, AnUncaughtFailureIsReportedOnceEndsTheProgramAndLeavesNoWindow) {
    show("Opener");
    ::testing::internal::CaptureStderr();
    click(form("Opener"), QPoint(10, 10)); // shows Broken, whose Load fails
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find(fixture::shownPath("Images\\missing.jpg")), std::string::npos) << failures[0];
    // The same text for whoever cannot see the box.
    EXPECT_NE(stderrText.find("posters: " + failures[0] + "\n"), std::string::npos) << stderrText;
    EXPECT_TRUE(ended());
    EXPECT_EQ(exitStatus(), 1);
    EXPECT_TRUE(fixture::shownWindows().empty());
    EXPECT_FALSE(isLoaded("Opener"));
    EXPECT_FALSE(isLoaded("Broken"));
}

TEST_F(RuntimeTest, TheFirstFailureOfAnEventIsTheOneReportedWhateverItThrew) {
    struct Case {
        const char* what;
        std::function<void()> event;
        std::string reported;
    };
    const Case cases[] = {
        {"two nested events fail",
         [] {
             dispatch([] { throw Failure("first"); });
             dispatch([] { throw Failure("second"); });
         },
         "first"},
        {"a nested event inside a nested event fails first",
         [] {
             dispatch([] {
                 dispatch([] { throw Failure("innermost"); });
                 throw Failure("inner");
             });
             dispatch([] { throw Failure("later"); });
         },
         "innermost"},
        {"the event throws what is no failure", [] { throw 42; }, "Unexpected failure"},
        {"a nested event throws what is no failure", [] { dispatch([] { throw 42; }); },
         "Unexpected failure"},
        {"a standard exception", [] { throw std::out_of_range("index 9"); }, "Unexpected failure: index 9"},
    };
    for (const Case& c : cases) {
        reset();
        failures.clear();
        ::testing::internal::CaptureStderr();
        dispatch(c.event);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(failures, std::vector<std::string>{c.reported}) << c.what;
        EXPECT_EQ(exitStatus(), 1) << c.what;
    }
}

TEST_F(RuntimeTest, AFailureAtStartEndsBeforeAnyWindowShows) {
    start("Broken");
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(exitStatus(), 1);
    EXPECT_FALSE(isLoaded("Broken"));
}

TEST_F(RuntimeTest, EndClosesEveryWindowWithStatusZero) {
    show("Outer");
    end();
    EXPECT_TRUE(ended());
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_FALSE(isLoaded("Outer"));
    EXPECT_FALSE(isLoaded("Inner"));
    // Nothing loads after the end.
    dispatch([] { show("Outer"); });
    EXPECT_FALSE(isLoaded("Outer"));
    EXPECT_TRUE(failures.empty());
}

TEST_F(RuntimeTest, GuardedFormsSkipStepsOrRunTheHandlerOnce) {
    std::vector<int> ran;
    skipFailingSteps({[&] { ran.push_back(1); }, [&] { throw Failure("two"); }, [&] { ran.push_back(3); }});
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    ran.clear();
    withFailureHandler(
        [&] {
            ran.push_back(1);
            throw Failure("x");
            ran.push_back(2);
        },
        [&] { ran.push_back(9); });
    EXPECT_EQ(ran, (std::vector<int>{1, 9}));
    EXPECT_THROW(withFailureHandler([] { throw Failure("x"); }, [] { throw Failure("again"); }), Failure);
}

TEST_F(RuntimeTest, ACloseRequestFromTheWindowManagerDoesNothing) {
    show("Outer");
    QCloseEvent close;
    QApplication::sendEvent(forms::testing::widgetOf(form("Outer")), &close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(fixture::isShown("Outer"));
}

TEST_F(RuntimeTest, ACloseRequestRaisesQueryUnloadAndTheWindowStays) {
    show("Closable");
    // As the window manager's request arrives: through the platform window.
    forms::testing::windowOf(form("Closable"))->close();
    fixture::settle();
    EXPECT_EQ(events, std::vector<std::string>{"Closable.QueryUnload"});
    EXPECT_TRUE(fixture::isShown("Closable"));
}

TEST_F(RuntimeTest, AMinimisedWindowWithoutAMinimiseButtonComesBackAndOneWithItStaysMinimised) {
    for (const char* name : {"Closable", "Inner"}) {
        SCOPED_TRACE(name);
        show(name);
        QWidget* w = forms::testing::widgetOf(form(name));
        w->setWindowState(Qt::WindowMinimized);
        fixture::settle();
        const bool hasButton = std::string_view(name) == "Inner";
        EXPECT_EQ(bool(w->windowState() & Qt::WindowMinimized), hasButton);
        EXPECT_TRUE(w->isVisible());
    }
}

TEST_F(RuntimeTest, TheSessionsQuitEndsTheProgramWithStatusZero) {
    forms::endWithTheSession(); // as run() does
    show("Outer");
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
    EXPECT_TRUE(forms::ended());
    EXPECT_EQ(forms::exitStatus(), 0);
    EXPECT_FALSE(fixture::isShown("Outer"));
    EXPECT_TRUE(failures.empty());
}

TEST_F(RuntimeTest, TheWindowCursorShowsOverItsControlsWithTheCursorsOwnHotSpot) {
    fixture::writePicture(pack->file("Images\\hand.cur"), 32, 32, Qt::white); // hot spot 8,2
    show("Outer");
    Form outer = form("Outer");
    QWidget* w = forms::testing::widgetOf(outer);
    outer.setMousePointer(99);
    outer.setMouseIcon(loadPicture("Images\\hand.cur"));
    EXPECT_EQ(w->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(w->cursor().hotSpot(), QPoint(8, 2));
    for (QWidget* child : {widget(outer.ctl("Label1", 0)), widget(outer.ctl("Check1"))})
        EXPECT_EQ(child->cursor().shape(), Qt::BitmapCursor);
    outer.setMouseIcon(loadPicture(""));
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(RuntimeTest, TheScreenPointerIsTheHourglassOrTheDefault) {
    Screen::setMousePointer(11);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen::setMousePointer(0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Inside an event the hourglass waits for the event's end, when the event loop could first show it:
// set and set back within one event (a window's set-up does so), it never shows; left set, it shows
// from the event's end until it is set back.
TEST_F(RuntimeTest, TheHourglassShowsOnceTheEventThatSetItEnds) {
    // The override cursor's shape, or none.
    const auto shown = []() -> std::optional<Qt::CursorShape> {
        const QCursor* c = QGuiApplication::overrideCursor();
        return c ? std::optional(c->shape()) : std::nullopt;
    };
    dispatch([] {
        Screen::setMousePointer(11);
        Screen::setMousePointer(0);
    });
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Screen::mousePointer(), 0);

    dispatch([] { Screen::setMousePointer(11); });
    EXPECT_EQ(shown(), Qt::WaitCursor);
    EXPECT_EQ(Screen::mousePointer(), 11);
    // Set again by a later event, it stays up through that event; set back, it goes at once.
    std::optional<Qt::CursorShape> during, afterReset = Qt::ArrowCursor;
    dispatch([&] {
        Screen::setMousePointer(11);
        during = shown();
        Screen::setMousePointer(0);
        afterReset = shown();
    });
    EXPECT_EQ(during, Qt::WaitCursor);
    EXPECT_EQ(afterReset, std::nullopt);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // An event that fails with it set: the message comes with the default pointer, and so does the end.
    std::optional<Qt::CursorShape> atMessage = Qt::WaitCursor;
    forms::setFailureReporter([&](const std::string& m) {
        failures.push_back(m);
        atMessage = shown();
    });
    dispatch([] {
        Screen::setMousePointer(11);
        throw Failure("the Load failed");
    });
    EXPECT_EQ(failures, std::vector<std::string>{"the Load failed"});
    EXPECT_EQ(atMessage, std::nullopt);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(RuntimeTest, AWindowsOuterSizeIsItsWidthAndHeightInTwips) {
    Form outer = form("Outer");
    // The client area is the definition's; the frame the platform draws comes on top of it.
    QWidget* shown = forms::testing::widgetOf(outer);
    const QRect outside = shown->frameGeometry(), inside = shown->geometry();
    EXPECT_EQ(inside.size(), QSize(400, 300));
    EXPECT_EQ(outer.width(), outside.width() * 15);
    EXPECT_EQ(outer.height(), outside.height() * 15);
    outer.setWidth(12000);
    outer.setHeight(9000);
    outer.setLeft(-150);
    outer.setTop(300);
    // The frame, whichever the window system gives, is part of the size.
    QWidget* w = forms::testing::widgetOf(outer);
    EXPECT_EQ(w->frameGeometry(), QRect(-10, 20, 800, 600));
    EXPECT_LT(w->width(), 800);
}

// Frames as two window managers draw them, arriving after the window was sized from another one.
struct FrameCase {
    const char* name;
    QMargins frame; // left, top, right, bottom
};

class FrameArrival : public RuntimeTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameArrival, KeepsTheDefinedClientAreaOrTheOuterSizeSetFromCode) {
    const QMargins m = GetParam().frame;
    const int sides = m.left() + m.right(), ends = m.top() + m.bottom();
    // Hidden windows, so that the offscreen platform's own frame does not follow.
    Form inner = form("Inner");
    inner.impl().updateFrame(m);
    EXPECT_EQ(forms::testing::widgetOf(inner)->size(), QSize(312, 213));
    EXPECT_EQ(inner.width(), 4680 + sides * 15);
    EXPECT_EQ(inner.height(), 3195 + ends * 15);
    EXPECT_EQ(inner.clientWidth(), 4680);

    // Where code gave the outer size, the client area is what is left inside the frame.
    Form opener = form("Opener");
    opener.setWidth(12000);
    opener.setHeight(9000);
    opener.impl().updateFrame(m);
    EXPECT_EQ(opener.width(), 12000);
    EXPECT_EQ(opener.height(), 9000);
    EXPECT_EQ(forms::testing::widgetOf(opener)->size(), QSize(800 - sides, 600 - ends));
}

INSTANTIATE_TEST_SUITE_P(, FrameArrival,
                         ::testing::Values(FrameCase{"Thin", QMargins(1, 20, 1, 1)},
                                           FrameCase{"Thick", QMargins(5, 29, 5, 5)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RuntimeTest, AWindowTheUserMovedStaysWhereItIsWhenShownAgain) {
    show("Outer");
    fixture::settle();
    Form outer = form("Outer");
    QWidget* w = forms::testing::widgetOf(outer);
    const QPoint moved = w->frameGeometry().topLeft() + QPoint(37, 23);
    w->move(moved); // as a drag by the title bar does
    fixture::settle();
    show("Outer");
    fixture::settle();
    EXPECT_EQ(w->frameGeometry().topLeft(), moved);
    EXPECT_EQ(outer.left(), moved.x() * 15);
    EXPECT_EQ(outer.top(), moved.y() * 15);
}

TEST_F(RuntimeTest, ADoubleClickIsOneClick) {
    show("Outer");
    Form outer = form("Outer");
    events.clear();
    QTest::mouseDClick(forms::testing::windowOf(outer), Qt::LeftButton, Qt::NoModifier,
                       forms::testing::centreOf(outer.ctl("Label1", 0)));
    fixture::settle();
    EXPECT_EQ(clicks(), std::vector<std::string>{"Label1.Click(0)"});
    events.clear();
    QTest::mouseDClick(forms::testing::windowOf(outer), Qt::LeftButton, Qt::NoModifier, QPoint(380, 280));
    fixture::settle();
    EXPECT_EQ(clicks(), std::vector<std::string>{"Outer.Click"});
}

// The program icon costs the first frame nothing: the window gets it once that frame is painted, with
// the icon's own pixels, and Icon reads the same picture before and after.
TEST_F(RuntimeTest, TheProgramIconArrivesAfterTheFirstFrameAndIsOnePicture) {
    show("Iconic");
    QWidget* w = forms::testing::widgetOf(form("Iconic"));
    EXPECT_TRUE(w->windowIcon().isNull()) << "set before the event loop painted a frame";
    QTRY_VERIFY(!w->windowIcon().isNull());
    const Picture icon = form("Iconic").icon();
    ASSERT_FALSE(icon.isNone());
    EXPECT_EQ(icon, form("Iconic").icon());
    for (const QImage& img : icon.data()->images())
        EXPECT_EQ(w->windowIcon().pixmap(img.size()).toImage().convertToFormat(QImage::Format_ARGB32), img)
            << img.width() << " x " << img.height();

    // Given to another window before either is painted: one picture, and both windows show it.
    Form opener = form("Opener");
    opener.setIcon(form("Iconic").icon());
    EXPECT_EQ(opener.icon(), icon);
    show("Opener");
    QTRY_VERIFY(!forms::testing::widgetOf(form("Opener"))->windowIcon().isNull());

    show("SelfIcon");
    EXPECT_EQ(form("SelfIcon").icon(), icon);
    QTRY_VERIFY(!forms::testing::widgetOf(form("SelfIcon"))->windowIcon().isNull());
}

TEST(QbColor, YellowWhiteAndNothingPastFifteen) {
    EXPECT_EQ(qbColor(14), rgb(255, 255, 0));
    EXPECT_EQ(qbColor(15), rgb(255, 255, 255));
    EXPECT_EQ(qbColor(0), rgb(0, 0, 0));
    EXPECT_THROW(qbColor(16), Failure);
    EXPECT_THROW(qbColor(-1), Failure);
}

} // namespace

namespace {

// Text from outside shown on a terminal or in a box: control characters escaped, newlines kept.
TEST(MessageText, ControlCharactersAreEscaped) {
    const std::pair<std::string, std::string> cases[] = {
        {"HDMI\x1b[2J\x07", "HDMI\\x1b[2J\\x07"},
        {"a\tb\rc\x7f", "a\\x09b\\x0dc\\x7f"},
        {"two\nlines", "two\nlines"},
        {"\xc2\x9b"
         "2J and \xc2\xa0 and \xc3\xa9",
         "\\u009b2J and \xc2\xa0 and \xc3\xa9"},
        {std::string("nul\0!", 5), "nul\\x00!"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(forms::escapedControls(text), shown);
        EXPECT_EQ(forms::boxText(text), shown);
    }
}

// A box's text is bounded: a long text cut with "...", a long word broken; the box inside the screen,
// its button on it.
TEST(MessageText, ABoxIsNeverLargerThanTheScreen) {
    std::string words = "There is no screen \"HDMI";
    for (int i = 0; i < 6000; ++i)
        words += " word";
    words += "\".";
    const std::string path = "Cannot load /" + std::string(3000, 'd') + "/x.jpg";
    for (const std::string& message : {words, path}) {
        const QString text = QString::fromStdString(forms::boxText(message));
        EXPECT_LE(text.size(), forms::kMessageBoxCharacters + 3 +
                                   forms::kMessageBoxCharacters / forms::kMessageBoxWord + 1);
        EXPECT_TRUE(text.endsWith("...")) << text.right(20).toStdString();
        for (const QString& word : text.split(QRegularExpression("\\s")))
            EXPECT_LE(word.size(), forms::kMessageBoxWord);
        forms::MessageBox box(QMessageBox::Critical, "posters", text, QMessageBox::Ok);
        box.show();
        QCoreApplication::processEvents();
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_LE(box.width(), area.width());
        EXPECT_LE(box.height(), area.height());
        const QWidget* ok = box.button(QMessageBox::Ok);
        ASSERT_TRUE(ok);
        EXPECT_TRUE(area.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())))
            << "the button off the screen";
        box.close();
    }
    // A short one is as it was.
    EXPECT_EQ(forms::boxText("Cannot load the picture \"x.jpg\"."), "Cannot load the picture \"x.jpg\".");
}

} // namespace

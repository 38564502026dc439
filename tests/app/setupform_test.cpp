// The set-up every content window runs first in its Load.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "app/module1.h"
#include "platform/forms.h"
#include "program.h"

using namespace forms;

namespace {

// One window with a picture box and a Label3 array, one with neither (a single Label3).
constexpr ControlDef kWith[] = {
    {.kind = Kind::PictureBox, .name = "Picture1", .width = 600, .height = 600},
    {.kind = Kind::Label, .name = "Label3", .index = 0, .caption = "Exit"},
};
// No Picture1, and a Label3 without an index, so it is a single control and not an array element.
constexpr ControlDef kWithout[] = {{.kind = Kind::Label, .name = "Label3", .caption = "single"}};
// Both windows start at 3000 x 2000, so the size checks can pass only if setupform resizes them.
const FormDef kWithDef{.name = "WithParts", .clientWidth = 3000, .clientHeight = 2000, .controls = kWith};
const FormDef kWithoutDef{
    .name = "WithoutParts", .clientWidth = 3000, .clientHeight = 2000, .controls = kWithout};

class SetupformTest : public fixture::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        registerForm(kWithDef);
        registerForm(kWithoutDef);
    }
    // The offsets are half of 12000 x 9000. On a 1024 x 768 screen at 15 twips a pixel, 15360 x
    // 11520 twips, left is 7680 - 6000 = 1680 and top is 5760 - 4500 = 1260.
    static void expectCentredAtFullSize(const Form& f) {
        EXPECT_EQ(f.width(), 12000);
        EXPECT_EQ(f.height(), 9000);
        EXPECT_DOUBLE_EQ(f.top(), Screen::height() / 2 - 4500);
        EXPECT_DOUBLE_EQ(f.left(), Screen::width() / 2 - 6000);
        EXPECT_EQ(f.backColor(), rgb(49, 135, 214));
        EXPECT_EQ(f.scaleMode(), 1);
    }
};

TEST_F(SetupformTest, GivesEveryStepToAWindowThatHasTheNamedControls) {
    Form f = form("WithParts");
    // The question number and mouse pointer start at values other than 0, so finding 0 afterwards
    // shows that setupform reset them.
    Module1::questno = 3;
    Screen::setMousePointer(11);
    Module1::setupform(f);
    expectCentredAtFullSize(f);
    EXPECT_EQ(Module1::questno, 0);
    EXPECT_EQ(f.ctl("Picture1").backColor(), rgb(49, 135, 214));
    EXPECT_EQ(f.ctl("Label3", 0).caption(), "Menu");
    EXPECT_EQ(f.icon(), form("Titlefrm").icon());
    EXPECT_EQ(Screen::mousePointer(), 0);
    // Qt keeps override cursors on a stack; null means none was left behind when the pointer went
    // back to 0.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(SetupformTest, SkipsOnlyTheStepsAWindowWithoutThoseControlsCannotTake) {
    Form f = form("WithoutParts");
    Module1::questno = 2;
    Module1::setupform(f);
    expectCentredAtFullSize(f);
    EXPECT_EQ(Module1::questno, 0);
    EXPECT_EQ(f.ctl("Label3").caption(), "single");
    EXPECT_EQ(Screen::mousePointer(), 0);
}

TEST_F(SetupformTest, LoadsTheTitleWindowHiddenWhenItIsNotLoaded) {
    // Checked before the call, so that the load seen afterwards is setupform's doing.
    ASSERT_FALSE(isLoaded("Titlefrm"));
    Form f = form("WithoutParts");
    Module1::setupform(f);
    EXPECT_TRUE(isLoaded("Titlefrm"));
    EXPECT_FALSE(fixture::isShown("Titlefrm"));
    EXPECT_FALSE(form("Titlefrm").icon().isNone());
}

// Run with a screen smaller than 800 x 600 pixels (ctest does, with POSTERS_TEST_SCREEN=640x480).
TEST_F(SetupformTest, OnAScreenSmallerThanTheWindowTopAndLeftGoNegativeAndStayCentred) {
    if (Screen::width() >= 12000 || Screen::height() >= 9000)
        GTEST_SKIP() << "needs a screen smaller than 12000 x 9000 twips";
    Form f = form("WithParts");
    Module1::setupform(f);
    EXPECT_LT(f.top(), 0);
    EXPECT_LT(f.left(), 0);
    // At 640 x 480 the screen is 9600 x 7200 twips: left is 4800 - 6000 = -1200, and -1200 + 6000
    // gives 4800 again, the screen's middle.
    EXPECT_DOUBLE_EQ(f.left() + f.width() / 2, Screen::width() / 2);
    EXPECT_DOUBLE_EQ(f.top() + f.height() / 2, Screen::height() / 2);
}

} // namespace

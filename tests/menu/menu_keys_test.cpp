// The main menu by the keyboard: digits and Up and Down pick menus as their buttons do, Escape does
// what "Exit" does, the Tab order, Enter on an entry, a link or the check box, and the hints that the
// focus shows.
#include <gtest/gtest.h>

#include <QKeySequence>

#include "app/module1.h"
#include "menu_fixture.h"
#include "platform/testing.h"

using namespace forms;

namespace {

class MenuKeys : public fixture::MenuTest {};

TEST_F(MenuKeys, DigitsAndUpAndDownPickAMenuAsItsButtonDoesAndTheFocusGoesWithIt) {
    struct Case {
        int from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int to; // the menu shown after, and the button that a click would have pressed
    };
    const Case cases[] = {
        {1, Qt::Key_3, Qt::NoModifier, 3},
        {3, Qt::Key_1, Qt::NoModifier, 1},
        {2, Qt::Key_5, Qt::KeypadModifier, 5},
        {4, Qt::Key_4, Qt::NoModifier, 4},
        {3, Qt::Key_Up, Qt::NoModifier, 2},
        {3, Qt::Key_Down, Qt::NoModifier, 4},
        {1, Qt::Key_Down, Qt::NoModifier, 2},
        {5, Qt::Key_Up, Qt::NoModifier, 4},
        // None above the first, none below the last.
        {1, Qt::Key_Up, Qt::NoModifier, 1},
        {5, Qt::Key_Down, Qt::NoModifier, 5},
        // No menu of that number, and keys the menu does not map.
        {2, Qt::Key_0, Qt::NoModifier, 2},
        {2, Qt::Key_6, Qt::NoModifier, 2},
        {2, Qt::Key_Left, Qt::NoModifier, 2},
        {2, Qt::Key_Right, Qt::NoModifier, 2},
        {2, Qt::Key_PageDown, Qt::NoModifier, 2},
        {2, Qt::Key_3, Qt::ControlModifier, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("menu " + std::to_string(c.from) + ", " +
                     QKeySequence(int(c.key) | int(c.modifiers)).toString().toStdString());
        reset();
        Form m = openMenu(c.from);
        // The keyboard starts on the menu shown.
        ASSERT_EQ(fixture::focusOf(m), "Label2(" + std::to_string(c.from - 1) + ")");
        fixture::press(m, c.key, c.modifiers);
        const fixture::MenuView byKey = fixture::viewOf(m);
        const std::string focus = fixture::focusOf(m);

        reset();
        m = openMenu(c.from);
        if (c.to != c.from)
            fixture::click(m.ctl("Label2", c.to - 1));
        EXPECT_EQ(byKey, fixture::viewOf(m));
        EXPECT_EQ(byKey.menuno, c.to);
        EXPECT_EQ(focus, "Label2(" + std::to_string(c.to - 1) + ")");
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(MenuKeys, EscapeDoesWhatExitDoes) {
    openMenu(3);
    fixture::press(menu(), Qt::Key_Escape);
    EXPECT_FALSE(isLoaded("intro0"));
    EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{"Titlefrm"});
    EXPECT_EQ(form("Titlefrm").ctl("Command1").caption(), "Cancel");
    EXPECT_EQ(fixture::focusOf(form("Titlefrm")), "Command1");
    // And Escape again goes back, to menu 1 of a fresh main menu.
    fixture::press(form("Titlefrm"), Qt::Key_Escape);
    EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{"intro0"});
    EXPECT_EQ(Module1::menuno, 1);
}

TEST_F(MenuKeys, TabGoesThroughMenusEnabledEntriesLinksBooksCheckBoxAndExit) {
    const std::vector<std::string> tail{"Image2(0)", "Image2(1)", "Image5", "Image6", "Check1", "Label2(8)"};
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    Form m = openMenu(1);
    EXPECT_EQ(fixture::tabOrder(m),
              join({"Label2(0)", "Label2(1)", "Label2(2)", "Label2(3)", "Label2(4)", "Label3(4)"}, tail));
    reset();
    m = openMenu(3);
    EXPECT_EQ(fixture::tabOrder(m), join(join({"Label2(2)", "Label2(3)", "Label2(4)", "Label3(3)"}, tail),
                                         {"Label2(0)", "Label2(1)"}));
    reset();
    m = openMenu(2); // no entry of menu 2 has a poster
    EXPECT_EQ(fixture::tabOrder(m),
              join({"Label2(1)", "Label2(2)", "Label2(3)", "Label2(4)"}, join(tail, {"Label2(0)"})));
}

TEST_F(MenuKeys, EnterDoesWhatAClickDoesOnEntriesLinksAndTheCheckBox) {
    struct Case {
        int menu;
        const char* control; // Tabbed to, then Enter
        std::vector<std::string> windows;
        std::vector<std::string> opened;
    };
    reset();
    const std::string publisher = "http://" + openMenu(2).ctl("Label7").caption();
    const Case cases[] = {
        {3, "Label3(3)", {"BaravelleSpirals"}, {}},
        {1, "Label3(4)", {"Sunflower"}, {}},
        {2, "Image2(0)", {"intro0"}, {publisher}},
        {2, "Image5", {"intro0"}, {"Notes\\Introductory Notes.doc"}},
        {2, "Image6", {"intro0"}, {"Notes\\Numeracy Framework References.doc"}},
        {2, "Check1", {"Grey", "intro0"}, {}},
        {2, "Label2(8)", {"Titlefrm"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        reset();
        shellCalls.clear();
        Form m = openMenu(c.menu);
        for (int i = 0; i < 30 && fixture::focusOf(m) != c.control; ++i)
            fixture::press(m, Qt::Key_Tab);
        ASSERT_EQ(fixture::focusOf(m), c.control);
        fixture::press(m, Qt::Key_Return);
        std::vector<std::string> shown = fixture::shownWindows();
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, c.windows);
        std::vector<std::string> opened;
        for (const auto& call : shellCalls)
            opened.push_back(call.target);
        EXPECT_EQ(opened, c.opened);
        if (std::string_view(c.control) == "Check1") {
            EXPECT_EQ(m.ctl("Check1").value(), 1);
            EXPECT_EQ(Module1::deskhidden, 1);
            // Space unchecks it again, and the backdrop goes.
            fixture::press(m, Qt::Key_Space);
            EXPECT_EQ(m.ctl("Check1").value(), 0);
            EXPECT_FALSE(isLoaded("Grey"));
        }
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(MenuKeys, TheFocusShowsTheHintThePointerWouldAndLeavingItHidesIt) {
    Form m = openMenu(2);
    auto tabTo = [&](const std::string& control) {
        for (int i = 0; i < 30 && fixture::focusOf(m) != control; ++i)
            fixture::press(m, Qt::Key_Tab);
        ASSERT_EQ(fixture::focusOf(m), control);
    };
    // Nothing shows before a key is pressed: the menu opens as it does for the mouse.
    EXPECT_TRUE(m.mouseIcon().isNone());
    EXPECT_EQ(forms::testing::focusMarkOf(m), nullptr);

    ASSERT_NO_FATAL_FAILURE(tabTo("Image2(0)"));
    EXPECT_TRUE(m.ctl("Label7").visible());
    EXPECT_FALSE(m.ctl("Label8").visible());
    EXPECT_TRUE(m.mouseIcon().isCursor()) << "the hand";
    ASSERT_NO_FATAL_FAILURE(tabTo("Image2(1)"));
    EXPECT_FALSE(m.ctl("Label7").visible());
    EXPECT_TRUE(m.ctl("Label8").visible());
    ASSERT_NO_FATAL_FAILURE(tabTo("Image5"));
    EXPECT_FALSE(m.ctl("Label8").visible());
    EXPECT_TRUE(m.ctl("Label5").visible());
    EXPECT_EQ(m.ctl("Label5").caption(), "Introductory Notes");
    ASSERT_NO_FATAL_FAILURE(tabTo("Image6"));
    EXPECT_EQ(m.ctl("Label5").caption(), "Numeracy Framework References");
    ASSERT_NO_FATAL_FAILURE(tabTo("Check1"));
    EXPECT_FALSE(m.ctl("Label5").visible());
    ASSERT_NO_FATAL_FAILURE(tabTo("Label2(8)"));
    EXPECT_EQ(m.ctl("Label2", 8).backStyle(), 1) << "Exit lit";
    fixture::press(m, Qt::Key_Tab);
    EXPECT_EQ(m.ctl("Label2", 8).backStyle(), 0);
    EXPECT_NE(forms::testing::focusMarkOf(m), nullptr);

    // The mouse goes on as before: over the bare window the hints go and the arrow comes back.
    ASSERT_NO_FATAL_FAILURE(tabTo("Image5"));
    fixture::moveTo(m, background(m));
    EXPECT_FALSE(m.ctl("Label5").visible());
    EXPECT_TRUE(m.mouseIcon().isNone());
}

} // namespace

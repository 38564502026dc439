// Entry activation and the links: which clicks open a poster window, and what the logos and book
// icons hand to the desktop shell.
#include <gtest/gtest.h>

#include "app/module1.h"
#include "menu_fixture.h"

using namespace forms;

namespace {

class ActivationTest : public fixture::MenuTest {};

// Each case gets a fresh menu, because the click under test closes the one it was made on. Title
// and icon of an entry share one index, so {1, 4} is entry 4 of menu 1, reached once through
// Label3(4) and once through Image1(4).
TEST_F(ActivationTest, AnEnabledEntryOpensItsPosterWindowFromItsTitleOrItsIconAndTheMenuCloses) {
    struct Case {
        int menu;
        int slot;
        const char* window;
        const char* control;
    };
    const Case cases[] = {
        {1, 4, "Sunflower", "Label3"},
        {1, 4, "Sunflower", "Image1"},
        {3, 3, "BaravelleSpirals", "Label3"},
        {3, 3, "BaravelleSpirals", "Image1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " of menu " + std::to_string(c.menu));
        reset();
        Form m = openMenu(c.menu);
        // A disabled entry takes no click, so this guard separates a wrongly disabled entry from a
        // click that fails to open its window.
        ASSERT_TRUE(m.ctl(c.control, c.slot).enabled());
        fixture::click(m.ctl(c.control, c.slot));
        EXPECT_FALSE(isLoaded("intro0"));
        EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{c.window});
        // openMenu put c.menu here before the Load; opening a poster must leave it as it was.
        EXPECT_EQ(Module1::menuno, c.menu);
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(ActivationTest, ADisabledEntryTakesNoClickFromItsTitleOrItsIcon) {
    for (int menu = 1; menu <= 5; ++menu) {
        reset();
        Form m = openMenu(menu);
        // Taken once per menu and not before each click, so a small change left by one click still
        // shows after the next.
        const fixture::MenuView before = fixture::viewOf(m);
        for (int slot = 0; slot < 5; ++slot)
            for (const char* control : {"Label3", "Image1"}) {
                if (m.ctl(control, slot).enabled())
                    continue;
                SCOPED_TRACE(std::string(control) + "(" + std::to_string(slot) + ") of menu " +
                             std::to_string(menu));
                fixture::click(m.ctl(control, slot));
                // Stops the test at once if a click did open a window, since the menu that viewOf
                // reads next may then be gone.
                ASSERT_EQ(fixture::shownWindows(), std::vector<std::string>{"intro0"});
                EXPECT_EQ(fixture::viewOf(m), before);
            }
    }
    EXPECT_TRUE(failures.empty());
}

TEST_F(ActivationTest, LogosAndBookIconsHandTheirTargetsToTheShellWithTheMenuAsOwner) {
    Form m = openMenu(2);
    const std::string publisher = m.ctl("Label7").caption(), partner = m.ctl("Label8").caption();
    ASSERT_FALSE(publisher.empty());
    ASSERT_FALSE(partner.empty());
    ASSERT_NE(publisher, partner);
    struct Case {
        Control clicked;
        std::string target; // "" for none
    };
    const Case cases[] = {
        {m.ctl("Image2", 0), "http://" + publisher},
        {m.ctl("Image2", 1), "http://" + partner},
        {m.ctl("Image2", 2), ""},
        {m.ctl("Image5"), "Notes\\Introductory Notes.doc"},
        {m.ctl("Image6"), "Notes\\Numeracy Framework References.doc"},
    };
    const std::uintptr_t owner = m.hWnd();
    // With an owner of 0, a shell call that passed no owner at all would compare equal.
    ASSERT_NE(owner, 0u);
    const fixture::MenuView before = fixture::viewOf(m);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clicked.name()) + "(" + std::to_string(c.clicked.index()) + ")");
        // Cleared for each case, so the comparison below demands exactly one call and not merely a
        // matching one among several.
        shellCalls.clear();
        fixture::click(c.clicked);
        if (c.target.empty())
            EXPECT_TRUE(shellCalls.empty());
        else
            EXPECT_EQ(shellCalls, (std::vector<fixture::ShellCall>{{owner, c.target}}));
        EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{"intro0"});
        EXPECT_EQ(fixture::viewOf(m), before);
    }
    EXPECT_TRUE(failures.empty());
}

} // namespace

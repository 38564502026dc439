// The main menu as its Load leaves it: menu buttons, stacking, pictures, the check box, and what a
// missing picture does.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>

#include "app/module1.h"
#include "menu_fixture.h"
#include "platform/testing.h"

using namespace forms;
using fixture::Pack;

namespace {

constexpr Color kYellow = rgb(255, 255, 0);
constexpr Color kWhite = rgb(255, 255, 255);

class Intro0LoadTest : public fixture::MenuTest {
protected:
    static QWidget* widget(const Control& c) { return forms::testing::widgetOf(c); }
    // Qt gives the visible child in front at that point, or null where there is none, which makes
    // this the probe for stacking order.
    static QWidget* under(const Form& f, QPoint p) { return forms::testing::widgetOf(f)->childAt(p); }
};

TEST_F(Intro0LoadTest, MenuButtonsReadMenuOneToFiveTopToBottomWithTheShownMenuWhite) {
    Form m = openMenu(3);
    ASSERT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{"intro0"});

    // Sorting the pairs puts the captions in order of their height on the window, so the check
    // concerns what the user reads from top to bottom and does not rely on the control indexes.
    std::vector<std::pair<Twips, std::string>> byTop;
    for (int i = 0; i < 5; ++i) {
        const Control label = m.ctl("Label2", i);
        EXPECT_TRUE(widget(label)->isVisible()) << i;
        byTop.emplace_back(label.top(), label.caption());
        // Menus count from 1 and the label array from 0, so menu 3 is index 2.
        EXPECT_EQ(label.foreColor(), i == 2 ? kWhite : kYellow) << label.caption();
    }
    std::sort(byTop.begin(), byTop.end());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(byTop[i].second, "Menu " + std::to_string(i + 1));

    // Buttons stand 795 twips apart, labels and plates alike; every plate shows the one plate picture.
    const Picture plate = m.ctl("Image4", 0).picture();
    EXPECT_EQ(plate.path(), "Images\\plate5.bmp");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Control label = m.ctl("Label2", i), image = m.ctl("Image4", i);
        EXPECT_EQ(label.left(), 435);
        // The fifth label, for example, stands at 1500 + 795 * 4 = 4680 twips, its plate 45 twips
        // higher at 4635.
        EXPECT_EQ(label.top(), 1500 + 795 * i);
        EXPECT_EQ(image.left(), 510);
        EXPECT_EQ(image.top(), 1455 + 795 * i);
        EXPECT_EQ(image.picture(), plate);
        EXPECT_TRUE(widget(image)->isVisible());
        // The created labels are copies of the first: same font and box.
        EXPECT_EQ(label.width(), 1755);
        EXPECT_EQ(label.font().points, 18);
        EXPECT_TRUE(label.font().bold);
        EXPECT_EQ(label.backStyle(), 0);
        EXPECT_EQ(label.alignment(), 2);
    }
}

// Stacking is checked in two ways: childAt tells which widget would receive the pointer, and the
// pixels of one grabbed image tell what is painted there. Either could be right while the other is
// wrong.
TEST_F(Intro0LoadTest, EachLabelIsInFrontOfItsPlateAndThePlatesInFrontOfTheTree) {
    Form m = openMenu(3);
    ASSERT_TRUE(failures.empty()) << failures.front();
    const QImage shot = fixture::grab(m);
    const QColor plateColour = Pack::colourOf("Images\\plate5.bmp");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Control label = m.ctl("Label2", i), plate = m.ctl("Image4", i);
        EXPECT_EQ(under(m, forms::testing::centreOf(label)), widget(label));
        // The plate's top rows stick out above its label, also where the tree lies behind them.
        const QRect plateRect = widget(plate)->geometry();
        // Four pixels in from the tree's left edge and one below the plate's top, a spot where
        // tree and plate overlap but the label has not begun.
        const QPoint overTree(widget(m.ctl("Image3"))->geometry().left() + 4, plateRect.top() + 1);
        // If the label reached this row, the probe would hit the label and say nothing about plate
        // and tree.
        ASSERT_LT(overTree.y(), widget(label)->geometry().top());
        EXPECT_EQ(under(m, overTree), widget(plate));
        EXPECT_TRUE(fixture::near(shot.pixelColor(overTree), plateColour));
        // The caption is drawn over the plate: its colour shows inside the plate's rectangle.
        const QColor text = i == 2 ? QColor(255, 255, 255) : QColor(255, 255, 0);
        // QRect's bottom and right are the last row and column inside the rectangle, hence the <=
        // in both loops.
        const QRect both = plateRect.intersected(widget(label)->geometry());
        int textPixels = 0;
        for (int y = both.top(); y <= both.bottom(); ++y)
            for (int x = both.left(); x <= both.right(); ++x)
                textPixels += shot.pixelColor(x, y) == text;
        // Only pixels of exactly the text colour count, so blended edges of the letters are left
        // out. The threshold asks for a real amount of text instead of a stray match, without
        // depending on the exact glyph shapes.
        EXPECT_GT(textPixels, 20);
    }
    const Control tree = m.ctl("Image3");
    EXPECT_EQ(under(m, forms::testing::centreOf(tree)), widget(tree));
    EXPECT_TRUE(
        fixture::near(shot.pixelColor(forms::testing::centreOf(tree)), Pack::colourOf("Images\\tree2.bmp")));
    // The logos lie over the tree too.
    for (int i : {1, 2})
        EXPECT_EQ(under(m, forms::testing::centreOf(m.ctl("Image2", i))), widget(m.ctl("Image2", i))) << i;
}

TEST_F(Intro0LoadTest, LogosAndBookIconsShowTheirPicturesAndTheSecondBookIsTheFirstsPicture) {
    Form m = openMenu(1);
    ASSERT_TRUE(failures.empty()) << failures.front();
    // Both book icons name the same file; the equality of their two pictures is checked separately
    // after the loop, since equal paths alone would not show it.
    const std::pair<Control, std::string> shown[] = {
        {m.ctl("Image2", 0), "Images\\logo3.jpg"},        {m.ctl("Image2", 1), "Images\\quorlin.gif"},
        {m.ctl("Image2", 2), "Images\\aldwicklogo2.jpg"}, {m.ctl("Image5"), "Images\\BOOK02.ICO"},
        {m.ctl("Image6"), "Images\\BOOK02.ICO"},
    };
    for (const auto& [image, path] : shown) {
        SCOPED_TRACE(std::string(image.name()) + " " + path);
        EXPECT_EQ(image.picture().path(), path);
        EXPECT_TRUE(fixture::near(shownAt(image), Pack::colourOf(path)));
    }
    EXPECT_EQ(m.ctl("Image6").picture(), m.ctl("Image5").picture()) << "the book file is read once";
    EXPECT_EQ(m.backColor(), rgb(39, 63, 137));
    EXPECT_EQ(m.ctl("Check1").backColor(), rgb(39, 63, 137));
    const QRect box = widget(m.ctl("Check1"))->geometry();
    // The property was compared above; this looks at the pixel near the box's corner, which shows
    // whether the colour is really painted.
    EXPECT_EQ(shownAt(m, box.topLeft() + QPoint(2, 2)), QColor(39, 63, 137)) << "the check box's background";
    EXPECT_TRUE(fixture::near(shownAt(m, background(m)), QColor(39, 63, 137), 0));
    // Hints and the two host-name buttons start hidden; "Exit" starts opaque.
    for (const Control c :
         {m.ctl("Label5"), m.ctl("Label7"), m.ctl("Label8"), m.ctl("Label2", 6), m.ctl("Label2", 7)})
        EXPECT_FALSE(widget(c)->isVisible()) << c.name();
    EXPECT_EQ(m.ctl("Label2", 8).backStyle(), 1);
    EXPECT_EQ(m.ctl("Label2", 8).foreColor(), kYellow);
    // Each hint carries the same text as one of the hidden host-name buttons, so a change to one
    // caption has to be made to the other as well.
    EXPECT_EQ(m.ctl("Label7").caption(), m.ctl("Label2", 6).caption());
    EXPECT_EQ(m.ctl("Label8").caption(), m.ctl("Label2", 7).caption());
}

TEST_F(Intro0LoadTest, TheBoxIsCheckedAgainAndTheBackdropShownOnlyWhenTheDesktopWasHidden) {
    struct Case {
        std::int16_t deskhidden;
        int value;
        bool backdrop;
    };
    for (const Case c : {Case{0, 0, false}, Case{1, 1, true}}) {
        SCOPED_TRACE(c.deskhidden);
        reset();
        // Has to be set before openMenu, because the menu's Load is what reads it; openMenu itself
        // writes only menuno.
        Module1::deskhidden = c.deskhidden;
        Form m = openMenu(2);
        ASSERT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(m.ctl("Check1").value(), c.value);
        // Compares the Qt check box with the control's value, so the two cannot drift apart
        // unnoticed.
        EXPECT_EQ(qobject_cast<QCheckBox*>(widget(m.ctl("Check1")))->isChecked(), c.value == 1);
        EXPECT_EQ(isLoaded("Grey"), c.backdrop);
        EXPECT_EQ(fixture::isShown("Grey"), c.backdrop);
        EXPECT_TRUE(fixture::isShown("intro0"));
        // Checking the box during Load runs its Click. If that merely flipped the flag, the second
        // case would end with 0 here although the backdrop is shown.
        EXPECT_EQ(Module1::deskhidden, c.deskhidden);
        // Load went on to the end after the box's Click.
        EXPECT_EQ(m.ctl("Image3").picture().path(), "Images\\tree1.bmp");
    }
}

// Follows the choice through two separate menu windows. The check box goes away with the first, so
// the second can learn of it only from what outlives the window, here Module1::deskhidden.
TEST_F(Intro0LoadTest, TheBoxShowsAndRemovesTheBackdropAndTheChoiceOutlivesTheMenu) {
    startProgram();
    fixture::click(form("Titlefrm").ctl("Command1"));
    // menu() throws when the window is not loaded, so the test stops here with a plain failure
    // instead.
    ASSERT_TRUE(fixture::isShown("intro0"));
    fixture::click(menu().ctl("Check1"));
    EXPECT_EQ(Module1::deskhidden, 1);
    EXPECT_EQ(menu().ctl("Check1").value(), 1);
    EXPECT_TRUE(fixture::isShown("Grey"));
    EXPECT_TRUE(fixture::isShown("intro0"));

    // Out through "Exit" and back through "Cancel": a new main menu, the box checked again.
    fixture::click(menu().ctl("Label2", 8));
    ASSERT_FALSE(isLoaded("intro0"));
    // The backdrop belongs to the choice and not to the menu, so it stays up while the menu is
    // closed.
    EXPECT_TRUE(fixture::isShown("Grey"));
    fixture::click(form("Titlefrm").ctl("Command1"));
    EXPECT_EQ(menu().ctl("Check1").value(), 1);
    EXPECT_EQ(fixture::shownWindows(), (std::vector<std::string>{"intro0", "Grey"}));

    fixture::click(menu().ctl("Check1"));
    EXPECT_EQ(Module1::deskhidden, 0);
    EXPECT_FALSE(isLoaded("Grey"));
    EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{"intro0"});
    EXPECT_TRUE(failures.empty());
}

// The cases remove files that are needed at different moments: during the first Load, during a
// Load directly on menu 3, and on a switch made in a menu already open. Wherever it happens, one
// message, exit status 1 and no window left are expected.
TEST_F(Intro0LoadTest, AMissingPictureEndsTheProgramWithAMessageNamingIt) {
    struct Case {
        const char* what;
        std::string file;
        std::function<void()> run;
    };
    // Takes the user's way in through the title window, so the failure happens inside a click and
    // not in a Load started by the test.
    auto throughOk = [this] {
        startProgram();
        fixture::click(form("Titlefrm").ctl("Command1"));
    };
    const Case cases[] = {
        {"plate, from OK", "Images\\plate5.bmp", throughOk},
        {"first tree, from OK", "Images\\tree0.bmp", throughOk},
        {"third tree, from Load on menu 3", "Images\\tree2.bmp",
         [] {
             // openMenu is no use here: it calls menu() after the Load, which throws if the failed
             // Load left no window.
             Module1::menuno = 3;
             start("intro0");
         }},
        {"third tree, from the menu 3 button", "Images\\tree2.bmp",
         [this] {
             // Menu 1 must open without trouble although tree2 is already missing, since exactly
             // one failure is expected in the end and it has to come from the click.
             openMenu(1);
             fixture::click(menu().ctl("Label2", 2));
         }},
        {"an icon of menu 5, from its plate", "Images\\24 Fibbing Spiral - icon.jpg",
         [this] {
             openMenu(1);
             // Aims at the strip of the plate above its label. The plate's top is 4635 / 15 = 309,
             // so the click falls on row 310, while the label starts at 4680 / 15 = 312. Index 4
             // is the button of menu 5.
             fixture::click(menu(), QPoint(forms::testing::centreOf(menu().ctl("Image4", 4)).x(),
                                           int(menu().ctl("Image4", 4).top() / 15) + 1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        // The previous case left a changed menuno, a recorded failure and a pack lacking a file,
        // so all of them are renewed before the next one.
        Module1::reset();
        failures.clear();
        // Destroys the old pack before the new one is made. With the assignment alone, the new
        // pack would be constructed while the old one still existed.
        pack.reset();
        pack = std::make_unique<Pack>();
        pack->remove(c.file);
        c.run();
        // Must stop the test when it fails, because failures[0] is read next.
        ASSERT_EQ(failures.size(), 1u);
        // shownPath turns the name used for the pack into the form in which messages print it.
        EXPECT_NE(failures[0].find(fixture::shownPath(c.file)), std::string::npos) << failures[0];
        EXPECT_TRUE(ended());
        EXPECT_EQ(exitStatus(), 1);
        EXPECT_TRUE(fixture::shownWindows().empty());
    }
}

} // namespace

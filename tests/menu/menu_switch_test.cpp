// The menu switch: what each menu shows and enables, plates as buttons, pictures read on every
// selection, and "Exit" to the title window.
#include <gtest/gtest.h>

#include <QWidget>

#include <algorithm>
#include <functional>

#include "app/module1.h"
#include "menu_fixture.h"
#include "model.h"
#include "platform/testing.h"

using namespace forms;
using fixture::Pack;

namespace {

// White marks the label of the menu shown and yellow the other four; expectShowing counts both.
constexpr Color kYellow = rgb(255, 255, 0);
constexpr Color kWhite = rgb(255, 255, 255);

// The one entry slot (0 to 4) that each menu enables, or -1.
constexpr int kPosterSlot[] = {4, -1, 3, -1, -1};

class MenuSwitchTest : public fixture::MenuTest {
protected:
    // A point on menu button i's plate that its label does not cover.
    static QPoint onPlate(const Form& m, int i) {
        // The label lies over the middle of the plate, so the point is centred across but only one
        // pixel below the plate's top edge.
        QWidget* plate = forms::testing::widgetOf(m.ctl("Image4", i));
        const QPoint p(plate->geometry().center().x(), plate->geometry().top() + 1);
        // childAt gives the topmost child at a point, so any other widget there would take the
        // click in the plate's place. It throws because ASSERT macros work only in functions that
        // return void; GoogleTest reports the exception as a failure.
        if (forms::testing::widgetOf(m)->childAt(p) != plate)
            throw std::logic_error("the plate is covered there");
        return p;
    }

    // Everything menu `shown` (1 to 5) must show and enable, checked against the pack's files.
    void expectShowing(int shown) {
        SCOPED_TRACE("menu " + std::to_string(shown));
        // Fetched on each call, not kept by the fixture, so the check also holds after the main
        // menu was unloaded and loaded again.
        Form m = menu();
        const fixture::MenuView v = fixture::viewOf(m);
        EXPECT_EQ(v.menuno, shown);
        EXPECT_EQ(std::count(v.labelColours.begin(), v.labelColours.end(), kWhite), 1);
        EXPECT_EQ(v.labelColours[shown - 1], kWhite);
        EXPECT_EQ(std::count(v.labelColours.begin(), v.labelColours.end(), kYellow), 4);

        // Menus count from 1 but the tree files from 0: menu 3 shows tree2.bmp.
        const std::string tree = "Images\\tree" + std::to_string(shown - 1) + ".bmp";
        EXPECT_EQ(v.tree, tree);
        // The path alone would not prove that the picture on the screen changed, so the colour
        // shown is compared too.
        EXPECT_TRUE(fixture::near(shownAt(m.ctl("Image3")), Pack::colourOf(tree)));

        const auto& expected = reliability::kCatalogue[std::size_t(shown - 1)];
        const auto& files = fixture::packPictures();
        for (int e = 0; e < 5; ++e) {
            SCOPED_TRACE("entry " + std::to_string(e + 1));
            EXPECT_EQ(v.titles[e], expected[std::size_t(e)].title);
            EXPECT_EQ(v.icons[e], expected[std::size_t(e)].icon);
            // Each icon file starts with its poster's number and is one of the pack's files.
            const std::string number = std::to_string(5 * (shown - 1) + e + 1) + " ";
            // Posters are numbered through all menus: menu 3, e = 3 gives 5 * 2 + 3 + 1 = 14. The
            // space after the number keeps "1 " from matching a file that starts with "10 ".
            EXPECT_EQ(v.icons[e].rfind("Images\\" + number, 0), 0u) << v.icons[e];
            EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const auto& f) {
                return f.path == v.icons[e];
            })) << v.icons[e];
            EXPECT_TRUE(fixture::near(shownAt(m.ctl("Image1", e)), Pack::colourOf(v.icons[e])));
            // A slot of -1 equals no e, so for menus 2, 4 and 5 all five entries must be disabled.
            const bool poster = kPosterSlot[shown - 1] == e;
            EXPECT_EQ(v.titleEnabled[e], poster);
            EXPECT_EQ(v.iconEnabled[e], poster);
        }
    }
};

TEST_F(MenuSwitchTest, EveryMenuReachedFromLoadOrFromAnyOtherMenuShowsItsEntriesAndEnablesOnlyItsPoster) {
    for (int from = 1; from <= 5; ++from) {
        openMenu(from);
        // The streamed text is evaluated only when the assertion fails, so front() is not called
        // on an empty list.
        ASSERT_TRUE(failures.empty()) << failures.front();
        expectShowing(from);
        for (int to = 1; to <= 5; ++to) {
            SCOPED_TRACE("from menu " + std::to_string(from));
            fixture::click(menu().ctl("Label2", to - 1));
            expectShowing(to);
            // Back to the starting menu, so that each pass of the inner loop tests one step from
            // `from` to `to`, the step to itself included.
            fixture::click(menu().ctl("Label2", from - 1));
        }
        reset();
    }
    EXPECT_TRUE(failures.empty());
}

// Menu 1 enables slot 4 and menu 3 slot 3, so the fifth entry must lose its enabled state as its
// title changes.
TEST_F(MenuSwitchTest, FromMenuOneToMenuThreeTheFifthSlotIsDisabledUnderItsNewTitle) {
    Form m = openMenu(1);
    ASSERT_TRUE(m.ctl("Label3", 4).enabled()); // "Sunflower"
    fixture::click(m.ctl("Label2", 2));
    const Control title = m.ctl("Label3", 4), icon = m.ctl("Image1", 4);
    EXPECT_EQ(title.caption(), "Squares Getting Bigger");
    EXPECT_FALSE(title.enabled());
    EXPECT_FALSE(icon.enabled());
    // Neither takes a click: the main menu stays, nothing opens.
    for (const Control c : {title, icon}) {
        fixture::click(c);
        ASSERT_EQ(fixture::shownWindows(), std::vector<std::string>{"intro0"}) << c.name();
    }
    EXPECT_EQ(Module1::menuno, 3);
}

TEST_F(MenuSwitchTest, AClickOnAPlateDoesWhatAClickOnItsLabelDoes) {
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The start must differ from menu i + 1, or the click would change nothing.
        const int from = i == 0 ? 2 : 1;
        Form m = openMenu(from);
        fixture::click(m.ctl("Label2", i));
        const fixture::MenuView byLabel = fixture::viewOf(m);
        fixture::click(m.ctl("Label2", from - 1));
        // Without this difference a plate that ignores clicks would pass the comparison below.
        ASSERT_NE(fixture::viewOf(m), byLabel);
        fixture::click(m, onPlate(m, i));
        EXPECT_EQ(fixture::viewOf(m), byLabel);
        reset();
    }
    EXPECT_TRUE(failures.empty());
}

// The paths stay the same while the contents change, so skipping a menu already shown, or reusing
// pictures by path, would leave the old colours.
TEST_F(MenuSwitchTest, SelectingTheShownMenuAgainReadsItsSixPicturesAgain) {
    Form m = openMenu(3);
    const fixture::MenuView before = fixture::viewOf(m);
    std::vector<std::string> files{"Images\\tree2.bmp"};
    for (const auto& e : reliability::kCatalogue[2])
        files.emplace_back(e.icon);
    // The same files with new contents, in new colours: once before a click on the label, once
    // before a click on the plate.
    auto colour = [](int round, int k) { return QColor(20 + 35 * k, 60 * round, 200); };
    // Red tells the six files apart and green the rounds: round 2, k = 3 gives (125, 120, 200).
    // The sizes stay as they were.
    auto rewrite = [&](int round) {
        for (int k = 0; k < 6; ++k) {
            const auto& f = *std::find_if(fixture::packPictures().begin(), fixture::packPictures().end(),
                                          [&](const auto& p) { return p.path == files[k]; });
            fixture::writePicture(pack->file(files[k]), f.width, f.height, colour(round, k));
        }
    };
    const std::function<void()> selections[] = {
        [&] { fixture::click(m.ctl("Label2", 2)); },
        [&] { fixture::click(m, onPlate(m, 2)); },
    };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round == 1 ? "label" : "plate");
        rewrite(round);
        selections[round - 1]();
        EXPECT_EQ(fixture::viewOf(m), before);
        // Index 0 is the tree and 1 to 5 are the icons, hence e + 1 below.
        EXPECT_TRUE(fixture::near(shownAt(m.ctl("Image3")), colour(round, 0)));
        for (int e = 0; e < 5; ++e)
            EXPECT_TRUE(fixture::near(shownAt(m.ctl("Image1", e)), colour(round, e + 1))) << e;
    }
    EXPECT_TRUE(failures.empty());
}

TEST_F(MenuSwitchTest, ExitShowsTheTitleWindowAsCancelAndCancelComesBackOnMenuOne) {
    startProgram();
    fixture::click(form("Titlefrm").ctl("Command1"));
    fixture::click(menu().ctl("Label2", 3));
    // Leaving from a menu other than 1 makes the return to menu 1 a real change.
    ASSERT_EQ(Module1::menuno, 4);

    fixture::click(menu().ctl("Label2", 8));
    EXPECT_FALSE(isLoaded("intro0"));
    EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{"Titlefrm"});
    EXPECT_EQ(form("Titlefrm").ctl("Command1").caption(), "Cancel");
    // Exit unloads the window but leaves the number alone; it is back at 1 only once "Cancel" has
    // reopened the menu.
    EXPECT_EQ(Module1::menuno, 4);

    fixture::click(form("Titlefrm").ctl("Command1"));
    EXPECT_FALSE(isLoaded("Titlefrm"));
    EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{"intro0"});
    expectShowing(1);
    EXPECT_TRUE(failures.empty());
}

} // namespace

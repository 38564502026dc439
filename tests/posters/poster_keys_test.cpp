// A poster page by the keyboard and a presenter's remote: one track from the picture view through
// the question pages, Home and End, Escape back to the main menu, the Tab order, Enter on the buttons
// and icons, and the hints the focus shows.
#include <gtest/gtest.h>

#include <QKeySequence>

#include "app/module1.h"
#include "pages.h"
#include "platform/testing.h"

using namespace forms;
using pages::Button;

namespace {

// The TEST_P tests run once for each window. The TEST_F tests on this class have no parameter, so
// they must name their window themselves and not call GetParam().
class PosterKeys : public pages::PosterTest, public ::testing::WithParamInterface<const pages::Window*> {
protected:
    static std::string keyName(Qt::Key k) { return QKeySequence(k).toString().toStdString(); }
    // The figures of the Baravelle page, as they stand.
    static std::vector<bool> figures(const Form& f) {
        // Six flags for a page with figures: four for Shape1, then two for Shape2. A page without
        // Shape1 gives an empty list, so comparing two such lists holds there without a special
        // case.
        std::vector<bool> v;
        if (!f.hasControl("Shape1"))
            return v;
        for (int i = 0; i < 4; ++i)
            v.push_back(f.ctl("Shape1", i).visible());
        for (int i = 0; i < 2; ++i)
            v.push_back(f.ctl("Shape2", i).visible());
        return v;
    }
};

TEST_P(PosterKeys, ForwardKeysStepFromThePictureViewToTheLastPageAndStopThere) {
    const pages::Window& win = *GetParam();
    for (Qt::Key k : {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Down}) {
        SCOPED_TRACE(keyName(k));
        // Each key needs its own start: without this the second key would begin on the last page,
        // where the first one ended.
        fresh();
        Form f = open(win);
        ASSERT_NO_FATAL_FAILURE(expectState(f, win, std::nullopt));
        // The first press only opens the questions at page 0, so reaching the last page takes
        // lastPage + 1 presses: four for Sunflower, six for Baravelle.
        for (int page = 0; page <= win.lastPage; ++page) {
            fixture::press(f, k);
            ASSERT_NO_FATAL_FAILURE(expectState(f, win, page));
        }
        // On the last page: nothing.
        fixture::press(f, k);
        ASSERT_NO_FATAL_FAILURE(expectState(f, win, win.lastPage));
        // A key too many must not close the page or bring up another window.
        EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{win.name});
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_P(PosterKeys, BackKeysStepBackToThePictureViewAndStopThere) {
    const pages::Window& win = *GetParam();
    for (Qt::Key k : {Qt::Key_PageUp, Qt::Key_Left, Qt::Key_Up}) {
        SCOPED_TRACE(keyName(k));
        fresh();
        Form f = open(win);
        // The way to the last page goes by the buttons, so this test does not depend on the
        // forward keys.
        press(f, Button::ShowHide);
        ASSERT_NO_FATAL_FAILURE(nextUntil(f, win.lastPage));
        // The first press already leaves the last page, so the count starts one below it: with
        // lastPage 5 the pages are 4, 3, 2, 1, 0. One more press gives the picture view, and
        // another must change nothing.
        for (int page = win.lastPage - 1; page >= 0; --page) {
            fixture::press(f, k);
            ASSERT_NO_FATAL_FAILURE(expectState(f, win, page));
        }
        fixture::press(f, k);
        ASSERT_NO_FATAL_FAILURE(expectState(f, win, std::nullopt));
        fixture::press(f, k);
        ASSERT_NO_FATAL_FAILURE(expectState(f, win, std::nullopt));
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_P(PosterKeys, HomeAndF5GoToThePictureViewEndToTheLastPageAsTheButtonsWould) {
    {
        const pages::Window& win = *GetParam();
        // The buttons' way to the last page and back to the picture view, for the figures it leaves.
        fresh();
        Form f = open(win);
        press(f, Button::ShowHide);
        ASSERT_NO_FATAL_FAILURE(nextUntil(f, win.lastPage));
        // The figures are not part of expectState, so what the buttons leave behind is recorded
        // here and serves as the expected value for End and Home below.
        const std::vector<bool> atLastByButtons = figures(f);
        press(f, Button::ShowHide);
        const std::vector<bool> homeByButtons = figures(f);

        // Starts over so that End is pressed in the picture view of a new page, with no figures
        // left from the walk by buttons.
        fresh();
        f = open(win);
        fixture::press(f, Qt::Key_End);
        ASSERT_NO_FATAL_FAILURE(expectState(f, win, win.lastPage));
        EXPECT_EQ(figures(f), atLastByButtons);
        // A second End on the last page, like the second Home below, must change nothing.
        fixture::press(f, Qt::Key_End);
        ASSERT_NO_FATAL_FAILURE(expectState(f, win, win.lastPage));
        fixture::press(f, Qt::Key_Home);
        ASSERT_NO_FATAL_FAILURE(expectState(f, win, std::nullopt));
        EXPECT_EQ(figures(f), homeByButtons);
        fixture::press(f, Qt::Key_Home);
        ASSERT_NO_FATAL_FAILURE(expectState(f, win, std::nullopt));
        // F5, a remote's start: the start of the track.
        fixture::press(f, Qt::Key_PageDown);
        // Two presses lead to page 1, so F5 has to cross more than the first question page to get
        // back.
        fixture::press(f, Qt::Key_PageDown);
        fixture::press(f, Qt::Key_F5);
        ASSERT_NO_FATAL_FAILURE(expectState(f, win, std::nullopt));
        // "." (a remote's blank screen) does nothing.
        fixture::press(f, Qt::Key_PageDown);
        fixture::press(f, Qt::Key_Period);
        ASSERT_NO_FATAL_FAILURE(expectState(f, win, 0));
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_P(PosterKeys, EscapeReturnsToTheMainMenuAsMenuDoesFromEitherView) {
    const pages::Window& win = *GetParam();
    // 0 steps leaves from the picture view, 1 from question page 0, 2 from page 1.
    for (int forward = 0; forward < 3; ++forward) {
        SCOPED_TRACE("after " + std::to_string(forward) + " steps");
        fresh();
        Form f = open(win);
        // Read after open(), which may have set it. Escape has to keep it, since the main menu
        // uses it to show the menu the page was entered from.
        const int menuno = Module1::menuno;
        for (int i = 0; i < forward; ++i)
            fixture::press(f, Qt::Key_PageDown);
        fixture::press(f, Qt::Key_Escape);
        EXPECT_FALSE(isLoaded(win.name));
        EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{"intro0"});
        EXPECT_EQ(Module1::menuno, menuno);
        EXPECT_EQ(Module1::questno, 0);
    }
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(PosterKeys, TabGoesAlongTheBottomButtonsThenTheIconsAndEnterPressesThem) {
    const pages::Window& win = pages::baravelle();
    Form f = open(win);
    EXPECT_EQ(fixture::focusOf(f), "Label3(1)");
    // The order begins at the control that has the focus. Next and Previous are missing because
    // the picture view hides them, and a hidden button is no Tab stop.
    EXPECT_EQ(fixture::tabOrder(f),
              (std::vector<std::string>{"Label3(1)", "Label3(0)", "Image2", "Image3", "Image4"}));
    // Enter on "Show Questions", then on "Next Questions".
    fixture::press(f, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(expectState(f, win, 0));
    fixture::press(f, Qt::Key_Tab);
    EXPECT_EQ(fixture::focusOf(f), "Label3(2)");
    // Space has to press a button just as Enter does.
    fixture::press(f, Qt::Key_Space);
    ASSERT_NO_FATAL_FAILURE(expectState(f, win, 1));
    // Page 1 has a page on either side, so both paging buttons are stops now. The round starts at
    // Next, which was just pressed, and Label3(1) comes last.
    EXPECT_EQ(fixture::tabOrder(f), (std::vector<std::string>{"Label3(2)", "Label3(3)", "Label3(0)", "Image2",
                                                              "Image3", "Image4", "Label3(1)"}));
    // The icons: one request each.
    for (const char* icon : {"Image2", "Image3", "Image4"}) {
        // This ends only when the icon takes the focus, so every icon has to be a Tab stop.
        while (fixture::focusOf(f) != icon)
            fixture::press(f, Qt::Key_Tab);
        fixture::press(f, Qt::Key_Return);
    }
    std::vector<std::string> opened;
    for (const auto& call : shellCalls)
        opened.push_back(call.target);
    // The whole list is compared, in the order the icons were pressed, so a request sent twice or
    // to the wrong document fails as well.
    EXPECT_EQ(opened, (std::vector<std::string>{win.pdf, win.notes, win.questions}));
    // Enter on "Menu".
    while (fixture::focusOf(f) != "Label3(0)")
        fixture::press(f, Qt::Key_Tab);
    fixture::press(f, Qt::Key_Return);
    EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{"intro0"});
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_P(PosterKeys, EnterOnPreviousQuestionsDownToTheFirstPageKeepsTheFocusOnThePagingButtons) {
    const pages::Window& win = *GetParam();
    Form f = open(win);
    fixture::press(f, Qt::Key_Return); // "Show Questions"
    fixture::press(f, Qt::Key_Tab);
    fixture::press(f, Qt::Key_Return); // "Next Questions": page 1
    // Previous exists only from page 1 on, which is why the test pages forward first.
    while (fixture::focusOf(f) != "Label3(3)")
        fixture::press(f, Qt::Key_Tab);
    fixture::press(f, Qt::Key_Return); // "Previous Questions": page 0, and the button goes
    ASSERT_NO_FATAL_FAILURE(expectState(f, win, 0));
    // The button that had the focus is now hidden. The focus must go to Next: on Label3(1) the
    // next Enter would hide the questions, and on Label3(0) it would go to the main menu.
    EXPECT_EQ(fixture::focusOf(f), "Label3(2)");
    // The next Enter pages on; it does not leave the page.
    fixture::press(f, Qt::Key_Return);
    ASSERT_NO_FATAL_FAILURE(expectState(f, win, 1));
    EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{win.name});
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(PosterKeys, TheFocusedIconShowsItsHint) {
    Form f = open(pages::sunflower());
    // From Label3(1), where the focus starts, the first Tab reaches Menu and the second the
    // printer icon.
    fixture::press(f, Qt::Key_Tab);
    fixture::press(f, Qt::Key_Tab);
    ASSERT_EQ(fixture::focusOf(f), "Image2");
    EXPECT_TRUE(f.ctl("Label1", 0).visible());
    EXPECT_FALSE(f.ctl("Label1", 1).visible());
    fixture::press(f, Qt::Key_Tab);
    // Moving the focus to the next icon takes the printer's hint away at once, whereas the pointer
    // leaves a hint standing until it reaches the bare window.
    EXPECT_FALSE(f.ctl("Label1", 0).visible());
    EXPECT_TRUE(f.ctl("Label1", 1).visible());
    EXPECT_EQ(f.ctl("Label1", 1).caption(), "Open Teachers' Notes");
    fixture::press(f, Qt::Key_Tab);
    // Both book icons share Label1(1), so only its caption tells which of them has the focus.
    EXPECT_EQ(f.ctl("Label1", 1).caption(), "Open Questions Document");
    fixture::press(f, Qt::Key_Tab);
    // Past the last icon the round begins again, and a button has no hint of its own.
    EXPECT_EQ(fixture::focusOf(f), "Label3(1)");
    EXPECT_FALSE(f.ctl("Label1", 1).visible());
    EXPECT_TRUE(pages::seen(f.ctl("Label3", 1)));
}

INSTANTIATE_TEST_SUITE_P(EachWindow, PosterKeys, pages::eachWindow(), pages::windowName);

} // namespace

// What both poster pages do: the picture view and the question view, paging, the bottom buttons,
// the hints and the document icons. Each test runs once for each window.
#include <gtest/gtest.h>

#include <QWidget>

#include <functional>

#include "app/module1.h"
#include "pages.h"
#include "platform/forms.h"
#include "platform/testing.h"

using namespace forms;
using pages::Button;
using pages::seen;
using pages::Window;

namespace {

// The parameter points to one of the two windows, so a test must take names, files and page counts
// from it and not assume either window's.
class PosterPageTest : public pages::PosterTest, public ::testing::WithParamInterface<const Window*> {};

TEST_P(PosterPageTest, EnteringAPageShowsThePictureViewAndNothingElse) {
    const Window& w = *GetParam();
    const Form f = open(w);
    EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{w.name});
    // Covers the picture, the buttons and the question labels. The checks after it are for what
    // expectState leaves out: hints, colour, size and the icons' files.
    expectState(f, w, std::nullopt);
    EXPECT_FALSE(seen(f.ctl("Label1", 0)));
    EXPECT_FALSE(seen(f.ctl("Label1", 1)));
    EXPECT_EQ(f.backColor(), rgb(255, 255, 255));
    // In twips. expectState relies on this width when it expects the picture's middle at 6000.
    EXPECT_EQ(f.width(), 12000);
    EXPECT_EQ(f.height(), 9000);
    EXPECT_EQ(f.ctl("Image2").picture().path(), "Images\\Canon BJC 610.gif");
    // Both book icons use the same file, so a user tells them apart only by place and hint.
    EXPECT_EQ(f.ctl("Image3").picture().path(), "Images\\BOOK02.ICO");
    EXPECT_EQ(f.ctl("Image4").picture().path(), "Images\\BOOK02.ICO");
}

// One walk per window: hide on every page, then through all pages forward and back. After every press
// the whole state table is checked against a model of the two views.
TEST_P(PosterPageTest, TheStateTableHoldsAcrossShowNextPreviousAndHide) {
    const Window& w = *GetParam();
    const Form f = open(w);
    std::vector<Button> walk;
    // For each page p: show, p times Next, hide. Hiding is thus tried from every page, and the
    // next show must start at page 0 again. With lastPage 3 this makes 14 presses, and the full
    // way forward and back below adds 7.
    for (int p = 0; p <= w.lastPage; ++p) {
        walk.push_back(Button::ShowHide);
        walk.insert(walk.end(), std::size_t(p), Button::Next);
        walk.push_back(Button::ShowHide);
    }
    walk.push_back(Button::ShowHide);
    walk.insert(walk.end(), std::size_t(w.lastPage), Button::Next);
    walk.insert(walk.end(), std::size_t(w.lastPage), Button::Previous);

    std::optional<int> page; // the model: no page is the picture view
    std::optional<std::array<std::string, 6>> firstPage;
    for (std::size_t step = 0; step < walk.size(); ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        press(f, walk[step]);
        switch (walk[step]) {
        case Button::ShowHide:
            // Showing always lands on page 0, whatever page was hidden before.
            page = page ? std::nullopt : std::optional<int>(0);
            break;
        case Button::Next:
            // Reading *page is valid because the walk puts Next and Previous only between a show
            // and the following hide.
            page = *page + 1;
            break;
        case Button::Previous:
            page = *page - 1;
            break;
        case Button::Menu:
            break;
        }
        expectState(f, w, page);
        // An empty page is not equal to 0, so the picture view does not come in here.
        if (page == 0) {
            // Every return to the first page shows the same texts.
            if (!firstPage)
                firstPage = pages::questionTexts(f);
            EXPECT_EQ(pages::questionTexts(f), *firstPage);
        }
        // After a failed press the model is one step ahead of the window, and each later step
        // would report a false mismatch.
        if (HasFatalFailure())
            return;
    }
}

// The page is left on question page 2, so a page number that outlived the window would show up as
// a wrong page on the second visit.
TEST_P(PosterPageTest, MenuShowsTheMainMenuUnloadsThePageAndTheNextVisitStartsAfresh) {
    const Window& w = *GetParam();
    Form f = open(w);
    press(f, Button::ShowHide);
    press(f, Button::Next);
    press(f, Button::Next);
    press(f, Button::Menu);
    EXPECT_FALSE(isLoaded(w.name));
    EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{"intro0"});
    EXPECT_TRUE(failures.empty());

    f = open(w);
    expectState(f, w, std::nullopt);
    press(f, Button::ShowHide);
    expectState(f, w, 0);
}

TEST_P(PosterPageTest, EachIconHandsItsDocumentToTheShellExactlyOnce) {
    struct Case {
        const char* icon;
        // Names a member and not a value, so one table serves both windows; w.*c.target picks the
        // document of the window under test.
        std::string Window::*target;
    };
    // The printer icon once: a second identical request would open the same PDF twice.
    const Case cases[] = {
        {"Image2", &Window::pdf}, {"Image3", &Window::notes}, {"Image4", &Window::questions}};
    const Window& w = *GetParam();
    const Form f = open(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(w.name) + " " + c.icon);
        // Leaves only this icon's request to compare.
        shellCalls.clear();
        fixture::click(f.ctl(c.icon));
        // The request must carry the window's handle. Without this check a handle of 0 on both
        // sides would compare as equal.
        ASSERT_NE(f.hWnd(), 0u);
        // Comparing the whole list makes a second request fail too.
        EXPECT_EQ(shellCalls, (std::vector<fixture::ShellCall>{{f.hWnd(), w.*c.target}}));
        EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{w.name});
        expectState(f, w, std::nullopt);
    }
}

TEST_P(PosterPageTest, HintsShowOverTheirIconsAndStayUntilThePointerReachesTheBareWindow) {
    struct Step {
        const char* onto;
        std::function<QPoint(const Form&)> where;
        bool pdfHint;
        bool documentHint;
        const char* documentCaption; // nullptr: not checked (hidden)
    };
    // Makes a function that finds the centre of a control once the form is open. An index of -1
    // stands for a control that is not part of an array. The name and index are captured by value,
    // since the result outlives this call.
    auto over = [](const char* name, int index = -1) {
        return [=](const Form& f) {
            return forms::testing::centreOf(index < 0 ? f.ctl(name) : f.ctl(name, index));
        };
    };
    const std::function<QPoint(const Form&)> bare = [](const Form&) { return pages::barePoint(); };
    const char* notes = "Open Teachers' Notes";
    const char* questions = "Open Questions Document";
    // The order matters, since each step starts with the hints the one before it left. After the
    // lower book icon, for example, the printer icon adds its own hint while the document hint
    // stays with its questions caption. The last step clears both, so the second view starts
    // without hints.
    const Step steps[] = {
        {"upper book icon", over("Image3"), false, true, notes},
        {"the Menu button", over("Label3", 0), false, true, notes},
        {"the picture", over("Image1", 0), false, true, notes},
        {"the bare window", bare, false, false, nullptr},
        {"lower book icon", over("Image4"), false, true, questions},
        {"printer icon", over("Image2"), true, true, questions},
        {"the other bottom button", over("Label3", 1), true, true, questions},
        {"upper book icon again", over("Image3"), true, true, notes},
        {"the bare window again", bare, false, false, nullptr},
    };
    const Window& w = *GetParam();
    const Form f = open(w);
    for (const bool questionView : {false, true}) {
        if (questionView)
            press(f, Button::ShowHide);
        // The premise of the bare steps: no control there, in this view either.
        ASSERT_EQ(forms::testing::widgetOf(f)->childAt(pages::barePoint()), nullptr);
        for (const Step& s : steps) {
            SCOPED_TRACE(std::string(w.name) + (questionView ? ", questions: " : ", picture: ") + s.onto);
            // The pointer is moved within the form, so that the window sees it leave one control
            // and reach the next.
            fixture::moveTo(f, s.where(f));
            EXPECT_EQ(seen(f.ctl("Label1", 0)), s.pdfHint);
            EXPECT_EQ(seen(f.ctl("Label1", 1)), s.documentHint);
            if (s.documentCaption) {
                EXPECT_EQ(f.ctl("Label1", 1).caption(), s.documentCaption);
            }
        }
    }
}

TEST_P(PosterPageTest, ABottomButtonLooksTheSameUnderThePointer) {
    const Window& w = *GetParam();
    const Form f = open(w);
    // Only these two bottom buttons are on screen in the picture view.
    for (int b : {0, 1}) {
        const Control button = f.ctl("Label3", b);
        const QRect box = forms::testing::widgetOf(button)->geometry();
        // Takes the pointer off all controls first; in the second round it still rests on the Menu
        // button.
        fixture::moveTo(f, pages::barePoint());
        const QImage before = fixture::grab(f).copy(box);
        fixture::moveTo(button);
        // Only the button's own rectangle is compared, so a change elsewhere in the window does
        // not count.
        EXPECT_EQ(fixture::grab(f).copy(box), before) << "Label3(" << b << ")";
    }
}

// Each case removes a file just before the step that needs it. The failure must be reported once,
// name the file, end the program with status 1 and leave no window on screen.
TEST_P(PosterPageTest, AMissingPictureEndsTheProgramWithAFailureThatNamesIt) {
    enum class When { Load, ShowQuestions, HideQuestions };
    struct Case {
        const char* what;
        When when;
        std::string Window::*file;
    };
    const Case cases[] = {
        {"medium picture at load", When::Load, &Window::medium},
        {"small picture at Show Questions", When::ShowQuestions, &Window::small},
        {"medium picture at Hide Questions", When::HideQuestions, &Window::medium},
    };
    const Window& w = *GetParam();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(w.name) + ": " + c.what);
        // Undoes the last case, which ended the program and took a file out of the pack.
        fresh();
        const std::string& file = w.*c.file;
        if (c.when == When::Load) {
            pack->remove(file);
            // Shown directly, because open() itself expects that there are no failures.
            dispatch([&] { show(w.name); });
        } else {
            const Form f = open(w);
            // Hiding needs the questions on screen first, and this press must come while the pack
            // is still complete.
            if (c.when == When::HideQuestions)
                press(f, Button::ShowHide);
            pack->remove(file);
            // One button does both jobs: in the picture view it asks for the small picture, in the
            // question view for the medium one.
            press(f, Button::ShowHide);
        }
        // Stops the test here if there is no failure, as the next line reads the first one.
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find(fixture::shownPath(file)), std::string::npos) << failures[0];
        EXPECT_TRUE(ended());
        EXPECT_EQ(exitStatus(), 1);
        EXPECT_TRUE(fixture::shownWindows().empty());
    }
}

TEST_P(PosterPageTest, OpeningAPageWhileTheTitleWindowIsUnloadedLoadsItHidden) {
    const Window& w = *GetParam();
    // The premise: with the title window already loaded, the test would not show that opening the
    // page loads it.
    ASSERT_FALSE(isLoaded("Titlefrm"));
    const Form f = open(w);
    ASSERT_TRUE(isLoaded("Titlefrm"));
    EXPECT_FALSE(fixture::isShown("Titlefrm"));
    EXPECT_FALSE(f.icon().isNone());
    // The page takes its icon from the title window, which is why that window has to be loaded,
    // though it stays hidden.
    EXPECT_EQ(f.icon(), form("Titlefrm").icon());
    EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{w.name});
}

// Paging only ever reaches the pages, but a page number from elsewhere must change the heading alone.
TEST_P(PosterPageTest, APageNumberOutsideThePagesChangesOnlyTheHeading) {
    struct Case {
        const char* what;
        int fromPage;
        int forced; // written to questno before the press
        Button press;
        const char* heading;
    };
    // A press moves the number by one and the heading shows the result plus 1: 41 becomes 42 and
    // reads 43, and 0 becomes -1 and reads 0. The second case starts on page 1 because page 0 has
    // no Previous button to press.
    const Case cases[] = {
        {"past the last page", 0, 41, Button::Next, "Questions 43"},
        {"before the first page", 1, 0, Button::Previous, "Questions 0"},
    };
    const Window& w = *GetParam();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(w.name) + ": " + c.what);
        fresh();
        const Form f = open(w);
        press(f, Button::ShowHide);
        ASSERT_NO_FATAL_FAILURE(nextUntil(f, c.fromPage));
        const auto texts = pages::questionTexts(f);
        // Written behind the page's back: the window is not redrawn, so the button for the next
        // press is still on screen.
        Module1::questno = std::int16_t(c.forced);
        press(f, c.press);
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(f.ctl("Label6").caption(), c.heading);
        // No page matches such a number, so the labels must keep the texts of the page shown
        // before.
        EXPECT_EQ(pages::questionTexts(f), texts);
    }
}

INSTANTIATE_TEST_SUITE_P(EachWindow, PosterPageTest, pages::eachWindow(), pages::windowName);

} // namespace

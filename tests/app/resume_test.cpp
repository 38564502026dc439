// The lesson's state taken from the running windows and shown again by a viewer started afresh on
// another zoom: the window, the menu, the question page and its view, "Hide Desktop".
#include <gtest/gtest.h>

#include "app/module1.h"
#include "platform/forms.h"
#include "program.h"
#include "start/resume.h"

using namespace forms;

namespace {

class ResumeTest : public fixture::ProgramTest {
protected:
    // Shows the state as the program's start does, and checks that no failure came of it.
    void restore(const resume::State& s) {
        dispatch([&] { resume::restore(s); });
        fixture::settle();
        ASSERT_TRUE(failures.empty()) << failures.front();
    }
};

TEST_F(ResumeTest, EachStateIsShownAsItWasAndReadsBackTheSame) {
    const resume::State states[] = {
        {.window = "Titlefrm"},
        {.window = "Titlefrm", .menuno = 2, .deskhidden = true},
        {.window = "intro0", .menuno = 4},
        {.window = "intro0", .menuno = 1, .deskhidden = true},
        {.window = "Sunflower", .menuno = 1},
        {.window = "BaravelleSpirals", .menuno = 3, .questno = 2, .questions = true, .deskhidden = true},
        {.window = "BaravelleSpirals", .menuno = 3, .questno = 0, .questions = true},
    };
    for (const resume::State& s : states) {
        SCOPED_TRACE(resume::format(s));
        restore(s);
        EXPECT_TRUE(fixture::isShown(s.window));
        EXPECT_EQ(fixture::isShown("Grey"), s.deskhidden);
        EXPECT_EQ(Module1::menuno, s.menuno);
        if (s.window == "Titlefrm") {
            EXPECT_EQ(form("Titlefrm").ctl("Command1").caption(), s.menuno > 0 ? "Cancel" : "OK");
        }
        if (s.window == "intro0") {
            EXPECT_EQ(form("intro0").ctl("Check1").value(), s.deskhidden ? 1 : 0);
        }
        if (s.window == "BaravelleSpirals" && s.questions) {
            const Form page = form(s.window);
            EXPECT_EQ(page.ctl("Label6").caption(), "Questions " + std::to_string(s.questno + 1));
            EXPECT_EQ(page.ctl("Label3", 3).visible(), s.questno > 0) << "\"Previous Questions\"";
        }
        EXPECT_EQ(resume::capture(), s);
        forms::reset();
        Module1::reset();
    }
}

// Taken as a teacher left it: the page reached through the menu, two pages on, then back to the
// picture view.
TEST_F(ResumeTest, TheStateIsTakenFromTheWindowsAsTheyAre) {
    startProgram();
    EXPECT_EQ(resume::capture(), resume::State{});
    fixture::click(form("Titlefrm").ctl("Command1"));
    fixture::click(form("intro0").ctl("Check1")); // "Hide Desktop"
    click("intro0", "Label2", 2);                 // "Menu 3"
    fixture::settle();
    ASSERT_EQ(Module1::menuno, 3) << "not on menu 3";
    click("intro0", "Label3", 3); // "Baravelle Spirals"
    fixture::settle();
    ASSERT_TRUE(fixture::isShown("BaravelleSpirals"));
    for (int button : {1, 2, 2})
        click("BaravelleSpirals", "Label3", button);
    EXPECT_EQ(
        resume::capture(),
        (resume::State{
            .window = "BaravelleSpirals", .menuno = 3, .questno = 2, .questions = true, .deskhidden = true}));
    click("BaravelleSpirals", "Label3", 1); // "Hide Questions"
    EXPECT_EQ(resume::capture(),
              (resume::State{.window = "BaravelleSpirals", .menuno = 3, .deskhidden = true}));
}

} // namespace

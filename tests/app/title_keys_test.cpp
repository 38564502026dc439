// The title window by the keyboard: its Tab order, Enter on its buttons, and Escape, which takes the
// exit confirmation's way back and does nothing on the opening window.
#include <gtest/gtest.h>

#include <QKeySequence>

#include "app/module1.h"
#include "platform/forms.h"
#include "program.h"

using namespace forms;

namespace {

// Titlefrm serves as both the opening window and the exit confirmation; the caption of Command1,
// "OK" or "Cancel", tells the tests which one they have. confirmation() starts the program itself,
// so a test that has already run it calls reset() first.
class TitleKeys : public fixture::ProgramTest {
protected:
    // The exit confirmation, reached from the main menu's "Exit" by the mouse.
    Form confirmation() {
        startProgram();
        fixture::click(form("Titlefrm").ctl("Command1"));
        fixture::click(form("intro0").ctl("Label2", 8));
        Form title = form("Titlefrm");
        EXPECT_EQ(title.ctl("Command1").caption(), "Cancel");
        return title;
    }
};

TEST_F(TitleKeys, TabGoesOkExitPictureOnTheOpeningWindowAndCancelExitPictureOnTheConfirmation) {
    startProgram();
    // The extra parentheses around the expected vector keep the commas in its braces from
    // splitting the macro's arguments.
    EXPECT_EQ(fixture::tabOrder(form("Titlefrm")),
              (std::vector<std::string>{"Command1", "Command2", "Picture1"}));
    reset();
    EXPECT_EQ(fixture::tabOrder(confirmation()),
              (std::vector<std::string>{"Command1", "Command2", "Picture1"}));
}

TEST_F(TitleKeys, OnTheOpeningWindowEscapeAndTheRemotesKeysDoNothing) {
    startProgram();
    Form title = form("Titlefrm");
    for (Qt::Key k : {Qt::Key_Escape, Qt::Key_F5, Qt::Key_Period, Qt::Key_PageDown, Qt::Key_PageUp,
                      Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_1}) {
        fixture::press(title, k);
        // Checked after each key, and asserted, because the keys go to the same window one after
        // another: a key that did something would spoil the rounds after it.
        ASSERT_EQ(fixture::shownWindows(), std::vector<std::string>{"Titlefrm"})
            << QKeySequence(k).toString().toStdString();
        ASSERT_FALSE(ended());
        ASSERT_EQ(fixture::focusOf(title), "Command1");
    }
    EXPECT_EQ(title.ctl("Command1").caption(), "OK");
    EXPECT_TRUE(failures.empty());
}

TEST_F(TitleKeys, EnterOrSpaceOnOkOpensTheMainMenuAndOnExitEndsTheProgram) {
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(k).toString().toStdString());
        reset();
        // Without this, the menu number 1 left by the Return round could satisfy the check in the
        // Space round even if "OK" had not set it.
        Module1::reset();
        startProgram();
        fixture::press(form("Titlefrm"), k);
        EXPECT_EQ(fixture::shownWindows(), std::vector<std::string>{"intro0"});
        EXPECT_EQ(Module1::menuno, 1);
        EXPECT_FALSE(isLoaded("Titlefrm"));

        reset();
        startProgram();
        // One Tab goes from Command1 to Command2, the "Exit" button, so the same key now acts on
        // that one.
        fixture::press(form("Titlefrm"), Qt::Key_Tab);
        fixture::press(form("Titlefrm"), k);
        EXPECT_TRUE(ended());
        EXPECT_EQ(exitStatus(), 0);
    }
}

TEST_F(TitleKeys, EscapeOnTheConfirmationDoesWhatCancelDoes) {
    // By the mouse, then by Escape: the same windows, menu and state.
    Form title = confirmation();
    fixture::click(title.ctl("Command1"));
    // The outcome of the click is copied here because the reset below clears it before the Escape
    // run.
    const std::vector<std::string> byClick = fixture::shownWindows();
    const int menunoByClick = Module1::menuno;
    const bool titleLoadedByClick = isLoaded("Titlefrm");
    // Pins the expected result itself, so that click and Escape cannot pass by going wrong in the
    // same way.
    ASSERT_EQ(byClick, std::vector<std::string>{"intro0"});

    reset();
    Module1::reset();
    // The handle is taken afresh, since the reset ended the run the first one came from.
    title = confirmation();
    fixture::press(title, Qt::Key_Escape);
    EXPECT_EQ(fixture::shownWindows(), byClick);
    EXPECT_EQ(Module1::menuno, menunoByClick);
    EXPECT_EQ(isLoaded("Titlefrm"), titleLoadedByClick);
    EXPECT_FALSE(ended());
    EXPECT_TRUE(failures.empty());
}

} // namespace

// The Sunflower question pages.
#include <gtest/gtest.h>

#include "app/module1.h"
#include "pages.h"
#include "platform/forms.h"

using namespace forms;
using pages::Button;

namespace {

class SunflowerTest : public pages::PosterTest {};

TEST_F(SunflowerTest, TheFirstAndTheLastPageEachAskOneQuestionInTheThirdBox) {
    const Form f = open(pages::sunflower());
    press(f, Button::ShowHide);
    struct Case {
        int page;
        const char* question;
    };
    const Case cases[] = {
        {0, "How many squares are there in each ring?"},
        {3, "What other word is used to describe an arrowhead?"},
    };
    // Both cases use the one open form, so the second steps on from page 0 to page 3 rather than
    // starting afresh.
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        ASSERT_NO_FATAL_FAILURE(nextUntil(f, c.page));
        const auto texts = pages::questionTexts(f);
        // A question shown in the wrong box fails twice: once where it stands and once at index 2,
        // where it is missing.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(texts[std::size_t(i)], i == 2 ? c.question : "") << "Label7(" << i << ")";
        const Control box = f.ctl("Label7", 2);
        EXPECT_EQ(box.left(), 480);
        EXPECT_EQ(box.top(), 5520);
    }
}

TEST_F(SunflowerTest, SteppingFromTheThirdPageToTheLastClearsItsFourTextsAndBackRestoresThem) {
    const Form f = open(pages::sunflower());
    press(f, Button::ShowHide);
    ASSERT_NO_FATAL_FAILURE(nextUntil(f, 2));
    const auto third = pages::questionTexts(f);
    int filled = 0;
    for (const std::string& t : third)
        filled += t.empty() ? 0 : 1;
    // Were the boxes blank already, the checks for clearing below would pass without proving
    // anything.
    ASSERT_EQ(filled, 4);

    press(f, Button::Next);
    const auto last = pages::questionTexts(f);
    // Box 2 is left out because the last page puts its own question there; it is checked below for
    // a new text that is not empty.
    for (int i : {0, 1, 4})
        EXPECT_EQ(last[std::size_t(i)], "") << "Label7(" << i << ") keeps the third page's text";
    EXPECT_NE(last[2], third[2]);
    EXPECT_FALSE(last[2].empty());

    press(f, Button::Previous);
    EXPECT_EQ(pages::questionTexts(f), third);
}

} // namespace

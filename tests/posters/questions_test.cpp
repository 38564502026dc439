// Every question caption of both poster pages, word for word and blank for blank, against the pages'
// own wording written out here: page by page as the user steps through them with "Next Questions".
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "app/module1.h"
#include "pages.h"
#include "platform/forms.h"

using namespace forms;
using pages::Button;
using pages::Window;

namespace {

// One row of the expected table. The window text is matched against Window::name and the page
// number against Module1::questno, so pages count from 0. Rows of one window stand in rising page
// order, because the test takes them in table order and goes on from one to the next.
struct Page {
    std::string_view window;
    int page;
    std::array<const char*, 6> captions; // Label7(0) to Label7(5); "" is an empty box
};

// Runs of blanks are part of the texts.
const Page kPages[] = {
    {"Sunflower", 0, {"", "", "How many squares are there in each ring?", "", "", ""}},
    {"Sunflower",
     1,
     {"", "Examine just one ring of squares.", "Each square does one complete rotation in each ring.",
      "What is the angle of rotation of each square?", "Where is the centre of rotation for each square?",
      ""}},
    {"Sunflower",
     2,
     {"Look at four adjacent squares in one ring and the spaces between them.",
      "Calculate the external angle between 2 squares.",
      "Calculate all of the angles in one of the arrowheads (the white quadrilaterals between the squares).",
      "", "Find out all you can about the angles between the squares and the arrowheads.", ""}},
    {"Sunflower", 3, {"", "", "What other word is used to describe an arrowhead?", "", "", ""}},
    {"BaravelleSpirals",
     0,
     {"Make the largest square possible from an ordinary    A4 sheet of paper.           (There will be a "
      "piece left over, which you have to cut off.)",
      "Fold the square along the lines of symmetry.  Now carefully fold each corner into the centre to "
      "create a smaller square. What relation has the smaller square to the original square you started "
      "with?",
      "", "", "The folds on your paper should look like this.",
      "By folding all of the corners into the centre,  you produce the smaller square."}},
    {"BaravelleSpirals",
     1,
     {"Look at the different triangles inside the squares.             What types of triangles are these?",
      "Which triangles are congruent to each other?", "Explain how you know that they are congruent.",
      "Which triangles are similar to each other?", "", "Explain how you know that they are similar."}},
    {"BaravelleSpirals",
     2,
     {"",
      "If you fold and unfold the corners, (you could think of these like the petals of a flower), you have "
      "a dynamic image of the relation between the two squares.",
      "", "", "How much bigger is the original square than the square in the middle?", ""}},
    {"BaravelleSpirals",
     3,
     {"Now take a square of paper and draw a sequence of squares as shown. The corners of each new square "
      "are at the midpoints of the sides of the squares.",
      "Starting with the largest square as the unit (area 1), what are the areas of each of the smaller "
      "squares?",
      "", "Express the triangles you see here as a fraction of the largest square.", "", ""}},
    {"BaravelleSpirals",
     4,
     {"Each square can be thought of as a number of triangles. The blue spiral consists of a number of these "
      "triangles.",
      "", "If the largest blue triangle is one eighth of the large square, what is the area of the spiral?",
      "", "", ""}},
    {"BaravelleSpirals",
     5,
     {"Look carefully at the poster. Can you continue the spiral into the centre of the picture?", "",
      "What fraction of the area of the large square would be taken up by one spiral?", "", "", ""}},
};

// The parameter is a pointer to a Window, through which the test body reads the window's name and
// lastPage.
class QuestionCaptionsTest : public pages::PosterTest, public ::testing::WithParamInterface<const Window*> {};

TEST_P(QuestionCaptionsTest, EveryPageShowsItsSixCaptionsExactly) {
    const Window& w = *GetParam();
    const Form f = open(w);
    press(f, Button::ShowHide);
    int pagesSeen = 0;
    for (const Page& p : kPages) {
        // The table holds both windows' rows, so a run skips those of the other: for Sunflower,
        // four rows are compared and six passed over.
        if (p.window != w.name)
            continue;
        SCOPED_TRACE("page " + std::to_string(p.page));
        // A fatal failure inside a helper only returns from that helper; the macro ends the test
        // here too, before a page that was not reached is compared.
        ASSERT_NO_FATAL_FAILURE(nextUntil(f, p.page));
        ASSERT_EQ(Module1::questno, p.page);
        const auto shown = pages::questionTexts(f);
        // Box and caption share one index. EXPECT goes on after a mismatch, so one run reports
        // each box that differs on this page. Empty captions are compared as well, so a text left
        // over from the page before fails.
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ(shown[i], p.captions[i]) << "Label7(" << i << ")";
        ++pagesSeen;
    }
    // Pages run from 0 to lastPage, so four Sunflower rows need a lastPage of 3. Without this
    // count, a page lacking in the table would go unnoticed, and a window whose name matches no
    // row would pass with nothing compared.
    EXPECT_EQ(pagesSeen, w.lastPage + 1);
}

INSTANTIATE_TEST_SUITE_P(EachWindow, QuestionCaptionsTest, pages::eachWindow(), pages::windowName);

} // namespace

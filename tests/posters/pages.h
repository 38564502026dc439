// What the poster-page tests share: the two windows' files and documents, opening a page, pressing its
// bottom buttons through the window, and the check of one state of the page.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>

#include <optional>
#include <string>

#include "platform/forms.h"
#include "program.h"

namespace pages {

struct Window {
    const char* name;
    std::string medium, small, pdf, notes, questions;
    int lastPage;
};

const Window& sunflower();
const Window& baravelle();
// Both poster windows, for tests run once for each: the parameters, and each test's name by its window.
::testing::internal::ParamGenerator<const Window*> eachWindow();
std::string windowName(const ::testing::TestParamInfo<const Window*>& info);
inline void PrintTo(const Window* w, std::ostream* os) {
    *os << w->name;
}

enum Button { Menu = 0, ShowHide = 1, Next = 2, Previous = 3 };

// Whether the control is on screen (the widget itself, not the stored property).
bool seen(const forms::Control& c);
// A point in twips of the window's client area, in pixels.
QPoint at(forms::Twips x, forms::Twips y);
// A point of the client area that no control covers, in either view of either window.
QPoint barePoint();
// The pixel size of a picture of the pack.
QSize sizeOf(const std::string& path);
// The six captions of the question labels.
std::array<std::string, 6> questionTexts(const forms::Form& f);

class PosterTest : public fixture::ProgramTest {
protected:
    // Opens the page as the main menu's entry does: shown, its Load run first.
    forms::Form open(const Window& w);
    void press(const forms::Form& f, Button b);
    // From the question view, "Next Questions" until `page` (use with ASSERT_NO_FATAL_FAILURE).
    void nextUntil(const forms::Form& f, int page);
    // Starts again from nothing: no window loaded, shared values at their start, a new pack.
    void fresh();
    // Checks every row of the state table: the picture view (no page), or the question view on `page`.
    void expectState(const forms::Form& f, const Window& w, std::optional<int> page);
};

} // namespace pages

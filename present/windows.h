// The two windows of the presenter view, and what presenting.cpp asks of them.
#pragma once

#include <optional>

#include "platform/forms.h"
#include "present/presenting.h"

namespace present {

// Where a window draws the lesson's picture (client twips), for the pointer's dot and the strokes.
struct Place {
    forms::Twips left = 0, top = 0, width = 0, height = 0;
};
// The pointer's dot, `dotSize` twips across, and the strokes on the picture at `picture` in `me`, as
// its "Dot" and its "Stroke" elements (`ink` pixels wide; as defined where 0). `made` is how many
// "Stroke" elements the window has (element 0 is defined), `placed` how many are placed, from the
// first; `newStrokesOnly` as for the windows' own.
void placeMarks(forms::Form& me, const Place& picture, forms::Twips dotSize, int ink, bool newStrokesOnly,
                int& made, int& placed);

// The audience's window: the lesson as it stands (unless frozen), then the marks and the blank.
void showLessonToAudience(forms::Form& me);
// `newStrokesOnly`: after a move of the pointer, where the picture has not moved and the strokes
// placed before are still there (or all were cleared), only the strokes added since are placed.
void showMarksToAudience(forms::Form& me, bool newStrokesOnly = false);
// The blank alone, which a frozen view follows too.
void showBlankToAudience(forms::Form& me);
// The presenter's window: the lesson, then the marks on its small picture, then the state line.
void showLessonToPresenter(forms::Form& me);
void showMarksToPresenter(forms::Form& me, bool newStrokesOnly = false);
// A place in the presenter's window on its small picture (client twips), where it is one.
std::optional<Point> onPresentersPicture(forms::Twips x, forms::Twips y);
// The worksheet diagram of the page on show, where it has one ("" none).
std::string_view diagramOf(const std::string& poster, int page);
// The pack has no such diagram picture: the class's view keeps the poster, the presenter's says so.
void diagramMissing(std::string picture);

} // namespace present

extern const forms::FormDef audienceForm;
extern const forms::FormDef presenterForm;

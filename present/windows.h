// The two windows of the presenter view, and what presenting.cpp asks of them.
#pragma once

#include <optional>

#include "platform/forms.h"
#include "present/presenting.h"

namespace present {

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

// The question pages of the two poster pages, as the viewer shows them: six captions a page, for the
// question labels in index order, with an empty text where a page leaves a label blank.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace packgen {

using QuestionPage = std::array<std::string_view, 6>;

extern const std::vector<QuestionPage> kSunflowerQuestions; // four pages
extern const std::vector<QuestionPage> kBaravelleQuestions; // six pages

} // namespace packgen

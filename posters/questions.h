// The question pages of the two poster pages: six captions a page, for the question labels
// `Label7(0)` to `Label7(5)` in index order. The poster windows show them, and the asset generator
// writes the same texts into the questions documents. Standard library only, so that both can use it.
#pragma once

#include <array>
#include <string_view>

namespace posters {

// The six question texts of one page, for `Label7(0)` to `Label7(5)`; "" leaves a slot empty.
using PageTexts = std::array<std::string_view, 6>;

extern const std::array<PageTexts, 4> kSunflowerPages;
extern const std::array<PageTexts, 6> kBaravellePages;

} // namespace posters

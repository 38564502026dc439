// The values the windows share, and the set-up every content window runs first in its Load.
#pragma once

#include <cstdint>

#include "platform/forms.h"

namespace Module1 {

// The menu the main menu shows, 1 to 5 (0 until the title window's first "OK").
extern std::int16_t menuno;
// The question page shown on the open poster page, from 0.
extern std::int16_t questno;
// 1 while the desktop is to be hidden behind the backdrop, 0 after the box was unchecked.
extern std::int16_t deskhidden;

// The outer size setupform gives every content window.
constexpr forms::Twips kContentWidth = 12000;
constexpr forms::Twips kContentHeight = 9000;

// Gives a content window the title window's icon, the size kContentWidth x kContentHeight centred on the
// screen, and the first question page. Every step after the second is skipped where it fails.
void setupform(forms::Form& window);

// The state at program start (for tests that start the program again in one process).
void reset();

} // namespace Module1

// The stored colours (&H00BBGGRR&) that more than one window, or more than one place, names.
#pragma once

#include "platform/forms.h"

namespace colors {

constexpr forms::Color kBlack = 0x00000000;
constexpr forms::Color kWhite = 0x00FFFFFF;
constexpr forms::Color kYellow = 0x0000FFFF;
constexpr forms::Color kBlue = 0x00FF0000;
// Behind the title window's frame and the main menu.
constexpr forms::Color kDeepBlue = forms::rgb(39, 63, 137);

} // namespace colors

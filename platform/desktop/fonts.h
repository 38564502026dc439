// The faces the windows' definitions name (Arial, Times New Roman, Tahoma) are drawn with the same
// metric-compatible families on every platform, Liberation Sans and Liberation Serif, so that a
// caption, an AutoSize label or a hint takes the same room everywhere. Linux has them through
// fontconfig (fonts_posix.cpp); Windows has its own Arial and Tahoma, which would win, so the program
// carries the Liberation files in fonts/ beside it and draws the defined faces with them
// (fonts_windows.cpp), with the same hinting as Linux.
#pragma once

#include <string_view>

#include <QFont>

namespace forms::fonts {

// Makes the families known to Qt, once, before the first window.
void install();
// The font a defined face is drawn with, before its size and weight are set.
QFont font(std::string_view face);

} // namespace forms::fonts

// The program's icon, drawn in code: the window icon, and the icons the install puts in the desktop's
// icon theme, come from this one routine. Qt Gui only, so that the asset generator can draw it too.
#pragma once

#include <QImage>

namespace forms {

// A square turned through its midpoints, three times, `size` pixels square, in 256 colours.
QImage drawProgramIcon(int size);

} // namespace forms

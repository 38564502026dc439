// What the X11 window manager needs to know about a window before it is mapped.
#pragma once

#include "forms.h"

class QWidget;

namespace forms {

// Writes the window's own _MOTIF_WM_HINTS (title-bar buttons, movability, resizing) and, before the
// window is first mapped, the states of a window without a taskbar entry or kept behind the others
// (window managers read _NET_WM_STATE only at map time). Does nothing on other platforms.
void prepareNativeWindow(QWidget& window, const FormDef& def, bool beforeMap);

} // namespace forms

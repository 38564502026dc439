// What the X11 window manager needs to know about a window before it is mapped.
#pragma once

#include "forms.h"

class QWidget;

namespace forms {

// Writes the window's own _MOTIF_WM_HINTS (title-bar buttons, movability, resizing) and, for a window
// without a taskbar entry, _NET_WM_STATE_SKIP_TASKBAR. Does nothing on other platforms.
void prepareNativeWindow(QWidget& window, const FormDef& def);

} // namespace forms

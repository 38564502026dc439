// What the X11 window manager needs to know about a window before it is mapped.
#pragma once

#include "forms.h"

#include <optional>

#include <QMargins>

class QWidget;

namespace forms {

// Writes the window's own _MOTIF_WM_HINTS (title-bar buttons, movability, resizing) and, before the
// window is first mapped, the states of a window without a taskbar entry or kept behind the others
// (window managers read _NET_WM_STATE only at map time). Does nothing on other platforms.
void prepareNativeWindow(QWidget& window, const FormDef& def, bool beforeMap);

// The frame the window system will draw around a window of this definition, asked before any window
// is shown: the X11 window manager's answer to _NET_REQUEST_FRAME_EXTENTS for a window with the same
// hints, or another platform's own margins. Nothing where none answers (no window manager).
std::optional<QMargins> probeFrame(const FormDef& def);

} // namespace forms

// What the X11 window manager needs to know about a window before it is mapped.
#pragma once

#include "platform/forms.h"

#include <memory>
#include <optional>

#include <QMargins>
#include <qwindowdefs.h>

class QScreen;
class QWidget;

namespace forms {

// The native window a top-level widget is shown in now, or 0 where it has none yet. Qt may make it
// afresh as it maps the widget, and the widget's own copy of the id does not follow.
WId nativeWindowOf(const QWidget& window);

// Writes the window's own _MOTIF_WM_HINTS (title-bar buttons, movability, resizing) and, before the
// window is first mapped, the states of a window without a taskbar entry or kept behind the others
// (window managers read _NET_WM_STATE only at map time). A backdrop hands the keyboard focus that the
// window manager offers it on to the window in front. Does nothing on other platforms.
void prepareNativeWindow(QWidget& window, const FormDef& def, bool beforeMap);

// Where the window manager cannot keep a window below the others, gives the keyboard focus to the
// backdrop for a moment as the window that has it goes: sway's Xwayland lets a program move the focus
// between its windows only from a window it knows to have it, and forgets the one that goes.
void passFocusToBackdrop(const QWidget& backdrop);

// Where the window manager cannot keep a window below the others, asks it again, once the backdrop is
// shown, for the full screen that prepareNativeWindow asked for (sway may read the window's states
// before they are written, as the window is made).
void keepBehind(QWidget& backdrop);

// Where the window manager cannot keep a window below the others (a tiling one: the backdrop is then
// full screen), makes `window` transient for the backdrop while one is shown, which keeps it in front;
// none (nullptr) undoes it. Qt clears the property as it shows a window of its kind: call it after.
// True where it made the window such a transient: the window is then not to be activated, as sway
// takes a request to activate a window for a call for attention ("urgent"). Does nothing elsewhere.
bool keepInFrontOfBackdrop(QWidget& window, const QWidget* backdrop);

// Makes a window cover the screen exactly, in the window system's own pixels: at a fractional scale
// factor no size in Qt's pixels is the screen's (1280 at 1.33 is 962.4 of them), and the window would
// leave a pixel of the desktop beside it. Does nothing where the window already covers it, and on
// other platforms.
void coverScreenExactly(QWidget& window, const QScreen& screen);

// The frame the window system will draw around a window of this definition, asked before any window
// is shown: the X11 window manager's answer to _NET_REQUEST_FRAME_EXTENTS for a window with the same
// hints, or another platform's own margins. The question goes out when the object is made and the
// answer is read when first asked for, so that the window manager's round trip runs beside the work
// done in between. No frame at all where no window manager frames the windows, or where it never
// tells (sway); nothing where it tells only once a window is framed (kwin). In Qt's pixels, as a
// window's frame margins are (the window manager's device pixels over the scale).
class FrameQuestion {
public:
    explicit FrameQuestion(const FormDef& def);
    ~FrameQuestion();
    FrameQuestion(const FrameQuestion&) = delete;
    FrameQuestion& operator=(const FrameQuestion&) = delete;

    // Waits for the answer where it is not in yet (at most 200 ms from the asking).
    std::optional<QMargins> answer();

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace forms

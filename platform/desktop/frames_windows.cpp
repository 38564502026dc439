// The native windows on Windows. Qt's Windows platform makes each window's frame and title-bar
// buttons from its flags, as the definitions set them, and keeps a backdrop at the bottom of the
// stacking order: no window manager is asked anything. What remains is what the flags do not say.
#include "x11.h"

#include "platform/forms/internal.h"

// System
#include <windows.h>

// Qt
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace forms {

WId nativeWindowOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle && handle->handle() ? handle->winId() : 0;
}

void prepareNativeWindow(QWidget& window, const FormDef& def, bool) {
    const auto hwnd = reinterpret_cast<HWND>(window.winId());
    if (!hwnd)
        return;
    // A frameless window without a taskbar entry (the backdrop) is a tool window to the shell.
    if (def.borderStyle == BorderStyle::None && (!def.showInTaskbar || def.staysBehind)) {
        const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
        ::SetWindowLongPtrW(hwnd, GWL_EXSTYLE, (style | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW);
    }
    // A window that stays where it is defined: its system menu offers no Move, and so the title bar
    // does not drag it.
    if (!def.moveable)
        if (const HMENU menu = ::GetSystemMenu(hwnd, FALSE))
            ::RemoveMenu(menu, SC_MOVE, MF_BYCOMMAND);
}

// Windows keeps a window at the bottom and another in front without help.
void passFocusToBackdrop(const QWidget&) {}
// Qt's Windows platform places a window in the monitor's own pixels already.
void coverScreenExactly(QWidget&, const QScreen&) {}
void keepBehind(QWidget&) {}
bool keepInFrontOfBackdrop(QWidget&, const QWidget*) {
    return false;
}

// Windows tells the frame of a window of given flags before it is shown: a probe of the same kind,
// made and never shown.
struct FrameQuestion::State {
    std::optional<QMargins> frame;
    bool answered = false;
    Qt::WindowFlags flags;
};

FrameQuestion::FrameQuestion(const FormDef& def) : m(std::make_unique<State>()) {
    if (def.borderStyle == BorderStyle::None || def.fullScreen) {
        m->answered = true;
        m->frame = QMargins();
        return;
    }
    m->flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (def.controlBox)
        m->flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (def.controlBox && def.minButton)
        m->flags |= Qt::WindowMinimizeButtonHint;
    if (def.controlBox && def.maxButton)
        m->flags |= Qt::WindowMaximizeButtonHint;
}

FrameQuestion::~FrameQuestion() = default;

std::optional<QMargins> FrameQuestion::answer() {
    if (m->answered)
        return m->frame;
    m->answered = true;
    if (!qGuiApp)
        return std::nullopt;
    QWindow probe;
    probe.setFlags(m->flags);
    probe.create();
    const QMargins margins = probe.frameMargins();
    if (!margins.isNull())
        m->frame = margins;
    return m->frame;
}

} // namespace forms

// The native windows on Windows. Qt's Windows platform makes each window's frame and title-bar
// buttons from its flags, as the definitions set them, and keeps a backdrop at the bottom of the
// stacking order: no window manager is asked anything. What remains is what the flags do not say.
#include "x11.h"

#include "platform/forms/internal.h"

// Standard library
#include <cmath>

// System
#include <shobjidl.h>
#include <windows.h>

// Qt
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace forms {

WId nativeWindowOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle && handle->handle() ? handle->winId() : 0;
}

namespace {

// The window's HWND on Qt's Windows platform; none on another (offscreen, whose window ids are
// numbers of its own that may be the handle of some other window of the process).
HWND hwndOf(QWidget& window) {
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return nullptr;
    return reinterpret_cast<HWND>(window.winId());
}

} // namespace

void prepareNativeWindow(QWidget& window, const FormDef& def, bool) {
    const HWND hwnd = hwndOf(window);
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

namespace {

// The taskbar stays above every window but one that the shell takes for a full-screen one, while
// that window is active: the backdrop, and the windows in front of it while it is shown, are marked
// so, and the backdrop then covers the whole screen, the taskbar's place included. Another program
// the user switches to (a document opened from a link) has the taskbar back.
void markFullScreen(QWidget& window, bool on) {
    const HWND hwnd = window.windowHandle() && window.windowHandle()->handle() ? hwndOf(window) : nullptr;
    if (!hwnd)
        return;
    static ITaskbarList2* taskbar = [] {
        ITaskbarList2* list = nullptr;
        if (FAILED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList2,
                                      reinterpret_cast<void**>(&list))) ||
            FAILED(list->HrInit())) {
            if (list)
                list->Release();
            return static_cast<ITaskbarList2*>(nullptr);
        }
        return list;
    }();
    if (taskbar)
        taskbar->MarkFullscreenWindow(hwnd, on);
}

} // namespace

// Windows keeps a window at the bottom (Qt's stays-on-bottom flag) and the others in front of it
// without help.
void passFocusToBackdrop(const QWidget&) {}

void keepBehind(QWidget& backdrop) {
    markFullScreen(backdrop, true);
}

bool keepInFrontOfBackdrop(QWidget& window, const QWidget* backdrop) {
    markFullScreen(window, backdrop != nullptr);
    return false;
}

// Qt's Windows platform is aware of each monitor's DPI: the window system's pixels are the
// monitor's own, and its rectangle is told in them.
void coverScreenExactly(QWidget& window, const QScreen& screen) {
    const HWND hwnd = window.windowHandle() && window.windowHandle()->handle() ? hwndOf(window) : nullptr;
    const qreal ratio = screen.devicePixelRatio();
    if (!hwnd || ratio == std::floor(ratio))
        return; // Qt's own pixels are whole device pixels
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info))
        return;
    const RECT& r = info.rcMonitor;
    ::SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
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

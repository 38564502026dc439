#include "x11.h"

// Standard library
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

// Qt
#include <QAbstractNativeEventFilter>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <qguiapplication_platform.h>

// Project
#include "platform/forms/internal.h"

#if __has_include(<xcb/xcb.h>) && QT_CONFIG(xcb)
#define POSTERS_HAVE_XCB 1
#include <xcb/xcb.h>
#ifdef POSTERS_HAVE_XCB_RANDR
#include <xcb/randr.h>
#endif
#endif

namespace forms {

#ifdef POSTERS_HAVE_XCB
namespace {

xcb_connection_t* connection() {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The atoms the runtime names, interned once for each connection, all in one round trip: every
// request goes out before the first reply is read. An atom's number never changes while the
// connection is open, and every window shown would otherwise wait for the X server to repeat it.
struct Atoms {
    xcb_atom_t wmProtocols, wmTakeFocus, supportingWmCheck, supported, requestFrameExtents, frameExtents,
        motifHints, state, skipTaskbar, skipPager, below, fullScreen, shaded, windowType;
};

const Atoms& atoms(xcb_connection_t* c) {
    static xcb_connection_t* internedFor = nullptr;
    static Atoms a;
    if (internedFor == c)
        return a;
    static constexpr std::pair<xcb_atom_t Atoms::*, const char*> names[] = {
        {&Atoms::wmProtocols, "WM_PROTOCOLS"},
        {&Atoms::wmTakeFocus, "WM_TAKE_FOCUS"},
        {&Atoms::supportingWmCheck, "_NET_SUPPORTING_WM_CHECK"},
        {&Atoms::supported, "_NET_SUPPORTED"},
        {&Atoms::requestFrameExtents, "_NET_REQUEST_FRAME_EXTENTS"},
        {&Atoms::frameExtents, "_NET_FRAME_EXTENTS"},
        {&Atoms::motifHints, "_MOTIF_WM_HINTS"},
        {&Atoms::state, "_NET_WM_STATE"},
        {&Atoms::skipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR"},
        {&Atoms::skipPager, "_NET_WM_STATE_SKIP_PAGER"},
        {&Atoms::below, "_NET_WM_STATE_BELOW"},
        {&Atoms::fullScreen, "_NET_WM_STATE_FULLSCREEN"},
        {&Atoms::shaded, "_NET_WM_STATE_SHADED"},
        {&Atoms::windowType, "_NET_WM_WINDOW_TYPE"},
    };
    std::array<xcb_intern_atom_cookie_t, std::size(names)> cookies;
    for (std::size_t i = 0; i < cookies.size(); ++i)
        cookies[i] = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(names[i].second)), names[i].second);
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookies[i], nullptr);
        a.*names[i].first = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
    }
    internedFor = c;
    return a;
}

void writeMotifHints(xcb_connection_t* c, xcb_window_t id, const FormDef& def, xcb_atom_t motif) {
    // Motif hints: flags, functions, decorations, input mode, status.
    constexpr std::uint32_t kFunctions = 1, kDecorations = 2;
    constexpr std::uint32_t kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32;
    constexpr std::uint32_t kDecoBorder = 2, kDecoTitle = 8, kDecoMenu = 16, kDecoMinimize = 32,
                            kDecoMaximize = 64;
    std::uint32_t functions = 0, decorations = 0;
    if (def.borderStyle == BorderStyle::FixedSingle) {
        decorations = kDecoBorder | kDecoTitle;
        if (def.controlBox)
            decorations |=
                kDecoMenu | (def.minButton ? kDecoMinimize : 0) | (def.maxButton ? kDecoMaximize : 0);
    }
    if (def.moveable)
        functions |= kFuncMove;
    if (def.controlBox)
        functions |= kFuncClose | (def.minButton ? kFuncMinimize : 0) | (def.maxButton ? kFuncMaximize : 0);
    const std::array<std::uint32_t, 5> hints{kFunctions | kDecorations, functions, decorations, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, motif, motif, 32, hints.size(), hints.data());
}

// The 32-bit values of a window's property, or none where it has no such property.
std::optional<std::vector<std::uint32_t>> property(xcb_connection_t* c, xcb_window_t id, xcb_atom_t name,
                                                   xcb_atom_t type) {
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, id, name, type, 0, 4096), nullptr);
    std::optional<std::vector<std::uint32_t>> values;
    if (r && r->format == 32) {
        const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
        values.emplace(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return values;
}

// What the window manager says it does (its _NET_SUPPORTED), read once for each connection.
struct Manager {
    bool present = false;       // a window manager that follows the window-manager conventions
    bool requestsFrame = false; // answers _NET_REQUEST_FRAME_EXTENTS for a window not yet mapped
    bool reportsFrame = false;  // sets _NET_FRAME_EXTENTS on the windows it frames
    bool keepsBelow = false;    // keeps a window in _NET_WM_STATE_BELOW behind the others
};

// A request to the window manager: a client message about `window` sent to the root window, as the
// desktop conventions (EWMH) have clients ask for a change of state or for frame extents.
void askWindowManager(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type,
                      std::array<std::uint32_t, 5> data) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = window;
    m.type = type;
    for (std::size_t i = 0; i < data.size(); ++i)
        m.data.data32[i] = data[i];
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(c);
}

const Manager& manager(xcb_connection_t* c) {
    static xcb_connection_t* readFor = nullptr;
    static Manager m;
    if (readFor == c)
        return m;
    readFor = c;
    m = {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const Atoms& a = atoms(c);
    const auto checkWindow = property(c, root, a.supportingWmCheck, XCB_ATOM_WINDOW);
    const auto supported = property(c, root, a.supported, XCB_ATOM_ATOM);
    if (!checkWindow || checkWindow->empty() || !supported)
        return m;
    const auto has = [&](xcb_atom_t a) {
        return std::find(supported->begin(), supported->end(), a) != supported->end();
    };
    m = {.present = true,
         .requestsFrame = has(a.requestFrameExtents),
         .reportsFrame = has(a.frameExtents),
         .keepsBelow = has(a.below)};
    return m;
}

// The program's windows that had the keyboard focus, the latest last. The focus offered to a window
// that takes none (the backdrop) goes to the latest of them still shown: where the window that had it
// last has closed (the help, the full-screen picture), to the window it was opened from. (i3 offers
// the focus to the window under the one that closed: the backdrop.)
std::vector<QPointer<QWindow>>& focusHistory() {
    static std::vector<QPointer<QWindow>> windows;
    return windows;
}

void hadTheFocus(QWindow* w) {
    if (!w)
        return;
    auto& all = focusHistory();
    std::erase_if(all, [w](const QPointer<QWindow>& p) { return !p || p == w; });
    all.emplace_back(w);
    constexpr std::size_t kRemembered = 16;
    if (all.size() > kRemembered)
        all.erase(all.begin());
}

QWindow* latestShownFocused() {
    const auto& all = focusHistory();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (QWindow* w = *it;
            w && w->isVisible() && w->handle() && !(w->flags() & Qt::WindowDoesNotAcceptFocus))
            return w;
    return nullptr;
}

// What the window manager does to the program's windows after they are mapped:
// - ICCCM's WM_TAKE_FOCUS, offered to a window that takes no input, lets its program give the focus
//   to another of its windows: the backdrop hands it on to the window in front. (sway focuses the
//   backdrop as it maps it, full screen, and the keys would reach no window.)
// - A window without a minimise button that the window manager shades (xfwm4 offers it on the title
//   bar) is unshaded at once, as a minimised one is restored.
class WindowManagerEvents : public QAbstractNativeEventFilter {
public:
    explicit WindowManagerEvents(xcb_connection_t* c) {
        const Atoms& a = atoms(c);
        protocols = a.wmProtocols;
        takeFocus = a.wmTakeFocus;
        state = a.state;
        shaded = a.shaded;
    }

    std::vector<xcb_window_t> unshaded;        // the windows kept unshaded
    std::vector<xcb_window_t> focusWhenMapped; // shown in front of a full-screen backdrop

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        xcb_connection_t* c = connection();
        if (!c)
            return false;
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY:
            focusMapped(c, reinterpret_cast<const xcb_map_notify_event_t*>(event)->window);
            return false;
        case XCB_CLIENT_MESSAGE:
            return handOnFocus(c, *reinterpret_cast<const xcb_client_message_event_t*>(event));
        case XCB_PROPERTY_NOTIFY:
            unshade(c, *reinterpret_cast<const xcb_property_notify_event_t*>(event));
            return false;
        default:
            return false;
        }
    }

private:
    xcb_atom_t protocols = XCB_ATOM_NONE, takeFocus = XCB_ATOM_NONE, state = XCB_ATOM_NONE,
               shaded = XCB_ATOM_NONE;

    bool handOnFocus(xcb_connection_t* c, const xcb_client_message_event_t& e) const {
        if (e.format != 32 || e.type != protocols || e.data.data32[0] != takeFocus)
            return false;
        const QWidget* offered = QWidget::find(WId(e.window));
        if (!offered || !offered->isWindow() || !(offered->windowFlags() & Qt::WindowDoesNotAcceptFocus))
            return false;
        QWindow* front = latestShownFocused();
        if (!front)
            return true;
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(front->winId()), e.data.data32[1]);
        xcb_flush(c);
        return true;
    }

    // sway gives a window mapped in front of a full-screen one no focus: it takes it itself.
    void focusMapped(xcb_connection_t* c, xcb_window_t mapped) {
        const auto it = std::find(focusWhenMapped.begin(), focusWhenMapped.end(), mapped);
        if (it == focusWhenMapped.end())
            return;
        focusWhenMapped.erase(it);
        if (const QWidget* w = QWidget::find(WId(mapped)))
            hadTheFocus(w->windowHandle());
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, mapped, XCB_CURRENT_TIME);
        xcb_flush(c);
    }

    void unshade(xcb_connection_t* c, const xcb_property_notify_event_t& e) const {
        if (e.atom != state || e.state != XCB_PROPERTY_NEW_VALUE ||
            std::find(unshaded.begin(), unshaded.end(), e.window) == unshaded.end())
            return;
        const auto states = property(c, e.window, state, XCB_ATOM_ATOM);
        if (!states || std::find(states->begin(), states->end(), shaded) == states->end())
            return;
        askWindowManager(c, e.window, state, {0 /* remove */, shaded, 0, 1 /* from an application */, 0});
    }
};

// Installed once, for the connection the first window is made on.
WindowManagerEvents& windowManagerEvents(xcb_connection_t* c) {
    static WindowManagerEvents* events = nullptr;
    if (events)
        return *events;
    events = new WindowManagerEvents(c); // lives as long as the program
    qGuiApp->installNativeEventFilter(events);
    hadTheFocus(QGuiApplication::focusWindow());
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, qGuiApp,
                     [](QWindow* w) { hadTheFocus(w); });
    return *events;
}

} // namespace

void prepareNativeWindow(QWidget& window, const FormDef& def, bool beforeMap) {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    window.winId(); // the native window made where there is none yet
    const auto id = xcb_window_t(nativeWindowOf(window));
    const Atoms& a = atoms(c);
    writeMotifHints(c, id, def, a.motifHints);
    // kwin reads the Motif functions (no move) only of a window that declares no window type; a window
    // without one is a normal window to every window manager.
    if (!def.moveable)
        xcb_delete_property(c, id, a.windowType);

    const Manager& wm = manager(c);
    if (beforeMap && (!def.showInTaskbar || def.staysBehind)) {
        // A window manager that cannot keep a window below the others (a tiling one) shows the
        // backdrop full screen, without its own bar, and the other windows in front of it as its
        // transients.
        const bool fullScreenBackdrop = def.staysBehind && wm.present && !wm.keepsBelow;
        const std::array<xcb_atom_t, 4> states{a.skipTaskbar, a.skipPager, a.below, a.fullScreen};
        xcb_change_property(c, XCB_PROP_MODE_APPEND, id, a.state, XCB_ATOM_ATOM, 32,
                            def.staysBehind ? (fullScreenBackdrop ? 4 : 3) : 2, states.data());
    }
    // Kept unshaded: a window that cannot be minimised (shading is minimising to the title bar).
    WindowManagerEvents& events = windowManagerEvents(c);
    const bool minimisable = def.borderStyle != BorderStyle::None && def.controlBox && def.minButton;
    if (!minimisable &&
        std::find(events.unshaded.begin(), events.unshaded.end(), id) == events.unshaded.end())
        events.unshaded.push_back(id);
    xcb_flush(c);
}

void passFocusToBackdrop(const QWidget& backdrop) {
    xcb_connection_t* c = connection();
    if (!c || !nativeWindowOf(backdrop))
        return;
    if (const Manager& wm = manager(c); !wm.present || wm.keepsBelow)
        return;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(nativeWindowOf(backdrop)), XCB_CURRENT_TIME);
    xcb_flush(c);
    // And from the backdrop on to the window the lesson is in, once the one that goes is hidden: i3
    // offers the backdrop nothing more, as it has the focus already.
    QTimer::singleShot(0, qGuiApp, [] {
        xcb_connection_t* c = connection();
        QWindow* front = latestShownFocused();
        if (!c || !front)
            return;
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, xcb_window_t(front->winId()), XCB_CURRENT_TIME);
        xcb_flush(c);
    });
}

void keepBehind(QWidget& backdrop) {
    xcb_connection_t* c = connection();
    if (!c || !nativeWindowOf(backdrop))
        return;
    if (const Manager& wm = manager(c); !wm.present || wm.keepsBelow)
        return;
    const Atoms& a = atoms(c);
    askWindowManager(c, xcb_window_t(nativeWindowOf(backdrop)), a.state,
                     {1 /* add */, a.fullScreen, 0, 1 /* from an application */, 0});
}

bool keepInFrontOfBackdrop(QWidget& window, const QWidget* backdrop) {
    xcb_connection_t* c = connection();
    if (!c || !nativeWindowOf(window))
        return false;
    if (const Manager& wm = manager(c); !wm.present || wm.keepsBelow)
        return false;
    const auto id = xcb_window_t(nativeWindowOf(window));
    const xcb_window_t parent =
        backdrop ? xcb_window_t(nativeWindowOf(*backdrop)) : xcb_window_t(XCB_WINDOW_NONE);
    if (parent != XCB_WINDOW_NONE) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1,
                            &parent);
        if (const QWindow* handle = window.windowHandle(); handle && !handle->isExposed())
            windowManagerEvents(c).focusWhenMapped.push_back(id);
    } else {
        xcb_delete_property(c, id, XCB_ATOM_WM_TRANSIENT_FOR);
    }
    xcb_flush(c);
    return parent != XCB_WINDOW_NONE;
}

#else
void prepareNativeWindow(QWidget&, const FormDef&, bool) {}
void keepBehind(QWidget&) {}
void passFocusToBackdrop(const QWidget&) {}
bool keepInFrontOfBackdrop(QWidget&, const QWidget*) {
    return false;
}
#endif

void coverScreenExactly(QWidget& window, const QScreen& screen) {
#if defined(POSTERS_HAVE_XCB) && defined(POSTERS_HAVE_XCB_RANDR)
    xcb_connection_t* c = connection();
    const auto id = xcb_window_t(nativeWindowOf(window));
    const qreal ratio = screen.devicePixelRatio();
    if (!c || !id || ratio == std::floor(ratio))
        return; // Qt's own pixels are whole device pixels
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::unique_ptr<xcb_randr_get_monitors_reply_t, decltype(&std::free)> monitors(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr), &std::free);
    if (!monitors)
        return;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> name(
            xcb_get_atom_name_reply(c, xcb_get_atom_name(c, it.data->name), nullptr), &std::free);
        if (!name || QString::fromLatin1(xcb_get_atom_name_name(name.get()),
                                         xcb_get_atom_name_name_length(name.get())) != screen.name())
            continue;
        const std::array<std::uint32_t, 4> place{std::uint32_t(it.data->x), std::uint32_t(it.data->y),
                                                 it.data->width, it.data->height};
        xcb_configure_window(c, id,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             place.data());
        xcb_flush(c);
        return;
    }
#else
    (void)window;
    (void)screen;
#endif
}

WId nativeWindowOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle && handle->handle() ? handle->winId() : 0;
}

struct FrameQuestion::State {
    QDeadlineTimer deadline{200}; // a window manager that never answers costs this wait, once
    bool answered = false;
    std::optional<QMargins> frame;
#ifdef POSTERS_HAVE_XCB
    xcb_connection_t* c = nullptr; // none: another platform, asked in answer()
    xcb_window_t probe = XCB_WINDOW_NONE;
    xcb_atom_t extents = XCB_ATOM_NONE;

    void dropProbe() {
        if (probe == XCB_WINDOW_NONE)
            return;
        // Only on the connection it was made on, while it is open.
        if (connection() == c) {
            xcb_destroy_window(c, probe);
            xcb_flush(c);
        }
        probe = XCB_WINDOW_NONE;
    }
#endif
};

FrameQuestion::FrameQuestion([[maybe_unused]] const FormDef& def) : m(std::make_unique<State>()) {
#ifdef POSTERS_HAVE_XCB
    xcb_connection_t* c = connection();
    if (!c)
        return;
    m->c = c;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const Atoms& a = atoms(c);
    const Manager& wm = manager(c);
    if (!wm.present || !wm.reportsFrame) {
        // No window manager, or one that never tells its frame (sway): the client area is all there is.
        m->answered = true;
        m->frame = QMargins();
        return;
    }
    if (!wm.requestsFrame) {
        m->answered = true; // told only once a window is framed (kwin)
        return;
    }
    // A window of the same kind, never mapped.
    m->extents = a.frameExtents;
    m->probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m->probe, root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    writeMotifHints(c, m->probe, def, a.motifHints);
    askWindowManager(c, m->probe, a.requestFrameExtents, {});
#endif
}

FrameQuestion::~FrameQuestion() {
#ifdef POSTERS_HAVE_XCB
    m->dropProbe();
#endif
}

std::optional<QMargins> FrameQuestion::answer() {
    if (m->answered)
        return m->frame;
    m->answered = true;
#ifdef POSTERS_HAVE_XCB
    if (m->c) {
        if (connection() != m->c)
            return std::nullopt; // the connection it was asked on is gone
        // The window manager sets the property on the probe within a round trip or so of the asking.
        do {
            if (const auto v = property(m->c, m->probe, m->extents, XCB_ATOM_CARDINAL); v && v->size() == 4)
                m->frame = QMargins(int((*v)[0]), int((*v)[2]), int((*v)[1]),
                                    int((*v)[3])); // left, right, top, bottom
            else // often at first, then gently on a window manager that is slow to answer
                std::this_thread::sleep_for(
                    std::chrono::microseconds(m->deadline.remainingTime() > 190 ? 200 : 1000));
        } while (!m->frame && !m->deadline.hasExpired());
        m->dropProbe();
        // The window manager counts device pixels; a window's frame is in Qt's own, as Qt rounds them.
        if (m->frame && qGuiApp)
            if (const QScreen* screen = screenInUse(); screen && screen->devicePixelRatio() != 1) {
                const qreal r = screen->devicePixelRatio();
                const QMargins d = *m->frame;
                m->frame = QMargins(qRound(d.left() / r), qRound(d.top() / r), qRound(d.right() / r),
                                    qRound(d.bottom() / r));
            }
        return m->frame;
    }
#endif
    if (!qGuiApp)
        return std::nullopt;
    QWindow probe;
    probe.create();
    const QMargins margins = probe.frameMargins();
    if (!margins.isNull())
        m->frame = margins;
    return m->frame;
}

} // namespace forms

#include "x11.h"

// Standard library
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

// Qt
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <qguiapplication_platform.h>

// Project
#include "internal.h"

#if __has_include(<xcb/xcb.h>) && QT_CONFIG(xcb)
#define POSTERS_HAVE_XCB 1
#include <xcb/xcb.h>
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

// Atoms interned in one round trip: every request goes out before the first reply is read.
template <std::size_t N>
std::array<xcb_atom_t, N> atoms(xcb_connection_t* c, const std::array<const char*, N>& names) {
    std::array<xcb_intern_atom_cookie_t, N> cookies;
    for (std::size_t i = 0; i < N; ++i)
        cookies[i] = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, N> out;
    for (std::size_t i = 0; i < N; ++i) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, cookies[i], nullptr);
        out[i] = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
    }
    return out;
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

} // namespace

void prepareNativeWindow(QWidget& window, const FormDef& def, bool beforeMap) {
    xcb_connection_t* c = connection();
    if (!c)
        return;
    window.winId(); // the native window made where there is none yet
    const auto id = xcb_window_t(nativeWindowOf(window));
    const auto [motif, state, skipTaskbar, skipPager, below] =
        atoms<5>(c, {"_MOTIF_WM_HINTS", "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
                     "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_BELOW"});
    writeMotifHints(c, id, def, motif);

    if (beforeMap && (!def.showInTaskbar || def.staysBehind)) {
        const std::array<xcb_atom_t, 3> states{skipTaskbar, skipPager, below};
        xcb_change_property(c, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, def.staysBehind ? 3 : 2,
                            states.data());
    }
    xcb_flush(c);
}

#else
void prepareNativeWindow(QWidget&, const FormDef&, bool) {}
#endif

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
    const auto [request, supportedName, extents, motif] = atoms<4>(
        c, {"_NET_REQUEST_FRAME_EXTENTS", "_NET_SUPPORTED", "_NET_FRAME_EXTENTS", "_MOTIF_WM_HINTS"});
    const auto supported = property(c, root, supportedName, XCB_ATOM_ATOM);
    if (!supported || std::find(supported->begin(), supported->end(), request) == supported->end()) {
        m->answered = true; // no window manager that tells
        return;
    }
    // A window of the same kind, never mapped.
    m->extents = extents;
    m->probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m->probe, root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    writeMotifHints(c, m->probe, def, motif);
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = m->probe;
    e.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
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

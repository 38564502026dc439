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
#include <QWidget>
#include <QWindow>
#include <qguiapplication_platform.h>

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

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

void writeMotifHints(xcb_connection_t* c, xcb_window_t id, const FormDef& def) {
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
    const xcb_atom_t motif = atom(c, "_MOTIF_WM_HINTS");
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
    const auto id = xcb_window_t(window.winId());
    writeMotifHints(c, id, def);

    if (beforeMap && (!def.showInTaskbar || def.staysBehind)) {
        const xcb_atom_t state = atom(c, "_NET_WM_STATE");
        std::array<xcb_atom_t, 3> states{atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                         atom(c, "_NET_WM_STATE_SKIP_PAGER"), atom(c, "_NET_WM_STATE_BELOW")};
        xcb_change_property(c, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, def.staysBehind ? 3 : 2,
                            states.data());
    }
    xcb_flush(c);
}

namespace {

std::optional<QMargins> askWindowManager(xcb_connection_t* c, const FormDef& def) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const auto supported = property(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (!supported || std::find(supported->begin(), supported->end(), request) == supported->end())
        return std::nullopt;
    // A window of the same kind, never mapped.
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    writeMotifHints(c, probe, def);
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = probe;
    e.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c);
    // The window manager answers within a round trip; one that never does costs this wait, once.
    std::optional<QMargins> frame;
    const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    const QDeadlineTimer deadline(200);
    do {
        if (const auto v = property(c, probe, extents, XCB_ATOM_CARDINAL); v && v->size() == 4)
            frame =
                QMargins(int((*v)[0]), int((*v)[2]), int((*v)[1]), int((*v)[3])); // left, right, top, bottom
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (!frame && !deadline.hasExpired());
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return frame;
}

} // namespace

std::optional<QMargins> probeFrame(const FormDef& def) {
    if (xcb_connection_t* c = connection())
        return askWindowManager(c, def);
#else
void prepareNativeWindow(QWidget&, const FormDef&, bool) {}

std::optional<QMargins> probeFrame(const FormDef&) {
#endif
    if (!qGuiApp)
        return std::nullopt;
    QWindow probe;
    probe.create();
    const QMargins m = probe.frameMargins();
    return m.isNull() ? std::nullopt : std::optional(m);
}

} // namespace forms

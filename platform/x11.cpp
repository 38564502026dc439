#include "x11.h"

// Standard library
#include <array>
#include <cstdint>
#include <cstring>

// Qt
#include <QGuiApplication>
#include <QWidget>
#include <qguiapplication_platform.h>

#if __has_include(<xcb/xcb.h>) && QT_CONFIG(xcb)
#define POSTERS_HAVE_XCB 1
#include <xcb/xcb.h>
#endif

namespace forms {

#ifdef POSTERS_HAVE_XCB
namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

} // namespace

void prepareNativeWindow(QWidget& window, const FormDef& def, bool beforeMap) {
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c)
        return;
    const auto id = xcb_window_t(window.winId());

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

    if (beforeMap && (!def.showInTaskbar || def.staysBehind)) {
        const xcb_atom_t state = atom(c, "_NET_WM_STATE");
        std::array<xcb_atom_t, 3> states{atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                                         atom(c, "_NET_WM_STATE_SKIP_PAGER"), atom(c, "_NET_WM_STATE_BELOW")};
        xcb_change_property(c, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, def.staysBehind ? 3 : 2,
                            states.data());
    }
    xcb_flush(c);
}
#else
void prepareNativeWindow(QWidget&, const FormDef&, bool) {}
#endif

} // namespace forms

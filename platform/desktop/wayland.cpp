/*
 * Opens a short-lived connection to the Wayland compositor, gets one activation token over it and
 * closes it again. Listeners write what the compositor sends into a struct on the caller's stack,
 * while a poll loop runs them until the awaited value is there. The globals must be listed before
 * the token can be asked for, and both waits share one deadline. Built without the activation
 * protocol, it yields no token.
 */
#include "wayland.h"

// Standard library
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

// System
#include <poll.h>

#if defined(POSTERS_HAVE_WAYLAND_ACTIVATION)
#include <wayland-client.h>

#include "xdg-activation-v1-client-protocol.h"
#endif

namespace forms {

#if defined(POSTERS_HAVE_WAYLAND_ACTIVATION)
namespace {

// Filled in by the listeners through their data pointer, so it must outlive the connection's last
// dispatch.
struct Asking {
    xdg_activation_v1* activation = nullptr;
    std::optional<std::string> token;
};

void announced(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
    auto* a = static_cast<Asking*>(data);
    if (!a->activation && std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        a->activation = static_cast<xdg_activation_v1*>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}

// Left empty but present, because libwayland aborts on an event whose listener entry is null.
void withdrawn(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistry{announced, withdrawn};

void given(void* data, xdg_activation_token_v1*, const char* token) {
    // Copies the text: the event's argument lasts only as long as this call.
    static_cast<Asking*>(data)->token = token;
}

const xdg_activation_token_v1_listener kToken{given};

// Runs the display's events until `done` holds or the time is up. False where the connection failed
// or the time ran out.
template <typename Done>
bool dispatchUntil(wl_display* display, std::chrono::steady_clock::time_point until, Done done) {
    while (!done()) {
        // Reading can be prepared only while the queue is empty, so events already queued are
        // dispatched first. Those may satisfy `done`, hence the second check before polling. From
        // here each way out must read or cancel.
        while (wl_display_prepare_read(display) != 0)
            if (wl_display_dispatch_pending(display) < 0)
                return false;
        if (done()) {
            wl_display_cancel_read(display);
            return true;
        }
        // EAGAIN means the socket's buffer is full, which is no lost connection.
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            return false;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{wl_display_get_fd(display), POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&p, 1, int(left.count())) : 0;
        if (ready <= 0) {
            wl_display_cancel_read(display);
            // A signal restarts the loop, but `until` is fixed, so the wait grows no longer.
            if (ready < 0 && errno == EINTR)
                continue;
            return false;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
            return false;
    }
    return true;
}

// A token from the compositor, asked for on a connection of this start's own.
std::optional<std::string> askCompositor(int waitMs) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    // Given a null name, libwayland could fall back on a default socket.
    if (!name || !*name)
        return std::nullopt;
    wl_display* display = wl_display_connect(name);
    if (!display)
        return std::nullopt;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    Asking a;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &a);
    // The globals come in answer to the registry's request; a sync after it marks their end.
    bool listed = false;
    wl_callback* sync = wl_display_sync(display);
    static const wl_callback_listener kSynced{
        [](void* data, wl_callback*, uint32_t) { *static_cast<bool*>(data) = true; }};
    wl_callback_add_listener(sync, &kSynced, &listed);
    xdg_activation_token_v1* asked = nullptr;
    if (dispatchUntil(display, until, [&] { return listed; }) && a.activation) {
        asked = xdg_activation_v1_get_activation_token(a.activation);
        xdg_activation_token_v1_add_listener(asked, &kToken, &a);
        xdg_activation_token_v1_commit(asked);
        // With `waitMs` 200 and 50 ms spent on the globals, about 150 ms remain here. The result
        // can be ignored, as an empty `token` already tells of failure.
        dispatchUntil(display, until, [&] { return a.token.has_value(); });
    }
    // Proxies go before the disconnect that frees their display; these two may never have been
    // made.
    if (asked)
        xdg_activation_token_v1_destroy(asked);
    if (a.activation)
        xdg_activation_v1_destroy(a.activation);
    wl_callback_destroy(sync);
    wl_registry_destroy(registry);
    wl_display_flush(display);
    wl_display_disconnect(display);
    return a.token;
}

} // namespace
#endif

std::optional<std::string> compositorToken(int waitMs) {
#if defined(POSTERS_HAVE_WAYLAND_ACTIVATION)
    return askCompositor(waitMs);
#else
    (void)waitMs;
    return std::nullopt;
#endif
}

} // namespace forms

// A launcher on Wayland, as a desktop's dock or a terminal is one: a window of its own that has the
// keyboard, an activation token asked for with the serial of the keyboard's arrival, and a program run
// with it in XDG_ACTIVATION_TOKEN. Usage: activation_launcher PROGRAM [ARGUMENT...]
// Prints "token T" once it has one, then "ran STATUS" once the program has ended, and stays until its
// standard input closes, keeping the keyboard meanwhile (a compositor may honour the token only while
// the window that asked for it has the focus).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wayland-client.h>

#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// Shows a small white window, waits for the keyboard to enter it, trades that event's serial for
// an activation token and starts the given program with it. The listeners run only inside the
// dispatch calls main makes, on its one thread, and leave their results in g, which main looks at
// between dispatches. The order matters: the globals are bound before the surface is made, the
// first configure brings the buffer that lets the window appear, and the token request needs the
// serial from the keyboard's arrival. Events are still dispatched while the program runs and after
// it ends.
struct Launcher {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    xdg_wm_base* shell = nullptr;
    xdg_activation_v1* activation = nullptr;
    wl_surface* surface = nullptr;
    wl_keyboard* keyboard = nullptr;
    // configured lets only the first configure attach the buffer; asked limits main's loop to one
    // token request.
    bool configured = false, asked = false;
    // Holds a usable serial only once entered is true; 0 is not a mark for "none yet".
    uint32_t enterSerial = 0;
    bool entered = false;
    std::string token;
} g;

void announced(void*, wl_registry* r, uint32_t name, const char* interface, uint32_t) {
    if (!std::strcmp(interface, wl_compositor_interface.name))
        g.compositor = static_cast<wl_compositor*>(wl_registry_bind(r, name, &wl_compositor_interface, 4));
    else if (!std::strcmp(interface, wl_shm_interface.name))
        g.shm = static_cast<wl_shm*>(wl_registry_bind(r, name, &wl_shm_interface, 1));
    else if (!std::strcmp(interface, wl_seat_interface.name) && !g.seat)
        g.seat = static_cast<wl_seat*>(wl_registry_bind(r, name, &wl_seat_interface, 5));
    else if (!std::strcmp(interface, xdg_wm_base_interface.name))
        g.shell = static_cast<xdg_wm_base*>(wl_registry_bind(r, name, &xdg_wm_base_interface, 1));
    else if (!std::strcmp(interface, xdg_activation_v1_interface.name))
        g.activation =
            static_cast<xdg_activation_v1*>(wl_registry_bind(r, name, &xdg_activation_v1_interface, 1));
}
void withdrawn(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry{announced, withdrawn};

// The compositor may take a client that leaves pings unanswered for hung, which is why main must
// keep dispatching.
void ping(void*, xdg_wm_base* shell, uint32_t serial) {
    xdg_wm_base_pong(shell, serial);
}
const xdg_wm_base_listener kShell{ping};

// A white buffer of w x h.
wl_buffer* whiteBuffer(int w, int h) {
    // Four bytes a pixel: 240 x 120 gives a stride of 960 and a size of 115200 bytes.
    const int stride = w * 4, size = stride * h;
    const int fd = memfd_create("launcher", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0)
        return nullptr;
    void* pixels = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED)
        return nullptr;
    std::memset(pixels, 0xff, size_t(size));
    munmap(pixels, size_t(size));
    wl_shm_pool* pool = wl_shm_create_pool(g.shm, fd, size);
    wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, w, h, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor when the
    // pool request was made, so both can go here.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

// A buffer may be attached only after the first configure has been acknowledged. Later configures
// are acknowledged and committed without a new buffer, so the window stays 240 x 120 whatever size
// is suggested.
void surfaceConfigure(void*, xdg_surface* s, uint32_t serial) {
    xdg_surface_ack_configure(s, serial);
    if (!g.configured) {
        g.configured = true;
        wl_surface_attach(g.surface, whiteBuffer(240, 120), 0, 0);
        wl_surface_damage(g.surface, 0, 0, 240, 120);
    }
    wl_surface_commit(g.surface);
}
const xdg_surface_listener kSurface{surfaceConfigure};

void toplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}
void toplevelClose(void*, xdg_toplevel*) {}
const xdg_toplevel_listener kToplevel{toplevelConfigure, toplevelClose};

// The descriptor belongs to the receiver, so it is closed even though the keymap is not used.
void keymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) {
    close(fd);
}
void enter(void*, wl_keyboard*, uint32_t serial, wl_surface* s, wl_array*) {
    if (s == g.surface) {
        g.entered = true;
        g.enterSerial = serial;
    }
}
void leave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void repeat(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboard{keymap, enter, leave, key, modifiers, repeat};

void capabilities(void*, wl_seat* seat, uint32_t caps) {
    // Capabilities are sent again when devices come or go; the second condition keeps a single
    // keyboard object.
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !g.keyboard) {
        g.keyboard = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(g.keyboard, &kKeyboard, nullptr);
    }
}
void seatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeat{capabilities, seatName};

void tokenDone(void*, xdg_activation_token_v1*, const char* token) {
    // Copied, because the event's string lasts only as long as this call.
    g.token = token;
}
const xdg_activation_token_v1_listener kToken{tokenDone};

// Dispatches the display's events for up to `ms`.
bool dispatchFor(wl_display* d, int ms) {
    // Requests still in the client's buffer would never be answered, and the poll would wait for
    // nothing.
    wl_display_flush(d);
    pollfd p{wl_display_get_fd(d), POLLIN, 0};
    if (poll(&p, 1, ms) > 0 && wl_display_dispatch(d) < 0)
        return false;
    // Runs events already read into the queue, which the poll on the descriptor cannot report.
    return wl_display_dispatch_pending(d) >= 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: activation_launcher PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    wl_display* d = wl_display_connect(nullptr);
    if (!d) {
        std::fprintf(stderr, "activation_launcher: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(d);
    wl_registry_add_listener(registry, &kRegistry, nullptr);
    // Returns once the compositor has handled the registry request, so announced has run for the
    // globals present and the check below is meaningful.
    wl_display_roundtrip(d);
    if (!g.compositor || !g.shm || !g.seat || !g.shell || !g.activation) {
        std::fprintf(stderr, "activation_launcher: the compositor lacks %s\n",
                     !g.activation ? "xdg_activation_v1" : "a global a window needs");
        return 1;
    }
    xdg_wm_base_add_listener(g.shell, &kShell, nullptr);
    wl_seat_add_listener(g.seat, &kSeat, nullptr);
    g.surface = wl_compositor_create_surface(g.compositor);
    xdg_surface* xs = xdg_wm_base_get_xdg_surface(g.shell, g.surface);
    xdg_surface_add_listener(xs, &kSurface, nullptr);
    xdg_toplevel* top = xdg_surface_get_toplevel(xs);
    xdg_toplevel_add_listener(top, &kToplevel, nullptr);
    xdg_toplevel_set_title(top, "Launcher");
    // This first commit carries no buffer; it asks for the configure event on which
    // surfaceConfigure attaches one.
    wl_surface_commit(g.surface);

    // Until the keyboard arrives, then until the token comes.
    for (int waited = 0; g.token.empty(); waited += 50) {
        // Each turn counts as 50 ms but ends early when an event comes, so the 201 turns from 0 to
        // 10000 wait about ten seconds at most.
        if (waited > 10000 || !dispatchFor(d, 50)) {
            std::fprintf(stderr, "activation_launcher: %s\n",
                         g.entered ? "no token came" : "the keyboard never came");
            return 1;
        }
        if (g.entered && !g.asked) {
            g.asked = true;
            xdg_activation_token_v1* t = xdg_activation_v1_get_activation_token(g.activation);
            xdg_activation_token_v1_add_listener(t, &kToken, nullptr);
            // Serial and surface must be set before the commit, which sends the request off;
            // tokenDone gets the answer in a later dispatch.
            xdg_activation_token_v1_set_serial(t, g.enterSerial, g.seat);
            xdg_activation_token_v1_set_surface(t, g.surface);
            xdg_activation_token_v1_commit(t);
        }
    }
    std::printf("token %s\n", g.token.c_str());
    // Standard output to a pipe is buffered in full, so a reader would not see the line until much
    // later.
    std::fflush(stdout);

    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_ACTIVATION_TOKEN", g.token.c_str(), 1);
        execvp(argv[1], argv + 1);
        // Reached only if execvp fails; 127 is the shell's status for a command not found, and
        // _exit skips the exit handlers inherited from the parent.
        _exit(127);
    }
    int status = 0;
    // WNOHANG returns 0 while the program runs, leaving time to answer the compositor between
    // looks.
    while (waitpid(child, &status, WNOHANG) == 0)
        dispatchFor(d, 50);
    // An exit status of 3 prints 3; an end by signal 9 prints 137, as a shell reports it.
    std::printf("ran %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    std::fflush(stdout);

    // Keeps its window, answering the compositor, until told to go.
    for (;;) {
        pollfd p[2] = {{0, POLLIN, 0}, {wl_display_get_fd(d), POLLIN, 0}};
        wl_display_flush(d);
        if (poll(p, 2, -1) < 0)
            continue;
        if (p[0].revents) {
            char c;
            // Bytes that arrive are thrown away; only the end of input, or a failed read, ends the
            // loop.
            if (read(0, &c, 1) <= 0)
                break;
        }
        if (p[1].revents && wl_display_dispatch(d) < 0)
            break;
    }
    wl_display_disconnect(d);
    return 0;
}

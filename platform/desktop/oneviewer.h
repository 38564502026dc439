// One viewer per user and display (per user and session on Windows), the asking side: where the
// running viewer is found, how a later start asks it to come forward, and how the first start takes
// the name that later ones find. Qt Core and system calls alone, so that the program asks before it
// loads any window code (oneviewer_ask.cpp, oneviewer_ask_windows.cpp). The running viewer's answer
// is the windows' (oneviewer.cpp, oneviewer_windows.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace forms {

// The name a start holds once it found no viewer to hand over to: what later starts find it by.
struct HeldName {
#ifdef _WIN32
    void* pipe = nullptr; // the pipe's one instance (a HANDLE), not yet waited on; none where null
#else
    int fd = -1;      // the listening socket; none where -1
    std::string path; // its file, or empty for a name of the abstract namespace
    unsigned long long inode = 0;
#endif
    bool held() const {
#ifdef _WIN32
        return pipe != nullptr;
#else
        return fd >= 0;
#endif
    }
};

// What a start found when it asked for the running viewer.
struct ViewerAsked {
    // The running viewer came forward: this start is not needed.
    bool handed = false;
    // A viewer is there but does not answer, as a message names it: this start ends with it.
    std::optional<std::string> failure;
    // Otherwise this start is the viewer, holding the name where it could have it.
    HeldName name;
};

// Asks the compositor for an activation token, waiting `waitMs` at most (compositorToken, wayland.h).
using CompositorToken = std::optional<std::string> (*)(int waitMs);

// Asks the viewer of this user on this display (see handedToRunningViewer, forms.h) to come forward,
// with the later start's --screen and --zoom; where none is there, takes the name for this start. A
// socket left by a viewer that was killed is removed. Where no name can be had, or another user's
// program holds it, says so on standard error. No window code, no application object.
// On Wayland the request carries the activation token the start's launcher gave it
// (XDG_ACTIVATION_TOKEN), else one of `compositorToken`; without that, where it would be needed,
// nothing is asked (none is returned) and nothing is held: the start asks where it can ask the
// compositor (the windows' part, which has a Wayland client of its own).
std::optional<ViewerAsked> askRunningViewer(const std::optional<std::string>& screen,
                                            const std::optional<std::string>& zoom,
                                            CompositorToken compositorToken);

// Closes the name and, where it is still this start's own socket file, removes it.
void letGo(HeldName& name);

#ifndef _WIN32
// The variable that carries a kept name (keepNameForStartAfresh, forms.h) into the start afresh:
// "FD INODE", the listening socket left open across the new start and its file's inode.
inline constexpr const char* kKeptNameVariable = "POSTERS_RESUME_NAME";
// The viewer's side: the kept name's value for that variable, its socket now left open across the
// new start; empty where no name is kept.
std::string keptNameForStartAfresh();
#endif

// What both sides of the connection share.
namespace oneviewer {

inline constexpr std::string_view kAnswer = "ok\n";
// The longest line either side reads.
inline constexpr std::size_t kLongestLine = 256;

#ifdef _WIN32
// Writes `text` to `pipe` (a HANDLE opened for overlapped use), waiting `ms` at most.
bool writeAll(void* pipe, std::string_view text, int ms);
// Reads up to a newline, waiting at most `ms` in all.
std::string readLine(void* pipe, int ms);
#else
// Writes `text` without waiting; false where it could not be written whole.
bool writeAll(int fd, std::string_view text);
// The uid of the process at the other end of a connected socket, or -1.
long peerUid(int fd);
#endif

} // namespace oneviewer

} // namespace forms

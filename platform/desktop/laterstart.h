// What a later start asks of the running viewer besides bringing it forward: its --screen and --zoom,
// and the activation token its launcher gave it, on the request's one line. The one-viewer socket
// carries it (oneviewer.cpp).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace forms {

// The request a later start sends: "front\n" alone, or with its --screen and --zoom each after a tab
// (empty where it gave none), "front\tPROJ\tfit\n". A value of more than kMoveField characters, or
// with a blank or a control character in it, is not sent: the request is then the plain one.
// An activation token (Wayland's xdg-activation: what lets the viewer's window come forward) goes
// after them as a last field "token:" + token, "front\t\t\ttoken:abc_TIME42\n"; a token of more than
// kTokenField characters, or with a blank or a control character in it, is left off.
inline constexpr std::string_view kFrontRequest = "front\n";
inline constexpr std::size_t kMoveField = 24;
inline constexpr std::size_t kTokenField = 160;
std::string laterStartRequest(const std::optional<std::string>& screen,
                              const std::optional<std::string>& zoom,
                              const std::optional<std::string>& token = std::nullopt);

// The screen, zoom and token a request line asks for; none for the plain request and for any line
// that is not exactly one laterStartRequest() writes with at least one of them.
struct LaterStartMove {
    std::optional<std::string> screen, zoom, token;
    bool operator==(const LaterStartMove&) const = default;
};
std::optional<LaterStartMove> laterStartMove(std::string_view line);

} // namespace forms

// One viewer per user and display, the asking side (oneviewer_ask.cpp): where the running viewer
// listens and how a later start asks it to bring its front window forward. Qt Core alone: the
// program asks before it loads any window code. The listening side is oneviewer.cpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <sys/un.h>

namespace forms::oneviewer {

inline constexpr std::string_view kRequest = "front\n";
inline constexpr std::string_view kAnswer = "ok\n";

// The socket this user's viewer on this display listens on; none where the windows go to no display
// of a desktop, or there is no private folder for it.
std::optional<std::string> socketPath();
std::optional<sockaddr_un> addressOf(const std::string& path);

bool writeAll(int fd, std::string_view text);
// Reads up to a newline, waiting at most `ms` in all.
std::string readLine(int fd, int ms);

enum class Reached { Answered, Silent, NoneThere };

// Asks the viewer listening at `address` to bring its front window forward.
Reached askRunning(const sockaddr_un& address);

// Asks the viewer of this user on this display, where one listens.
Reached askRunningViewer();

} // namespace forms::oneviewer

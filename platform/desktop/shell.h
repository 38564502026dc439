// The desktop shell's open operation: what every platform shares (shell.cpp), and the hand-over to
// the platform's own opener (shell_posix.cpp: xdg-open; shell_windows.cpp: the Windows shell).
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <QString>

namespace forms::opener {

// The variables an opened program gets as they were before the program set them (name: value, or
// none where it was unset).
std::map<std::string, std::optional<std::string>, std::less<>>& keptFromOpenedPrograms();

// A web address starts with a scheme of two letters or more and a colon ("http:"); "C:" is a drive.
bool isWebAddress(const QString& target);
// What the desktop needs to open a target, as the user would name it ("a PDF viewer").
QString neededFor(const QString& target);
// A target as the user sees it, in quotes: a document's path with the system's separator.
QString quoted(const QString& target);

// The opener's failures, as xdg-open numbers them: 2 no such file, 3 no program for it, other.
enum Failure { kNoSuchFile = 2, kNoProgram = 3, kProgramFailed = 4 };
QString whyNotOpened(int failure, const QString& target);
// An opener that ran longer than this opened the target: what it ends with later is no failure.
constexpr auto kOpenerGivesUpWithin = std::chrono::seconds(5);

// A message that ends nothing: on standard error, and in a box of its own that leaves every window
// as it is.
void notice(const QString& message);
// The same from a thread that waits for an opener: posted to the application object while it lives
// (listenFromThreads() first, on the toolkit's thread), dropped after.
void listenFromThreads();
void noticeFromAnyThread(const QString& message);

// Hands a checked target to the platform's opener: `target` as the windows name it, `file` its
// absolute path where it is a document ("" for a web address). False, with a notice, where it could
// not be handed over; later failures come as notices.
bool handToDesktop(const QString& target, std::string_view given, const std::string& file);

} // namespace forms::opener

// The desktop's opener on POSIX desktops: xdg-open, started with the URL as its one argument (no
// shell in between) and waited for on a thread of its own, so that its exit status is known (Qt's
// desktop services drop it) while the windows go on.
#include "shell.h"

#include "oneviewer.h"

#include "platform/forms.h"

// Standard library
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Qt
#include <QFile>
#include <QStandardPaths>

extern char** environ;

namespace forms::opener {

namespace {

// The program's environment with the kept variables as they were.
std::vector<std::string> openedProgramsEnvironment() {
    const auto& kept = keptFromOpenedPrograms();
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (!kept.contains(entry.substr(0, entry.find('='))))
            env.emplace_back(entry);
    }
    for (const auto& [name, value] : kept)
        if (value)
            env.push_back(name + '=' + *value);
    return env;
}

} // namespace

bool handToDesktop(const QString& t, std::string_view target, const std::string&) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        notice(QStringLiteral("Cannot open %1: it needs %2, and the desktop's opener, xdg-open (Debian's "
                              "xdg-utils), is not installed.")
                   .arg(quoted(t), neededFor(t)));
        return false;
    }
    const QByteArray program = QFile::encodeName(opener);
    const std::string argument = DesktopShell::urlFor(target);
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>(argument.c_str()), nullptr};
    std::vector<std::string> env = openedProgramsEnvironment();
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (const int error = ::posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, envp.data())) {
        notice(QStringLiteral("Cannot open %1: %2 cannot start (%3).")
                   .arg(quoted(t), opener, QString::fromLocal8Bit(std::strerror(error))));
        return false;
    }
    listenFromThreads();
    const auto started = std::chrono::steady_clock::now();
    std::thread([pid, t, started] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // An opener ended by a signal was ended from outside (a logout, say): nothing it could not do.
        if (!WIFEXITED(status) || WEXITSTATUS(status) == 0 ||
            std::chrono::steady_clock::now() - started >= kOpenerGivesUpWithin)
            return;
        noticeFromAnyThread(
            QStringLiteral("Cannot open %1: %2").arg(quoted(t), whyNotOpened(WEXITSTATUS(status), t)));
    }).detach();
    return true;
}

} // namespace forms::opener

namespace forms {

namespace {

// The program file a start afresh runs: the process's own. Where that file was replaced while the
// viewer ran (a package upgraded during a lesson), the process's file is the old program, gone from
// its folder, while the parts beside it are the new program's, which the old one must not load: the
// new program, now at the old one's path, is the one they belong to.
std::string programToRestart() {
    constexpr std::string_view kGone = " (deleted)"; // as the kernel names a file no longer there
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", target.data(), target.size());
    if (n <= 0 || std::size_t(n) >= target.size())
        return "/proc/self/exe";
    target.resize(std::size_t(n));
    if (!target.ends_with(kGone))
        return "/proc/self/exe";
    target.resize(target.size() - kGone.size());
    return ::access(target.c_str(), X_OK) == 0 ? target : "/proc/self/exe";
}

} // namespace

std::string restartProgram(const std::vector<std::string>& arguments, const std::string& state) {
    // The program's own file (or the one that replaced it), never a path from outside; the desktop's
    // own values of the variables the program set for itself, so that the new start sets them as
    // this one did.
    std::vector<std::string> env = opener::openedProgramsEnvironment();
    const std::string kept = std::string(kKeptNameVariable) + "=";
    std::erase_if(
        env, [&](const std::string& e) { return e.starts_with("POSTERS_RESUME=") || e.starts_with(kept); });
    env.push_back("POSTERS_RESUME=" + state);
    if (const std::string name = keptNameForStartAfresh(); !name.empty())
        env.push_back(kept + name);
    std::vector<std::string> args{"posters"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    ::execve(programToRestart().c_str(), argv.data(), envp.data());
    return std::string("the viewer could not start itself afresh (") + std::strerror(errno) + ")";
}

} // namespace forms

// The desktop shell's open operation.
#include "platform/forms/internal.h"

// Standard library
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Qt
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

// Project
#include "files.h"
#include "platform/forms/widgets.h"

extern char** environ;

namespace forms {

namespace {

// The variables an opened program gets as they were before the program set them.
std::map<std::string, std::optional<std::string>, std::less<>>& keptFromOpenedPrograms() {
    static std::map<std::string, std::optional<std::string>, std::less<>> kept;
    return kept;
}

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

// A web address starts with a scheme of two letters or more and a colon ("http:"); "C:" is a drive.
bool isWebAddress(const QString& target) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch();
}

// A file:// address of an absolute path, its bytes percent-encoded as they are (whatever their
// encoding and the path's length).
std::string fileUrl(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           (c != 0 && std::strchr("/-._~!$&'()*+,;=:@", c));
        if (plain)
            url += char(c);
        else
            url += {'%', kHex[c >> 4], kHex[c & 15]};
    }
    return url;
}

// What the desktop needs to open a target, as the user would name it.
QString neededFor(const QString& target) {
    if (isWebAddress(target))
        return QStringLiteral("a web browser");
    const QString suffix =
        QFileInfo(QString(target).replace(QLatin1Char('\\'), QLatin1Char('/'))).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return QStringLiteral("a PDF viewer");
    if (suffix == QLatin1String("doc") || suffix == QLatin1String("rtf"))
        return QStringLiteral("a word processor");
    return QStringLiteral("a program for such files");
}

// A message that ends nothing: on standard error, and in a box of its own that leaves every window
// as it is (it is not modal, and it belongs to no window).
void notice(const QString& message) {
    const std::string line = "posters: " + message.toStdString() + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    auto* box =
        new MessageBox(QMessageBox::Warning, QStringLiteral(POSTERS_DISPLAY_NAME), message, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

// Where the threads that wait for openers post what went wrong: the application object, while it
// lives. A thread whose opener ends after the program has gone posts nothing.
std::mutex noticesLock;
QCoreApplication* noticesTo = nullptr;

void stopNotices() {
    std::lock_guard lock(noticesLock);
    noticesTo = nullptr;
}

void noticeFromAnyThread(const QString& message) {
    std::lock_guard lock(noticesLock);
    if (noticesTo)
        QMetaObject::invokeMethod(
            noticesTo, [message] { notice(message); }, Qt::QueuedConnection);
}

// A target as the user sees it: a document's path with the system's separator.
QString quoted(const QString& target) {
    QString shown = target;
    if (!isWebAddress(target))
        shown = QDir::toNativeSeparators(shown.replace(QLatin1Char('\\'), QLatin1Char('/')));
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// The desktop's opener gives up within moments where it cannot open a target. Where it ran longer, a
// program opened it (in a plain X session the opener waits for that program to end): whatever that
// program ends with later, its window being closed or killed, is no failure to open.
constexpr auto kOpenerGivesUpWithin = std::chrono::seconds(5);

// What an exit status of xdg-open means, for someone who has never heard of it.
QString whyNotOpened(int status, const QString& target) {
    const QString needed = neededFor(target);
    switch (status) {
    case 2:
        return QStringLiteral("the desktop found no such file.");
    case 3:
        return QStringLiteral("this computer has no %1 to open it; install one.")
            .arg(needed.section(QLatin1Char(' '), 1));
    default:
        // 1 (a request it did not understand) and 4 (the program it chose failed) alike.
        return QStringLiteral("the %1 the desktop chose could not open it.")
            .arg(needed.section(QLatin1Char(' '), 1));
    }
}

} // namespace

void keepFromOpenedPrograms(std::string name, std::optional<std::string> value) {
    keptFromOpenedPrograms()[std::move(name)] = std::move(value);
}

std::string DesktopShell::urlFor(std::string_view target) {
    const QString t = QString::fromUtf8(target.data(), qsizetype(target.size()));
    if (isWebAddress(t))
        return QUrl(t, QUrl::StrictMode).toString(QUrl::FullyEncoded).toStdString();
    return fileUrl(resolvePath(target));
}

// The desktop's opener, xdg-open, is started with the URL as its one argument (no shell in between)
// and waited for on a thread of its own, so that its exit status is known (Qt's desktop services
// drop it) while the windows go on. What it cannot open is reported, never fatal.
bool DesktopShell::open(std::uintptr_t, std::string_view target) {
    const QString t = QString::fromUtf8(target.data(), qsizetype(target.size()));
    if (isWebAddress(t)) {
        if (!QUrl(t, QUrl::StrictMode).isValid()) {
            notice(QStringLiteral("Cannot open %1: it is not a valid address.").arg(quoted(t)));
            return false;
        }
    } else {
        // The file by its own bytes: its folder's name need not be valid text.
        const std::string file = resolvePath(target);
        struct stat info {};
        if (::stat(file.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
            const files::RegularFile f = files::RegularFile::open(file);
            notice(QStringLiteral("Cannot open %1: %2 %3.")
                       .arg(quoted(t),
                            QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(file))),
                            QString::fromStdString(f.why())));
            return false;
        }
        if (::stat(file.c_str(), &info) != 0) {
            const std::string folder = file.substr(0, file.rfind('/'));
            notice(QStringLiteral("Cannot open %1: no such file in %2.")
                       .arg(quoted(t),
                            QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(folder)))));
            return false;
        }
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        notice(QStringLiteral("Cannot open %1: it needs %2, and the desktop's opener, xdg-open (Debian's "
                              "xdg-utils), is not installed.")
                   .arg(quoted(t), neededFor(t)));
        return false;
    }
    const QByteArray program = QFile::encodeName(opener);
    const std::string argument = urlFor(target);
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
    {
        std::lock_guard lock(noticesLock);
        if (!noticesTo && QCoreApplication::instance()) {
            noticesTo = QCoreApplication::instance();
            qAddPostRoutine(stopNotices); // runs as the application object goes
        }
    }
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

} // namespace forms

namespace forms {

std::string restartProgram(const std::vector<std::string>& arguments, const std::string& state) {
    // The program's own file, never a path from outside; the desktop's own values of the variables
    // the program set for itself, so that the new start sets them as this one did.
    std::vector<std::string> env = openedProgramsEnvironment();
    std::erase_if(env, [](const std::string& e) { return e.starts_with("POSTERS_RESUME="); });
    env.push_back("POSTERS_RESUME=" + state);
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
    ::execve("/proc/self/exe", argv.data(), envp.data());
    return std::string("the viewer could not start itself afresh (") + std::strerror(errno) + ")";
}

} // namespace forms

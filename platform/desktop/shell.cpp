// The desktop shell's open operation: the checks and messages every platform shares.
#include "shell.h"

#include "platform/forms/internal.h"

// Standard library
#include <cstdio>
#include <cstring>
#include <mutex>

// Qt
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>
#include <QUrl>

// Project
#include "files.h"
#include "platform/forms/widgets.h"

namespace forms {

namespace opener {

std::map<std::string, std::optional<std::string>, std::less<>>& keptFromOpenedPrograms() {
    static std::map<std::string, std::optional<std::string>, std::less<>> kept;
    return kept;
}

bool isWebAddress(const QString& target) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(target).hasMatch();
}

namespace {

// A file:// address of an absolute path, its bytes percent-encoded as they are (whatever their
// encoding and the path's length). A path from a drive ("C:/x") gets the slash before it.
std::string fileUrl(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = path.starts_with('/') ? "file://" : "file:///";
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

// Where the threads that wait for openers post what went wrong: the application object, while it
// lives. A thread whose opener ends after the program has gone posts nothing.
std::mutex noticesLock;
QCoreApplication* noticesTo = nullptr;

void stopNotices() {
    std::lock_guard lock(noticesLock);
    noticesTo = nullptr;
}

} // namespace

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

void listenFromThreads() {
    std::lock_guard lock(noticesLock);
    if (!noticesTo && QCoreApplication::instance()) {
        noticesTo = QCoreApplication::instance();
        qAddPostRoutine(stopNotices); // runs as the application object goes
    }
}

void noticeFromAnyThread(const QString& message) {
    std::lock_guard lock(noticesLock);
    if (noticesTo)
        QMetaObject::invokeMethod(
            noticesTo, [message] { notice(message); }, Qt::QueuedConnection);
}

QString quoted(const QString& target) {
    QString shown = target;
    if (!isWebAddress(target))
        shown = QDir::toNativeSeparators(shown.replace(QLatin1Char('\\'), QLatin1Char('/')));
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

// What an opener's failure means, for someone who has never heard of the opener.
QString whyNotOpened(int failure, const QString& target) {
    const QString needed = neededFor(target);
    switch (failure) {
    case kNoSuchFile:
        return QStringLiteral("the desktop found no such file.");
    case kNoProgram:
        return QStringLiteral("this computer has no %1 to open it; install one.")
            .arg(needed.section(QLatin1Char(' '), 1));
    default:
        // 1 (a request it did not understand) and 4 (the program it chose failed) alike.
        return QStringLiteral("the %1 the desktop chose could not open it.")
            .arg(needed.section(QLatin1Char(' '), 1));
    }
}

} // namespace opener

using namespace opener;

void keepFromOpenedPrograms(std::string name, std::optional<std::string> value) {
    keptFromOpenedPrograms()[std::move(name)] = std::move(value);
}

std::string DesktopShell::urlFor(std::string_view target) {
    const QString t = QString::fromUtf8(target.data(), qsizetype(target.size()));
    if (isWebAddress(t))
        return QUrl(t, QUrl::StrictMode).toString(QUrl::FullyEncoded).toStdString();
    return fileUrl(resolvePath(target));
}

// A target is checked here and handed to the platform's opener (shell_PLATFORM.cpp). What it cannot
// open is reported, never fatal.
bool DesktopShell::open(std::uintptr_t, std::string_view target) {
    const QString t = QString::fromUtf8(target.data(), qsizetype(target.size()));
    if (isWebAddress(t)) {
        if (!QUrl(t, QUrl::StrictMode).isValid()) {
            notice(QStringLiteral("Cannot open %1: it is not a valid address.").arg(quoted(t)));
            return false;
        }
        return handToDesktop(t, target, {});
    }
    // The file by its own bytes: its folder's name need not be valid text.
    const std::string file = resolvePath(target);
    const files::Status status = files::status(file);
    if (status.kind == files::Status::Folder || status.kind == files::Status::Other) {
        const files::RegularFile f = files::RegularFile::open(file);
        notice(QStringLiteral("Cannot open %1: %2 %3.")
                   .arg(quoted(t),
                        QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(file))),
                        QString::fromStdString(f.why())));
        return false;
    }
    if (status.kind != files::Status::File) {
        const std::string folder = file.substr(0, file.rfind('/'));
        notice(QStringLiteral("Cannot open %1: no such file in %2.")
                   .arg(quoted(t),
                        QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(folder)))));
        return false;
    }
    return handToDesktop(t, target, file);
}

} // namespace forms

// The desktop shell's open operation.
#include "internal.h"

// Qt
#include <cstring>

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

namespace forms {

namespace {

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

} // namespace

std::string DesktopShell::urlFor(std::string_view target) {
    const QString t = QString::fromUtf8(target.data(), qsizetype(target.size()));
    if (isWebAddress(t))
        return QUrl(t, QUrl::StrictMode).toString(QUrl::FullyEncoded).toStdString();
    return fileUrl(resolvePath(target));
}

bool DesktopShell::open(std::uintptr_t, std::string_view target) {
    const QUrl url(QString::fromStdString(urlFor(target)), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace forms

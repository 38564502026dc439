// The desktop shell's open operation.
#include "internal.h"

// Qt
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

} // namespace

std::string DesktopShell::urlFor(std::string_view target) {
    const QString t = QString::fromUtf8(target.data(), qsizetype(target.size()));
    if (isWebAddress(t))
        return QUrl(t, QUrl::StrictMode).toString(QUrl::FullyEncoded).toStdString();
    return QUrl::fromLocalFile(QString::fromStdString(resolvePath(target)))
        .toString(QUrl::FullyEncoded)
        .toStdString();
}

bool DesktopShell::open(std::uintptr_t, std::string_view target) {
    const QUrl url(QString::fromStdString(urlFor(target)), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace forms

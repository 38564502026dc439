/*
 * Draws the program's icon once per size in a fixed list and saves the results, either as separate
 * PNG files in a theme folder tree or together in one icon file. Both routes write through
 * QSaveFile, so a target changes only when commit succeeds, and both end in an exception on
 * failure.
 */
#include "themeicons.h"

#include "iconencoder.h"
#include "platform/pictures/programicon.h"

#include <QDir>
#include <QImageWriter>
#include <QSaveFile>

#include <stdexcept>

namespace packgen {

QStringList writeThemeIcons(const QString& root, const QString& name) {
    QStringList written;
    for (int size : kThemeIconSizes) {
        // Size 48 and name "posters" give hicolor/48x48/apps/posters.png.
        const QString relative = QStringLiteral("hicolor/%1x%1/apps/%2.png").arg(size).arg(name);
        const QString path = QDir(root).filePath(relative);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw std::runtime_error("cannot create the folder for " + path.toStdString());
        QSaveFile out(path);
        QImageWriter writer(&out, "png");
        if (!out.open(QIODevice::WriteOnly) || !writer.write(forms::drawProgramIcon(size)) || !out.commit())
            throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                                     out.errorString().toStdString());
        // Files from earlier sizes stay on disk if a later size throws.
        written << relative;
    }
    return written;
}

void writeWindowsIcon(const QString& path) {
    QList<QImage> images;
    for (int size : kWindowsIconSizes)
        images << forms::drawProgramIcon(size);
    const QByteArray bytes = encodeIcon(images);
    QSaveFile out(path);
    // An empty encoding stops here before the file is opened, so an icon already at the path is
    // kept.
    if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() ||
        !out.commit())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                                 out.errorString().toStdString());
}

} // namespace packgen

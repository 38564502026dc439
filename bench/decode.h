// A picture decoded as a plain Qt program decodes it, for the floors and the anchors alike.
#pragma once

#include <QImageReader>
#include <QLatin1String>
#include <QSize>
#include <QString>

namespace bench {

// Of an icon file with several images, the largest, the one a window shows: only the others' headers
// are read.
inline void jumpToLargest(QImageReader& reader) {
    if (reader.imageCount() <= 1)
        return;
    int largest = 0, area = 0;
    for (int i = 0; i < reader.imageCount() && reader.jumpToImage(i); ++i)
        if (const QSize s = reader.size(); s.width() * s.height() > area)
            largest = i, area = s.width() * s.height();
    reader.jumpToImage(largest);
}

// Whether `file` decodes, read as a program does that knows its format from its suffix.
inline bool decodes(const QString& file) {
    QString suffix = file.section(QLatin1Char('.'), -1).toLower();
    if (suffix == QLatin1String("jpg"))
        suffix = QStringLiteral("jpeg");
    else if (suffix == QLatin1String("cur"))
        suffix = QStringLiteral("ico");
    QImageReader reader(file, suffix.toLatin1());
    reader.setAutoDetectImageFormat(false);
    jumpToLargest(reader);
    return !reader.read().isNull();
}

} // namespace bench

// Pictures and cursors from files, and the colours of definitions.
#include "internal.h"

// Standard library
#include <algorithm>

// Qt
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QScreen>

// Project
#include "curfile.h"

namespace forms {

Color qbColor(int n) {
    static constexpr Color kPalette[16] = {
        rgb(0, 0, 0),       rgb(0, 0, 128),   rgb(0, 128, 0),   rgb(0, 128, 128),
        rgb(128, 0, 0),     rgb(128, 0, 128), rgb(128, 128, 0), rgb(192, 192, 192),
        rgb(128, 128, 128), rgb(0, 0, 255),   rgb(0, 255, 0),   rgb(0, 255, 255),
        rgb(255, 0, 0),     rgb(255, 0, 255), rgb(255, 255, 0), rgb(255, 255, 255)};
    if (n < 0 || n > 15)
        throw Failure("QBColor: colour number " + std::to_string(n) + " is not between 0 and 15");
    return kPalette[n];
}

QColor toQColor(Color c) {
    if (c & 0x80000000u) {
        switch (c & 0xff) {
        case 5:
            return QColor(255, 255, 255); // window background
        case 8:
            return QColor(0, 0, 0); // window text
        case 15:
            return QColor(240, 240, 240); // button face
        case 18:
            return QColor(0, 0, 0); // button text
        default:
            return QGuiApplication::palette().color(QPalette::Window);
        }
    }
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

// Sizes and hot spots are logical pixels: a picture at twice the size counts as its 1x twin.
int Picture::pixelWidth() const {
    return m_data ? qRound(m_data->image.deviceIndependentSize().width()) : 0;
}
int Picture::pixelHeight() const {
    return m_data ? qRound(m_data->image.deviceIndependentSize().height()) : 0;
}
bool Picture::isCursor() const {
    return m_data && m_data->cursor;
}
int Picture::hotSpotX() const {
    return m_data ? qRound(m_data->hotSpot.x() / m_data->image.devicePixelRatio()) : 0;
}
int Picture::hotSpotY() const {
    return m_data ? qRound(m_data->hotSpot.y() / m_data->image.devicePixelRatio()) : 0;
}
const std::string& Picture::path() const {
    static const std::string kNone;
    return m_data ? m_data->givenPath : kNone;
}

Picture makePicture(std::string given, QImage image, QList<QImage> images) {
    auto data = std::make_shared<PictureData>();
    data->givenPath = std::move(given);
    if (images.isEmpty())
        images.append(image);
    data->image = std::move(image);
    data->images = std::move(images);
    return Picture(std::move(data));
}

namespace {

QString nativeRelative(std::string_view path) {
    QString p = QString::fromUtf8(path.data(), qsizetype(path.size()));
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

// Finds each part of a relative path in its folder, exactly where it exists, else ignoring case.
QString findOnDisk(const QString& relative) {
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = QDir::currentPath();
    if (relative.startsWith(QLatin1Char('/')))
        current = QStringLiteral("/");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString next = QDir(current).filePath(part);
        if (!QFileInfo::exists(next)) {
            const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::Hidden |
                                                                QDir::System | QDir::NoDotAndDotDot);
            auto it = std::find_if(entries.begin(), entries.end(), [&](const QString& e) {
                return e.compare(part, Qt::CaseInsensitive) == 0;
            });
            if (it == entries.end())
                return {};
            next = QDir(current).filePath(*it);
        }
        current = next;
    }
    return current;
}

// The screen's device pixel ratio, above 1 where Qt scales the windows (a HiDPI screen, a scale factor).
qreal screenPixelRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

// NAME@2x.EXT beside NAME.EXT, the same picture at twice the size; empty where there is none.
QString twinOf(const QFileInfo& file) {
    const QString twin =
        file.dir().filePath(file.completeBaseName() + QStringLiteral("@2x.") + file.suffix());
    return QFileInfo(twin).isFile() ? twin : QString();
}

[[noreturn]] void cannotLoad(std::string_view given, const QString& why) {
    throw Failure("Cannot load the picture \"" + std::string(given) + "\": " + why.toStdString());
}

} // namespace

std::string resolvePath(std::string_view path) {
    const QString relative = nativeRelative(path);
    const QString found = findOnDisk(relative);
    return (found.isEmpty() ? QDir::current().filePath(relative) : found).toStdString();
}

Picture loadPicture(std::string_view path) {
    if (path.empty())
        return {};
    const QString relative = nativeRelative(path);
    const QString file = findOnDisk(relative);
    if (file.isEmpty()) {
        const QFileInfo where(QDir::current().filePath(relative));
        cannotLoad(path,
                   QStringLiteral("no such file in %1").arg(QDir::toNativeSeparators(where.absolutePath())));
    }
    QFileInfo info(file);
    // On a screen that scales, the picture drawn at twice the size, where the pack has it.
    qreal ratio = 1.0;
    if (screenPixelRatio() > 1.0 && info.isFile())
        if (const QString twin = twinOf(info); !twin.isEmpty()) {
            info = QFileInfo(twin);
            ratio = 2.0;
        }
    if (info.isDir())
        cannotLoad(
            path,
            QStringLiteral("%1 is a folder, not a picture").arg(QDir::toNativeSeparators(info.filePath())));
    // A named pipe would block the open (or the read) for ever, and a device may never end.
    if (!info.isFile())
        cannotLoad(path, QStringLiteral("%1 is not a file").arg(QDir::toNativeSeparators(info.filePath())));
    QFile in(info.filePath());
    if (!in.open(QIODevice::ReadOnly))
        cannotLoad(path, QStringLiteral("%1 cannot be read (%2)")
                             .arg(QDir::toNativeSeparators(info.filePath()), in.errorString()));
    QByteArray bytes = in.readAll();
    if (bytes.isEmpty())
        cannotLoad(path, QStringLiteral("%1 is empty").arg(QDir::toNativeSeparators(info.filePath())));

    auto data = std::make_shared<PictureData>();
    data->givenPath = std::string(path);
    data->filePath = info.filePath();
    const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const QString suffix = info.suffix().toLower();
    QByteArray format = suffix.toLatin1();
    if (suffix == QLatin1String("jpg"))
        format = "jpeg";
    if (suffix == QLatin1String("cur")) {
        const auto hot = readCursorHotSpot(raw, std::size_t(bytes.size()));
        if (!hot)
            cannotLoad(
                path,
                QStringLiteral("%1 is not a cursor file").arg(QDir::toNativeSeparators(info.filePath())));
        data->cursor = true;
        data->hotSpot = QPoint(hot->x, hot->y);
        // A cursor file is laid out as an icon file with type 2: the icon decoder reads it as type 1.
        bytes[2] = 1;
        format = "ico";
    }

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // The format comes from the file's name: no other image plugin is asked (and loaded) to guess it.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        QImage img = reader.read();
        if (img.isNull()) {
            if (i == 0)
                cannotLoad(path, QStringLiteral("%1 is not a readable %2 picture (%3)")
                                     .arg(QDir::toNativeSeparators(info.filePath()), suffix.toUpper(),
                                          reader.errorString()));
            break;
        }
        data->images.append(img);
    }
    // An icon file shows its largest image; a cursor its first, to which the hot spot belongs.
    data->image = data->images.front();
    if (!data->cursor)
        for (const QImage& img : data->images)
            if (img.width() * img.height() > data->image.width() * data->image.height())
                data->image = img;
    for (QImage& img : data->images)
        img.setDevicePixelRatio(ratio);
    data->image.setDevicePixelRatio(ratio);
    return Picture(std::move(data));
}

} // namespace forms

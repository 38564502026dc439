/*
 * Reads pictures with QImageReader and shows them in labels on a plain widget. bareWindow gets its
 * pictures from readForScreen, which chooses between the ordinary file and its @2x twin and leaves
 * the decoding to readWithQt, whose exception passes through both.
 */
#include "floor.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QString>

#include <chrono>
#include <stdexcept>

namespace bench {

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QImage readWithQt(std::string_view viewerPath) {
    QString file = QString::fromUtf8(viewerPath.data(), qsizetype(viewerPath.size()));
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QImageReader reader(file);
    QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error("QImageReader cannot read " + file.toStdString() + ": " +
                                 reader.errorString().toStdString());
    return image;
}

QImage readForScreen(std::string_view viewerPath) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->devicePixelRatio() > 1) {
        QString file = QString::fromUtf8(viewerPath.data(), qsizetype(viewerPath.size()));
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        const QString twin = file.left(dot) + QStringLiteral("@2x") + file.mid(dot);
        // replace() changes the string it is called on, so the test uses a copy; readWithQt turns
        // the backslashes itself.
        if (QFileInfo::exists(QString(twin).replace(QLatin1Char('\\'), QLatin1Char('/')))) {
            QImage image = readWithQt(twin.toStdString());
            // 400 pixels of the twin then cover 200 units of the window, also on a screen whose
            // ratio is 1.5.
            image.setDevicePixelRatio(2);
            return image;
        }
    }
    return readWithQt(viewerPath);
}

std::unique_ptr<QWidget> bareWindow(QSize clientSize,
                                    const std::vector<std::pair<std::string, QPoint>>& pictures) {
    auto w = std::make_unique<QWidget>();
    w->setFixedSize(clientSize);
    for (const auto& [path, at] : pictures) {
        // The window owns the label. Where pictures overlap, the later one lies on top.
        auto* label = new QLabel(w.get());
        label->setPixmap(QPixmap::fromImage(readForScreen(path)));
        label->move(at);
        label->adjustSize();
    }
    return w;
}

} // namespace bench

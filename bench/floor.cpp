#include "floor.h"

#include <QImageReader>
#include <QLabel>
#include <QPixmap>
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

std::unique_ptr<QWidget> bareWindow(QSize clientSize,
                                    const std::vector<std::pair<std::string, QPoint>>& pictures) {
    auto w = std::make_unique<QWidget>();
    w->setFixedSize(clientSize);
    for (const auto& [path, at] : pictures) {
        auto* label = new QLabel(w.get());
        label->setPixmap(QPixmap::fromImage(readWithQt(path)));
        label->move(at);
        label->adjustSize();
    }
    return w;
}

} // namespace bench

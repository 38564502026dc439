/*
 * Builds windows from stock Qt widgets and decodes their pictures with QImageReader, as a plain Qt
 * counterpart to the viewer's windows. A picture path goes through readForScreen, which chooses
 * the file for the screen's scale, and readWithQt, which turns backslashes into slashes and
 * decodes. The pixmaps end up in labels owned by the returned window, which the caller owns and
 * shows. plainWindow passes its controls to one add function per kind, in list order, and
 * differingPixels renders two widgets to count how far they are apart.
 */
#include "floor.h"
#include "decode.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <chrono>
#include <map>
#include <stdexcept>

namespace bench {

std::int64_t nowNs() {
    // The clock never steps back but its zero point is arbitrary, so a value means something only
    // against another reading of the same clock.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QImage readWithQt(std::string_view viewerPath) {
    QString file = QString::fromUtf8(viewerPath.data(), qsizetype(viewerPath.size()));
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QImageReader reader(file);
    // This has to come before read, which decodes the image the reader stands at.
    jumpToLargest(reader); // as the viewer shows an icon file
    QImage image = reader.read();
    if (image.isNull())
        throw std::runtime_error("QImageReader cannot read " + file.toStdString() + ": " +
                                 reader.errorString().toStdString());
    return image;
}

QImage readForScreen(std::string_view viewerPath) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen, or at a ratio of 1, the plain file is read.
    if (screen && screen->devicePixelRatio() > 1) {
        QString file = QString::fromUtf8(viewerPath.data(), qsizetype(viewerPath.size()));
        const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
        const QString twin = file.left(dot) + QStringLiteral("@2x") + file.mid(dot);
        // QString::replace changes the string in place, so it works on a copy here; twin keeps its
        // backslashes and readWithQt converts them itself.
        if (QFileInfo::exists(QString(twin).replace(QLatin1Char('\\'), QLatin1Char('/')))) {
            QImage image = readWithQt(twin.toStdString());
            // At ratio 2 an image of 200 x 100 pixels is laid out as 100 x 50.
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
        auto* label = new QLabel(w.get());
        label->setPixmap(QPixmap::fromImage(readForScreen(path)));
        label->move(at);
        // The label takes its size from the pixmap, so the pixmap must be set first.
        label->adjustSize();
    }
    return w;
}

QFont pixelFont(const QString& family, double points, bool bold) {
    QFont f(family);
    // Rounds to the nearest pixel: 8 points are 10.67 and give 11, 6.75 points give 9. The lower
    // bound is there because setPixelSize needs a value above zero.
    f.setPixelSize(std::max(1, int(points * 4 / 3 + 0.5)));
    f.setBold(bold);
    return f;
}

namespace {

// Qt's Windows style engraves a disabled text (the text in white one pixel down and right, then
// grey over it), as the viewer draws one; the default style only greys it.
QStyle* engravingStyle() {
    // One instance serves every disabled label, because QWidget::setStyle does not take ownership.
    // It is null where the factory has no such style, which the caller checks.
    static QStyle* const style = QStyleFactory::create(QStringLiteral("Windows"));
    return style;
}

void addText(QWidget& window, const PlainControl& c) {
    auto* label = new QLabel(&window);
    // The default would guess the format and could take a caption containing tags for rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(c.text);
    label->setFont(c.font);
    label->setAlignment(c.alignment | Qt::AlignTop);
    label->setWordWrap(c.wordWrap);
    // Without this a label with a frame indents its text by half the width of an x.
    label->setIndent(0);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, c.fore);
    if (c.opaque) {
        pal.setColor(QPalette::Window, c.back);
        label->setAutoFillBackground(true);
    }
    if (c.border) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // A sunken panel draws its top and left edges in Dark and its bottom and right edges in
        // Light.
        pal.setColor(QPalette::Dark, QColor(128, 128, 128));
        pal.setColor(QPalette::Light, QColor(255, 255, 255));
    }
    if (!c.enabled) {
        pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
        pal.setColor(QPalette::Disabled, QPalette::Light, QColor(255, 255, 255));
        // The engraving paints the offset copy in Light and the text over it in WindowText, hence
        // the two Disabled colours above.
        if (QStyle* style = engravingStyle())
            label->setStyle(style);
        label->setEnabled(false);
    }
    // pal is a copy, so none of the colours set above count until this call.
    label->setPalette(pal);
    label->setGeometry(c.at);
}

// Each file is read once; the controls that show the same file share its pixmap.
using Pixmaps = std::map<std::string, QPixmap, std::less<>>;

void addPicture(QWidget& window, const PlainControl& c, Pixmaps& read) {
    auto* label = new QLabel(&window);
    // A control without a file still gets its label, so its frame can show.
    if (!c.picture.empty()) {
        auto it = read.find(c.picture);
        if (it == read.end())
            it = read.emplace(c.picture, QPixmap::fromImage(readForScreen(c.picture))).first;
        label->setPixmap(it->second);
    }
    if (c.border) {
        // A plain box is drawn in the WindowText colour, which is set to black below.
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, QColor(0, 0, 0));
        label->setPalette(pal);
    }
    label->setGeometry(c.at);
}

void addCheckBox(QWidget& window, const PlainControl& c) {
    auto* box = new QCheckBox(c.text, &window);
    box->setFont(c.font);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, c.back);
    pal.setColor(QPalette::WindowText, c.fore);
    box->setPalette(pal);
    // The automatic fill uses the widget's background role, so the role is tied to the Window
    // colour set above.
    box->setBackgroundRole(QPalette::Window);
    box->setAutoFillBackground(true);
    box->setChecked(c.checked);
    // Right to left puts the box on the right of its caption.
    box->setLayoutDirection(c.boxRight ? Qt::RightToLeft : Qt::LeftToRight);
    box->setGeometry(c.at);
}

void addButton(QWidget& window, const PlainControl& c) {
    auto* button = new QPushButton(c.text, &window);
    button->setFont(c.font);
    QPalette pal = button->palette();
    pal.setColor(QPalette::Button, c.back);
    pal.setColor(QPalette::ButtonText, c.fore);
    button->setPalette(pal);
    button->setEnabled(c.enabled);
    button->setGeometry(c.at);
}

} // namespace

std::unique_ptr<QWidget> plainWindow(const PlainWindow& window) {
    auto w = std::make_unique<QWidget>();
    w->setFixedSize(window.clientSize);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, window.background);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
    // The cache lasts for this one call; afterwards the labels hold the pixmaps.
    Pixmaps read;
    // A later child is painted over an earlier one, so the list's back-to-front order becomes the
    // stacking order.
    for (const PlainControl& c : window.controls) {
        switch (c.kind) {
        case PlainControl::Kind::Text:
            addText(*w, c);
            break;
        case PlainControl::Kind::Picture:
            addPicture(*w, c, read);
            break;
        case PlainControl::Kind::CheckBox:
            addCheckBox(*w, c);
            break;
        case PlainControl::Kind::Button:
            addButton(*w, c);
            break;
        }
    }
    return w;
}

long differingPixels(QWidget* a, QWidget* b) {
    // One common 32-bit format lets the loop compare each pixel as a whole word.
    const QImage x = a->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage y = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // 100 x 50 against 120 x 50 gives 6000, the larger area, not the 1000 extra pixels.
    if (x.size() != y.size())
        return long(std::max(x.width() * x.height(), y.width() * y.height()));
    long n = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            n += p[col] != q[col];
    }
    return n;
}

} // namespace bench

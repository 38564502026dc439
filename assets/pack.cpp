#include "pack.h"

#include "artwork.h"
#include "baravelle.h"
#include "catalogue.h"
#include "diagrams.h"
#include "documents.h"
#include "gifencoder.h"
#include "iconencoder.h"
#include "pdfposter.h"
#include "sunflower.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QSaveFile>

#include <stdexcept>

namespace packgen {

namespace {

// Pixel sizes of the pictures, from the window layouts. 15 twips make a pixel. An Image control takes
// its picture's size, plus a 1-pixel frame on each side when it has a border, so a box of B twips
// with a border holds a picture of B / 15 - 2 pixels.
namespace px {
// Title window: Picture1, a bordered 4260 x 4260 box that sizes itself to the picture: 284 - 2. It
// ends at 1500 + 4260 = 5760, above the buttons at 5880.
constexpr QSize kOpening{282, 282};
// Main menu logos, all bordered: the publisher's 1140 x 1575 (76 x 105), the content partner's
// 1860 x 930 (124 x 62) and the institution's 1860 x 495 (124 x 33). The partner's and the
// institution's are stacked at tops 6105 and 5460: 5460 + 495 = 5955 stays above 6105, and
// 6105 + 930 = 7035 above the host-name hints at 7080.
constexpr QSize kPublisherLogo{74, 103};
constexpr QSize kPartnerLogo{122, 60};
constexpr QSize kInstitutionLogo{122, 31};
// The menu plate, no border, 1605 x 510. The plates step 795 twips (53 px) down, so 34 px leave a
// gap between them, and the 1755-wide caption label is centred on it (both centres at 1312.5).
constexpr QSize kPlate{107, 34};
// The tree picture, no border, 4335 x 5655 at 1920, 1560: its right edge 6255 stays left of the
// entry titles at 6360. It lies behind the menu buttons and the logos, as the layout intends.
constexpr QSize kTree{289, 377};
// Entry icons, bordered 1020 x 1020 (68 px), stacked 1320 twips apart.
constexpr QSize kEntryIcon{66, 66};
// The book icon's bordered box is 540 x 540 (36 px, 34 inside the frame); the standard 32 x 32 icon
// fits it, with a 16 x 16 image for lists. The printer icon has the same box; the cursor is the
// standard 32 x 32.
constexpr int kSmallIcon = 32;
// Poster pages, no border. The medium picture fills the 7500 x 7500 picture box: centred at
// (12000 - 7500) / 2 = 2250, it ends at 9750, left of the hints at 10320, and at 120 + 7500 = 7620,
// above the bottom buttons at 7920.
constexpr QSize kMedium{500, 500};
// The small picture's right edge sits at 10320. It must stay right of the first question box (which
// ends at 5220 on Baravelle Spirals, 4500 on Sunflower): at most (10320 - 5220) / 15 = 340 wide; and
// above the second question row (4920 on Sunflower, 5160 on Baravelle): at most (4920 - 120) / 15 =
// 320 high. A square of 300 leaves a margin on both.
constexpr QSize kSmall{300, 300};
} // namespace px

constexpr int kJpegQuality = 92;

class Writer {
public:
    explicit Writer(const QString& root) : m_root(root) {}

    void file(const QString& relative, const QByteArray& bytes) {
        if (bytes.isEmpty())
            throw std::runtime_error("nothing to write for " + relative.toStdString());
        const QString path = m_root.filePath(relative);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw std::runtime_error("cannot create the folder for " + path.toStdString());
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                                     out.errorString().toStdString());
        m_result.written << relative;
        m_result.bytes += bytes.size();
    }

    void image(const QString& relative, const QImage& image, const char* format) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        if (qstrcmp(format, "jpeg") == 0) {
            writer.setQuality(kJpegQuality);
            writer.setOptimizedWrite(false);
            writer.setProgressiveScanWrite(false);
        }
        // JPEG and 24-bit BMP carry no alpha: flatten onto the picture's own opaque pixels.
        if (!writer.write(image.convertToFormat(QImage::Format_RGB32)))
            throw std::runtime_error("cannot encode " + relative.toStdString() + ": " +
                                     writer.errorString().toStdString());
        file(relative, bytes);
    }

    PackResult result() const { return m_result; }

private:
    QDir m_root;
    PackResult m_result;
};

QString images(const QString& name) {
    return QStringLiteral("Images/") + name;
}

// "tree0.bmp" -> "tree0@2x.bmp"
QString twin(const QString& file) {
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return file.left(dot) + QStringLiteral("@2x") + file.mid(dot);
}

} // namespace

PackResult writePack(const QString& root) {
    Writer w(root);
    try {
        // Every picture twice: as the layout sizes it, and at twice the pixels, from the same drawing,
        // beside it as NAME@2x.EXT for screens of a device pixel ratio above 1.
        for (const int scale : {1, 2}) {
            const DrawingScale drawn(scale);
            auto name = [scale](const QString& file) { return images(scale == 1 ? file : twin(file)); };
            w.image(name(QStringLiteral("opening.jpg")), openingPicture(px::kOpening), "jpeg");
            w.image(name(QStringLiteral("logo3.jpg")), publisherLogo(px::kPublisherLogo), "jpeg");
            w.file(name(QStringLiteral("quorlin.gif")), encodeGif(partnerLogo(px::kPartnerLogo)));
            w.image(name(QStringLiteral("aldwicklogo2.jpg")), institutionLogo(px::kInstitutionLogo), "jpeg");
            w.image(name(QStringLiteral("plate5.bmp")), menuPlate(px::kPlate), "bmp");
            w.file(name(QStringLiteral("BOOK02.ICO")), encodeIcon({bookIcon(16), bookIcon(px::kSmallIcon)}));
            for (int menu = 1; menu <= kMenuCount; ++menu)
                w.image(name(QStringLiteral("tree%1.bmp").arg(menu - 1)), treePicture(menu, px::kTree),
                        "bmp");
            const Cursor hand = handCursor(px::kSmallIcon);
            w.file(name(QStringLiteral("H_POINT.cur")), encodeCursor(hand.image, hand.hotSpot * scale));
            w.file(name(QStringLiteral("Canon BJC 610.gif")), encodeGif(printerIcon(px::kSmallIcon)));
            for (const Poster& p : posters())
                w.image(name(QString::fromUtf8(p.iconFile.data(), qsizetype(p.iconFile.size()))),
                        posterPicture(p.number, px::kEntryIcon), "jpeg");
            w.image(name(QStringLiteral("5 Sunflower - medium.jpg")), posterPicture(5, px::kMedium), "jpeg");
            w.image(name(QStringLiteral("5 Sunflower - small.jpg")), posterPicture(5, px::kSmall), "jpeg");
            w.image(name(QStringLiteral("14 Baravelle - medium.jpg")), posterPicture(14, px::kMedium),
                    "jpeg");
            w.image(name(QStringLiteral("14 Baravelle - small.jpg")), posterPicture(14, px::kSmall), "jpeg");
            // The worksheets' diagrams, for a teacher to show the class: at 1x half the pixels they
            // print with. Line drawings in few colours, so GIF keeps them crisp.
            w.file(name(QStringLiteral("5 Sunflower - arrowhead.gif")),
                   encodeGif(arrowheadDiagram(scale / 2.0)));
            w.file(name(QStringLiteral("14 Baravelle - nested squares.gif")),
                   encodeGif(nestedSquaresTemplate(scale / 2.0)));
        }

        for (const Document& d : documents())
            w.file(QStringLiteral("Notes/") + d.fileName, d.bytes);

        w.file(QStringLiteral("pdfs/5 Sunflower.pdf"),
               posterPdf(5, QStringLiteral("Sunflower"),
                         QStringLiteral("How many squares are there in each ring?"),
                         QStringLiteral("%1 rings of squares, each ring turned %2\u00b0 against the next")
                             .arg(sunflower::kRings)
                             .arg(sunflower::kRingTurnDegrees)));
        w.file(QStringLiteral("pdfs/14 Baravelle.pdf"),
               posterPdf(
                   14, QStringLiteral("Baravelle Spirals"),
                   QStringLiteral("What fraction of the square is one spiral?"),
                   QStringLiteral("%1 squares, each through the midpoints of the one around it; %2 spirals")
                       .arg(baravelle::kLayers + 1)
                       .arg(baravelle::kSpirals)));
    } catch (const std::exception& e) {
        PackResult failed = w.result();
        failed.error = QString::fromStdString(e.what());
        return failed;
    }
    return w.result();
}

} // namespace packgen

#include "pdfposter.h"

#include "artwork.h"
#include "posterart.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>
#include <string>

namespace packgen {

namespace {

constexpr int kDpi = 600;
constexpr double kFooterTop = 276; // mm from the top of the page
// Page units for a length: 25.4 mm is 600 units, and the A4 width of 210 mm is about 4961.
constexpr double mm(double v) {
    return v * kDpi / 25.4;
}

// Sizes letters in pixels, which are the page units here, so text follows the same scale as the
// boxes: 18 mm becomes 425, the fraction dropped.
QFont pdfFont(const char* family, double heightMm, bool bold, bool italic = false) {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(int(mm(heightMm)));
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

[[noreturn]] void malformed(const char* what) {
    throw std::runtime_error(std::string("unexpected PDF from the writer: ") + what);
}

// Removes the "/CreationDate (...)" entry that the writer stamps with the current time (in local
// time, so even its length varies), then moves every later offset of the cross-reference table and
// the startxref pointer back by the bytes removed.
void removeCreationDate(QByteArray& pdf) {
    const QByteArray key = "/CreationDate (";
    const qsizetype start = pdf.indexOf(key);
    // Without the entry there is nothing to cut, and the bytes stay as they are.
    if (start < 0)
        return;
    qsizetype end = pdf.indexOf(')', start + key.size());
    if (end < 0)
        malformed("unterminated creation date");
    ++end;
    if (end < pdf.size() && pdf[end] == '\n')
        ++end;
    const qsizetype removed = end - start;
    pdf.remove(start, removed);

    // The leading newline keeps the search from matching inside startxref. Six characters further
    // on lies the first subsection header.
    qsizetype at = pdf.lastIndexOf("\nxref\n");
    if (at < 0)
        malformed("no cross-reference table");
    at += 6;
    constexpr qsizetype kEntry = 20; // "oooooooooo ggggg n \n"
    while (!pdf.mid(at, 7).startsWith("trailer")) {
        const qsizetype eol = pdf.indexOf('\n', at);
        const QList<QByteArray> header = pdf.mid(at, eol - at).trimmed().split(' ');
        bool ok = header.size() == 2;
        const int count = ok ? header[1].toInt(&ok) : 0;
        if (!ok || eol < 0)
            malformed("bad cross-reference subsection");
        at = eol + 1;
        for (int i = 0; i < count; ++i, at += kEntry) {
            if (at + kEntry > pdf.size())
                malformed("short cross-reference table");
            const qlonglong offset = pdf.mid(at, 10).toLongLong(&ok);
            if (!ok)
                malformed("bad cross-reference entry");
            // Only objects in use that begin after the cut have moved. The new offset is padded to
            // the same ten digits, so the table keeps its length and `at` stays right.
            if (pdf[at + 17] == 'n' && offset > start)
                pdf.replace(at, 10, QByteArray::number(offset - removed).rightJustified(10, '0'));
        }
    }
    const QByteArray pointer = "startxref\n";
    const qsizetype p = pdf.lastIndexOf(pointer);
    if (p < 0)
        malformed("no startxref");
    const qsizetype numberStart = p + pointer.size();
    const qsizetype numberEnd = pdf.indexOf('\n', numberStart);
    bool ok = false;
    const qlonglong xref = pdf.mid(numberStart, numberEnd - numberStart).toLongLong(&ok);
    if (!ok || numberEnd < 0)
        malformed("bad startxref");
    // The table follows the objects, so its own position drops by the full number of bytes
    // removed.
    pdf.replace(numberStart, numberEnd - numberStart, QByteArray::number(xref - removed));
}

} // namespace

QRectF posterPdfPicture() {
    return {23, 74, 164, 164};
}

QByteArray posterPdf(int number, const QString& title, const QString& question, const QString& facts) {
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kDpi);
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Tessellon"));
        QPainter p(&writer);
        p.setRenderHint(QPainter::Antialiasing);
        const double width = mm(210);
        const QRectF inMm = posterPdfPicture();
        const QRectF picture(mm(inMm.x()), mm(inMm.y()), mm(inMm.width()), mm(inMm.height()));

        p.setPen(kNavy);
        p.setFont(pdfFont("Liberation Sans", 18, true));
        p.drawText(QRectF(0, mm(8), width, mm(22)), Qt::AlignCenter, title);
        // The question nearly as large as the title: its capitals are 11 mm high, more than the 10 mm that
        // letters need to be read at 4 m (a four-hundredth of the distance), in black for the most
        // contrast.
        const QFont questionFont = pdfFont("Liberation Sans", 16, true);
        const QRectF questionBox(mm(12), mm(31), width - mm(24), picture.top() - mm(4) - mm(31));
        const int flags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;
        const QRectF needed = QFontMetricsF(questionFont, &writer).boundingRect(questionBox, flags, question);
        if (needed.height() > questionBox.height() || needed.width() > questionBox.width())
            throw std::runtime_error("the question of poster " + std::to_string(number) +
                                     " takes more than two lines on its PDF: " + question.toStdString());
        p.setFont(questionFont);
        p.setPen(Qt::black);
        p.drawText(questionBox, flags, question);

        drawPoster(p, number, picture, Medium::Print);
        p.setPen(QPen(kNavy, mm(0.8)));
        p.setBrush(Qt::NoBrush);
        p.drawRect(picture);
        // The facts under the picture in figures over 6 mm high (the font's 9.5 mm), read from across a
        // classroom, on at most two lines between the picture and the footer.
        const QFont factsFont = pdfFont("Liberation Sans", 9.5, false);
        const QFontMetricsF factsMetrics(factsFont, &writer);
        const QRectF factsBox(mm(15), picture.bottom() + mm(3), width - mm(30),
                              2 * factsMetrics.lineSpacing());
        if (factsBox.bottom() > mm(kFooterTop))
            throw std::logic_error("two lines of facts do not fit between the picture and the footer");
        const QRectF factsNeeded = factsMetrics.boundingRect(factsBox, flags, facts);
        if (factsNeeded.height() > factsBox.height() || factsNeeded.width() > factsBox.width())
            throw std::runtime_error("the facts of poster " + std::to_string(number) +
                                     " take more than two lines on its PDF: " + facts.toStdString());
        p.setPen(kNavy);
        p.setFont(factsFont);
        p.drawText(factsBox, flags, facts);

        p.setPen(QColor(90, 90, 90));
        p.setFont(pdfFont("Liberation Sans", 3.6, false));
        p.drawText(QRectF(0, mm(kFooterTop), width, mm(8)), Qt::AlignCenter,
                   QStringLiteral("Quorlin Posters Demo  \u00b7  Tessellon"));
    }
    removeCreationDate(pdf);
    return pdf;
}

} // namespace packgen

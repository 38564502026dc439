/*
 * Builds an RTF document by appending finished paragraphs, tables and pictures to one byte string,
 * m_body, in the order of the calls. Apart from table, the writers go through open(), which adds
 * the page-break control words and notes in m_lastKeepNext where the latest \keepn stands, so that
 * endKeepTogether can take it out again. Text passes through escape() on its way in. The header,
 * colour table and footer are added only in toByteArray, which leaves m_body as it is and so can
 * be called more than once.
 */
#include "rtf.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRegularExpression>

#include <cstdint>

namespace packgen {

namespace {

// Windows-1252 for the few characters above ASCII that the documents use.
int windows1252(char16_t c) {
    // From U+00A0 to U+00FF the two codes agree, so an e acute (0xe9) stays 0xe9. From 0x80 to
    // 0x9f they differ: Windows-1252 has its dashes and quotes there, which the switch maps one by
    // one.
    if (c >= 0xa0 && c <= 0xff)
        return c;
    switch (c) {
    case 0x2013:
        return 0x96; // en dash
    case 0x2014:
        return 0x97; // em dash
    case 0x2018:
        return 0x91;
    case 0x2019:
        return 0x92;
    case 0x201c:
        return 0x93;
    case 0x201d:
        return 0x94;
    case 0x2022:
        return 0x95; // bullet
    case 0x2026:
        return 0x85; // ellipsis
    default:
        return -1;
    }
}

} // namespace

QByteArray RtfDocument::escape(const QString& text) {
    QByteArray out;
    for (QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            out.append('\\');
            out.append(char(c));
        } else if (c == '\n') {
            out.append("\\line ");
        } else if (c == '\t') {
            out.append("\\tab ");
        } else if (c >= 0x20 && c < 0x80) {
            out.append(char(c));
        } else if (c >= 0x80) {
            // \uN takes a signed 16-bit number; \uc1 (set in the header) says one fallback follows.
            out.append("\\u" + QByteArray::number(int(std::int16_t(c))));
            const int fallback = windows1252(c);
            if (fallback >= 0)
                out.append("\\'" + QByteArray::number(fallback, 16).rightJustified(2, '0'));
            else
                out.append('?');
        }
    }
    return out;
}

RtfDocument::RtfDocument(const QString& title) : m_title(title) {}

QByteArray RtfDocument::open() {
    // Widow and orphan control: no paragraph leaves a single line at the foot or the top of a page.
    if (!m_keeping)
        return "{\\pard\\widctlpar";
    const QByteArray kept = "{\\pard\\widctlpar\\keep";
    // The position in m_body of the \keepn returned below: with 100 bytes written and 21 in
    // `kept`, it is 121. This holds only if the caller appends the result at once and puts nothing
    // before it.
    m_lastKeepNext = m_body.size() + kept.size();
    return kept + "\\keepn";
}

void RtfDocument::beginKeepTogether() {
    m_keeping = true;
    // No paragraph yet, so that closing an empty group removes nothing.
    m_lastKeepNext = -1;
}

// Cuts out the \keepn that open() wrote last; m_body only grows inside a group, so the noted
// position is still right. A heading, subheading or question carries a second \keepn of its own,
// which stays: as the last of a group it still holds to the next paragraph.
void RtfDocument::endKeepTogether() {
    // The last paragraph of the group need not stay with what follows.
    if (m_lastKeepNext >= 0)
        m_body.remove(m_lastKeepNext, qsizetype(sizeof("\\keepn") - 1));
    m_keeping = false;
    m_lastKeepNext = -1;
}

void RtfDocument::heading(const QString& text) {
    m_body += open() + "\\sb0\\sa240\\keepn\\f0\\fs40\\b\\cf1 " + escape(text) + "\\par}\n";
}

void RtfDocument::subheading(const QString& text) {
    m_body += open() + "\\sb240\\sa120\\keepn\\f0\\fs28\\b\\cf1 " + escape(text) + "\\par}\n";
}

void RtfDocument::paragraph(const QString& text) {
    m_body += open() + "\\sa120\\f0\\fs22 " + escape(text) + "\\par}\n";
}

void RtfDocument::labelled(const QString& label, const QString& text) {
    m_body += open() + "\\sa120\\f0\\fs22 {\\b " + escape(label) + "} " + escape(text) + "\\par}\n";
}

void RtfDocument::bullet(const QString& text) {
    // The bullet is written in the form escape() would give it. The first line starts 560 - 280 =
    // 280 twips in, and the tab carries the text to 560, where wrapped lines begin too.
    m_body += open() + "\\fi-280\\li560\\sa60\\f0\\fs22 \\u8226\\'95\\tab " + escape(text) + "\\par}\n";
}

namespace {

QString singleBlanks(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral(" {2,}"));
    return QString(text).replace(blanks, QStringLiteral(" "));
}

} // namespace

void RtfDocument::question(const QString& text, const QString& number) {
    // The negative first-line indent puts the number at the margin, and the tab after it jumps to
    // kTaskIndent, where wrapped lines start. Without a number both indent and tab are left out
    // and the text starts at the margin.
    const QByteArray indent = "\\fi-" + QByteArray::number(kTaskIndent) + "\\li" +
                              QByteArray::number(kTaskIndent) + "\\tx" + QByteArray::number(kTaskIndent);
    // A quoted question stays with the answer under it.
    m_body += open() + "\\sa160\\keepn" + (number.isEmpty() ? QByteArray() : indent) + "\\f1\\fs32\\b\\cf2 " +
              (number.isEmpty() ? QByteArray() : escape(number) + "\\tab ") + escape(singleBlanks(text)) +
              "\\par}\n";
}

void RtfDocument::task(const QString& number, const QString& text) {
    m_body += open() + "\\sb160\\sa80\\fi-" + QByteArray::number(kTaskIndent) + "\\li" +
              QByteArray::number(kTaskIndent) + "\\tx" + QByteArray::number(kTaskIndent) +
              "\\f1\\fs26 {\\b " + escape(number) + "}\\tab " + escape(singleBlanks(text)) + "\\par}\n";
}

void RtfDocument::context(const QString& text) {
    m_body += open() + "\\sb160\\sa80\\li" + QByteArray::number(kTaskIndent) + "\\f1\\fs26 " +
              escape(singleBlanks(text)) + "\\par}\n";
}

// A negative \sl sets the exact line height, whatever the font would need; a positive one would
// only be a minimum.
void RtfDocument::ruledLines(int count) {
    // Each line an empty paragraph of exactly one pitch whose tab runs to the right margin with an
    // underline leader: the rule sits on the line's baseline.
    for (int i = 0; i < count; ++i)
        m_body += open() + "\\sl-" + QByteArray::number(kRuledLine) + "\\slmult0\\sa0\\li" +
                  QByteArray::number(kTaskIndent) + "\\tqr\\tlul\\tx" + QByteArray::number(kTextWidth) +
                  "\\f0\\fs24\\tab\\par}\n";
    m_body += open() + "\\sa120\\fs12\\par}\n"; // a little room under the last line
}

void RtfDocument::nameLine() {
    m_body += open() + "\\sb120\\sa240\\tlul\\tx5100\\tlul\\tx7500\\tqr\\tlul\\tx" +
              QByteArray::number(kTextWidth) + "\\f0\\fs24 Name \\tab  Class \\tab  Date \\tab\\par}\n";
}

void RtfDocument::caption(const QString& text) {
    m_body += open() + "\\qc\\sa160\\f0\\fs20\\i " + escape(text) + "\\par}\n";
}

void RtfDocument::answerSpace(int heightTwips) {
    // An empty paragraph of exactly that height.
    m_body += open() + "\\sl-" + QByteArray::number(heightTwips) + "\\slmult0\\sa0\\f0\\fs22 \\par}\n";
}

// Cell borders come from `widths` and cell texts from the row, so a row needs as many texts as
// there are widths.
void RtfDocument::table(const std::vector<QStringList>& rows, const std::vector<int>& widths) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // A row is never split across two pages.
        QByteArray row = "\\trowd\\trgaph80\\trleft0\\trkeep";
        if (r == 0)
            row += "\\trhdr";
        int right = 0;
        for (int w : widths) {
            // \cellx takes a cell's right edge, not its width: widths of 3000 and 6360 give edges
            // at 3000 and 9360.
            right += w;
            row += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brd"
                   "rs\\brdrw10";
            if (r == 0)
                row += "\\clcbpat3";
            row += "\\cellx" + QByteArray::number(right);
        }
        m_body += "{" + row + "\n";
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            m_body += QByteArray("\\pard\\intbl\\f0\\fs20") + (r == 0 ? "\\b " : " ") + escape(rows[r][c]) +
                      (r == 0 ? "\\b0" : "") + "\\cell\n";
        m_body += "\\row}\n";
    }
    // An ordinary paragraph ends the table and keeps a table that follows from joining it.
    m_body += "{\\pard\\sa120\\par}\n";
}

void RtfDocument::picture(const QImage& image, int widthTwips, Encoding encoding) {
    const bool jpeg = encoding == Encoding::Jpeg;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, jpeg ? "jpeg" : "png");
    if (jpeg)
        writer.setQuality(90);
    // JPEG has no transparency, so its pixels go through a format without alpha; PNG keeps the
    // alpha channel.
    writer.write(image.convertToFormat(jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32));
    // Keeps the proportions: 800 by 600 pixels shown 4680 twips wide are 3510 high. The product is
    // taken in 64 bits because twips times pixels can pass the range of int. The image must not be
    // empty, as its width is the divisor.
    const int heightTwips = int(qint64(widthTwips) * image.height() / image.width());
    const QByteArray hex = data.toHex();
    QByteArray wrapped;
    for (qsizetype i = 0; i < hex.size(); i += 128)
        wrapped += hex.mid(i, 128) + "\n";
    m_body += open() + QByteArray("\\qc\\sa120{\\pict") + (jpeg ? "\\jpegblip" : "\\pngblip") + "\\picw" +
              QByteArray::number(image.width()) + "\\pich" + QByteArray::number(image.height()) +
              "\\picwgoal" + QByteArray::number(widthTwips) + "\\pichgoal" + QByteArray::number(heightTwips) +
              "\n" + wrapped + "}\\par}\n";
}

QByteArray RtfDocument::toByteArray() const {
    // Colours are numbered from the empty first entry, 0, the reader's default: \cf1 is for
    // headings, \cf2 for questions and \clcbpat3 for a table's header row, so reordering the table
    // recolours the documents. The margins leave 11906 - 2 * 1273 = 9360 twips, which is
    // kTextWidth; the two must change together.
    QByteArray out =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
        "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\froman\\fcharset0 Times New Roman;}}\n"
        "{\\colortbl;\\red39\\green63\\blue137;\\red0\\green0\\blue255;\\red220\\green228\\blue245;}\n"
        "{\\info{\\title " +
        escape(m_title) +
        "}{\\author Tessellon}{\\company Quorlin}}\n"
        "\\paperw11906\\paperh16838\\margl1273\\margr1273\\margt1273\\margb1273\\viewkind1\\widowctrl\n"
        "{\\footer\\pard\\qc\\f0\\fs18 " +
        escape(m_title) +
        " \\u183\\'b7 page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}} of "
        "{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}\\par}\n";
    out += m_body;
    out += "}\n";
    return out;
}

} // namespace packgen

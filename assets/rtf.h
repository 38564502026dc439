// A small writer for Rich Text Format documents, which word processors open as formatted documents.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace packgen {

class RtfDocument {
public:
    // Twips between the margins of the A4 page the documents are laid out on.
    static constexpr int kTextWidth = 9360;

    explicit RtfDocument(const QString& title);

    void heading(const QString& text);    // the document's title line
    void subheading(const QString& text); // a section heading
    void paragraph(const QString& text);
    // A paragraph with a bold lead-in, as in "Answer. The angle is ...".
    void labelled(const QString& label, const QString& text);
    void bullet(const QString& text);
    // Text set in the question style of the poster pages (Times New Roman, bold, blue), after its
    // number where it has one. A run of blanks, which breaks the line in a fixed-width label on
    // screen, is only a gap on paper: it becomes one blank (so in the worksheet texts below too).
    void question(const QString& text, const QString& number = {});

    // A worksheet's texts, black at a reading size: a question or task after its number in bold,
    // and a text that sets the scene, lined up with the questions' texts.
    void task(const QString& number, const QString& text);
    void context(const QString& text);
    // `count` ruled lines to write an answer on, under the question's text.
    void ruledLines(int count);
    // The line at the top of a worksheet for the pupil's name, class and date.
    void nameLine();
    // A small centred line under a picture.
    void caption(const QString& text);
    // Empty space below a question for the answer, `heightTwips` high.
    void answerSpace(int heightTwips);
    // Paragraphs written between these two (tables aside) stay on one page, each whole and each
    // with the next: a page break can come only before the first.
    void beginKeepTogether();
    void endKeepTogether();
    // A table: the first row is the header; widths are in twips and sum to the text width.
    void table(const std::vector<QStringList>& rows, const std::vector<int>& widths);
    // A picture shown `widthTwips` wide, embedded as PNG (crisp line drawings) or JPEG (rich pictures,
    // which PNG would make large).
    enum class Encoding { Png, Jpeg };
    void picture(const QImage& image, int widthTwips, Encoding encoding = Encoding::Png);

    // The document, each page numbered in its footer, "page N of M" after the title.
    QByteArray toByteArray() const;

    // Pitch of the ruled lines: 8 mm, a line of handwriting.
    static constexpr int kRuledLine = 454;
    // Where a worksheet's question texts start, after their numbers.
    static constexpr int kTaskIndent = 680;

    // The text escaped for RTF: control characters of RTF are quoted, and everything outside ASCII
    // becomes \uN with a Windows-1252 (or '?') fallback for readers that do not know Unicode.
    static QByteArray escape(const QString& text);

private:
    // Opens a paragraph: "{\\pard" and what keeps it together with the others of an open group.
    QByteArray open();

    QByteArray m_body;
    bool m_keeping = false;
    qsizetype m_lastKeepNext = -1; // where the last paragraph of the open group says \\keepn
    QString m_title;
};

} // namespace packgen

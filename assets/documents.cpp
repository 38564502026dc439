/*
 * Writes the pack's six documents as rich text in memory: introduction, topic references, and a
 * worksheet and teachers' notes for each of two posters. The worksheets come from the viewer's
 * question texts, with tables keyed by page and label adding numbering, answer lines and diagrams;
 * the notes reuse those tables so that both number a question alike. Figures quoted in the notes
 * are computed from the posters' geometry, and the viewer's answers are searched for them, so an
 * answer that no longer fits the drawing stops the run with an exception. documents() runs the six
 * builders and pairs each result with its file name.
 */
#include "documents.h"

#include "artwork.h"
#include "baravelle.h"
#include "catalogue.h"
#include "diagrams.h"
#include "posterart.h"
#include "rtf.h"
#include "sunflower.h"

#include "posters/answers.h"
#include "posters/questions.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

namespace packgen {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString str(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The answers are searched for the text this returns, so a change of format here can make drawn()
// fail although no figure has changed.
QString number(double v) {
    // Whole numbers without a point, others with as many places as they need (at most 4).
    if (std::abs(v - std::round(v)) < 1e-9)
        return QString::number(qlonglong(std::llround(v)));
    // 22.5 is first written "22.5000", and the loop then takes the zeros off down to "22.5".
    QString s = QString::number(v, 'f', 4);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    return s;
}

// The sign follows the figure with no space, which is how the answers have to write it to be found
// by drawn().
QString degrees(double v) {
    return number(v) + QChar(0x00b0);
}

// Opens the headings of the introductory notes and of the references.
const QString kPackName = QStringLiteral("Quorlin Posters Demo");

// What a worksheet makes of a text of a question page (by its page and label): a question or task
// of its own, numbered within its page, with so many ruled lines for the answer as it asks for. The
// texts without an entry set the scene.
struct Work {
    // Both count from 0, and empty texts of a page count as labels too. The printed page number is
    // one higher.
    std::size_t page, label;
    // 0 for a task done on paper or on a template, which gets a number but no ruled lines.
    int lines;
};

// A diagram shown under a text of a question page, before the lines for its answer.
struct Diagram {
    // The same key as in Work, but the text it names need not be a question.
    std::size_t page, label;
    // A pointer to a function without arguments, so the picture is drawn when its text is written
    // and not when the table is set up. Its type also picks the right one where a drawing has a
    // second form that takes a scale.
    QImage (*draw)();
    // In twips, 1440 to the inch: 4000 is a little under 2.8 inches.
    int widthTwips;
    // Null for a figure that needs no words under it.
    const char* caption;
};

// The number a question goes by, so that "do 3b" can be said: the page's number alone where the page
// holds one question, with a letter for each of several.
QString questionNumber(std::span<const Work> work, std::size_t page, std::size_t label) {
    // index is the question's place among the page's entries and count ends as their total, so the
    // whole table is read even after a match. Letters follow the order of the table, which
    // therefore has to list a page's labels in reading order.
    int count = 0, index = -1;
    for (const Work& w : work)
        if (w.page == page) {
            if (w.label == label)
                index = count;
            ++count;
        }
    // A text that is no question gets an empty string, not a number.
    if (index < 0)
        return {};
    // The second Baravelle page has entries for labels 0, 1, 2, 3 and 5, so label 5 has index 4
    // and becomes "2e". Sunflower's first page has a single entry, which is plain "1".
    const QString n = QString::number(page + 1);
    return count == 1 ? n : n + QChar(char16_t(u'a' + index));
}

// Each page of questions under its heading. Each question stays whole on one sheet of paper, with
// the texts that lead up to it (the page's heading before the first) and those that follow it up to
// the next question's; a new sheet can start only between two questions, so the sheets fill up.
void questionPages(RtfDocument& doc, std::span<const posters::PageTexts> pages, std::span<const Work> work,
                   std::span<const Diagram> diagrams) {
    // Tells a question from a text that sets the scene, by whether the work table has an entry for
    // it.
    auto isTask = [&](std::size_t page, std::size_t label) {
        return std::any_of(work.begin(), work.end(),
                           [&](const Work& w) { return w.page == page && w.label == label; });
    };
    // Two passes over each page: the first finds where a new group may begin, the second writes
    // the texts. The place has to be known beforehand, because a group starts at the text leading
    // up to a question, before the question itself is reached.
    for (std::size_t page = 0; page < pages.size(); ++page) {
        // Where the texts leading up to each question after the first begin.
        std::vector<std::size_t> starts;
        // The largest value of the type, which no label reaches; 0 would not do, as it is a valid
        // label.
        constexpr std::size_t kNone = std::size_t(-1);
        std::size_t lead = kNone; // the first text since the last question
        bool asked = false;
        for (std::size_t label = 0; label < pages[page].size(); ++label) {
            if (pages[page][label].empty())
                continue;
            // Just the first text since the last question is remembered, so several lead-in texts
            // in a row move to the new group together.
            if (!isTask(page, label)) {
                lead = lead == kNone ? label : lead;
                continue;
            }
            // The page's first question adds no start, because the group opened with the heading
            // already holds it. With questions at labels 1, 2 and 4 and other texts at 0 and 3,
            // starts becomes {2, 3}.
            if (asked)
                starts.push_back(lead == kNone ? label : lead);
            asked = true;
            // Forgotten once used, so the next question does not claim texts that belong to this
            // one. Texts after the last question never become a start and stay in its group.
            lead = kNone;
        }
        // Opened before the heading, so that a heading is not left alone at the foot of a sheet.
        doc.beginKeepTogether();
        doc.subheading(QStringLiteral("Questions %1").arg(page + 1));
        for (std::size_t label = 0; label < pages[page].size(); ++label) {
            const std::string_view text = pages[page][label];
            if (text.empty())
                continue;
            // Closing one group and opening the next at the same point leaves a place between them
            // where the sheet may end. The calls stay paired: one group is open from here to the
            // end of the page.
            if (std::find(starts.begin(), starts.end(), label) != starts.end()) {
                doc.endKeepTogether();
                doc.beginKeepTogether();
            }
            // Looked up again as an iterator because the number of lines is needed below; end()
            // marks a text that sets the scene.
            const auto task = std::find_if(work.begin(), work.end(),
                                           [&](const Work& w) { return w.page == page && w.label == label; });
            if (task == work.end())
                doc.context(str(text));
            else
                doc.task(questionNumber(work, page, label), str(text));
            // Checked for scene-setting texts too: the folding figure of the first Baravelle page
            // stands under label 4, which has no work entry. A diagram keyed to an empty text
            // would not appear, since those are skipped above.
            for (const Diagram& d : diagrams)
                if (d.page == page && d.label == label) {
                    doc.picture(d.draw(), d.widthTwips);
                    if (d.caption)
                        doc.caption(QString::fromUtf8(d.caption));
                }
            // Comes after the diagrams, so pupils see the figure before the space to answer in.
            if (task != work.end() && task->lines > 0)
                doc.ruledLines(task->lines);
        }
        // Ends the last group of the page, so the next page's heading starts one of its own.
        doc.endKeepTogether();
    }
}

// Fixes the size so that the figure fits Diagram::draw, which takes no arguments. At the 1800
// twips it is shown at, 1.25 inches, 240 pixels make 192 to the inch.
QImage smallFoldingFigure() {
    return foldingFigure(240);
}

// The poster's picture as it prints, where colours that print as one grey are told apart.
QImage printedPoster(int number) {
    QImage image(600, 600, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be filled before anything is painted over
    // it.
    image.fill(Qt::white);
    QPainter p(&image);
    // The medium makes the difference here: the Baravelle documents speak of stripes and colour
    // names, which belong to the printed form of the poster.
    drawPoster(p, number, QRectF(0, 0, 600, 600), Medium::Print);
    return image;
}

// Lines for each answer in proportion to what it asks: a word or a number, a sentence or two of
// reasons, an open investigation.
constexpr std::array<Work, 7> kSunflowerWork = {{
    {0, 2, 2}, // how many squares in a ring
    {1, 3, 3}, // the angle of rotation, with the working
    {1, 4, 3}, // the centre of rotation
    {2, 1, 3}, // the external angle, calculated
    {2, 2, 3}, // the arrowhead's four angles, which the diagram can carry too
    {2, 4, 5}, // all you can find out
    {3, 2, 2}, // one word
}};

// Belongs to question 3b, the one about the arrowhead's four angles: labels 1, 2 and 4 of page
// index 2 are questions, and label 2 is the second of them.
const std::array<Diagram, 1> kSunflowerDiagrams = {{
    {2, 2, arrowheadDiagram, 4000,
     "One arrowhead enlarged, between the squares around it: find the angles a, b, c and d."},
}};

// The labels left out, such as 4 on the second page, are texts that set the scene. Adding or
// removing a row changes the letters of the questions after it on that page, in the worksheet and
// the notes alike.
constexpr std::array<Work, 14> kBaravelleWork = {{
    {0, 0, 0}, // make the square: done with the paper
    {0, 1, 4}, // the relation of the two squares, and why
    {1, 0, 2}, // the triangles: name them, then explain
    {1, 1, 2},
    {1, 2, 3},
    {1, 3, 2},
    {1, 5, 3},
    {2, 4, 3}, // how much bigger
    {3, 0, 0}, // draw the squares: on the template
    {3, 1, 3}, // the areas of the squares
    {3, 3, 3}, // the triangles as fractions
    {4, 2, 4}, // the area of the spiral, with the working
    {5, 0, 0}, // continue the spiral: on the template
    {5, 2, 3}, // one spiral's share
}};

// The nested squares take the full width of the text because pupils draw in them, and the spiral
// gets 5760 twips, 4 inches. The small folding figure goes without a caption.
const std::array<Diagram, 3> kBaravelleDiagrams = {{
    {0, 4, smallFoldingFigure, 1800, nullptr},
    {3, 0, nestedSquaresTemplate, RtfDocument::kTextWidth,
     "Draw your squares in the large square: join the midpoints marked, then the midpoints of each new "
     "square."},
    {5, 0, spiralTemplate, 5760,
     "Shade the blue spiral on towards the centre; draw more squares inside the last one as you need them."},
}};

// Written as given, without reducing. Its callers pass a power of two below and an odd number
// above, so the results are already in lowest terms.
QString fraction(long long numerator, long long denominator) {
    return QStringLiteral("%1/%2").arg(numerator).arg(denominator);
}

// An answer of the teachers' notes, from the viewer's own table (posters/answers.h), with the numbers
// of the picture as drawn: an answer that does not say one of them fails, naming both.
const posters::Answer& drawn(std::span<const posters::Answer> answers, const char* poster, int page,
                             int label, const QStringList& numbers) {
    // Null when the table has nothing for this page and label, which is reported with the page
    // counted from 1 and the label from 0.
    const posters::Answer* a = posters::answerTo(answers, page, label);
    if (!a)
        throw std::runtime_error(QStringLiteral("%1 has no answer to the question of page %2, label %3")
                                     .arg(QLatin1String(poster))
                                     .arg(page + 1)
                                     .arg(label)
                                     .toStdString());
    // Text and points are searched as one string, so a figure may stand in either. The line break
    // between them keeps a phrase from matching across two parts.
    QString said = str(a->text);
    for (const std::string_view point : a->points)
        said += QLatin1Char('\n') + str(point);
    // An exact search, spaces and signs included, so the wording around a figure in the answers
    // has to match the phrase passed in. A phrase is a stricter test than a bare number, which is
    // also found inside a longer one. In the message, n and said are filled in by one arg() call,
    // so that a percent sign in the first is not taken for a place to put the second.
    for (const QString& n : numbers)
        if (!said.contains(n))
            throw std::runtime_error(QStringLiteral("The answer to %1's question on page %2 does not say %3, "
                                                    "which the picture as drawn has: \"%4\"")
                                         .arg(QLatin1String(poster))
                                         .arg(page + 1)
                                         .arg(n, said)
                                         .toStdString());
    // A reference into the table passed in, so that table must outlive its use.
    return *a;
}

// The answer under `label`, then its points; an answer given in two readings stays on one page.
void write(RtfDocument& doc, const posters::Answer& a, const QString& label) {
    // The same condition guards the end of the group below; the two must change together or a
    // group would be left open.
    if (a.readings)
        doc.beginKeepTogether();
    // Without a text the label is dropped too, and the answer consists of its points.
    if (!a.text.empty())
        doc.labelled(label, str(a.text));
    // Empty points are passed over, so they leave no bare bullet.
    for (const std::string_view point : a.points)
        if (!point.empty())
            doc.bullet(str(point));
    if (a.readings)
        doc.endKeepTogether();
}

// ------------------------------------------------------------------------------------------ introduction

QByteArray introductoryNotes() {
    // Mostly fixed text; the table of posters is the part that follows the catalogue. Changes to
    // the program's buttons, icons or folders have to be carried over into these sentences by
    // hand.
    RtfDocument doc(QStringLiteral("Introductory Notes"));
    doc.heading(kPackName + QStringLiteral(": Introductory Notes"));
    doc.paragraph(
        QStringLiteral("This pack holds 25 mathematics posters about one shape, the square. Each poster is a "
                       "picture to look at, "
                       "talk about and puzzle over: rings of turning squares, spirals of triangles, "
                       "fractals, tilings, games and "
                       "optical illusions. They are meant for the whole class on a projector or an "
                       "interactive whiteboard, for "
                       "small groups at one computer, and as printed posters on the classroom wall."));
    // The two posters and the "other 23" are plain words here. Giving a third poster its own page
    // means changing them, in the references as well.
    doc.paragraph(QStringLiteral(
        "In this demonstration two of the posters come with a complete poster page: \"Sunflower\" (Menu 1) "
        "and "
        "\"Baravelle Spirals\" (Menu 3). Each of them has a large picture, a series of question pages, a "
        "printable PDF of the poster, a questions document to hand out and teachers' notes with answers. The "
        "other "
        "23 posters are listed with their titles and pictures so that you can see the whole collection."));

    doc.subheading(QStringLiteral("Starting and stopping"));
    doc.bullet(
        QStringLiteral("Start the program. The title window shows a few of the posters; press OK to go on to "
                       "the main menu."));
    doc.bullet(
        QStringLiteral("To leave, press Exit at the bottom right of the main menu. The title window comes "
                       "back: Exit ends the program, Cancel returns to the main menu."));

    doc.subheading(QStringLiteral("The main menu"));
    doc.bullet(
        QStringLiteral("The five menu buttons down the left (Menu 1 to Menu 5) each show five posters. The "
                       "menu you are in is written in white, the others in yellow."));
    doc.bullet(
        QStringLiteral("The posters of the menu are listed on the right, each title with its small picture. "
                       "A poster with a poster page can be clicked, on its title or on its picture; the "
                       "others are shown greyed."));
    doc.bullet(
        QStringLiteral("The two book icons at the top right open these Introductory Notes and the Numeracy "
                       "Framework References, which say which topics each poster supports."));
    doc.bullet(
        QStringLiteral("Of the three logos at the bottom left, two open web sites: the tall one the "
                       "publisher's, Tessellon, and the one under the narrow Aldwick logo that of our "
                       "content partner, Quorlin. The pointer turns into a hand over everything that can be "
                       "clicked, and a hint names the site. The Aldwick logo opens nothing."));
    doc.bullet(
        QStringLiteral("\"Hide Desktop\" covers the rest of the screen with a plain background, which keeps "
                       "a class's attention on the poster. Untick it to see the desktop again."));

    doc.subheading(QStringLiteral("A poster page"));
    doc.bullet(
        QStringLiteral("The page opens with the large picture. Give the class time just to look: what do "
                       "they notice, what would they like to know?"));
    doc.bullet(
        QStringLiteral("\"Show Questions\" puts a smaller picture at the right and shows the first page of "
                       "questions. \"Next Questions\" and \"Previous Questions\" step through the pages; "
                       "\"Hide Questions\" brings the large picture back."));
    doc.bullet(
        QStringLiteral("The three icons on the right open, from the top: the poster as a PDF ready to print "
                       "(A4, or enlarged to A3 by the printer), the teachers' notes, and the questions as a "
                       "document that pupils can work on."));
    doc.bullet(QStringLiteral("\"Menu\" goes back to the main menu, to the menu you came from."));

    doc.subheading(QStringLiteral("Using the posters in the classroom"));
    doc.paragraph(QStringLiteral(
        "Every question page moves from noticing to explaining. Start with what pupils can count or measure "
        "on "
        "the picture, then ask them to justify what they found and to predict what they cannot see. The "
        "teachers' "
        "notes give the answers for the pictures exactly as they are drawn, with the reasoning, so that you "
        "can "
        "judge how far to take a class. A printed poster on the wall invites pupils to come back to it; the "
        "questions document can be used as a worksheet, for homework or as a starting point for a display."));

    doc.subheading(QStringLiteral("The 25 posters"));
    // The first row holds the column headings, so each later row needs its four cells in the same
    // order.
    std::vector<QStringList> rows{{QStringLiteral("Menu"), QStringLiteral("No."), QStringLiteral("Poster"),
                                   QStringLiteral("What the picture shows")}};
    // The menu is worked out from the number: poster 14 gives 13 / 5 + 1 = 3.
    for (const Poster& p : posters())
        rows.push_back({QString::number((p.number - 1) / 5 + 1), QString::number(p.number), str(p.title),
                        str(p.picture)});
    // The first three widths add up to 3900, which is what the last column gives up, so the table
    // fills the text width exactly. A change to one of them has to be made in the subtraction too.
    doc.table(rows, {800, 700, 2400, RtfDocument::kTextWidth - 3900});

    doc.subheading(QStringLiteral("What is where"));
    doc.paragraph(
        QStringLiteral("A pack is a folder of three folders: Images holds the pictures the program shows, "
                       "Notes these documents and pdfs the posters to print. The documents are Rich Text "
                       "files, which every word processor opens."));
    doc.bullet(QStringLiteral("Installed with the program, the pack is in /usr/share/posters (with another "
                              "installation prefix, in share/posters beside the program's bin folder). "
                              "The program finds it there by itself."));
    doc.bullet(QStringLiteral("A pack copied from a disc or a shared drive can be anywhere: name its folder "
                              "when starting the program (posters /media/disc/posters), or start the "
                              "program inside that folder."));
    doc.bullet(QStringLiteral("Before a lesson, posters --check followed by the pack's folder checks that "
                              "every file of the pack is there and readable, with no display needed."));
    return doc.toByteArray();
}

// ------------------------------------------------------------------------------------------ references

QByteArray numeracyReferences() {
    // Shows the topics twice: by poster, straight from the catalogue, and by strand, from lists
    // kept here. A change of a poster's topics therefore may call for a change in the lists below.
    RtfDocument doc(QStringLiteral("Numeracy Framework References"));
    doc.heading(kPackName + QStringLiteral(": Numeracy Framework References"));
    // "Seven" has to agree with the number of strands listed further down.
    doc.paragraph(QStringLiteral(
        "The references are written for lower secondary mathematics, pupils aged 11 to 14. The topics and "
        "the seven strands below are this pack's own grouping, not taken from any one national curriculum: "
        "match them to the framework your school follows."));
    doc.paragraph(QStringLiteral(
        "The table lists, for each of the 25 posters, the numeracy topics that its picture supports. Two "
        "posters, Sunflower (5) and Baravelle Spirals (14), also come with question pages, a questions "
        "document and teachers' notes; for the other 23 the topics are those the picture raises, for you "
        "to build questions on. Most posters reach across several strands: a picture of squares is as much "
        "about number and pattern as about shape. Use the list to find a poster for the topic you are "
        "teaching, or to see what else a poster can lead on to."));
    std::vector<QStringList> rows{{QStringLiteral("No."), QStringLiteral("Poster"), QStringLiteral("Menu"),
                                   QStringLiteral("Numeracy topics")}};
    for (const Poster& p : posters())
        rows.push_back({QString::number(p.number), str(p.title), QString::number((p.number - 1) / 5 + 1),
                        str(p.topics)});
    // 600 + 2500 + 700 = 3800, and the topics, the longest texts, get the rest of the width.
    doc.table(rows, {600, 2500, 700, RtfDocument::kTextWidth - 3800});

    doc.subheading(QStringLiteral("Posters by strand"));
    struct Strand {
        // Plain Latin-1, as it is converted with fromLatin1() below; the colon is added there.
        const char* name;
        // Poster numbers from 1 to 25: poster() subtracts 1 and indexes the table without checking
        // the range.
        std::vector<int> posters;
    };
    // A poster may stand under several strands; 14 is in five of them. As the lists are now, each
    // of the 25 posters appears at least once, which has to be kept up by hand.
    const std::vector<Strand> strands = {
        {"Number: square numbers, factors, odd and even", {1, 2, 6, 15, 21}},
        {"Fractions, ratio and proportion", {7, 11, 12, 14, 22}},
        {"Patterns, sequences and early algebra", {4, 6, 12, 14, 15, 16, 21, 24}},
        {"Shape and space: angle and rotation", {5, 9, 14, 16, 18}},
        {"Shape and space: transformations, congruence and similarity, symmetry and tiling",
         {8, 9, 10, 14, 17, 18, 19, 25}},
        {"Measures: length and area", {1, 3, 11, 12, 14, 19, 22, 23}},
        {"Using and applying: reasoning, strategy and proof", {3, 10, 13, 20, 23}},
    };
    for (const Strand& s : strands) {
        // Gives "5 Sunflower" and the like, in the order of the list, joined by commas and closed
        // with a full stop.
        QStringList names;
        for (int n : s.posters)
            names << QStringLiteral("%1 %2").arg(n).arg(str(poster(n).title));
        doc.labelled(QString::fromLatin1(s.name) + QLatin1Char(':'),
                     names.join(QStringLiteral(", ")) + QLatin1Char('.'));
    }
    return doc.toByteArray();
}

// ------------------------------------------------------------------------------------------ Sunflower

QByteArray sunflowerQuestions() {
    // The worksheet: a line for the name, the poster, then the viewer's question pages. The
    // questions are not repeated here, so a new wording in the viewer reaches the worksheet by
    // itself.
    RtfDocument doc(QStringLiteral("Sunflower: Questions"));
    doc.heading(QStringLiteral("Sunflower: Questions"));
    doc.nameLine();
    doc.paragraph(QStringLiteral("Look closely at the poster, then work through the questions page by page. "
                                 "Write your answers on the lines under each question."));
    // 600 pixels over 3600 twips, 2.5 inches, make 240 to the inch.
    doc.picture(posterPicture(5, QSize(600, 600)), 3600, RtfDocument::Encoding::Jpeg);
    // The three tables share one set of page and label numbers, so a text inserted in the viewer's
    // pages shifts the keys that the other two must use.
    questionPages(doc, posters::kSunflowerPages, kSunflowerWork, kSunflowerDiagrams);
    return doc.toByteArray();
}

QByteArray sunflowerNotes() {
    using namespace sunflower;
    // The angles, counts and scale below come from the poster's geometry, so the notes describe
    // the picture that is really drawn.
    const Angles a = angles();
    const int n = kSquaresPerRing;
    // The interior angle of a regular polygon is 180 degrees less its turn at each corner. If a
    // ring had 16 squares, the turn would be 22.5 and this 157.5.
    const double interior = 180.0 - kRotationDegrees;
    // Rounded to three places here because number() would show four.
    const QString scale = number(std::round(ringScale() * 1000) / 1000);
    // Squared from the exact scale, not from the rounded one above, so that the first rounding
    // does not carry into the area.
    const QString area = number(std::round(ringScale() * ringScale() * 100) / 100);

    // Each question as the worksheet numbers it.
    auto ask = [&](RtfDocument& d, std::size_t page, std::size_t label) {
        // Adds the worksheet's number to the viewer's own wording, so that teacher and pupil can
        // refer to the same question.
        d.question(str(posters::kSunflowerPages[page][label]), questionNumber(kSunflowerWork, page, label));
    };

    RtfDocument doc(QStringLiteral("Sunflower: Teachers' Notes"));
    doc.heading(QStringLiteral("Sunflower: Teachers' Notes"));
    doc.picture(posterPicture(5, QSize(600, 600)), 3600, RtfDocument::Encoding::Jpeg);
    doc.subheading(QStringLiteral("The picture"));
    // Each arg() fills the lowest-numbered place still open, everywhere it occurs, so the calls
    // have to stand in the order of the numbers; the half step fills both places marked %3.
    doc.paragraph(QStringLiteral("The sunflower is made of %1 rings of squares, %2 squares in every ring. "
                                 "Each square stands on a corner, "
                                 "and neighbouring squares in a ring touch corner to corner. Each ring is "
                                 "turned by half a step, %3, "
                                 "against the ring around it, so that every square of the next ring in pokes "
                                 "its outer corner into the "
                                 "gap between two squares. The gaps are the white arrowheads. The rings "
                                 "shrink towards the centre: each "
                                 "ring is the ring outside it turned by %3 and reduced by the scale factor "
                                 "%4, so its squares have about "
                                 "%5 of the area.")
                      .arg(kRings)
                      .arg(n)
                      .arg(degrees(kRingTurnDegrees))
                      .arg(scale)
                      .arg(area));
    // One value fills both places, as there are as many spirals one way as the other: one of each
    // starts from every square of the outer ring.
    doc.paragraph(QStringLiteral("Because of the half-step turn the squares line up in spirals: %1 spirals "
                                 "turning clockwise and %1 anticlockwise, one of each starting from every "
                                 "square of the outer ring. The colours pick out one family of spirals: "
                                 "alternate spirals are orange and gold.")
                      .arg(n));

    const QString deg = QString(QChar(0x00b0));
    // Takes the same page and label as ask(), counted from 0. The check runs before anything is
    // written, and an answer that fails it ends the whole document.
    const auto answer = [&](int page, int label, const QStringList& numbers) {
        write(doc, drawn(posters::kSunflowerAnswers, "Sunflower", page, label, numbers),
              QStringLiteral("Answer."));
    };

    doc.subheading(QStringLiteral("Questions 1"));
    ask(doc, 0, 2);
    // The answer has to give the count for a whole ring and for a quarter of it. The division is
    // between integers, so it is exact only when the count is a multiple of 4.
    answer(0, 2, {QString::number(n), QStringLiteral("(%1 squares)").arg(n / 4)});

    doc.subheading(QStringLiteral("Questions 2"));
    ask(doc, 1, 3);
    // The calculation is looked for as a whole, so the count of squares and the angle have to
    // agree with the drawing together.
    answer(1, 3, {QStringLiteral("360%1 / %2 = %3").arg(deg).arg(n).arg(degrees(kRotationDegrees))});
    ask(doc, 1, 4);
    // An empty list asks just that the answer exists; it holds no figure to compare.
    answer(1, 4, {});

    doc.subheading(QStringLiteral("Questions 3"));
    doc.paragraph(QStringLiteral("Look at a corner where two squares of one ring touch. Four angles meet "
                                 "there and add up to 360%1: the "
                                 "two squares' right angles, the tip of the arrowhead on the side towards "
                                 "the centre, and the angle "
                                 "outside the two squares.")
                      .arg(QChar(0x00b0)));
    ask(doc, 2, 1);
    // The outside angle is what the two right angles and the tip leave of 360. With 16 squares, as
    // an example, the tip would be 67.5 and the angle 360 - 90 - 90 - 67.5 = 112.5.
    answer(2, 1,
           {QStringLiteral("%1 - 90%2 - 90%2 - %3").arg(degrees(360)).arg(deg).arg(degrees(a.arrowTip)),
            QStringLiteral("= %1").arg(degrees(a.outsideCorner)),
            QStringLiteral("regular %1-sided polygon").arg(n),
            QStringLiteral("360%1 / %2 = %3").arg(deg).arg(n).arg(degrees(kRotationDegrees))});
    ask(doc, 2, 2);
    // Wider than the 4000 twips of the worksheet, but the same drawing, so the letters a to d name
    // the same corners in both.
    doc.picture(arrowheadDiagram(), 4680);
    doc.caption(QStringLiteral("The arrowhead of the worksheet, its angles lettered a to d."));
    // b and d share one place in the first phrase because the arrowhead is symmetrical. The tip is
    // the polygon's interior angle less 45 degrees for half a corner of each neighbouring square;
    // b and d split what the tip and the reflex angle leave of 360.
    answer(2, 2,
           {QStringLiteral("a = %1, b = %2, c = %3 and d = %2")
                .arg(degrees(a.arrowTip), degrees(a.arrowSide), degrees(a.arrowReflex)),
            QStringLiteral("%1-sided polygon is 180%2 - %3 = %4")
                .arg(n)
                .arg(deg, degrees(kRotationDegrees), degrees(interior)),
            QStringLiteral("%1 - 45%2 - 45%2 = %3").arg(degrees(interior), deg, degrees(a.arrowTip)),
            QStringLiteral("(360%1 - %2 - %3) / 2 = %4")
                .arg(deg, degrees(a.arrowTip), degrees(a.arrowReflex), degrees(a.arrowSide))});
    ask(doc, 2, 4);
    // Checks the sum round a touching corner, the two equal side angles, the step from ring to
    // ring, and the tip for this number of squares. The scale is the one rounded to three places,
    // so the answer has to quote it in that form.
    answer(2, 4,
           {QStringLiteral("%1 + 90%2 + 90%2 + %3 = 360%2")
                .arg(degrees(a.arrowTip), deg, degrees(a.outsideCorner)),
            QStringLiteral("(%1 + %1)").arg(degrees(a.arrowSide)),
            QStringLiteral("scale factor %1, turned through %2").arg(scale, degrees(kRingTurnDegrees)),
            QStringLiteral("With %1 squares in a ring the arrowhead tip is %2")
                .arg(n)
                .arg(degrees(a.arrowTip))});

    doc.subheading(QStringLiteral("Questions 4"));
    ask(doc, 3, 2);
    // The question asks for one word, so there is no figure to check.
    answer(3, 2, {});

    // 360 degrees divided by the square of the golden ratio.
    const double golden = 360.0 / std::pow((1 + std::sqrt(5.0)) / 2, 2);
    doc.subheading(QStringLiteral("Extension: a real sunflower"));
    // The square of the golden ratio is about 2.618, and 360 / 2.618 is about 137.51, printed as
    // 137.5 after rounding to one place.
    doc.paragraph(
        QStringLiteral("The poster is not a model of a real sunflower. In the picture every ring has %1 "
                       "squares and is turned by half a step, %2, against the next, so there are %1 "
                       "spirals each way. In a real sunflower head each new seed is turned against the one "
                       "before by the golden angle, about %3 (360%4 divided by the square of the golden "
                       "ratio, 1.618...), and the seeds line up in two families of spirals whose numbers "
                       "are two consecutive Fibonacci numbers, such as 34 and 55, or 55 and 89 in a large "
                       "head.")
            .arg(n)
            .arg(degrees(kRingTurnDegrees))
            .arg(degrees(std::round(golden * 10) / 10))
            .arg(QChar(0x00b0)));
    doc.bullet(
        QStringLiteral("As an extension task, pupils count the spirals each way on a photograph of a "
                       "sunflower head (a pine cone or a pineapple grows the same way), compare the two "
                       "counts with the Fibonacci sequence 1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, ... and "
                       "explain why the poster's two counts are equal."));
    return doc.toByteArray();
}

// ------------------------------------------------------------------------------------------ Baravelle

QByteArray baravelleQuestions() {
    RtfDocument doc(QStringLiteral("Baravelle Spirals: Questions"));
    doc.heading(QStringLiteral("Baravelle Spirals: Questions"));
    doc.nameLine();
    // The sentence about the stripes and the colour names holds for the printed form of the
    // picture, so it and the picture below belong together.
    doc.paragraph(
        QStringLiteral("You need a sheet of A4 paper, scissors and a ruler. Work through the questions "
                       "page by page, and write your answers on the lines under each question. Each "
                       "spiral of the poster says its colour in its largest triangle, and the blue one is "
                       "striped."));
    // Drawn for print, not taken from posterPicture() as on the Sunflower sheet, so that the blue
    // spiral can be told from the red on a grey copy.
    doc.picture(printedPoster(14), 3600);
    questionPages(doc, posters::kBaravellePages, kBaravelleWork, kBaravelleDiagrams);
    return doc.toByteArray();
}

QByteArray baravelleNotes() {
    using namespace baravelle;
    // Each answer under the worksheet's number of its question, or of the two it answers together.
    auto numbered = [](std::initializer_list<std::pair<std::size_t, std::size_t>> questions,
                       const QString& what) {
        // The pair {1, 0}, {1, 1} gives "2a and 2b" followed by the title. The numbers come from
        // the worksheet's table, so the two documents cannot drift apart.
        QStringList numbers;
        for (const auto& [page, label] : questions)
            numbers << questionNumber(kBaravelleWork, page, label);
        return numbers.join(QStringLiteral(" and ")) + QLatin1Char(' ') + what;
    };
    RtfDocument doc(QStringLiteral("Baravelle Spirals: Teachers' Notes"));
    doc.heading(QStringLiteral("Baravelle Spirals: Teachers' Notes"));
    doc.picture(printedPoster(14), 3600);
    doc.subheading(QStringLiteral("The picture"));
    // 11 squares have 10 gaps between them, and a spiral takes one triangle from each gap, hence
    // 10 triangles to a spiral.
    doc.paragraph(QStringLiteral("The poster shows %1 squares, each drawn inside the last with its corners "
                                 "at the midpoints of the sides "
                                 "of the one around it. Between two neighbouring squares there are four "
                                 "corner triangles. Taking one "
                                 "triangle from each layer, every one turned on from the one before, gives a "
                                 "spiral; the %2 spirals are "
                                 "coloured blue, yellow, red and green, with %3 triangles each. The "
                                 "innermost square is left white. Blue and red print as almost the same "
                                 "grey, so on paper (here, on the worksheet and on the printable poster) "
                                 "the blue spiral is striped and every spiral names its colour in its "
                                 "largest triangle.")
                      .arg(kLayers + 1)
                      .arg(kSpirals)
                      .arg(kLayers));

    const auto answer = [&](int page, int label, const QStringList& numbers) {
        // The answer itself says which questions it covers, so the label passed in serves just to
        // find it.
        const posters::Answer& a =
            drawn(posters::kBaravelleAnswers, "Baravelle Spirals", page, label, numbers);
        // The lists are named because an initializer_list does not own its elements: these last
        // until the lambda returns, long enough for numbered() to read them.
        std::initializer_list<std::pair<std::size_t, std::size_t>> one{
            {std::size_t(page), std::size_t(a.questions[0])}};
        // With a negative second question the cast gives a meaningless huge label, but then this
        // list is not the one chosen below. Both questions are taken to be on the same page.
        std::initializer_list<std::pair<std::size_t, std::size_t>> two{
            {std::size_t(page), std::size_t(a.questions[0])},
            {std::size_t(page), std::size_t(a.questions[1])}};
        // A negative second entry means that the answer belongs to one question.
        write(doc, a, numbered(a.questions[1] < 0 ? one : two, str(a.title)));
    };

    doc.subheading(QStringLiteral("Questions 1"));
    answer(0, 0, {});
    answer(0, 1, {});

    doc.subheading(QStringLiteral("Questions 2"));
    // Three answers for a page with five questions: labels 2 and 5 have no call of their own, so
    // their numbers appear here only if one of these answers names them as its second question.
    answer(1, 0, {});
    answer(1, 1, {});
    answer(1, 3, {});

    doc.subheading(QStringLiteral("Questions 3"));
    // Each square has twice the area of the next one in, so ten steps give 2^10 = 1024 times the
    // area and sides of the square root of that, 32 times as long. An odd number of layers would
    // give a side ratio that is not whole.
    answer(2, 4,
           {QStringLiteral("innermost of the %1:").arg(kLayers + 1),
            QStringLiteral("(%1 twos) = %2 times as big, with sides %3 times as long")
                .arg(kLayers)
                .arg(1LL << kLayers)
                .arg(number(std::sqrt(double(1LL << kLayers))))});

    doc.subheading(QStringLiteral("Questions 4"));
    // Runs to kLayers inclusive, since there is one square more than layers: 1, 1/2, 1/4 and so on
    // down to 1/1024. The first is written by itself to avoid "1/1".
    QStringList areas;
    for (int i = 0; i <= kLayers; ++i)
        areas << (i == 0 ? QStringLiteral("1") : fraction(1, 1LL << i));
    answer(3, 1,
           {QStringLiteral("%1 for the %2 squares").arg(areas.join(QStringLiteral(", "))).arg(kLayers + 1)});
    // The last two squares have areas 1/512 and 1/1024. The difference, 1/1024, is shared by four
    // triangles, so each is 1/4096.
    answer(3, 3, {QStringLiteral("to %1 in the innermost layer").arg(fraction(1, 1LL << (kLayers + 2)))});

    doc.subheading(QStringLiteral("Questions 5"));
    // 1/8 + 1/16 + ... + 1/4096 comes to 1/4 less 1/4096, which is 1023/4096.
    answer(4, 2,
           {QStringLiteral("The %1 triangles of the poster's blue spiral add up to %2 of the large square")
                .arg(kLayers)
                .arg(fraction(spiralAreaNumerator(), spiralAreaDenominator()))});

    doc.subheading(QStringLiteral("Questions 6"));
    // The first triangle that pupils add is half the last one drawn: 1/8192 after 1/4096.
    answer(5, 0, {QStringLiteral("continues the blue spiral, %1 of").arg(fraction(1, 1LL << (kLayers + 3)))});
    answer(5, 2, {});
    return doc.toByteArray();
}

} // namespace

// Builds the documents one after another in the order listed. An exception from one of them, such
// as an answer that does not fit its picture, leaves the function before a list exists, so the
// caller never gets a part of the set.
std::vector<Document> documents() {
    return {
        {QStringLiteral("Introductory Notes.doc"), introductoryNotes()},
        {QStringLiteral("Numeracy Framework References.doc"), numeracyReferences()},
        {QStringLiteral("5 SunflowerTN.doc"), sunflowerNotes()},
        {QStringLiteral("5 SunflowerQ.doc"), sunflowerQuestions()},
        {QStringLiteral("14 BaravelleSpiralsTN.doc"), baravelleNotes()},
        {QStringLiteral("14 BaravelleSpiralsQ.doc"), baravelleQuestions()},
    };
}

} // namespace packgen

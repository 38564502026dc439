// Printable posters: one A4 page in vector form, with the poster's title above its picture.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QString>

namespace packgen {

// The poster `number` as a one-page A4 PDF: `title` above the picture, `question` under the title in
// letters that read from the back of a classroom (at most two lines of them) and `facts` under the
// picture (at most two lines, in figures over 6 mm high). The picture is drawn as it prints
// (Medium::Print). The bytes do not depend on when or where the file is made: the creation date that
// the PDF writer stamps is taken out.
QByteArray posterPdf(int number, const QString& title, const QString& question, const QString& facts);

// Where the picture lies on the page, in millimetres from the top left corner.
QRectF posterPdfPicture();

} // namespace packgen

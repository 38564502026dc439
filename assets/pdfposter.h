// Printable posters: one A4 page in vector form, with the poster's title above its picture.
#pragma once

#include <QByteArray>
#include <QString>

namespace packgen {

// The poster `number` as a one-page A4 PDF: `title` above the picture, `question` (one line) under
// the title and `facts` (one line) under the picture. The bytes do not depend on when or where the
// file is made: the creation date that the PDF writer stamps is taken out.
QByteArray posterPdf(int number, const QString& title, const QString& question, const QString& facts);

} // namespace packgen

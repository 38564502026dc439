// Writes the whole asset pack that the viewer reads: pictures and the cursor in Images/, documents in
// Notes/, printable posters in pdfs/.
#pragma once

#include <QString>
#include <QStringList>

namespace packgen {

struct PackResult {
    QStringList written; // paths relative to the pack's folder, in the order written
    qint64 bytes = 0;
    QString error; // empty on success
};

// Needs a QGuiApplication (fonts). Creates the folders as needed and overwrites existing files. The
// same pack is written byte for byte on every run provided the process fixed Qt's hash seed first
// (QHashSeed::setDeterministicGlobalSeed()), since the PDF writer emits its fonts in hash order.
PackResult writePack(const QString& root);

} // namespace packgen

// The six word-processor documents of the pack, written as RTF under the .doc names the viewer opens.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace packgen {

struct Document {
    QString fileName; // under Notes/
    QByteArray bytes;
};

std::vector<Document> documents();

} // namespace packgen

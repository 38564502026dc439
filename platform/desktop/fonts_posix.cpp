// The windows' faces on Linux: fontconfig already resolves Arial and Times New Roman to their
// metric-compatible Liberation families (Debian fonts-liberation2); Qt is told the same, for a
// fontconfig set up otherwise.
#include "fonts.h"

// Qt
#include <QFont>
#include <QStringList>

namespace forms::fonts {

void install() {
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")});
    // Tahoma's bold captions fill their boxes: Liberation Sans keeps them on one line where the wider
    // DejaVu Sans wraps "Previous Questions" inside its button.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

QFont font(std::string_view face) {
    return QFont(QString::fromUtf8(face.data(), qsizetype(face.size())));
}

} // namespace forms::fonts

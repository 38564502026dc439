// The windows' faces on Linux: fontconfig already resolves Arial and Times New Roman to their
// metric-compatible Liberation families (Debian fonts-liberation2); Qt is told the same, for a
// fontconfig set up otherwise.
//
// A face that is not installed is asked for by the family that stands for it, found once a process:
// asked for by its own name, Qt would first match it against every installed font through fontconfig
// (about a million instructions a face, and as much again for the family it lands on) before it takes
// the same family, so a window that brought a face of its own (a poster page's Tahoma) paid that on
// its first paint.
#include "fonts.h"

// Standard library
#include <array>
#include <map>
#include <string>

// Qt
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace forms::fonts {

namespace {

struct Twins {
    std::string_view face;
    std::array<const char*, 2> families; // first choice first
};

const std::array<Twins, 3> kTwins{{
    {"Arial", {"Liberation Sans", "Arimo"}},
    {"Times New Roman", {"Liberation Serif", "Tinos"}},
    // Tahoma's bold captions fill their boxes: Liberation Sans keeps them on one line where the wider
    // DejaVu Sans wraps "Previous Questions" inside its button.
    {"Tahoma", {"Liberation Sans", "DejaVu Sans"}},
}};

QString fromView(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Whether a font of the family is installed, by its own name (Qt lists a family that two foundries
// make as "Family [Foundry]").
bool installed(const QString& family) {
    static const QStringList families = QFontDatabase::families();
    for (const QString& f : families) {
        if (f.compare(family, Qt::CaseInsensitive) == 0 ||
            (f.startsWith(family, Qt::CaseInsensitive) &&
             f.mid(family.size()).startsWith(QLatin1String(" ["))))
            return true;
    }
    return false;
}

// The family `face` is drawn with: itself where installed, else the first of its twins installed,
// else itself (Qt then finds the nearest font through fontconfig, as for any face).
QString drawnFamily(std::string_view face) {
    const QString name = fromView(face);
    for (const Twins& t : kTwins) {
        if (t.face != face || installed(name))
            continue;
        for (const char* family : t.families) {
            if (installed(QLatin1String(family)))
                return QLatin1String(family);
        }
    }
    return name;
}

} // namespace

void install() {
    for (const Twins& t : kTwins)
        QFont::insertSubstitutions(fromView(t.face),
                                   {QLatin1String(t.families[0]), QLatin1String(t.families[1])});
}

QFont font(std::string_view face) {
    static std::map<std::string, QString, std::less<>> families; // each face resolved once a process
    auto it = families.find(face);
    if (it == families.end())
        it = families.emplace(std::string(face), drawnFamily(face)).first;
    return QFont(it->second);
}

} // namespace forms::fonts

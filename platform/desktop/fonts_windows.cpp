// The windows' faces on Windows: the Liberation files the program carries in fonts/ beside it (the
// ones Debian's fonts-liberation2 installs on Linux), added to the program's own font database, and
// each defined face asked for by its Liberation family. Windows' own Arial and Times New Roman have
// the same widths, but its Tahoma does not, and Linux draws Tahoma with Liberation Sans too; the same
// files also mean the same outlines and kerning.
//
// Without the folder (a program of the build tree) the system's faces are used, or where the system
// has none (Wine) their Liberation twins if it has those. A folder without one of the files, or with
// a file that cannot be read, is said on standard error, naming the file; the windows are then drawn
// with the system's faces (Arial and Times New Roman have the same widths).
#include "fonts.h"

// Standard library
#include <array>
#include <cstdio>

// Qt
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace forms::fonts {

namespace {

struct Twin {
    std::string_view face;
    QString family;
};

const std::array<Twin, 3>& twins() {
    static const std::array<Twin, 3> table{{
        {"Arial", QStringLiteral("Liberation Sans")},
        {"Times New Roman", QStringLiteral("Liberation Serif")},
        // As on Linux: Tahoma's bold captions keep to one line in Liberation Sans.
        {"Tahoma", QStringLiteral("Liberation Sans")},
    }};
    return table;
}

// The files in fonts/: the regular and bold of each family the windows use.
constexpr std::array<const char*, 4> kFiles{"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                                            "LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf"};

bool g_twinsLoaded = false;

void say(const QString& text) {
    const QByteArray line = "posters: " + text.toLocal8Bit() + "\n";
    std::fwrite(line.data(), 1, std::size_t(line.size()), stderr);
}

} // namespace

void install() {
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), {QStringLiteral("Liberation Serif")});
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/fonts");
    if (!QFileInfo(folder).isDir())
        return;
    bool all = true;
    for (const char* name : kFiles) {
        const QString file = folder + QLatin1Char('/') + QLatin1String(name);
        if (QFontDatabase::addApplicationFont(file) < 0) {
            say(QStringLiteral("The font file \"%1\" is missing or cannot be read; the windows are drawn "
                               "with the system's own fonts.")
                    .arg(QDir::toNativeSeparators(file)));
            all = false;
        }
    }
    g_twinsLoaded = all;
}

QFont font(std::string_view face) {
    QFont f(QString::fromUtf8(face.data(), qsizetype(face.size())));
    if (g_twinsLoaded) {
        for (const Twin& t : twins()) {
            if (t.face == face)
                f.setFamily(t.family);
        }
    }
    // Advances as Linux lays them out (FreeType's light hinting): Windows' full hinting rounds each
    // glyph's advance to whole pixels, which made the small AutoSize labels 1 to 3 pixels narrower
    // or wider than on Linux.
    f.setHintingPreference(QFont::PreferVerticalHinting);
    return f;
}

} // namespace forms::fonts

/*
 * Decides which folder the viewer uses as its pack, or builds the message that says why there is
 * none. One test for an Images subfolder decides every candidate, and the reason for a refusal is
 * worked out only after that test fails. Each refused candidate after the user's own two adds a
 * line to a list, which becomes the message if nothing is found.
 */
#include "packsearch.h"

#include <QDir>
#include <QFileInfo>

bool isPack(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists())
        return false;
    // Hidden folders count too, and names are compared without case, so "images" or "IMAGES"
    // passes even on a case-sensitive file system.
    const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    return std::any_of(folders.begin(), folders.end(), [](const QString& name) {
        return name.compare(QLatin1String("Images"), Qt::CaseInsensitive) == 0;
    });
}

namespace {

QString shown(const QString& folder) {
    return QDir::toNativeSeparators(QDir::cleanPath(folder));
}

// Why a folder is no pack, for the message.
QString whyNot(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.exists())
        return QStringLiteral("no such folder");
    if (!info.isDir())
        return QStringLiteral("not a folder");
    // Reached for any existing folder, so call this only after isPack has refused it.
    return QStringLiteral("no Images folder in it");
}

const QString kHowToName = QStringLiteral(
    "Name a pack on the command line (posters FOLDER) or in the environment (POSTERS_PACK=FOLDER), "
    "or start the viewer inside a pack. A pack is a folder holding Images, Notes and pdfs.");

} // namespace

PackFound findPack(const PackSearch& where) {
    const auto absolute = [&](const QString& folder) {
        // Relative names resolve against where.workingDir: with /home/u, "../packs/a" gives
        // /home/packs/a.
        return QDir::cleanPath(QDir(where.workingDir).absoluteFilePath(folder));
    };
    // A folder the user names is the one meant: no other pack stands in for it.
    for (const auto& [folder, what] :
         {std::pair{where.named, QStringLiteral("named on the command line")},
          std::pair{where.environment, QStringLiteral("named by POSTERS_PACK")}}) {
        if (folder.isEmpty())
            continue;
        const QString path = absolute(folder);
        if (isPack(path))
            return {path, {}};
        // One arg call fills all four places at once, so a "%1" inside a path stays as it is.
        return {std::nullopt, QStringLiteral("The folder %1, %2, is not a poster pack: %3.\n%4")
                                  .arg(shown(path), what, whyNot(path), kHowToName)};
    }
    QStringList searched;
    // Both settings are empty here, since the loop returns for a non-empty one.
    searched << QStringLiteral("  the command line: no folder named");
    searched << QStringLiteral("  POSTERS_PACK: not set");
    if (isPack(where.workingDir))
        return {absolute(where.workingDir), {}};
    searched << QStringLiteral("  the working directory %1: %2")
                    .arg(shown(where.workingDir), whyNot(where.workingDir));
    for (const QString& folder : where.installed) {
        if (isPack(folder))
            return {absolute(folder), {}};
        searched << QStringLiteral("  the pack installed with the program, %1: %2")
                        .arg(shown(folder), whyNot(folder));
    }
    return {std::nullopt, QStringLiteral("No poster pack found. Searched, in this order:\n%1\n%2")
                              .arg(searched.join('\n'), kHowToName)};
}

QStringList installedPacks(const QString& programDir, const QString& relativeData) {
    const QDir dir(programDir);
    // Folds the dots: /usr/bin with "../share/x" gives /usr/share/x.
    return {QDir::cleanPath(dir.filePath(relativeData)),
            QDir::cleanPath(dir.filePath(QStringLiteral("pack")))};
}

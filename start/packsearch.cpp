#include "start/packsearch.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <memory>
#include <strings.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/desktop/files.h"
#include "start/packlist.h"

namespace {

using Dir = std::unique_ptr<DIR, int (*)(DIR*)>;

// The folder's Images folder, in whatever letter case it is spelt; "" where it has none.
QByteArray imagesFolder(const QByteArray& folder) {
    const Dir dir(opendir(folder.constData()), closedir);
    if (!dir)
        return {};
    while (const dirent* entry = readdir(dir.get())) {
        if (strcasecmp(entry->d_name, "Images") != 0)
            continue;
        struct stat info {};
        const QByteArray path = folder + '/' + entry->d_name;
        if (stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            return path;
    }
    return {};
}

// Whether the Images folder holds, in any letter case, one of the pictures the viewer reads.
bool holdsAPackPicture(const QByteArray& images) {
    const Dir dir(opendir(images.constData()), closedir);
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir.get()))
        for (const packlist::File& f : packlist::files()) {
            const std::string_view name = f.path.substr(f.path.rfind('\\') + 1);
            if (f.path.starts_with("Images\\") && name.size() == std::strlen(entry->d_name) &&
                strncasecmp(entry->d_name, name.data(), name.size()) == 0)
                return true;
        }
    return false;
}

} // namespace

bool isPack(const QByteArray& folder) {
    return !imagesFolder(folder).isEmpty();
}

bool isPackHere() {
    const QByteArray images = imagesFolder(".");
    return !images.isEmpty() && holdsAPackPicture(images);
}

namespace {

// A folder for a message: decoded (only here), absolute where it was given relative.
QString shown(const QByteArray& folder, const QByteArray& workingDir) {
    QString text = QFile::decodeName(folder);
    if (!folder.startsWith('/') && !workingDir.isEmpty())
        text = QFile::decodeName(workingDir) + '/' + text;
    return QDir::toNativeSeparators(QDir::cleanPath(text));
}

// Why a folder is no pack, for the message.
QString whyNot(const QByteArray& folder) {
    struct stat info {};
    if (stat(folder.constData(), &info) != 0)
        return errno == ENOENT
                   ? QStringLiteral("no such folder")
                   : QStringLiteral("cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("not a folder");
    if (isPack(folder))
        return QStringLiteral("its Images folder holds none of the pack's pictures");
    return QStringLiteral("no Images folder in it");
}

const QString kHowToName = QStringLiteral(
    "Name a pack on the command line (posters FOLDER) or in the environment (POSTERS_PACK=FOLDER), "
    "or start the viewer inside a pack. A pack is a folder holding Images, Notes and pdfs.");

} // namespace

PackFound findPack(const PackSearch& where) {
    // A folder the user names is the one meant: no other pack stands in for it.
    for (const auto& [folder, what] :
         {std::pair{where.named, QStringLiteral("named on the command line")},
          std::pair{where.environment, QStringLiteral("named by POSTERS_PACK")}}) {
        if (folder.isEmpty())
            continue;
        if (isPack(folder))
            return {folder, {}};
        return {std::nullopt, QStringLiteral("The folder %1, %2, is not a poster pack: %3.\n%4")
                                  .arg(shown(folder, where.workingDir), what, whyNot(folder), kHowToName)};
    }
    QStringList searched;
    searched << QStringLiteral("  the command line: no folder named");
    searched << QStringLiteral("  POSTERS_PACK: not set");
    if (isPackHere())
        return {QByteArray("."), {}};
    searched << QStringLiteral("  the working directory %1: %2")
                    .arg(where.workingDir.isEmpty() ? QStringLiteral("(its name cannot be read)")
                                                    : shown(where.workingDir, {}),
                         whyNot("."));
    for (const QByteArray& folder : where.installed) {
        if (isPack(folder))
            return {folder, {}};
        searched << QStringLiteral("  the pack installed with the program, %1: %2")
                        .arg(shown(folder, where.workingDir), whyNot(folder));
    }
    return {std::nullopt, QStringLiteral("No poster pack found. Searched, in this order:\n%1\n%2")
                              .arg(searched.join('\n'), kHowToName)};
}

QList<QByteArray> installedPacks(const QByteArray& programDir, const QByteArray& relativeData) {
    return {programDir + '/' + relativeData, programDir + "/pack"};
}

QByteArray workingDirectory() {
    return QByteArray::fromStdString(forms::files::currentFolder().value_or(std::string()));
}

#include "start/packsearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include <unistd.h>

#include "platform/desktop/files.h"
#include "start/packlist.h"

namespace {

namespace files = forms::files;

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The folder's Images folder, in whatever letter case it is spelt; "" where it has none.
QByteArray imagesFolder(const QByteArray& folder) {
    const auto names = files::namesIn(folder.toStdString());
    if (!names)
        return {};
    for (const std::string& name : *names) {
        if (!sameIgnoringCase(name, "Images"))
            continue;
        const QByteArray path = folder + '/' + QByteArray::fromStdString(name);
        if (files::status(path.toStdString()).kind == files::Status::Folder)
            return path;
    }
    return {};
}

// Whether the Images folder holds, in any letter case, one of the pictures the viewer reads.
bool holdsAPackPicture(const QByteArray& images) {
    const auto names = files::namesIn(images.toStdString());
    if (!names)
        return false;
    for (const std::string& entry : *names)
        for (const packlist::File& f : packlist::files()) {
            const std::string_view name = f.path.substr(f.path.rfind('\\') + 1);
            if (f.path.starts_with("Images\\") && sameIgnoringCase(entry, name))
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
    if (!files::isAbsolute(folder.toStdString()) && !workingDir.isEmpty())
        text = QFile::decodeName(workingDir) + '/' + text;
    return QDir::toNativeSeparators(QDir::cleanPath(text));
}

// Why a folder is no pack, for the message.
QString whyNot(const QByteArray& folder) {
    const files::Status status = files::status(folder.toStdString());
    if (status.kind == files::Status::Missing)
        return QStringLiteral("no such folder");
    if (status.kind == files::Status::Unknown)
        return QStringLiteral("cannot be read (%1)").arg(QString::fromLocal8Bit(status.error));
    if (status.kind != files::Status::Folder)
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
        // Empty means not given. The first folder that is given decides, since both ways out below
        // return: POSTERS_PACK is not looked at when the command line names a folder, even a wrong
        // one.
        if (folder.isEmpty())
            continue;
        if (isPack(folder))
            return {folder, {}};
        // One arg call with all four texts fills the places in a single pass, so a "%1" inside a
        // folder's name is not taken for a place to fill.
        return {std::nullopt, QStringLiteral("The folder %1, %2, is not a poster pack: %3.\n%4")
                                  .arg(shown(folder, where.workingDir), what, whyNot(folder), kHowToName)};
    }
    // Reached only when both named folders are empty, which is why the first two lines can be
    // written without a test.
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
    // One folder where the install's pack is the build tree's place (pack/ beside the program).
    if (relativeData == "pack")
        return {programDir + "/pack"};
    return {programDir + '/' + relativeData, programDir + "/pack"};
}

QByteArray workingDirectory() {
    return QByteArray::fromStdString(forms::files::currentFolder().value_or(std::string()));
}

namespace {

// The argument as the system passed it: the parsed text is decoded, and a folder whose name is not
// valid text would be lost in the decoding. The positional argument is the last argument that
// decodes to it.
QByteArray rawArgument(int argc, char** argv, const QString& decoded) {
    if (decoded.isEmpty())
        return {};
    for (int i = argc - 1; i > 0; --i)
        if (QString::fromLocal8Bit(argv[i]) == decoded)
            return QByteArray(argv[i]);
    return QFile::encodeName(decoded);
}

} // namespace

PackFound findPackOfStart(int argc, char** argv, const QString& named, const QByteArray& relativeData) {
    return findPack({
        .named = rawArgument(argc, argv, named),
        .environment = qgetenv("POSTERS_PACK"),
        .workingDir = workingDirectory(),
        .installed = installedPacks(QFile::encodeName(QCoreApplication::applicationDirPath()), relativeData),
    });
}

void enterPack(PackFound& found) {
    if (found.folder && *found.folder != "." && chdir(found.folder->constData()) != 0) {
        found.message = QStringLiteral("Cannot make the pack %1 the working directory (%2).")
                            .arg(QDir::toNativeSeparators(QFile::decodeName(*found.folder)),
                                 QString::fromLocal8Bit(std::strerror(errno)));
        found.folder.reset();
    }
}

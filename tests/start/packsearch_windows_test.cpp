// The pack's search on Windows: folders from a drive are absolute, a folder relative to the working
// directory is shown from it, and every message names folders with backslashes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "start/packsearch.h"

namespace {

const QString kHow = QStringLiteral(
    "Name a pack on the command line (posters FOLDER) or in the environment (POSTERS_PACK=FOLDER), "
    "or start the viewer inside a pack. A pack is a folder holding Images, Notes and pdfs.");

TEST(WindowsPackSearch, FoldersFromADriveOrRelativeAreFoundAndShownWithBackslashes) {
    const QTemporaryDir world;
    QDir dir(world.path());
    ASSERT_TRUE(dir.mkpath("pack/IMAGES"));
    ASSERT_TRUE(dir.mkpath("plain"));
    QFile picture(dir.filePath("pack/IMAGES/opening.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    const QByteArray root = QFile::encodeName(world.path()); // "C:/users/..."
    const QString shownRoot = QDir::toNativeSeparators(world.path());

    // By its absolute name, with either separator, and by a name relative to the working directory.
    for (const QByteArray& named : {root + "/pack", QByteArray(root).replace('/', '\\') + "\\pack"}) {
        const PackFound found = findPack({.named = named, .workingDir = "C:/elsewhere"});
        ASSERT_TRUE(found.folder) << found.message.toStdString();
        EXPECT_EQ(*found.folder, named);
    }
    // The working directory is the one the search starts in, as the program's is.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(world.path()));
    const PackFound relative = findPack({.named = "plain", .workingDir = workingDirectory()});
    QDir::setCurrent(previous);
    EXPECT_FALSE(relative.folder);
    EXPECT_EQ(
        relative.message.toStdString(),
        QStringLiteral("The folder %1\\plain, named on the command line, is not a poster pack: no Images "
                       "folder in it.\n%2")
            .arg(shownRoot, kHow)
            .toStdString());
    const PackFound missing = findPack({.environment = root + "/gone", .workingDir = "C:/elsewhere"});
    EXPECT_EQ(missing.message.toStdString(),
              QStringLiteral(
                  "The folder %1\\gone, named by POSTERS_PACK, is not a poster pack: no such folder.\n%2")
                  .arg(shownRoot, kHow)
                  .toStdString());
    // The pack installed beside the program: pack\ in its folder, searched once.
    const QList<QByteArray> installed = installedPacks(root, "pack");
    EXPECT_EQ(installed, QList<QByteArray>{root + "/pack"});
    const PackFound beside = findPack({.workingDir = root + "/plain", .installed = installed});
    ASSERT_TRUE(beside.folder) << beside.message.toStdString();
    EXPECT_EQ(*beside.folder, root + "/pack");
}

} // namespace

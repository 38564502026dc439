// Finding the pack: the folder the viewer reads its pictures, documents and posters from.
//
// Folders are kept as the file system's own bytes from the command line, the environment and the
// working directory to the change of directory: a folder whose name is not valid text in the
// locale's encoding is still found. Only the messages decode them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct PackSearch {
    QByteArray named;            // a folder named on the command line ("" for none)
    QByteArray environment;      // POSTERS_PACK ("" where unset or empty)
    QByteArray workingDir;       // the working directory at start, for messages ("" where unknown)
    QList<QByteArray> installed; // the packs installed with the program, relative to its executable
};

struct PackFound {
    // The pack; "." where it is the working directory, which then stays as it is (also where its
    // absolute name is too long to be spelt out).
    std::optional<QByteArray> folder;
    QString message; // where none: every place searched and how to name a pack
};

// Whether the folder holds an Images folder (in any letter case): what makes a folder a pack.
bool isPack(const QByteArray& folder);
// Whether the working directory is a pack that the viewer was started inside: its Images folder
// holds at least one of the pack's pictures. A folder the user names needs only its Images folder;
// the working directory is only a guess, and a home folder's own Images (the pictures folder of
// some desktops' languages) is no pack.
bool isPackHere();

// The first of: the folder named on the command line; POSTERS_PACK; the working directory when it
// is a pack (isPackHere); the installed packs in their order. A folder named on the command line or in
// POSTERS_PACK is taken as the user's choice: where it is no pack, the search ends there.
PackFound findPack(const PackSearch& where);

// The installed packs for an executable in `programDir`: the install's data folder (`relativeData`,
// relative to the program's folder), then a build tree's pack beside the program.
QList<QByteArray> installedPacks(const QByteArray& programDir, const QByteArray& relativeData);

// The working directory as the system spells it; "" where it cannot (gone, or too long).
QByteArray workingDirectory();

// The pack of this start, as findPack looks for it: the folder named on its command line (`named`, as
// parsed; the argument itself is taken as the system passed it), POSTERS_PACK, the working directory,
// then the packs installed with the program (`relativeData`, see installedPacks). Needs the
// application object.
PackFound findPackOfStart(int argc, char** argv, const QString& named, const QByteArray& relativeData);

// Makes the pack found the working directory, where it is not that already: every relative path the
// viewer reads then resolves inside it. Where that fails, no pack is found and the message says why.
void enterPack(PackFound& found);

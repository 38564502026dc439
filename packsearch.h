// Finding the pack: the folder the viewer reads its pictures, documents and posters from.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct PackSearch {
    QString named;         // a folder named on the command line ("" for none)
    QString environment;   // POSTERS_PACK ("" where unset or empty)
    QString workingDir;    // the working directory at start
    QStringList installed; // the packs installed with the program, relative to its executable
};

struct PackFound {
    std::optional<QString> folder; // the pack, as an absolute path
    QString message;               // where none: every place searched and how to name a pack
};

// Whether the folder holds an Images folder (in any letter case): what makes a folder a pack.
bool isPack(const QString& folder);

// The first of: the folder named on the command line; POSTERS_PACK; the working directory when it
// is a pack; the installed packs in their order. A folder named on the command line or in
// POSTERS_PACK is taken as the user's choice: where it is no pack, the search ends there.
PackFound findPack(const PackSearch& where);

// The installed packs for an executable in `programDir`: the install's data folder (`relativeData`,
// relative to the program's folder), then a build tree's pack beside the program.
QStringList installedPacks(const QString& programDir, const QString& relativeData);

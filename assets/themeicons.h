// The program's icon for the desktop's icon theme, at the sizes menus and launchers ask for, drawn by
// the routine that draws the window icon.
#pragma once

#include <QString>
#include <QStringList>

namespace packgen {

inline constexpr int kThemeIconSizes[] = {16, 32, 48, 64, 128, 256};

// Writes <root>/hicolor/<n>x<n>/apps/<name>.png for each size. Returns the paths written, relative
// to root; throws std::runtime_error naming the file that could not be written.
QStringList writeThemeIcons(const QString& root, const QString& name);

// The sizes of the program's Windows icon (.ico): the Start menu's, Explorer's and Apps & Features'.
inline constexpr int kWindowsIconSizes[] = {16, 24, 32, 48, 64, 256};

// Writes the program's icon as a Windows icon file at `path`; throws std::runtime_error naming the
// file that could not be written.
void writeWindowsIcon(const QString& path);

} // namespace packgen

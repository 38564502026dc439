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

} // namespace packgen

#!/usr/bin/env bash
# Builds the Windows program and its two packages, made from one folder:
#   build-windows/posters-VERSION-x64.msi  per-machine into Program Files, Start-menu shortcuts, an
#                                          entry in Apps & Features (packaging/posters.wxs)
#   build-windows/posters-VERSION-x64.zip  the same folder, "Posters about Squares", to run unpacked
# Qt for Windows is built first where this machine has none yet (scripts/qt-windows.sh: once, about
# 10 minutes with 8 cores).
#
#   --msi VERSION FILE   only the MSI again, from the folder the last run installed, under another
#                        version (the tests' upgrade from an older version)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$PWD/build-windows
name="Posters about Squares"
stage=$build/stage
host=www.tessellon.example
[ -f "$build/CMakeCache.txt" ] && host=$(sed -n 's/^POSTERS_PUBLISHER_HOST:STRING=//p' "$build/CMakeCache.txt")

# The MSI of the installed folder: VERSION FILE.
make_msi() {
  # wixl takes the files' sources relative to where it runs.
  (cd "$stage" && wixl -a x64 -D Win64=yes -D Version="$1" -D SourceDir="$name" -D Homepage="https://$host/" \
    -o "$2" "$OLDPWD/packaging/posters.wxs" "$build/files.wxs")
}

if [ "${1:-}" = "--msi" ]; then
  [ $# -eq 3 ] || { echo "usage: $0 [--msi VERSION FILE]" >&2; exit 2; }
  [ -f "$build/files.wxs" ] || { echo "windows.sh: no $build/files.wxs: run scripts/windows.sh first" >&2; exit 1; }
  make_msi "$2" "$(realpath -m "$3")"
  exit 0
fi

bash scripts/deps.sh
for tool in wixl wixl-heat zip; do
  command -v "$tool" >/dev/null || { echo "windows.sh: $tool not found (scripts/deps.sh installs it)" >&2; exit 1; }
done
bash scripts/qt-windows.sh >/dev/null

cmake --preset windows >/dev/null
# rects_probe: the tests compare its controls' places with the Linux build's.
cmake --build --preset windows --target posters pack windows_icon windows_fonts rects_probe
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
host=$(sed -n 's/^POSTERS_PUBLISHER_HOST:STRING=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "windows.sh: no project version in $build/CMakeCache.txt" >&2; exit 1; }

# The folder, as it is installed and as the zip holds it.
rm -rf "$stage"
cmake --install "$build" --prefix "$stage/$name" >/dev/null
# Without their symbols, which no one debugs on a school's machine: the MSI 15 MB instead of 25.
strip=$(sed -n 's/^CMAKE_STRIP:FILEPATH=//p' "$build/CMakeCache.txt")
find "$stage/$name" \( -name '*.exe' -o -name '*.dll' \) -exec "${strip:-x86_64-w64-mingw32-strip}" --strip-unneeded {} +

# Its files for the MSI, one component each under INSTALLDIR. wixl-heat puts the files at the top in
# a folder named "." of their own: they go straight into INSTALLDIR instead.
(cd "$stage" && find "$name" -type f | LC_ALL=C sort) \
  | wixl-heat -p "$name/" --directory-ref INSTALLDIR --component-group Program --var var.SourceDir --win64 \
  | awk '/<Directory [^>]*Name="\."/ { match($0, /^ */); indent = RLENGTH; top = 1; next }
         top && /^ *<\/Directory>/ && index($0, "<") - 1 == indent { top = 0; next }
         { print }' >"$build/files.wxs"

msi=$build/posters-$version-x64.msi
zip=$build/posters-$version-x64.zip
rm -f "$msi" "$zip"
make_msi "$version" "$msi"
(cd "$stage" && zip -qrX "$zip" "$name")
echo "windows.sh: $msi"
echo "windows.sh: $zip"

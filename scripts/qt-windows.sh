#!/usr/bin/env bash
# Builds Qt 6.4.2's qtbase for 64-bit Windows (MinGW-w64, posix threads) from Debian's own source
# package, once per machine, and prints the folder it is installed in.
#
# The build lives outside the clone, under ${XDG_CACHE_HOME:-$HOME/.cache}/posters/, in a folder
# named by Qt's version and a hash of everything that shapes the build (these options, the toolchain
# file, the compiler's version). A stamp is written only after a complete install: a build that was
# stopped halfway is started again from the beginning. Two runs at once wait for each other.
#
# The source comes through apt-get source with an apt configuration of this script's own (the
# machine's sources turned into deb-src lines, its own lists and cache): the machine's apt setup is
# never changed.
#
#   POSTERS_QT_JOBS   build jobs (default: the number of processors)
#   --print-prefix    print the folder the current options would install into, build nothing
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
toolchain=$here/cmake/mingw-w64.cmake
qt_version=6.4.2
cache=${XDG_CACHE_HOME:-$HOME/.cache}/posters

# Everything the viewer and its tests do not use is left out, so that a first build on a 2-core
# machine is as short as it can be. The viewer needs Core, Gui and Widgets, its tests Qt Test; the
# platform plugins kept are windows (the program) and offscreen (the behaviour tests), with the gif,
# ico and jpeg image plugins for the pack's pictures.
options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
  -DQT_BUILD_BENCHMARKS=OFF
  -DQT_BUILD_MANUAL_TESTS=OFF
  # Debian's free source leaves out wintab.h, which tablet events need.
  -DFEATURE_tabletevent=OFF
  # The Windows platform plugin does not compile without OpenGL; "desktop" loads it at run time.
  -DINPUT_opengl=desktop
  -DFEATURE_sql=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_network=OFF
  -DFEATURE_vulkan=OFF
  -DFEATURE_glib=OFF
  -DFEATURE_icu=OFF
  -DFEATURE_androiddeployqt=OFF
  # Qt's own copies of the libraries it can bundle, so that nothing else has to travel with it.
  -DFEATURE_system_zlib=OFF
  -DFEATURE_system_png=OFF
  -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF
)

compiler=x86_64-w64-mingw32-g++-posix
command -v "$compiler" >/dev/null || { echo "qt-windows: $compiler not found (scripts/deps.sh installs it)" >&2; exit 1; }
command -v ninja >/dev/null || { echo "qt-windows: ninja not found (scripts/deps.sh installs it)" >&2; exit 1; }
hash=$( { printf '%s\n' "$qt_version" "${options[@]}"; cat "$toolchain"; "$compiler" --version | head -1; } \
        | sha256sum | cut -c1-12)
prefix=$cache/qt-$qt_version-mingw-$hash
stamp=$prefix/.complete
if [ "${1:-}" = "--print-prefix" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache"
exec 9>"$prefix.lock"
flock 9
if [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi

work=$prefix.build
rm -rf "$prefix" "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources.list.d"

# The machine's own sources, as deb-src.
: >"$work/apt/sources.list"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$work/apt/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$work/apt/sources.list.d/$(basename "$f")"
done
apt=(-o Dir::Etc::SourceList="$work/apt/sources.list"
     -o Dir::Etc::SourceParts="$work/apt/sources.list.d"
     -o Dir::State::Lists="$work/apt/lists"
     -o Dir::Cache="$work/apt/cache")
[ "$(id -u)" -eq 0 ] && apt+=(-o APT::Sandbox::User=root)
echo "qt-windows: fetching Debian's source of qt6-base" >&2
apt-get "${apt[@]}" -qq update
# The same Debian revision as the host's Qt, whose tools (moc, rcc, uic) the build runs.
revision=$(dpkg-query -W -f='${source:Version}' qt6-base-dev 2>/dev/null || true)
case $revision in
  "$qt_version"*) ;;
  *) echo "qt-windows: the host's qt6-base-dev is '${revision:-not installed}', not $qt_version (scripts/deps.sh installs it)" >&2; exit 1 ;;
esac
(cd "$work" && apt-get "${apt[@]}" -qq source "qt6-base=$revision" >/dev/null)
src=$(find "$work" -maxdepth 1 -type d -name "qt6-base-$qt_version*" | head -1)
[ -n "$src" ] || { echo "qt-windows: apt-get source left no qt6-base-$qt_version* in $work" >&2; exit 1; }

echo "qt-windows: building qtbase $qt_version for Windows into $prefix" >&2
start=$(date +%s)
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >"$work/configure.log" 2>&1 \
  || { tail -40 "$work/configure.log" >&2; echo "qt-windows: configure failed, log: $work/configure.log" >&2; exit 1; }
# Qt's own build warns at length: the log keeps it, the terminal gets the end of it on a failure.
cmake --build "$work/build" --parallel "${POSTERS_QT_JOBS:-$(nproc)}" >"$work/build.log" 2>&1 \
  || { grep -A12 '^FAILED' "$work/build.log" | head -60 >&2; echo "qt-windows: build failed, log: $work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null
echo "qt-windows: built in $(( $(date +%s) - start )) s" >&2
touch "$stamp"
rm -rf "$work"
echo "$prefix"

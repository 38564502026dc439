#!/usr/bin/env bash
# Builds the Windows build (the "windows" preset) and runs its behaviour suites under Wine, on Qt's
# offscreen platform, in a Wine prefix made afresh for this run and removed after it. Wine's windows
# need an X display even where Qt draws offscreen (the event loop's message window): an Xvfb of the
# run's own serves it. A missing tool is a failure.
#   POSTERS_WINE_KEEP=1  keeps the prefix (its folder is printed)
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in /usr/lib/wine/wine64 /usr/lib/wine/wineserver Xvfb x86_64-w64-mingw32-g++-posix ninja; do
  command -v "$tool" >/dev/null || { echo "wine-tests: $tool not found (scripts/deps.sh installs it)" >&2; exit 1; }
done

bash scripts/qt-windows.sh >/dev/null
cmake --preset windows >/dev/null
cmake --build --preset windows

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb=""
cleanup() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  if [ "${POSTERS_WINE_KEEP:-}" = 1 ]; then echo "wine-tests: prefix kept in $WINEPREFIX"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# The display: Xvfb writes its number once it listens.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "wine-tests: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")

start=$(date +%s%N)
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
/usr/lib/wine/wineserver -w
echo "wine-tests: fresh Wine prefix made in $(( ($(date +%s%N) - start) / 1000000 )) ms"
ctest --preset windows

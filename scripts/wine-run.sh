#!/usr/bin/env bash
# Runs a program of the Windows build under Wine, as the tests do: with Qt's DLLs and plugins and
# MinGW's runtime DLLs found where they are installed (none is copied), quietly, in the Wine prefix
# named by WINEPREFIX (scripts/test.sh makes a fresh one for each run; without one, a prefix of the
# user's own under ~/.cache/posters/wine). The program's exit status is Wine's.
# Usage: scripts/wine-run.sh QT_PREFIX PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
qt=$1
shift
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || { echo "wine-run: $wine not found (scripts/deps.sh installs wine64)" >&2; exit 1; }
[ -f "$qt/bin/Qt6Core.dll" ] || { echo "wine-run: no Qt for Windows in $qt (scripts/qt-windows.sh builds it)" >&2; exit 1; }
runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
pthread=$(dirname "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")")

# Wine's Z: drive is the Unix root.
windows() { local p; p=$(realpath -m "$1"); printf 'Z:%s' "${p//\//\\}"; }

export WINEPREFIX=${WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/posters/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: nothing here needs them, and Wine would offer to download them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEPATH="$(windows "$qt/bin");$(windows "$runtime");$(windows "$pthread")${WINEPATH:+;$WINEPATH}"
export QT_PLUGIN_PATH=$(windows "$qt/plugins")
# Wine keeps the Unix side's QT_ variables from Windows programs; WINEQT_X reaches them as QT_X.
while IFS= read -r name; do
  export "WINE$name=${!name}"
done < <(compgen -e | grep '^QT_')
exec "$wine" "$@"

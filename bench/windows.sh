#!/usr/bin/env bash
# The Windows build's start-up under Wine, against a plain Qt Windows program with the same texts
# (bench_bare.exe texts), in paired rounds (bench/windows_startup.py): on an X server of its own
# (Xvfb with openbox), in a Wine prefix of its own, from a copy of the folder the MSI installs.
#   POSTERS_BENCH_ROUNDS  rounds (default 40)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/windows.sh >/dev/null
cmake --build --preset windows --target bench_bare >/dev/null

work=$(mktemp -d)
xvfb_pid="" wm_pid=""
cleanup() {
  [ -n "${WINEPREFIX:-}" ] && /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

folder="$work/Posters about Squares"
cp -r "build-windows/stage/Posters about Squares" "$folder"
cp build-windows/bench/bench_bare.exe "$folder/"
# Without its symbols, as the program and its libraries are in the folder.
x86_64-w64-mingw32-strip --strip-unneeded "$folder/bench_bare.exe"

fifo=$work/display && mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
xvfb_pid=$!
read -r -t 10 display <"$fifo" || { echo "bench/windows.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.05
done

export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEARCH=win64
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The server stays between the rounds, as it does on a desktop where Wine runs.
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver -p
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
python3 bench/windows_startup.py "$folder" "${POSTERS_BENCH_ROUNDS:-40}"

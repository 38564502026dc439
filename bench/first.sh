#!/usr/bin/env bash
# The first "OK" and the first poster page of a process, in instructions (valgrind's callgrind), each
# beside its plain Qt anchor. The benchmark program's page_open_first starts each session afresh
# inside one process, so that from its second round on Qt already holds the fonts the first round
# set up; here each count is a process of its own (bench_probe first STEP), the click alone
# counted (--toggle-collect on measuredStep). The anchor (bench_probe plain FILE STEP) makes the same
# windows in plain Qt widgets, each text in the family it is drawn with, from a description of the
# program's windows taken once (bench_probe describe FILE): the title window, the main menu, the
# menu at menu 3, each made, shown and painted, the one before it destroyed; then the window of the
# step, made and painted, counted.
#
# Usage: bench/first.sh [PACK_DIR]   (default build/pack; prints one table row per moment)
# Environment: POSTERS_FIRST_DISPLAY  an X server (":N") to count on as well, with QT_QPA_PLATFORM=xcb
set -euo pipefail
cd "$(dirname "$0")/.."
pack=$(realpath "${1:-build/pack}")
probe=$PWD/build/bench/bench_probe
command -v valgrind >/dev/null || { echo "first: valgrind is not installed (scripts/deps.sh valgrind)"; exit 1; }
[ -x "$probe" ] || { echo "first: no $probe (build the benchmarks first)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work" POSTERS_BENCH_PACK="$pack"
"$probe" describe "$work/windows.bin" 2>"$work/describe.err" ||
  { echo "first: the windows could not be described:"; cat "$work/describe.err"; exit 1; }

count() { # ENV... -- ARGS... -> the instructions of the counted step
  local envs=() out
  while [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  out="$work/cg.$RANDOM"
  env "${envs[@]}" valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect='*measuredStep*' \
    "$probe" "$@" >/dev/null 2>"$out.err" || { echo 0; return; }
  grep -q '^step-ns' "$out.err" || { echo 0; return; }
  sed -n 's/^summary: //p' "$out"
}

row() { # LABEL STEP ENV...
  local label=$1 step=$2 p a
  shift 2
  p=$(count "$@" -- first "$step")
  a=$(count "$@" -- plain "$work/windows.bin" "$step")
  awk -v l="$label" -v p="$p" -v a="$a" 'BEGIN {
    if (p == 0 || a == 0) { printf "| %s | no count |\n", l; exit }
    printf "| %s | %.2f M | %.2f M | %.3f | <= 1.05 | %s |\n", l, p / 1e6, a / 1e6, p / a, (p / a <= 1.05 ? "met" : "MISSED")
  }'
}

echo "| the first of a process, the click alone (callgrind) | program | plain Qt | ratio | target | |"
echo "|---|---|---|---|---|---|"
row "the first poster page, offscreen" page QT_QPA_PLATFORM=offscreen
row "the first \"OK\", offscreen" ok QT_QPA_PLATFORM=offscreen
row "the first \"OK\", offscreen, scale 2" ok QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2
if [ -n "${POSTERS_FIRST_DISPLAY:-}" ]; then
  row "the first poster page, X server" page QT_QPA_PLATFORM=xcb DISPLAY="$POSTERS_FIRST_DISPLAY"
  row "the first \"OK\", X server, scale 2" ok QT_QPA_PLATFORM=xcb DISPLAY="$POSTERS_FIRST_DISPLAY" QT_SCALE_FACTOR=2
fi

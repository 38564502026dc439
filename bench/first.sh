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
# Then the same in time: each round runs both processes, the order turning from round to round, and
# the figure is the median of the rounds' ratios of the step's own time (step-ns) [its quartiles].
#
# Usage: bench/first.sh [PACK_DIR]   (default build/pack; prints one table row per moment)
# Environment: POSTERS_FIRST_DISPLAY  an X server (":N") to measure on as well, with QT_QPA_PLATFORM=xcb;
#                                     one without a window manager for the counts (both sides wait
#                                     for a window manager's answers running the event loop, and
#                                     under callgrind that loop turns more often the slower it runs)
#              POSTERS_FIRST_ROUNDS   rounds of the timed measure (default 20; 0: none)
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

stepNs() { # ENV... -- ARGS... -> the step's time in nanoseconds, or 0
  local envs=()
  while [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  env "${envs[@]}" "$probe" "$@" 2>&1 >/dev/null | sed -n 's/^step-ns //p' | grep . || echo 0
}

timedRow() { # LABEL STEP ENV...
  local label=$1 step=$2 r p a ratios="" pt="" at=""
  shift 2
  for r in $(seq "$rounds"); do
    if [ $((r % 2)) -eq 1 ]; then
      p=$(stepNs "$@" -- first "$step")
      a=$(stepNs "$@" -- plain "$work/windows.bin" "$step")
    else
      a=$(stepNs "$@" -- plain "$work/windows.bin" "$step")
      p=$(stepNs "$@" -- first "$step")
    fi
    [ "$p" -gt 0 ] && [ "$a" -gt 0 ] || { printf "| %s | no time |\n" "$label"; return; }
    ratios+="$(awk -v p="$p" -v a="$a" 'BEGIN { print p / a }') " pt+="$p " at+="$a "
  done
  awk -v l="$label" -v r="$ratios" -v p="$pt" -v a="$at" '
    function median(s, q,   v, n, i, j, t) {
      n = split(s, v, " ")
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
      return v[int((n - 1) * q) + 1]
    }
    BEGIN {
      m = median(r, 0.5)
      printf "| %s | %.2f ms | %.2f ms | %.2f [%.2f-%.2f] | <= 1.05 | %s |\n", l, median(p, 0.5) / 1e6,
        median(a, 0.5) / 1e6, m, median(r, 0.25), median(r, 0.75), (m <= 1.05 ? "met" : "MISSED")
    }'
}

moments() { # ROW-FUNCTION
  "$1" "the first poster page, offscreen" page QT_QPA_PLATFORM=offscreen
  "$1" "the first \"OK\", offscreen" ok QT_QPA_PLATFORM=offscreen
  "$1" "the first \"OK\", offscreen, scale 2" ok QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=2
  if [ -n "${POSTERS_FIRST_DISPLAY:-}" ]; then
    "$1" "the first poster page, X server" page QT_QPA_PLATFORM=xcb DISPLAY="$POSTERS_FIRST_DISPLAY"
    "$1" "the first \"OK\", X server, scale 2" ok QT_QPA_PLATFORM=xcb DISPLAY="$POSTERS_FIRST_DISPLAY" \
      QT_SCALE_FACTOR=2
  fi
}

echo "| the first of a process, the click alone (callgrind) | program | plain Qt | ratio | target | |"
echo "|---|---|---|---|---|---|"
moments row
rounds=${POSTERS_FIRST_ROUNDS:-20}
if [ "$rounds" -gt 0 ]; then
  echo
  echo "| the first of a process, the click alone ($rounds rounds) | program | plain Qt | ratio [quartiles] | target | |"
  echo "|---|---|---|---|---|---|"
  moments timedRow
fi

#!/usr/bin/env bash
# Counts the instructions from the start of a process to its first painted frame, with valgrind's
# callgrind: the profile is dumped on entering writeFirstPaintLine (the runtime's and bench_bare's
# writer of the first-paint line), and that first part's total is the count. Offscreen platform,
# so that no X server's timing enters the count.
#
# Usage: bench/instructions.sh PACK_DIR PROGRAM BARE   (prints one line per program and the ratio)
set -euo pipefail
pack=$(realpath "$1") program=$(realpath "$2") bare=$(realpath "$3")
command -v valgrind >/dev/null || { echo "instructions: valgrind is not installed"; exit 0; }

count() { # PROGRAM ARGS... -> the instruction count to the first frame
  local out pid n
  out=$(mktemp -d)
  (cd "$pack" && POSTERS_TRACE_FIRST_PAINT=1 QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$out" \
    exec valgrind --tool=callgrind --callgrind-out-file="$out/cg.out" \
      --dump-before='*writeFirstPaintLine*' "$@" >/dev/null 2>"$out/err") &
  pid=$!
  for _ in $(seq 600); do
    [ -s "$out/cg.out.1" ] && grep -q '^totals:' "$out/cg.out.1" && break
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  n=$(sed -n 's/^totals: //p' "$out/cg.out.1" 2>/dev/null || true)
  rm -rf "$out"
  echo "${n:-0}"
}

p=$(count "$program")
t=$(count "$bare" texts)
b=$(count "$bare")
awk -v p="$p" -v t="$t" -v b="$b" 'BEGIN {
  if (p == 0 || t == 0 || b == 0) { print "instructions: no count (valgrind did not reach the first frame)"; exit }
  printf "| instructions to the first frame (callgrind, offscreen) | %.1f M | %.1f M | %.3f | <= 1.03 | %s |\n",
    p / 1e6, t / 1e6, p / t, (p / t <= 1.03 ? "met" : "MISSED")
  printf "| instructions, against the text-free floor (reference) | %.1f M | %.1f M | %.3f | | |\n",
    p / 1e6, b / 1e6, p / b
}'

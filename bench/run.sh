#!/usr/bin/env bash
# Builds the viewer and its benchmarks, starts an X server of its own (Xvfb, with openbox where it is
# installed) for the real program's start-up, runs every benchmark and prints the table of measures
# beside their floors. Extra arguments go to the benchmark program (e.g. --benchmark_filter=hover).
#
# Environment: POSTERS_BENCH_PACK   the pack to read (default: build/pack where the asset generator
#                                   has made it, else the test fixture pack)
#              POSTERS_BENCH_CYCLES the memory cycles (default 10000)
#              POSTERS_BENCH_REPS   repetitions of each timed benchmark (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

cmake --preset default >/dev/null
cmake --build --preset default --target posters posters_bench bench_bare bench_probe >/dev/null

if [ -z "${POSTERS_BENCH_PACK:-}" ] && [ -d build/pack/Images ]; then
  export POSTERS_BENCH_PACK="$PWD/build/pack"
fi

xvfb_pid="" wm_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

if command -v Xvfb >/dev/null; then
  # -displayfd: the server picks a free display and writes its number once it is ready.
  fifo=$(mktemp -u) && mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
  xvfb_pid=$!
  read -r -t 10 display <"$fifo" || display=""
  rm -f "$fifo"
  if [ -n "$display" ]; then
    export POSTERS_BENCH_DISPLAY=":$display"
    if command -v openbox >/dev/null; then
      DISPLAY=":$display" openbox --sm-disable >/dev/null 2>&1 &
      wm_pid=$!
      # openbox manages the screen once it has set its check window on the root.
      for _ in $(seq 100); do
        DISPLAY=":$display" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.05
      done
    fi
  fi
fi

echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), \
$(awk '/MemTotal/ {printf "%.1f GiB RAM", $2 / 1048576}' /proc/meminfo)"
echo "X server: ${POSTERS_BENCH_DISPLAY:-none}${wm_pid:+ with openbox}"
./build/bench/posters_bench --benchmark_repetitions="${POSTERS_BENCH_REPS:-5}" \
  --benchmark_display_aggregates_only=true \
  --benchmark_out="$PWD/build/bench/results.json" --benchmark_out_format=json "$@"

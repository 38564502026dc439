#!/usr/bin/env bash
# Builds the viewer and its benchmarks, starts an X server of its own (Xvfb, with openbox where it is
# installed) for the real program's start-up, runs every benchmark and prints the table of measures
# beside their floors. Extra arguments go to the benchmark program (e.g. --benchmark_filter=hover).
#
# Environment: POSTERS_BENCH_PACK   the pack to read (default: build/pack where the asset generator
#                                   has made it, else the test fixture pack)
#              POSTERS_BENCH_CYCLES the memory cycles (default 10000)
#              POSTERS_BENCH_REPS   repetitions of each moment inside the program (default 5)
#              POSTERS_BENCH_ROUNDS rounds of each start-up measure (default 40)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh valgrind # valgrind: the instruction counts (bench/instructions.sh)

cmake --preset default >/dev/null
cmake --build --preset default --target posters posters_bench bench_bare bench_probe bench_peak >/dev/null

if [ -z "${POSTERS_BENCH_PACK:-}" ] && [ -d build/pack/Images ]; then
  export POSTERS_BENCH_PACK="$PWD/build/pack"
fi

xvfb_pid="" wm_pid="" bare_xvfb_pid=""
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ -n "$bare_xvfb_pid" ] && kill "$bare_xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

# Starts an Xvfb of its own; sets started_pid and started_display (empty where it cannot start).
start_xvfb() {
  # -displayfd: the server picks a free display and writes its number once it is ready.
  local fifo
  fifo=$(mktemp -u) && mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
  started_pid=$!
  read -r -t 10 started_display <"$fifo" || started_display=""
  rm -f "$fifo"
}

if command -v Xvfb >/dev/null; then
  # A second server without a window manager, for the start-up without one.
  start_xvfb
  bare_xvfb_pid=$started_pid
  [ -n "$started_display" ] && export POSTERS_BENCH_DISPLAY_NOWM=":$started_display"
  start_xvfb
  xvfb_pid=$started_pid display=$started_display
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
echo "X servers: ${POSTERS_BENCH_DISPLAY:-none}${wm_pid:+ with openbox}, ${POSTERS_BENCH_DISPLAY_NOWM:-none} without"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
./build/bench/posters_bench --benchmark_repetitions="${POSTERS_BENCH_REPS:-5}" \
  --benchmark_display_aggregates_only=true \
  --benchmark_out="$PWD/build/bench/results.json" --benchmark_out_format=json "$@"
# The clicks that read pictures once more at Qt's scale factor 2, with the @2x pictures.
QT_SCALE_FACTOR=2 ./build/bench/posters_bench --benchmark_repetitions="${POSTERS_BENCH_REPS:-5}" \
  --benchmark_display_aggregates_only=true \
  --benchmark_out="$PWD/build/bench/results-scale2.json" --benchmark_out_format=json "$@"
# The clicks once more on the X server without a window manager, where the busy pointer is the
# cursor theme's.
if [ -n "${POSTERS_BENCH_DISPLAY_NOWM:-}" ]; then
  QT_QPA_PLATFORM=xcb DISPLAY="$POSTERS_BENCH_DISPLAY_NOWM" ./build/bench/posters_bench \
    --benchmark_repetitions="${POSTERS_BENCH_REPS:-5}" --benchmark_display_aggregates_only=true \
    --benchmark_out="$PWD/build/bench/results-x11.json" --benchmark_out_format=json "$@"
fi
# The instructions to the first frame, against the same floors.
echo
bash bench/instructions.sh "${POSTERS_BENCH_PACK:-build/pack}" build/posters build/bench/bench_bare
# The first "OK" and the first poster page of a process, in instructions, beside their plain Qt
# anchors (the moments above repeat them inside one process, where Qt already holds the fonts).
echo
POSTERS_FIRST_DISPLAY="${POSTERS_BENCH_DISPLAY_NOWM:-}" bash bench/first.sh "${POSTERS_BENCH_PACK:-build/pack}"

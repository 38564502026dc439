#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a while on a copy of its committed corpus.
# Usage: tests/fuzz/run.sh [SECONDS]   (default 30; 0 only builds). Without clang it says so and
# succeeds: the fuzzers are an extra, not a build requirement.
# A longer run: tests/fuzz/run.sh 3600. It keeps nothing it finds but a crash; to grow a committed
# corpus, run a target on it directly: build-fuzz/gif_fuzz -max_total_time=3600 tests/fuzz/corpus/gif
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-30}
cxx=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$cxx" ]; then
  echo "fuzz: no clang++, skipped"
  exit 0
fi
build=build-fuzz
cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
[ "$seconds" -gt 0 ] || exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for corpus in tests/fuzz/corpus/*/; do
  name=$(basename "$corpus")
  target="$build/${name}_fuzz"
  [ -x "$target" ] || { echo "fuzz: no target for corpus $name" >&2; status=1; continue; }
  mkdir -p "$work/$name"
  rss=2048
  if [ "$name" = picture ]; then
    # The loader decodes 8 megapixels (32 MB) at most: a tighter cap, with room for the sanitizers'
    # own memory (their quarantine of freed blocks alone grows to 256 MB).
    rss=1024
    # Seeds from the generated pack where the build made one, each behind the byte that picks its type.
    if [ -d build/pack/Images ]; then
      i=0
      for f in build/pack/Images/*; do
        case "${f,,}" in
          *.bmp) t='\x00' ;; *.jpg) t='\x01' ;; *.gif) t='\x02' ;; *.ico) t='\x03' ;; *.cur) t='\x04' ;; *) continue ;;
        esac
        { printf "$t"; cat "$f"; } >"$work/$name/pack-$i"
        i=$((i + 1))
      done
    fi
  fi
  # New inputs go to the scratch folder (the first one); the committed corpus is only read.
  # A crash leaves its input in $build/ for replay: $target <file>.
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb="$rss" -print_final_stats=1 \
      -artifact_prefix="$build/$name-" "$work/$name" "$corpus" >"$work/$name.log" 2>&1; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name.log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz: $name ran $runs inputs in ${seconds}s, no crash"
  else
    echo "fuzz: $name FAILED" >&2
    tail -n 60 "$work/$name.log" >&2
    status=1
  fi
done
exit "$status"

#!/usr/bin/env bash
# Builds everything and runs every test: the offscreen behaviour tests and the real-window tests
# under Xvfb, among them the Windows program's MSI installed and run under Wine (scripts/windows.sh
# builds it first), then the Windows build's offscreen suites under Wine (scripts/wine-tests.sh; the
# first run on a machine builds Qt for Windows, scripts/qt-windows.sh). With --sanitize, the default
# suite again in a build with AddressSanitizer and UndefinedBehaviorSanitizer, then a short run of
# each fuzz target where clang is installed.
#   POSTERS_FUZZ_SECONDS  seconds per fuzz target (default 30; 0 skips fuzzing)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

run_suite() {
  local preset=$1
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
}

# The Windows program and its MSI and zip (Qt for Windows is built once per machine), which the
# Windows journey (e2e.windows_install) installs under Wine: here its absence is a failure.
bash scripts/windows.sh
export POSTERS_E2E_REQUIRE_WINDOWS=1

run_suite default
# The Windows build's offscreen suites under Wine, once (the sanitizers are the Linux build's).
bash scripts/wine-tests.sh
if [ "${1:-}" = "--sanitize" ]; then
  # Every report ends the process that made it (abort, so a test or its harness sees a crash) and is
  # also written under $logs, so that a report in a child the tests do not wait for still fails the
  # run. LeakSanitizer stays on; lsan.supp names the only library whose leak at exit is allowed.
  logs=$(mktemp -d)
  trap 'rm -rf "$logs"' EXIT
  export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=1:check_initialization_order=1:log_path=$logs/asan"
  export LSAN_OPTIONS="suppressions=$PWD/tests/reliability/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:abort_on_error=1:log_path=$logs/ubsan"
  status=0
  run_suite sanitize || status=$?
  bash tests/fuzz/run.sh "${POSTERS_FUZZ_SECONDS:-30}" || status=$?
  if compgen -G "$logs/*" >/dev/null; then
    echo "Sanitizer reports:" >&2
    for f in "$logs"/*; do
      echo "== $f" >&2
      cat "$f" >&2
    done
    status=1
  else
    echo "Sanitizer reports: 0"
  fi
  exit "$status"
fi

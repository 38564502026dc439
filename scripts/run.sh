#!/usr/bin/env bash
# Builds the viewer and its default asset pack, then runs it with the pack as its working directory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target posters pack
cd build/pack
exec ../posters

#!/usr/bin/env bash
# Configures and builds the game, its data and its tests into build/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARV_BUILD_DIR:-$top/build}
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$top" -B "$build" >/dev/null
cmake --build "$build" -j"$jobs"

#!/usr/bin/env bash
# Builds the game with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and drives it under a private Xvfb with random clicks, drags,
# keys, resizes and restarts for the given number of seconds (default 60).
# The pictures and fonts come from the normal build. Fails on any finding.
#   scripts/soak.sh 1800        # half an hour
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${QUARV_ASAN_BUILD_DIR:-$top/build-asan}
data=${QUARV_BUILD_DIR:-$top/build}/data
jobs=$(nproc 2>/dev/null || echo 2)
[ -d "$data" ] || "$top/scripts/build.sh" >/dev/null
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARV_GAME=OFF -DQUARV_TESTS=OFF \
  -DQUARV_BENCH=OFF -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  >/dev/null
cmake --build "$build" -j"$jobs" --target quarv >/dev/null
exec "$top/tests/display/with_xvfb.sh" bash "$top/tests/display/soak.sh" "$build/quarv" "$data" "$seconds"

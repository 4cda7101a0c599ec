#!/usr/bin/env bash
# Builds the replay-on-many-threads test alone with ThreadSanitizer into
# build-tsan/ (the game library and that one test, no display, no server)
# and runs it. Fails on any race the sanitizer sees.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARV_TSAN_BUILD_DIR:-$top/build-tsan}
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARV_GAME=OFF -DQUARV_BENCH=OFF \
  -DQUARV_SERVER=OFF -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" -j"$jobs" --target quarv_replay_threads_test >/dev/null
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" "$build/tests/quarv_replay_threads_test"

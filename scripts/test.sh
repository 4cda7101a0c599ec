#!/usr/bin/env bash
# Installs what is missing, builds, runs the fuzzers for a bounded time,
# then every test (unit, display and end-to-end under a private Xvfb), then
# the parallel replays under ThreadSanitizer and a short soak of a sanitizer
# build.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh"

if [ -f "$top/fuzz/CMakeLists.txt" ] && [ -z "${QUARV_SKIP_FUZZ:-}" ]; then
  "$top/scripts/fuzz.sh" "${QUARV_FUZZ_SECONDS:-40}"
fi

build=${QUARV_BUILD_DIR:-$top/build}
(cd "$build" && ctest --output-on-failure -j"$(nproc 2>/dev/null || echo 2)")

# Replays on several threads at once, built alone with ThreadSanitizer.
"$top/scripts/tsan.sh"

# The game built with sanitizers under random input (QUARV_SOAK_SECONDS long,
# QUARV_SKIP_SOAK=1 skips it).
if [ -z "${QUARV_SKIP_SOAK:-}" ]; then
  "$top/scripts/soak.sh" "${QUARV_SOAK_SECONDS:-75}"
fi

# The same game in a browser. The first run on a machine builds SDL2 for the
# web (about 10 minutes), later runs reuse it. QUARV_SKIP_WEB=1 skips this.
if [ -z "${QUARV_SKIP_WEB:-}" ]; then
  "$top/scripts/web_test.sh"
fi

#!/usr/bin/env bash
# Builds the web page and plays it in headless Chromium: menu drawn, a shot
# that matches the desktop rules, a reload that resumes, a damaged save,
# pictures that match the desktop's (drawn under a private Xvfb).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
"$top/scripts/web.sh" --build-only
desktop=${QUARV_BUILD_DIR:-$top/build}
cmake --build "$desktop" --target web_expected_save web_expected_frame -j"$jobs" >/dev/null
exec python3 "$top/tests/web/test_web.py" "${QUARV_WEB_BUILD_DIR:-$top/build-web}/site" \
  "$desktop/tests/web_expected_save" "$desktop/data"

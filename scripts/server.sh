#!/usr/bin/env bash
# Builds the web page and the score server, then serves both from one
# origin on 127.0.0.1: the page asks that server for the day's table.
#   QUARV_SERVER_PORT=N   the port (default 8080)
#   QUARV_SERVER_DB=PATH  the SQLite store (default build/scores.db)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
desktop=${QUARV_BUILD_DIR:-$top/build}
web=${QUARV_WEB_BUILD_DIR:-$top/build-web}
jobs=$(nproc 2>/dev/null || echo 2)

"$top/scripts/web.sh" --build-only
cmake -S "$top" -B "$desktop" >/dev/null
cmake --build "$desktop" --target quarv-server -j"$jobs" >/dev/null

port=${QUARV_SERVER_PORT:-8080}
db=${QUARV_SERVER_DB:-$desktop/scores.db}
echo "Quarv and its score server at http://127.0.0.1:$port/ (Ctrl+C stops)"
exec "$desktop/server/quarv-server" --db "sqlite:$db" --listen "127.0.0.1:$port" --site "$web/site"

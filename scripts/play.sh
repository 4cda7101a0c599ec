#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quarv.
#
# The game finds its pictures and fonts beside itself in build/data and keeps
# "hiscore.dat" in ${XDG_DATA_HOME:-~/.local/share}/quarv/, so rebuilding or
# deleting build/ never touches a saved game.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh" >/dev/null
exec "${QUARV_BUILD_DIR:-$top/build}/quarv" "$@"

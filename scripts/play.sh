#!/usr/bin/env bash
# Installs what is missing, builds, and starts Quarv.
#
# The game reads its pictures and fonts and keeps "hiscore.dat" in its
# working directory. That directory is the player's data directory, not the
# build tree, so rebuilding or deleting build/ never touches a saved game.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh" >/dev/null

build=${QUARV_BUILD_DIR:-$top/build}
home=${XDG_DATA_HOME:-$HOME/.local/share}/quarv
mkdir -p "$home"
for f in "$build"/data/*; do
  [ -e "$f" ] && ln -sf "$f" "$home/"
done
cd "$home"
exec "$build/quarv" "$@"

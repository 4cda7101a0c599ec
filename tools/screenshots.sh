#!/usr/bin/env bash
# Makes the README's pictures: the menu, a game in progress and the
# game-over panel, each from the real game under a private Xvfb.
# Usage: tools/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
out=${2:-$top/docs}
mkdir -p "$out"
if [ -z "${DISPLAY:-}" ] || [ -z "${QUARV_IN_XVFB:-}" ]; then
  QUARV_IN_XVFB=1 exec "$top/tests/display/with_xvfb.sh" "$0" "$build" "$out"
fi
. "$top/tests/display/lib.sh"
shoot() { import -window "$GAME_WINDOW" "$out/$1"; }
quit() { xdotool key --window "$GAME_WINDOW" Escape; wait_exit; }

# A game in progress: start NORMAL from the menu and catch a shot mid-burst.
work=$(mktemp -d)
start_game "$build/quarv" "$build/data" "$work"
click_at 120 285
sleep 0.6
xdotool mousemove --window "$GAME_WINDOW" 15 261 mousedown 1
sleep 0.4                       # hold to light the aimed row
xdotool mouseup 1
sleep 1.1
shoot play.png
# The menu over that game.
click_at 15 700
sleep 1.0
shoot menu.png
quit
rm -rf "$work"

# A finished HARD game on its game-over panel.
work=$(mktemp -d)
bash "$top/tests/display/make_save.sh" 4 2 4200 Player >"$work/hiscore.dat"
start_game "$build/quarv" "$build/data" "$work"
sleep 0.5
shoot gameover.png
quit
rm -rf "$work"
echo "pictures written to $out"

#!/usr/bin/env bash
# The real game opens one 480 x 720 window titled "Quarv" and quits cleanly
# on Escape and on the window's close request.
set -u
binary=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
closer=$(dirname "$binary")/tests/close_window

for how in escape close; do
  work=$(mktemp -d)
  start_game "$binary" "$data" "$work" || exit 1
  size=$(xwininfo -id "$GAME_WINDOW" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
  [ "$size" = "480x720" ] || fail "window is $size, not 480x720"
  # The class names the desktop entry, so the desktop shows its icon.
  xprop -id "$GAME_WINDOW" WM_CLASS | grep -q '"org.quarv.Quarv"' ||
    fail "window class is $(xprop -id "$GAME_WINDOW" WM_CLASS)"
  # The icon compiled into the program.
  icon=$(xprop -id "$GAME_WINDOW" -notype _NET_WM_ICON | head -c 200)
  case $icon in *"Icon (32 x 32)"*) ;; *) fail "no 32 x 32 window icon: $icon" ;; esac
  if [ "$how" = escape ]; then
    xdotool key --window "$GAME_WINDOW" Escape
  else
    "$closer" "$GAME_WINDOW"
  fi
  wait_exit
  [ "$EXIT_STATUS" = 0 ] || fail "quit by $how ended with status $EXIT_STATUS"
  echo "ok: quit by $how"
  rm -rf "$work"
done

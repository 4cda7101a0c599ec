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

# The window's size is kept in settings.txt beside the save and restored,
# fitted to the screen (the Xvfb screen is 1024 x 1024); a damaged size
# means 480 x 720. Other lines of the file stay as they were.
window_size() {
  xwininfo -id "$GAME_WINDOW" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'
}
for case in "window=600x900|600x900" "window=5000x5000|1024x1024" "window=6x0x9|480x720"; do
  kept=${case%|*} want=${case#*|}
  work=$(mktemp -d)
  printf 'zoom=2\n%s\n' "$kept" >"$work/settings.txt"
  start_game "$binary" "$data" "$work" || exit 1
  size=$(window_size)
  [ "$size" = "$want" ] || fail "with $kept the window is $size, not $want"
  xdotool key --window "$GAME_WINDOW" Escape
  wait_exit
  echo "ok: $kept opens $want"
  rm -rf "$work"
done

work=$(mktemp -d)
printf 'sound=off\nzoom=2\n' >"$work/settings.txt"
start_game "$binary" "$data" "$work" || exit 1
xdotool windowsize --sync "$GAME_WINDOW" 400 640
sleep 0.5
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$(cat "$work/settings.txt")" = "$(printf 'sound=off\nzoom=2\nwindow=400x640')" ] ||
  fail "settings after a resize: $(cat "$work/settings.txt")"
start_game "$binary" "$data" "$work" || exit 1
size=$(window_size)
[ "$size" = 400x640 ] || fail "the kept 400x640 window came back as $size"
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
echo "ok: a resized window comes back at its size"
rm -rf "$work"


#!/usr/bin/env bash
# F11 makes the window fill the screen (under Xvfb only with a window
# manager running); the picture is letterboxed in it and a click on the
# left edge still fires into the lane under it. F11 again, and Alt+Return,
# toggle back and forth.
set -u
binary=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
work=$(mktemp -d)
command -v openbox >/dev/null || { echo "FAIL: openbox is not installed (scripts/deps.sh)"; exit 1; }
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; rm -rf "$work"' EXIT
sleep 0.5

# size_is WxH: waits up to 10 s for the game window to take that size.
size_is() {
  local i size
  for i in $(seq 100); do
    size=$(xwininfo -id "$GAME_WINDOW" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
    [ "$size" = "$1" ] && return 0
    sleep 0.1
  done
  fail "window is $size, not $1"
}

start_game "$binary" "$data" "$work" || exit 1
screen=$(xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
[ "$screen" = 1024x1024 ] || fail "the test expects a 1024x1024 screen, not $screen"
size_is 480x720
key_handled n '80.000000,192.000000'  # a NORMAL game
xdotool key --window "$GAME_WINDOW" F11
size_is 1024x1024

# The picture is 682 x 1024 from x 171: logical (10, 174), the left edge
# in row 4, is window pixel (193, 372).
handled=
for tries in 1 2 3 4 5 6; do
  xdotool mousemove --window "$GAME_WINDOW" 193 372 click 1
  for i in $(seq 40); do
    grep -qx '10.000000,174.000000' "$GAME_OUT" && { handled=1; break 2; }
    sleep 0.1
  done
done
[ -n "$handled" ] || fail "the click on the left edge was never handled in fullscreen"
wait_for_line 'l=9'  # the block went into row 4 and pushed the full row
# A click on the bar left of the picture is no click at all.
xdotool mousemove --window "$GAME_WINDOW" 80 500 click 1

xdotool key --window "$GAME_WINDOW" F11
size_is 480x720
xdotool key --window "$GAME_WINDOW" alt+Return
size_is 1024x1024
xdotool key --window "$GAME_WINDOW" alt+Return
size_is 480x720
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"

save=$work/hiscore.dat
line() { sed -n "${1}p" "$save" | tr -d '\r'; }
[ "$(line 119)" = "3,4" ] || fail "last shot was $(line 119), not Left into row 4"
traces=$(grep -cE '^[0-9]+\.0+,[0-9]+\.0+$' "$GAME_OUT")
[ "$traces" = 2 ] || fail "$traces releases were handled, not 2: a click on the bar counted"
echo "ok: fullscreen toggles by F11 and Alt+Return, and clicks still find their lane"

# The window quit fullscreen comes back fullscreen, and keeps its windowed
# size for when it leaves fullscreen.
rm -f "$work/settings.txt"
start_game "$binary" "$data" "$work" || exit 1
xdotool windowsize --sync "$GAME_WINDOW" 400 600
size_is 400x600
xdotool key --window "$GAME_WINDOW" F11
size_is 1024x1024
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$(tr -d '\r' <"$work/settings.txt")" = "$(printf 'window=400x600\nfullscreen=on')" ] ||
  fail "settings after quitting fullscreen: $(cat "$work/settings.txt")"
start_game "$binary" "$data" "$work" || exit 1
size_is 1024x1024
xdotool key --window "$GAME_WINDOW" F11
size_is 400x600
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$(tr -d '\r' <"$work/settings.txt")" = "window=400x600" ] ||
  fail "settings after leaving fullscreen: $(cat "$work/settings.txt")"
echo "ok: fullscreen and the windowed size come back at the next start"

#!/usr/bin/env bash
# End to end with the keyboard alone: N starts a NORMAL game, the arrows
# walk the aim marker from the top edge round the corner to row 4 of the
# left edge, Space fires from there, P pauses, Escape quits; the save file
# holds the shot.
set -u
binary=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

start_game "$binary" "$data" "$work" || exit 1
key_handled n '80.000000,192.000000'  # the NORMAL row
# Left shows the marker at lane 1 of the top edge, Left again turns the
# corner onto row 1 of the left edge, three Downs reach row 4.
for k in Left Left Down Down Down; do
  xdotool key --window "$GAME_WINDOW" "$k"
  sleep 0.05
done
key_handled space '16.000000,174.000000'  # the centre of the border cell of row 4
wait_for_line 'l=9'    # the block slid in and the full row was pushed
key_handled p '10.000000,466.000000'      # the pause button, once the shot is over
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"

save=$work/hiscore.dat
line() { sed -n "${1}p" "$save" | tr -d '\r'; }
[ "$(line 116)" = 1 ] || fail "screen is $(line 116), not the menu"
[ "$(line 117)" = 1 ] || fail "mode is $(line 117), not NORMAL"
[ "$(line 119)" = "3,4" ] || fail "last shot was $(line 119), not Left into row 4"
[ "$(line 120)" = 0 ] || fail "input is still locked (busy $(line 120))"
echo "ok: a NORMAL game was started, shot and paused by keys"

#!/usr/bin/env bash
# End to end: a saved HARD game over resumes on the game-over panel; a tap
# starts name entry with the last name, the player types a new one, and
# Return enters the result into the HARD table.
set -u
binary=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$here/make_save.sh" 4 2 1234 Player >"$work/hiscore.dat"
start_game "$binary" "$data" "$work" || exit 1
click_handled 240 360  # any tap on the game-over panel
for i in 1 2 3 4 5 6; do xdotool key --window "$GAME_WINDOW" BackSpace; done
xdotool type --window "$GAME_WINDOW" --delay 30 "zed"
xdotool key --window "$GAME_WINDOW" Return
wait_for_line '0: zed 1234'  # the HARD table listing after the entry
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"

save=$work/hiscore.dat
line() { sed -n "${1}p" "$save" | tr -d '\r'; }
[ "$(line 123)" = zed ] || fail "player name is '$(line 123)'"
[ "$(line 134)" = "zed 1234" ] || fail "HARD place 1 is '$(line 134)'"
[ "$(line 124)" = "Player -1" ] || fail "NORMAL table changed: '$(line 124)'"
[ "$(line 144)" = "Player -1" ] || fail "TIMED table changed: '$(line 144)'"
[ "$(line 116)" = 1 ] || fail "screen is $(line 116), not the menu"
[ "$(line 117)" = 2 ] || fail "mode is $(line 117), not HARD"
[ "$(line 114)" = 0 ] || fail "a new game was not dealt (score $(line 114))"
grep -qx '0: zed 1234' "$work/stdout.txt" || fail "the HARD table listing was not printed"
echo "ok: the name was entered into the HARD table"

#!/usr/bin/env bash
# End to end: from the menu start a NORMAL game, shoot a block from the left
# edge, press the pause button, quit with Escape, and find the shot in the
# save file.
set -u
binary=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

start_game "$binary" "$data" "$work" || exit 1
# Window pixels are logical units x 1.5.
click_handled 120 285  # NORMAL row (logical 80, 190)
click_handled 15 261   # left edge, row 4 (logical 10, 174)
wait_for_line 'l=9'    # the block slid in and the full row was pushed
# The pause button only answers once the shot has resolved and the input is
# free again, so this also waits for the end of the shot.
click_handled 15 700   # pause button (logical 10, 466)
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"

save=$work/hiscore.dat
[ "$(wc -l <"$save")" = 153 ] || fail "save file has $(wc -l <"$save") lines"
line() { sed -n "${1}p" "$save" | tr -d '\r'; }
[ "$(line 116)" = 1 ] || fail "screen is $(line 116), not the menu"
[ "$(line 117)" = 1 ] || fail "mode is $(line 117), not NORMAL"
[ "$(line 113)" = 0 ] || fail "a shot is still in flight"
[ "$(line 120)" = 0 ] || fail "input is still locked (busy $(line 120))"
[ "$(line 119)" = "3,4" ] || fail "last shot was $(line 119), not Left into row 4"
score=$(line 114) misses=$(line 118)
if [ "$score" -le 0 ] && [ "$misses" != 1 ]; then
  fail "the shot neither scored nor counted a miss (score $score, misses $misses)"
fi
grep -qx 'f=1' "$work/stdout.txt" && grep -qx 'l=9' "$work/stdout.txt" ||
  fail "the full row 4 was not pushed (no f=1 / l=9 in the output)"
# Every border cell (lines 4 + 10 * row + column) is empty after the shot.
for r in 0 1 2 3 4 5 6 7 8 9; do
  for c in 0 1 2 3 4 5 6 7 8 9; do
    if [ $r = 0 ] || [ $r = 9 ] || [ $c = 0 ] || [ $c = 9 ]; then
      color=$(line $((4 + 10 * r + c)) | cut -d' ' -f1)
      [ "$color" = 0 ] || fail "border cell $c,$r holds colour $color"
    fi
  done
done
echo "ok: a NORMAL game was started, shot, paused and saved"

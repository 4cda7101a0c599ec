#!/usr/bin/env bash
# End to end, a daily paused and the game quit from the menu: the next
# start stays on the menu (a paused daily does not reopen by itself), the
# menu offers RESUME, and R brings the daily back where it was.
set -u
binary=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
work=$(mktemp -d)
trap 'kill -9 "${GAME_PID:-}" 2>/dev/null; rm -rf "$work"' EXIT
# What the rules make of a record, natively (tests/web/expected_save.cpp).
helper=$(dirname "$binary")/tests/web_expected_save
[ -x "$helper" ] || fail "no $helper: build the web_expected_save target"

export QUARV_CLOCK=$(date -u -d '2026-12-17 10:00:00' +%s)  # day 17
daily=$work/daily.txt
settings=$work/settings.txt
# The page's first card is test_daily_kill.sh's; here it is put away.
printf 'daily_intro=seen\n' >"$settings"

# shown_board: the board on screen, as board_cells.py reads it.
shown_board() {
  import -window "$GAME_WINDOW" -depth 8 "ppm:$work/shot.ppm"
  python3 "$here/board_cells.py" "$work/shot.ppm"
}

expected=$("$helper" --daily "QD1 17 R7") || fail "the helper could not replay QD1 17 R7"
board=$(sed -n 1p <<<"$expected") score=$(sed -n 2p <<<"$expected")
[ "$(sed -n 4p <<<"$expected")" = playing ] || fail "R7 was meant to leave day 17's game going: $expected"

start_game "$binary" "$data" "$work" || exit 1
key_handled d '80\.000000,338\.000000'   # DAILY: the day's page
key_handled d '160\.000000,417\.000000'  # its button: today's board
wait_file "$daily" '^QDAY1 17 0 0 playing pending QD1 17 #'
click_at 457 405  # R7, the right edge's seventh lane
wait_file "$daily" "^QDAY1 17 $score 1 playing pending QD1 17 R7 #"
key_handled p '10\.000000,466\.000000'  # the play screen's menu button
wait_file "$settings" '^resume=daily$'
kept=$(cat "$daily")
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS: $(cat "$work/stderr.txt")"

start_game "$binary" "$data" "$work" || exit 1
sleep 1
[ "$(shown_board)" = "$board" ] && fail "the paused daily reopened by itself"
[ "$(cat "$daily")" = "$kept" ] || fail "the start changed daily.txt: $(cat "$daily")"
# R stands for a click on RESUME, and prints its trace only while RESUME is there.
key_handled r '240\.000000,250\.000000'
shown=
for i in $(seq 20); do
  shown=$(shown_board)
  [ "$shown" = "$board" ] && break
  sleep 0.5
done
[ "$shown" = "$board" ] || fail "RESUME shows $shown, the paused daily's board is $board"
wait_file "$daily" "^QDAY1 17 $score 1 playing pending QD1 17 R7 #"
for i in $(seq 50); do
  grep -q '^resume=' "$settings" || break
  sleep 0.1
done
grep -q '^resume=' "$settings" && fail "resume=daily outlived the daily's return: $(cat "$settings")"
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
echo "ok: a paused daily waits for RESUME through a restart, and R brings it back"

#!/usr/bin/env bash
# End to end, the daily board through the real game with its clock pinned:
# the first DAILY goes through the day's page and its card. Then a SIGKILL
# while a daily shot is in flight takes nothing back. The lane is in
# daily.txt before the shot moves; the next start replays the record, so
# the shot has landed, in the file and on the board shown. The record the
# game wrote verifies with --verify-daily to the score the game kept.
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

start_game "$binary" "$data" "$work" || exit 1
# The first DAILY, as a player meets it: D opens the day's page with its
# card, Return puts the card away, D plays the board. Neither the page nor
# the card costs the day's game. Each key stands for a click on its button
# and prints that click's trace.
key_handled d '80\.000000,338\.000000'
key_handled Return '160\.000000,338\.000000'
for i in $(seq 50); do
  grep -qx 'daily_intro=seen' "$work/settings.txt" 2>/dev/null && break
  sleep 0.1
done
grep -qx 'daily_intro=seen' "$work/settings.txt" 2>/dev/null \
  || fail "the card put away is not kept: $(cat "$work/settings.txt" 2>/dev/null)"
[ -s "$daily" ] && fail "the page or its card started a game: $(cat "$daily")"
key_handled d '160\.000000,417\.000000'
wait_file "$daily" '^QDAY1 17 0 0 playing pending QD1 17 #'

# R7, the right edge's seventh lane (logical 304,270 in a 480 x 720 window),
# scores on day 17's board: its result changes once the shot has landed.
click_at 457 405
for i in $(seq 1000); do
  grep -q ' QD1 17 R7 #' "$daily" 2>/dev/null && break
  sleep 0.01
done
kill -9 "$GAME_PID"
wait "$GAME_PID" 2>/dev/null
killed=$(cat "$daily")
grep -q ' QD1 17 R7 #' <<<"$killed" || fail "the lane was not in daily.txt when the game was killed: $killed"
if grep -q '^QDAY1 17 0 1 playing ' <<<"$killed"; then
  echo "killed with the shot in flight: $killed"
else
  echo "note: the shot had landed before the kill: $killed"
fi

expected=$("$helper" --daily "QD1 17 R7") || fail "the helper could not replay QD1 17 R7"
board=$(sed -n 1p <<<"$expected") score=$(sed -n 2p <<<"$expected")
[ "$score" -gt 0 ] || fail "R7 was meant to score on day 17: $expected"

# The restart reopens the unfinished daily game from its record.
start_game "$binary" "$data" "$work" || exit 1
wait_file "$daily" "^QDAY1 17 $score 1 playing pending QD1 17 R7 #"
shown=
for i in $(seq 20); do
  shot=$work/shot.ppm
  import -window "$GAME_WINDOW" -depth 8 "ppm:$shot"
  shown=$(python3 "$here/board_cells.py" "$shot")
  [ "$shown" = "$board" ] && break
  sleep 0.5
done
[ "$shown" = "$board" ] || fail "the board shown after the restart is $shown, the record's is $board"

# The record as the game wrote it verifies to the score it kept.
record=$(sed -n 's/^QDAY1 17 [0-9]* [0-9]* [a-z]* [a-z]* \(QD1 17 .*\) #[0-9a-f]*$/\1/p' "$daily")
verified=$("$binary" --verify-daily - <<<"$record") || fail "--verify-daily refused '$record'"
[ "$(sed -n 2p <<<"$verified")" = "score $score" ] || fail "--verify-daily says '$verified', the game kept $score"
kill "$GAME_PID" 2>/dev/null
wait_exit
echo "ok: the shot killed in flight landed on restart; its record verifies to $score"

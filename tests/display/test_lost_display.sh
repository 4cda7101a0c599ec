#!/usr/bin/env bash
# End to end: a TIMED game's clock reaches the save while it runs, so a
# crash (SIGKILL) hands back at most about a second of it; and when the
# display server itself is killed, the game still saves the game and
# settings.txt (a window resized just before) on its way out.
set -u
binary=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
work=$(mktemp -d)
xvfb=
trap 'kill -9 "${GAME_PID:-}" ${xvfb:+"$xvfb"} 2>/dev/null; rm -rf "$work"' EXIT
save=$work/hiscore.dat

now_ms() { date +%s%3N; }

# A display of this test's own, to kill under the game.
fifo=$work/displayfd
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
xvfb=$!
read -r -t 20 number <"$fifo" || fail "no display of our own"
export DISPLAY=":$number"

# clock_within WHY SAVED STARTED_MS SHOWN_MS KILLED_MS: the clock in the
# file must lie between the true clock at the kill (it ran from somewhere
# between the start and the window showing) and one checkpoint (a second)
# above it, with half a second either way for a busy machine.
clock_within() {
  local why=$1 from=$2 started=$3 shown=$4 killed=$5 saved
  saved=$(sed -n 122p "$save")
  local least=$(( from - (killed - started) - 500 ))
  local most=$(( from - (killed - shown) + 1000 + 500 ))
  [ "$saved" -ge "$least" ] && [ "$saved" -le "$most" ] ||
    fail "$why: the file's clock is $saved, not within $least..$most"
  echo "ok: $why: the file's clock $saved lies within $least..$most"
}

# 1. A crash during a TIMED game: the file's clock is at most a second old.
bash "$here/make_save.sh" 0 3 0 "Clock Tester" | sed '122s/.*/30000/' >"$save"
started=$(now_ms)
start_game "$binary" "$data" "$work" || exit 1
shown=$(now_ms)
sleep 6
killed=$(now_ms)
kill -9 "$GAME_PID"
wait "$GAME_PID" 2>/dev/null
[ "$(sed -n 117p "$save")" = 3 ] && [ "$(sed -n 116p "$save")" = 0 ] || fail "the TIMED game in play was not kept"
clock_within "killed during a TIMED game" 30000 "$started" "$shown" "$killed"

# 2. The display server killed during the same game: the game saves and
# ends, with the clock as it stood and the window's new size.
from=$(sed -n 122p "$save")
started=$(now_ms)
start_game "$binary" "$data" "$work" || exit 1
shown=$(now_ms)
xdotool windowsize --sync "$GAME_WINDOW" 600 900
sleep 4
killed=$(now_ms)
kill -9 "$xvfb"
wait "$xvfb" 2>/dev/null
xvfb=
wait_exit
[ "$EXIT_STATUS" = 1 ] || fail "the game ended with $EXIT_STATUS when the display went"
grep -q 'connection to the display was lost' "$work/stderr.txt" ||
  fail "no word of the lost display: $(cat "$work/stderr.txt")"
grep -q 'HISCORE NO SAVE' "$GAME_OUT" && fail "the save failed"
[ "$(wc -l <"$save")" = 153 ] || fail "the save is not whole"
[ "$(sed -n 123p "$save")" = "Clock Tester" ] || fail "the player's name is lost"
clock_within "the display killed" "$from" "$started" "$shown" "$killed"
grep -qx 'window=600x900' "$work/settings.txt" 2>/dev/null ||
  fail "the window's new size was not kept: $(cat "$work/settings.txt" 2>/dev/null)"
echo "ok: a lost display saves the game and the window's size"

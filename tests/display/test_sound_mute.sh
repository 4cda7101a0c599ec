#!/usr/bin/env bash
# End to end: M turns sound off, a shot then records silence, and the choice
# is in settings.txt and survives a restart; M turns it on again. A damaged
# and a missing sound file are each named once and the game plays on.
set -u
binary=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
. "$here/sound_lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/data"
for f in "$data"/*; do ln -s "$f" "$work/data/"; done
rm "$work/data/page.wav" "$work/data/best.wav"
head -c 1000 "$data/page.wav" >"$work/data/page.wav"

settings() { tr -d '\r' <"$work/settings.txt" 2>/dev/null; }
effects() { awk '$1 == "sound" && $2 != "open" { printf "%s ", $2 }' "$work/stderr.txt"; }
wait_for_push() {
  local i
  for i in $(seq 200); do
    grep -q '^l=' "$work/stdout.txt" && return 0
    sleep 0.1
  done
  fail "the shot never pushed its lane"
}

record_sound "$work/off.raw"
start_game "$binary" "$work/data" "$work" || exit 1
xdotool key --window "$GAME_WINDOW" m
click_handled 120 285  # NORMAL row
click_handled 15 261   # left edge, row 4
wait_for_push
sleep 1
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
[ "$(settings)" = "sound=off" ] || fail "settings.txt holds '$(settings)'"
[ "$(wc -l <"$work/hiscore.dat")" = 153 ] || fail "the save is not 153 lines"
[ -z "$(effects)" ] || fail "effects played while off: $(effects)"
[ "$(peak "$work/off.raw" 0)" = 0.000000 ] || fail "the recording with sound off is not silent"
[ "$(grep -c 'page\.wav' "$work/stderr.txt")" = 1 ] && [ "$(grep -c 'best\.wav' "$work/stderr.txt")" = 1 ] ||
  fail "the damaged and missing files were not named once each: $(cat "$work/stderr.txt")"

# Restart: still off. Resume the game from the menu and shoot again.
record_sound "$work/restart.raw"
start_game "$binary" "$work/data" "$work" || exit 1
click_handled 360 450  # right half of the menu: resume
click_handled 15 261
wait_for_push
sleep 1
[ -z "$(effects)" ] || fail "effects played after the restart: $(effects)"
# And on again: the M key answers with a tap.
xdotool key --window "$GAME_WINDOW" m
wait_traced tap
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
[ "$(peak "$work/restart.raw" 0 "$(traced tap)")" = 0.000000 ] || fail "the restarted game was not silent"
[ "$(settings)" = "sound=on" ] || fail "settings.txt holds '$(settings)' after M"
echo "ok: M silenced a shot, the choice survived a restart, M turned it on"

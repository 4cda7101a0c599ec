#!/usr/bin/env bash
# End to end, recorded through SDL's disk audio driver: a still play screen
# is silent; a shot and the clear it makes are heard in the output within
# 100 ms of the frame they happen in, and nothing else plays.
set -u
binary=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
. "$here/sound_lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A NORMAL game in play. Next colour 2; column 1 holds colour 2 in rows 3
# and 6, and (swapped with a 2 far below, so the counts stay) in row 5: the
# block shot from the left into row 4 completes a line of four.
bash "$here/make_save.sh" 0 1 0 >"$work/save"
awk 'NR == 55 { sub(/^6 /, "2 ") } NR == 87 { sub(/^2 /, "6 ") } { print }' "$work/save" >"$work/hiscore.dat"

raw=$work/audio.raw
record_sound "$raw"
start_game "$binary" "$data" "$work" || exit 1
sleep 1                # the still screen
click_handled 15 261   # left edge, row 4
wait_traced clear2
sleep 1                # let the clear ring out
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"

volume=$(awk '$1 == "sound" && $2 == "open" { print $5 }' "$work/stderr.txt")
[ -n "$volume" ] || fail "the audio device did not open: $(cat "$work/stderr.txt")"
grep -q '^sound open 22050 1 ' "$work/stderr.txt" || fail "not 22,050 Hz mono: $(grep '^sound open' "$work/stderr.txt")"
sounds=$(awk '$1 == "sound" && $2 != "open" { printf "%s ", $2 }' "$work/stderr.txt")
[ "$sounds" = "shot push settle clear2 fall " ] || fail "effects played: $sounds"

shot=$(traced shot) push=$(traced push) settle=$(traced settle)
[ "$(traced clear2)" = "$settle" ] && [ "$(traced fall)" = "$settle" ] ||
  fail "the clear, its settling and the fall did not start together"

# Still screen: from the start of the recording to the shot, nothing.
[ "$shot" -ge 11025 ] || fail "only $shot frames recorded before the shot"
[ "$(peak "$raw" 0 "$shot")" = 0.000000 ] || fail "the still screen was not silent"

delay=$(heard "$raw" "$shot" "$push" "$volume" "$data" shot) || fail "the shot was not heard: $delay"
echo "shot heard $delay frames after its frame"
delay=$(heard "$raw" "$settle" "" "$volume" "$data" settle clear2 fall) ||
  fail "the clear was not heard: $delay"
echo "clear heard $delay frames after its frame"

# After the longest of them and 100 ms, silence again.
longest=0
for name in settle clear2 fall; do
  frames=$(( ($(stat -L -c %s "$data/$name.wav") - 44) / 2 ))
  [ "$frames" -gt "$longest" ] && longest=$frames
done
[ "$(peak "$raw" $((settle + longest + 2205)))" = 0.000000 ] || fail "sound after the clear ended"
echo "ok: silence, then the shot and its clear, each within 100 ms"

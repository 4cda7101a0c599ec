#!/usr/bin/env bash
# End to end: with no audio device at all the game says so in one line,
# then plays a shot and saves exactly as it does with sound.
set -u
binary=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=no-such-audio-device

start_game "$binary" "$data" "$work" || exit 1
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
grep -c . "$work/stderr.txt" | grep -qx 1 && grep -q '^Quarv: no sound: ' "$work/stderr.txt" ||
  fail "expected one line about sound, got: $(cat "$work/stderr.txt")"

bash "$here/test_play_and_save.sh" "$binary" "$data" || fail "the game without sound did not play and save"

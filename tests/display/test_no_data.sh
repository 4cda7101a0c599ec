#!/usr/bin/env bash
# With no picture or font files in its working directory the game reports
# each of the 22 missing pictures once, in load order, says nothing about the
# fonts, and still runs and quits cleanly.
set -u
binary=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

work=$(mktemp -d)
# A copy outside the build tree: beside the real binary lies build/data.
mkdir -p "$work/bin"
cp "$binary" "$work/bin/quarv"
start_game "$work/bin/quarv" /nonexistent "$work" || exit 1
kill -0 "$GAME_PID" 2>/dev/null || fail "the game did not keep running"
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "quit ended with status $EXIT_STATUS"

expected=$(mktemp)
for name in 1 2 3 4 5 6 h1 h2 h3 h4 h5 h6 h7 h8 h9 \
            particle gradient background buttons buttontext menutext quarv; do
  printf 'ERROR: File %s.tga doesnt exist\n' "$name"
done >"$expected"

# The save file's own lines may come first; only the error lines are ours.
grep '^ERROR' "$work/stdout.txt" >"$work/errors.txt"
if ! diff -u "$expected" "$work/errors.txt"; then
  fail "missing-file messages differ (diff above)"
fi
grep -qi 'glf' "$work/stdout.txt" && fail "a missing font printed something"
grep -q 'no game data found; looked in the working directory' "$work/stderr.txt" ||
  fail "the places looked in were not named"
echo "ok: 22 missing pictures reported in order, game ran on"
rm -rf "$work" "$expected"

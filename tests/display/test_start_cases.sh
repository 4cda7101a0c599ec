#!/usr/bin/env bash
# Starting in odd setups: an unknown option touches nothing; a data directory
# missing some pictures reports just those and plays on; a player data
# directory that cannot be made costs only the save.
set -u
binary=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"

# An unknown option: usage on standard error, status 2, no file anywhere.
work=$(mktemp -d)
(cd "$work" && HOME=$work/home XDG_DATA_HOME=$work/xdg "$binary" --frobnicate >"$work/out" 2>"$work/err")
status=$?
[ $status = 2 ] || fail "an unknown option exited with $status"
grep -q '^Usage: quarv' "$work/err" || fail "no usage on standard error"
[ "$(ls -A "$work")" = "$(printf 'err\nout')" ] || fail "an unknown option left files: $(ls -A "$work")"
for opt in --help --version; do
  (cd "$work" && env -u DISPLAY HOME=$work/home "$binary" $opt >"$work/out" 2>&1) ||
    fail "$opt failed without a display"
done
grep -q 'hiscore.dat' <(cd "$work" && HOME=$work/home "$binary" --help) || fail "--help does not say where the save is"
# An empty or relative HOME is no home: the password database says where it is.
home=$(getent passwd "$(id -u)" | cut -d: -f6)
for bad in "" "relative/home"; do
  shown=$(cd "$work" && env -u XDG_DATA_HOME HOME="$bad" "$binary" --help | grep -A1 'saved in' | tail -n 1 | tr -d ' ')
  [ "$shown" = "$home/.local/share/quarv/hiscore.dat" ] || fail "HOME='$bad' puts the save at '$shown'"
done
rm -rf "$work"
echo "ok: unknown option, --help and --version"

# A working directory with only some of the pictures: it is the data
# directory, the missing ones are reported in load order, the game runs.
work=$(mktemp -d)
partial=$(mktemp -d)
cp "$data"/[1-6].tga "$data"/font.glf "$partial/"
start_game "$binary" "$partial" "$work" || exit 1
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
missing=$(grep '^ERROR' "$work/stdout.txt" | sed 's/ERROR: File \(.*\) doesnt exist/\1/' | tr '\n' ' ')
[ "$missing" = "h1.tga h2.tga h3.tga h4.tga h5.tga h6.tga h7.tga h8.tga h9.tga particle.tga gradient.tga background.tga buttons.tga buttontext.tga menutext.tga quarv.tga " ] ||
  fail "missing pictures reported as: $missing"
[ -f "$work/hiscore.dat" ] || fail "the save is not beside the data in the working directory"
rm -rf "$work" "$partial"
echo "ok: partial data in the working directory"

# The player's data directory cannot be made (a file stands in its way):
# the game plays, and only the save at quit fails.
work=$(mktemp -d)
touch "$work/blocker"
GAME_CWD=/ GAME_XDG=$work/blocker/share start_game "$binary" /nonexistent "$work" || exit 1
click_handled 120 285
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
grep -q 'HISCORE NO SAVE' "$work/stdout.txt" || fail "no HISCORE NO SAVE at quit"
grep -q '^ERROR' "$work/stdout.txt" && fail "the data was not found"
rm -rf "$work"
echo "ok: an unmakeable player data directory costs only the save"

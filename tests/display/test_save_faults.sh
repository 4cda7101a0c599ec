#!/usr/bin/env bash
# End to end: the game keeps its save through a closed output pipe, a file
# size limit and the termination signals.
set -u
binary=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
work=$(mktemp -d)
trap 'kill -9 "${GAME_PID:-}" 2>/dev/null; rm -rf "$work"' EXIT
save=$work/hiscore.dat
line() { sed -n "${1}p" "$save"; }

# Starts the game with its standard output going to OUT and the shell
# commands PREPARE run first (a limit); sets GAME_PID and GAME_WINDOW.
launch() {
  local out=$1 prepare=$2
  for f in "$data"/*; do [ -e "$f" ] && ln -sf "$f" "$work/"; done
  mkdir -p "$work/.home"
  (cd "$work" && eval "$prepare" && HOME="$work/.home" XDG_DATA_HOME="$work/.home/.local/share" \
     exec "$binary" >"$out" 2>"$work/stderr.txt") &
  GAME_PID=$!
  find_game_window || fail "no window titled Quarv appeared"
}

# 1. quarv | head -n 1: the pipe closes after the first line; the game plays
# on, prints into the closed pipe, and saves when it quits.
bash "$here/make_save.sh" 0 1 700 Piper >"$save"
mkfifo "$work/pipe"
head -n 1 <"$work/pipe" >"$work/first_line" &
launch "$work/pipe" true
sleep 0.5
click_at 15 700   # pause button (logical 10, 466): the menu, printed and saved
sleep 1
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "closed pipe: exit status $EXIT_STATUS (141 is SIGPIPE)"
[ "$(line 116)" = 1 ] || fail "closed pipe: the menu was not saved (screen $(line 116))"
[ "$(line 114)" = 700 ] || fail "closed pipe: the game was lost (score $(line 114))"
rm -f "$work/pipe"

# 2. A file size limit below the save's size: the save fails, the game says
# so once at quit (the failed checkpoint on the way is silent), and the old
# file stays whole.
bash "$here/make_save.sh" 0 1 800 Limited >"$save"
cp "$save" "$work/before"
launch "$work/stdout.txt" "ulimit -f 1"
click_at 15 700   # the menu: a checkpoint that cannot be written
sleep 1
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "size limit: exit status $EXIT_STATUS (153 is SIGXFSZ)"
[ "$(grep -o 'HISCORE NO SAVE' "$work/stdout.txt" | wc -l)" = 1 ] ||
  fail "size limit: 'HISCORE NO SAVE' printed $(grep -o 'HISCORE NO SAVE' "$work/stdout.txt" | wc -l) times"
cmp -s "$save" "$work/before" || fail "size limit: the old file was changed"
[ -z "$(ls "$work" | grep '\.tmp$')" ] || fail "size limit: a temporary was left behind"

# 3. SIGTERM, SIGINT and SIGHUP save and quit like Escape.
for signal in TERM INT HUP; do
  bash "$here/make_save.sh" 0 1 900 Signalled >"$save"
  launch "$work/stdout.txt" true
  GAME_OUT=$work/stdout.txt
  wait_for_line "loaded Signalled"
  rm -f "$save"  # only the save at quit can bring it back
  kill -s "$signal" "$GAME_PID"
  wait_exit
  [ "$EXIT_STATUS" = 0 ] || fail "SIG$signal: exit status $EXIT_STATUS"
  [ -f "$save" ] && [ "$(wc -l <"$save")" = 153 ] || fail "SIG$signal: the game was not saved"
  [ "$(line 114)" = 900 ] && [ "$(line 123)" = Signalled ] || fail "SIG$signal: the saved game is not the one played"
done
echo "ok: a closed pipe, a size limit and the termination signals cost nothing"

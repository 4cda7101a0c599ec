#!/usr/bin/env bash
# End to end: one game per save. A second copy started on the same save
# touches nothing and leaves at once; the first plays on and saves. A
# damaged save is copied aside and only overwritten by the next checkpoint.
# A second copy with its message box on screen goes at the first SIGTERM.
set -u
binary=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
work=$(mktemp -d)
trap 'kill -9 "${GAME_PID:-}" 2>/dev/null; rm -rf "$work"' EXIT
save=$work/hiscore.dat

# 1. Two copies on one save.
bash "$here/make_save.sh" 0 1 700 First >"$save"
cp "$save" "$work/before"
start_game "$binary" "$data" "$work" || exit 1
started=$(date +%s)
(cd "$work" && env -u DISPLAY HOME="$work/.home" "$binary" >"$work/second.out" 2>"$work/second.err")
status=$?
[ $status = 0 ] || fail "the second copy exited with $status"
[ $(( $(date +%s) - started )) -le 10 ] || fail "the second copy did not leave at once"
grep -qx 'Quarv is already running' "$work/second.err" || fail "the second copy did not say why: $(cat "$work/second.err")"
[ ! -s "$work/second.out" ] || fail "the second copy read the save: $(head -n 3 "$work/second.out")"
cmp -s "$save" "$work/before" || fail "the second copy changed the save"
kill -0 "$GAME_PID" 2>/dev/null || fail "the first copy did not survive the second"
click_handled 15 700   # pause: the menu, saved by the first copy
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the first copy exited with $EXIT_STATUS"
[ "$(sed -n 116p "$save")" = 1 ] || fail "the first copy's menu was not saved"
[ "$(sed -n 114p "$save")" = 700 ] || fail "the game was lost"
echo "ok: a second copy on the same save leaves it to the first"

# 2. A damaged save: copied aside at start, kept until the first checkpoint.
bash "$here/make_save.sh" 0 1 900 Damaged | sed '50s/.*/blue 0,0/' >"$save"
cp "$save" "$work/before"
start_game "$binary" "$data" "$work" || exit 1
grep -q 'hiscore.dat.damaged' "$work/stderr.txt" || fail "no word of the damaged save: $(cat "$work/stderr.txt")"
cmp -s "$save.damaged" "$work/before" || fail "the .damaged copy differs from the file"
sleep 1
cmp -s "$save" "$work/before" || fail "the damaged save was written over at start-up"
click_handled 240 400   # help, from the menu the damaged game leaves
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS with a damaged save"
[ "$(sed -n 123p "$save")" = Damaged ] || fail "the player's name was not kept"
[ "$(wc -l <"$save")" = 153 ] || fail "the repaired save is not whole"
cmp -s "$save.damaged" "$work/before" || fail "the .damaged copy changed"
echo "ok: a damaged save is kept aside and repaired by the next save"

# 3. A second copy whose message box is on screen: one SIGTERM ends it, and
# the box's own process goes with it (none is left behind, orphaned).
quarv_windows() { xwininfo -root -tree | grep -c '"Quarv": ('; }
descendants() {
  local kid
  for kid in $(cat /proc/"$1"/task/*/children 2>/dev/null); do echo "$kid"; descendants "$kid"; done
}
start_game "$binary" "$data" "$work" || exit 1
(cd "$work" && HOME="$work/.home" exec "$binary" >"$work/second.out" 2>"$work/second.err") &
second=$!
for i in $(seq 200); do
  [ "$(quarv_windows)" -ge 2 ] && break
  sleep 0.1
done
[ "$(quarv_windows)" -ge 2 ] || fail "the second copy showed no message box: $(cat "$work/second.err")"
kids=$(descendants "$second")
[ -n "$kids" ] || echo "note: the message box is drawn by the second copy itself"
kill -TERM "$second"
for i in $(seq 50); do
  kill -0 "$second" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$second" 2>/dev/null && { kill -9 "$second"; fail "one SIGTERM did not end the second copy"; }
wait "$second"
status=$?
[ "$status" = 143 ] || fail "the second copy ended with $status, not by SIGTERM"
# A process left alive would have been handed to init; a zombie waiting for
# init to reap it is gone.
for kid in $kids; do
  for i in $(seq 50); do
    state=$(ps -o stat= -p "$kid" 2>/dev/null)
    case $state in ''|Z*) break ;; esac
    sleep 0.1
  done
  case $state in ''|Z*) ;; *) kill -9 "$kid"; fail "process $kid of the second copy outlived it ($state)" ;; esac
done
for i in $(seq 50); do
  [ "$(quarv_windows)" -le 1 ] && break
  sleep 0.1
done
[ "$(quarv_windows)" -le 1 ] || fail "the message box stayed on screen"
kill -0 "$GAME_PID" 2>/dev/null || fail "the first copy did not survive"
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "the first copy exited with $EXIT_STATUS"
echo "ok: one SIGTERM ends a second copy and its message box"

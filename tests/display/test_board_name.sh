#!/usr/bin/env bash
# End to end: the daily board's name as typed, against a real quarv-server
# on loopback. Y opens the name screen (its own y is not typed); a name
# with capitals and shifted signs, typed with Shift, reaches the server as
# typed and is kept; the name screen opens on it again. C on the day's page
# copies the share text, which ends with settings.txt's share_url.
set -u
binary=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
server_bin=${QUARV_SERVER_BIN:-$(dirname "$binary")/server/quarv-server}
[ -x "$server_bin" ] || { echo "SKIP: no quarv-server beside the game"; exit 0; }
work=$(mktemp -d)
cleanup() {
  [ -n "${SERVER_PID:-}" ] && kill "$SERVER_PID" 2>/dev/null
  [ -n "${GAME_PID:-}" ] && kill "$GAME_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$server_bin" --db "sqlite:$work/scores.db" --listen 127.0.0.1:0 --rate 0 >"$work/server.out" 2>"$work/server.err" &
SERVER_PID=$!
for i in $(seq 100); do
  PORT=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.out" 2>/dev/null)
  [ -n "$PORT" ] && break
  sleep 0.1
done
[ -n "$PORT" ] || fail "the server did not start: $(cat "$work/server.err")"

key() { xdotool key --window "$GAME_WINDOW" "$@"; sleep 0.4; }
type_text() { xdotool type --window "$GAME_WINDOW" --delay 80 "$1"; sleep 0.4; }

game=$work/game
mkdir -p "$game"
printf 'server=http://127.0.0.1:%s\nshare_url=https://quarv.example.org/daily/\ndaily_intro=seen\n' "$PORT" \
  >"$game/settings.txt"
start_game "$binary" "$data" "$game" || exit 1

# A ranked daily game to its end (D the day's page, Space plays, shows the
# marker and shoots down lane 1: HARD's first miss ends it), then the
# question: Y, and the name.
key d
key space
key space
key space
wait_file "$game/daily.txt" " ended "
sleep 1
key Return
key y
key Return  # nothing typed yet: the screen stays and says so
type_text "Ann O'Lee #1!"
import -window "$GAME_WINDOW" "$work/name.png" 2>/dev/null
key Return
wait_file "$game/daily.txt" " posted "
day=$(awk '{print $2}' "$game/daily.txt")
date=$(grep -o '/api/v1/daily/[0-9-]*/results' "$work/server.err" | head -n 1 | cut -d/ -f5)
[ -n "$date" ] || fail "no post in the server's log: $(cat "$work/server.err")"
top=$(python3 -c 'import sys, urllib.request; print(urllib.request.urlopen(sys.argv[1]).read().decode())' \
  "http://127.0.0.1:$PORT/api/v1/daily/$date/top")
python3 - "$top" <<'PY' || fail "the server holds another name: $top"
import json, sys
names = [r["name"] for r in json.loads(sys.argv[1])["results"]]
sys.exit(0 if names == ["Ann O'Lee #1!"] else 1)
PY
grep -qx "daily_name=Ann O'Lee #1!" "$game/settings.txt" || fail "the name is not kept: $(cat "$game/settings.txt")"
echo "ok: a name with capitals and signs reaches the server as typed"

# C copies the share text: its last line is share_url.
key c
if python3 -c 'import tkinter' 2>/dev/null; then
  shared=$(DISPLAY=$DISPLAY python3 -c 'import tkinter; t = tkinter.Tk(); t.withdraw(); print(t.clipboard_get())' 2>&1)
  [ "$(printf '%s\n' "$shared" | tail -n 1)" = "https://quarv.example.org/daily/" ] \
    || fail "the share text does not end with share_url: $shared"
  printf '%s\n' "$shared" | head -n 1 | grep -q "^Quarv daily .* (#$day): " || fail "the share text's first line: $shared"
  echo "ok: the share text ends with share_url"
else
  echo "SKIP: no tkinter to read the clipboard"
fi

# The name screen opens on the name last posted under: Backspace and 2 change its end.
key p
key y
key BackSpace
type_text "2"
key Return
wait_file "$game/settings.txt" "^daily_name=Ann O'Lee #12$"
key Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS: $(cat "$game/stderr.txt")"
echo "ok: the name screen starts from the last name"

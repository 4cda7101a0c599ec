#!/usr/bin/env bash
# End to end: the daily table against a real quarv-server on loopback. A
# ranked daily game ends, the game asks to post, Yes and a name: the result
# is posted and its rank drawn. With the server down the result waits in
# daily.txt through a quit and is posted at the next start. A 422 answer is
# taken once and not sent again; a self-signed https server is refused. A
# server that answered once is remembered for a result waiting for it. An
# earlier day's table is fetched when the page turns to it, with the
# player's place, and both follow the server within a minute. A deletion
# made offline goes, at the next start, to the server seen before.
set -u
binary=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
server_bin=${QUARV_SERVER_BIN:-$(dirname "$binary")/server/quarv-server}
records_bin=$(dirname "$binary")/tests/server/server_records
[ -x "$server_bin" ] || { echo "SKIP: no quarv-server beside the game"; exit 0; }
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "${GAME_PID:-}" ] && kill "$GAME_PID" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# start_server NAME COMMAND...: sets PORT from its first line.
start_server() {
  local name=$1; shift
  "$@" >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
  SERVER_PID=$!
  local i
  for i in $(seq 100); do
    PORT=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/$name.out" 2>/dev/null)
    [ -n "$PORT" ] && return 0
    sleep 0.1
  done
  fail "$name did not start: $(cat "$work/$name.err")"
}
real_server() { start_server "$1" "$server_bin" --db "sqlite:$work/$1.db" --listen "127.0.0.1:${2:-0}" --rate 0; }

key() { xdotool key --window "$GAME_WINDOW" "$@"; sleep 0.4; }

# A ranked daily game from the menu to its end: DAILY opens the day's page
# (its first card put away by game_in's settings), D plays its board; the
# marker, a shot down lane 1 from the top (HARD's first miss ends it), on
# from the game over.
play_daily() {
  key d
  key d
  key space
  key space
  wait_file "$1/daily.txt" " ended "
  sleep 1
  key Return
}

# A game of its own in folder $1 with settings.txt from $2 (the daily
# page's first card already put away).
game_in() {
  mkdir -p "$1"
  printf '%b' "daily_intro=seen\n$2" >"$1/settings.txt"
  start_game "$binary" "$data" "$1" || exit 1
}

quit_game() {
  key Escape
  wait_exit
  [ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS: $(cat "$1/stderr.txt")"
}

# 1. Asked once, Yes, a name: posted, the rank drawn.
real_server live
game_in "$work/a" "server=http://127.0.0.1:$PORT\n"
play_daily "$work/a"
key y
xdotool type --window "$GAME_WINDOW" --delay 60 "deskie"
key Return
wait_file "$work/a/daily.txt" " posted "
day=$(awk '{print $2}' "$work/a/daily.txt")
wait_file "$work/a/stdout.txt" "^daily table $day: #1 of 1$"
grep -q "^daily_post=yes$" "$work/a/settings.txt" || fail "the answer is not kept: $(cat "$work/a/settings.txt")"
grep -q "^daily_name=deskie$" "$work/a/settings.txt" || fail "the name is not kept"
[ "$(stat -c %a "$work/a/player.key")" = 600 ] || fail "the player key is not private"
grep -q "$(cat "$work/a/player.key")" "$work/a/stdout.txt" "$work/a/stderr.txt" "$work/live.err" \
  && fail "the player key was printed"
import -window "$GAME_WINDOW" "$work/a/page.png" 2>/dev/null
quit_game "$work/a"
echo "ok: asked, named, posted, and the rank drawn"

# 2. The server down at the game's end: kept through a quit, posted at the next start.
kill "$SERVER_PID"; wait "$SERVER_PID" 2>/dev/null
game_in "$work/b" "server=http://127.0.0.1:$PORT\ndaily_post=yes\ndaily_name=later\n"
play_daily "$work/b"
sleep 2
grep -q " pending " "$work/b/daily.txt" || fail "the result offline is not waiting: $(cat "$work/b/daily.txt")"
quit_game "$work/b"
grep -q " pending " "$work/b/daily.txt" || fail "the waiting result did not survive the quit"
real_server live "$PORT"
live_port=$PORT
start_game "$binary" "$data" "$work/b" || exit 1
wait_file "$work/b/daily.txt" " posted "
quit_game "$work/b"
grep -q "^server_seen=http://127.0.0.1:$live_port$" "$work/b/settings.txt" || fail "the server is not remembered"
echo "ok: a result from a spell offline is posted at the next start"

# 3. A 422: said once, never sent again.
start_server refuse python3 "$here/fake_score_server.py" "$work/refuse.log" refuse
game_in "$work/c" "server=http://127.0.0.1:$PORT\ndaily_post=yes\ndaily_name=refused\n"
play_daily "$work/c"
wait_file "$work/c/daily.txt" " refused "
sleep 3
quit_game "$work/c"
start_game "$binary" "$data" "$work/c" || exit 1
sleep 3
quit_game "$work/c"
posts=$(grep -c "^POST " "$work/refuse.log")
[ "$posts" = 1 ] || fail "the refused result was sent $posts times"
echo "ok: a 422 is taken once and not sent again"

# 4. https with a certificate nobody vouches for: no request reaches it.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null || fail "openssl could not make a certificate"
start_server tls python3 "$here/fake_score_server.py" "$work/tls.log" tls "$work/cert.pem" "$work/key.pem"
game_in "$work/d" "server=https://127.0.0.1:$PORT\ndaily_post=yes\ndaily_name=tls\n"
play_daily "$work/d"
sleep 3
quit_game "$work/d"
[ ! -s "$work/tls.log" ] || fail "a request reached the self-signed server: $(cat "$work/tls.log")"
grep -q " pending " "$work/d/daily.txt" || fail "the result is not waiting: $(cat "$work/d/daily.txt")"
echo "ok: a self-signed https server is refused and the result waits"

# 5. Remembered: a result played with no server set (as after a run with
# --server) goes to the server that answered before, while it waits.
game_in "$work/e" "server_seen=http://127.0.0.1:$live_port\ndaily_post=yes\ndaily_name=seen\n"
play_daily "$work/e"
sleep 1
quit_game "$work/e"
grep -q " pending " "$work/e/daily.txt" || fail "the result is not waiting: $(cat "$work/e/daily.txt")"
start_game "$binary" "$data" "$work/e" || exit 1
wait_file "$work/e/daily.txt" " posted "
quit_game "$work/e"
echo "ok: a waiting result goes to the server seen before"

# 6. An earlier day: yesterday's daily played (the clock set a day back)
# and posted; others post after it. With today's clock the page turns back
# a day: that day's table and the player's place come, and when another
# result arrives the rank line follows the table within a minute.
[ -x "$records_bin" ] || fail "no server_records beside the game"
# api PATH [JSON]: the server's answer's body, GET or POST.
api() {
  python3 - "http://127.0.0.1:$live_port$1" "${2:-}" <<'PY'
import sys, urllib.request, urllib.error
url, body = sys.argv[1], sys.argv[2]
req = urllib.request.Request(url, data=body.encode() if body else None,
                             headers={"Content-Type": "application/json"})
try:
    print(urllib.request.urlopen(req, timeout=5).read().decode())
except urllib.error.HTTPError as e:
    print(e.read().decode())
PY
}
post_other() {  # post_other DATE NAME RECORD
  local k
  k=$(python3 -c 'import secrets; print(secrets.token_hex(16))')
  api "/api/v1/daily/$1/results" "{\"name\": \"$2\", \"player\": \"$k\", \"record\": \"$3\"}" >/dev/null
}
# The player's place as the server has it: "#R of N".
place() {
  api "/api/v1/daily/$1/me" "{\"player\": \"$(cat "$work/f/player.key")\"}" \
    | python3 -c 'import json, sys; j = json.load(sys.stdin); print(f"#{j['"'"'rank'"'"']} of {j['"'"'of'"'"']}")'
}
mkdir -p "$work/f"
QUARV_CLOCK=$(( $(date +%s) - 86400 )) game_in "$work/f" \
  "server=http://127.0.0.1:$live_port\ndaily_post=yes\ndaily_name=yday\n"
play_daily "$work/f"
wait_file "$work/f/daily.txt" " posted "
quit_game "$work/f"
yday=$(awk '{print $2}' "$work/f/daily.txt")
ydate=$(date -u -d "2026-11-30 +$yday days" +%F)
"$records_bin" "$yday" 4 >"$work/records.txt" || fail "no records for day $yday"
n=0
while read -r _ _ _ record; do
  n=$((n + 1))
  [ "$n" -le 3 ] && post_other "$ydate" "other$n" "$record"
done <"$work/records.txt"
want=$(place "$ydate")
start_game "$binary" "$data" "$work/f" || exit 1
key d
key Left
wait_file "$work/f/stdout.txt" "^daily top $yday: [1-9]" 15
wait_file "$work/f/stdout.txt" "^daily table $yday: $want$" 15
import -window "$GAME_WINDOW" "$work/f/earlier.png" 2>/dev/null
post_other "$ydate" "other4" "$(sed -n 4p "$work/records.txt" | cut -d' ' -f4-)"
moved=$(place "$ydate")
[ "$moved" != "$want" ] || fail "the fourth result did not move the player's place ($want)"
wait_file "$work/f/stdout.txt" "^daily table $yday: $moved$" 75
[ -n "${QUARV_KEEP_SHOTS:-}" ] && cp "$work/f/earlier.png" "$QUARV_KEEP_SHOTS/"
quit_game "$work/f"
echo "ok: an earlier day's table and the player's place, refreshed with the table"

# 7. A deletion made offline (kept in settings.txt) goes at the next start to
# the server seen before, though no server is set; then no day says posted.
printf 'daily_intro=seen\nserver_seen=http://127.0.0.1:%s\ndaily_post=no\ndaily_name=yday\ndaily_delete=pending\ndaily_repost=ask\n' \
  "$live_port" >"$work/f/settings.txt"
start_game "$binary" "$data" "$work/f" || exit 1
for i in $(seq 50); do
  grep -q "daily_delete" "$work/f/settings.txt" || break
  sleep 0.2
done
grep -q "daily_delete" "$work/f/settings.txt" && fail "the deletion is still waiting: $(cat "$work/f/settings.txt")"
api "/api/v1/daily/$ydate/me" "{\"player\": \"$(cat "$work/f/player.key")\"}" | grep -q '"no_result"' \
  || fail "the server still holds the deleted result"
wait_file "$work/f/daily.txt" " refused "
grep -q " posted " "$work/f/daily.txt" && fail "a deleted day still says posted: $(cat "$work/f/daily.txt")"
grep -q "^daily_repost=ask$" "$work/f/settings.txt" || fail "posting again no longer asks: $(cat "$work/f/settings.txt")"
quit_game "$work/f"
echo "ok: a deletion made offline is sent at the next start, and no day says posted"

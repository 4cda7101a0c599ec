#!/usr/bin/env bash
# Makes the README's pictures: the menu, a game in progress and the
# game-over panel, and the day's page at 480 x 720 and on a 360 x 640
# phone, each from the real game under a private Xvfb.
# Usage: tools/screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build}
out=${2:-$top/docs}
mkdir -p "$out"
# The game runs in a scratch folder: the paths must hold from there.
build=$(cd "$build" && pwd)
out=$(cd "$out" && pwd)
if [ -z "${DISPLAY:-}" ] || [ -z "${QUARV_IN_XVFB:-}" ]; then
  QUARV_IN_XVFB=1 exec "$top/tests/display/with_xvfb.sh" "$0" "$build" "$out"
fi
. "$top/tests/display/lib.sh"
shoot() { import -window "$GAME_WINDOW" "$out/$1"; }
quit() { xdotool key --window "$GAME_WINDOW" Escape; wait_exit; }

# A game in progress: start NORMAL from the menu and catch a shot mid-burst.
work=$(mktemp -d)
start_game "$build/quarv" "$build/data" "$work"
click_at 120 285
sleep 0.6
xdotool mousemove --window "$GAME_WINDOW" 15 261 mousedown 1
sleep 0.4                       # hold to light the aimed row
xdotool mouseup 1
sleep 1.1
shoot play.png
# The menu over that game.
click_at 15 700
sleep 1.0
shoot menu.png
quit
rm -rf "$work"

# A finished HARD game on its game-over panel.
work=$(mktemp -d)
bash "$top/tests/display/make_save.sh" 4 2 4200 Player >"$work/hiscore.dat"
start_game "$build/quarv" "$build/data" "$work"
sleep 0.5
shoot gameover.png
quit
rm -rf "$work"
# The day's page as a player who has played a few days sees it, at this
# moment's day. Real games of those days (tools/daily_sample.py) make the
# daily file; with a quarv-server built, a real one on loopback holds a
# dozen other players' results of today and the player's own is posted.
today=$(( ($(date -u +%s) - $(date -u -d 2026-12-01 +%s)) / 86400 + 1 ))
sample=$(mktemp)
# Days the server has closed were posted while it took them; the last
# two days, still open, are posted as the page opens.
python3 "$top/tools/daily_sample.py" "$build/quarv" $((today - 6)):5:posted $((today - 5)):2:posted \
  $((today - 3)):8:posted $((today - 2)):4 $((today - 1)):6 "$today:9,11,10,8,7,6,5,4,3,2,1" >"$sample"
# The player's days, today's first game among them; the other games of
# today are everyone else's.
daily_home() {  # daily_home WORK: prints the save's folder (the game's own, as in the tests)
  local dir=$1
  head -n 6 "$sample" >"$dir/daily.txt"
  printf 'daily_intro=seen\n' >"$dir/settings.txt"
  echo "$dir"
}
server_bin=$build/server/quarv-server
server_pid=
work=$(mktemp -d)
dir=$(daily_home "$work")
if [ -x "$server_bin" ]; then
  "$server_bin" --db "sqlite:$work/scores.db" --listen 127.0.0.1:0 --rate 0 >"$work/server.out" 2>&1 &
  server_pid=$!
  port=
  for i in $(seq 100); do
    port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.out")
    [ -n "$port" ] && break
    sleep 0.1
  done
  names=(Mira Tomas "Ann Lee" kez0 Juno Pavel Rin Oskar "Li Wei" Dana)
  k=0
  tail -n +7 "$sample" | while read -r line; do
    record=$(sed 's/^QDAY1 [0-9]* [0-9]* [0-9]* [a-z]* [a-z]* //; s/ #.*$//' <<<"$line")
    player=$(printf '%064x' $((k + 1001)))
    curl -s -o /dev/null -X POST -H 'Content-Type: application/json' \
      -d "{\"name\": \"${names[$k]}\", \"player\": \"$player\", \"record\": \"$record\"}" \
      "http://127.0.0.1:$port/api/v1/daily/$(date -u +%Y-%m-%d)/results"
    k=$((k + 1))
  done
  printf 'server=http://127.0.0.1:%s\ndaily_post=yes\ndaily_name=Sam\ndaily_intro=seen\n' "$port" >"$dir/settings.txt"
fi
start_game "$build/quarv" "$build/data" "$work"
xdotool key --window "$GAME_WINDOW" d
sleep 3                          # the post, then the table
shoot daily-page-480x720.png
quit
[ -n "$server_pid" ] && kill "$server_pid"
rm -rf "$work"

# A phone without a server: the chart has the page's width.
work=$(mktemp -d)
daily_home "$work" >/dev/null
start_game "$build/quarv" "$build/data" "$work"
xdotool windowsize --sync "$GAME_WINDOW" 360 640
xdotool key --window "$GAME_WINDOW" d
sleep 1.5
shoot daily-page-360x640.png
quit
rm -rf "$work" "$sample"
echo "pictures written to $out"

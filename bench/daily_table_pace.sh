#!/usr/bin/env bash
# The frame pace with a score server that takes connections and never
# answers, against the same game with no server and with a real server
# (quarv-server on loopback, which answers; the table it draws costs the
# same as the silent server's "loading" band), in one run under one
# private Xvfb. The game shows the daily page (whose table it keeps asking
# for) with a result waiting to be posted, so a request is always on its
# way. Each repeat runs both ways one after the other, from the same files,
# for SECONDS each; QUARV_FRAME_TRACE gives every wake-up of the loop
# (frames run, ms they took). Reported per run and as the ratio of the
# medians: frames per second, and the 99th percentile and the longest of a
# wake-up's frame time. A frame that waited on the network would show as a
# wake-up of seconds, and as fewer frames.
# Usage: bench/daily_table_pace.sh [BUILD_DIR] [SECONDS] [REPEATS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
seconds=${2:-10}
repeats=${3:-3}
if [ -z "${QUARV_BENCH_INNER:-}" ]; then
  QUARV_BENCH_INNER=1 exec "$here/../tests/display/with_xvfb.sh" bash "$0" "$build" "$seconds" "$repeats"
fi
# find_game_window, as the end-to-end tests find the game's window.
. "$here/../tests/display/lib.sh"
game=$build/quarv
records=$build/tests/server/server_records
server=$build/server/quarv-server
for f in "$game" "$records" "$server"; do [ -x "$f" ] || { echo "missing $f"; exit 1; }; done
work=$(mktemp -d)
silent= real=
trap 'for p in $silent $real; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT

# listening_port FILE: the port a server printed on "listening on
# 127.0.0.1:PORT", waiting up to 5 s; empty when it never did.
listening_port() {
  local port
  for _ in $(seq 50); do
    port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$1")
    [ -n "$port" ] && break
    sleep 0.1
  done
  echo "$port"
}

python3 "$here/../tests/display/fake_score_server.py" "$work/silent.log" silent >"$work/silent.out" &
silent=$!
port=$(listening_port "$work/silent.out")
[ -n "$port" ] || { echo "the silent server did not start"; exit 1; }
"$server" --db "sqlite:$work/scores.db" --listen 127.0.0.1:0 --rate 0 --daily-cap 0 >"$work/real.out" 2>/dev/null &
real=$!
real_port=$(listening_port "$work/real.out")
[ -n "$real_port" ] || { echo "quarv-server did not start"; exit 1; }

# A ranked result of today, ended and waiting to be posted.
day=$(( ($(date -u +%s) - $(date -u -d 2026-12-01 +%s)) / 86400 + 1 ))
read -r score shots _ record < <("$records" "$day" 1)
daily_line=$(python3 - "$day" "$score" "$shots" "$record" <<'PY'
import sys
day, score, shots, record = sys.argv[1:]
body = f"QDAY1 {day} {score} {shots} ended pending {record}"
h = 2166136261
for c in body.encode():
    h = ((h ^ c) * 16777619) & 0xffffffff
print(f"{body} #{h:08x}")
PY
)

# run NAME SETTINGS: the game on the daily page for SECONDS; prints
# "fps p99_ms max_ms" from its trace.
run() {
  local name=$1 dir=$work/$1 pid win
  rm -rf "$dir"; mkdir -p "$dir"
  for f in "$build"/data/*; do ln -s "$f" "$dir/"; done
  printf '%b' "$2" >"$dir/settings.txt"
  echo "$daily_line" >"$dir/daily.txt"
  (cd "$dir" && HOME=$dir XDG_DATA_HOME=$dir QUARV_FRAME_TRACE=$dir/trace.txt exec "$game" >/dev/null 2>&1) &
  pid=$!
  find_game_window || { echo "the game's window never showed ($name)" >&2; kill "$pid"; return 1; }
  win=$GAME_WINDOW
  xdotool key --window "$win" d  # today's page: played, so the page
  : >"$dir/trace.txt.mark"
  local from; from=$(wc -l <"$dir/trace.txt")
  sleep "$seconds"
  xdotool key --window "$win" Escape
  wait "$pid"
  tail -n +"$((from + 1))" "$dir/trace.txt" | python3 -c '
import sys
rows = [l.split() for l in sys.stdin if l.strip()]
t = [float(r[0]) for r in rows]; frames = sum(int(r[1]) for r in rows); work = sorted(float(r[2]) for r in rows)
span = (t[-1] - t[0]) / 1000 if len(t) > 1 else 1
print(f"{frames / span:.1f} {work[int(0.99 * (len(work) - 1))]:.2f} {work[-1]:.2f}")'
}

printf '%-8s %-9s %8s %9s %9s\n' repeat server fps p99_ms max_ms
none=() with=() real_runs=()
for r in $(seq "$repeats"); do
  a=$(run none "daily_post=yes\ndaily_name=bench\n")
  b=$(run silent "server=http://127.0.0.1:$port\ndaily_post=yes\ndaily_name=bench\n")
  c=$(run answering "server=http://127.0.0.1:$real_port\ndaily_post=yes\ndaily_name=bench\n")
  printf '%-8s %-9s %8s %9s %9s\n' "$r" none $a
  printf '%-8s %-9s %8s %9s %9s\n' "$r" silent $b
  printf '%-8s %-9s %8s %9s %9s\n' "$r" answering $c
  none+=("$a"); with+=("$b"); real_runs+=("$c")
done
python3 - "${none[@]}" -- "${with[@]}" -- "${real_runs[@]}" <<'PY'
import statistics, sys
args = " ".join(sys.argv[1:]).split(" -- ")
none, silent, real = ([" ".join(r.split()[i:i + 3]) for i in range(0, len(r.split()), 3)] for r in args)
def med(rows, k):
    return statistics.median(float(r.split()[k]) for r in rows)
for k, what in ((0, "frames per second"), (1, "99th percentile of a wake-up's frames, ms"), (2, "longest wake-up, ms")):
    a, b, c = med(none, k), med(silent, k), med(real, k)
    print(f"{what}: no server {a:.2f}, silent {b:.2f} (ratio {b / a:.2f}), answering {c:.2f} (silent / answering {b / c:.2f})")
PY
echo "connections the silent server took: $(grep -c accepted "$work/silent.log")"

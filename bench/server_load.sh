#!/usr/bin/env bash
# The score server under load on loopback, SQLite, limits off:
#
#   bench/server_load.sh [--short] [SECONDS [CONNECTIONS]]
#
# A store seeded with 100,000 results for today (QUARV_BENCH_RESULTS), the
# longest record the search finds for today, then one phase each of
# GET /api/v1/health (the baseline), top-10 reads and posts, SECONDS each
# (default 60; --short: 3) over CONNECTIONS keep-alive connections
# (default 32). Then a short run of posts under strace, to count fsyncs per
# acknowledged result. Builds server_load, server_seed and quarv-server in
# QUARV_BUILD_DIR (default build/); installs nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARV_BUILD_DIR:-$top/build}
seconds=60
if [ "${1:-}" = --short ]; then
  seconds=3
  shift
fi
seconds=${1:-$seconds}
connections=${2:-32}
results=${QUARV_BENCH_RESULTS:-100000}

cmake --build "$build" -j2 --target quarv-server server_load server_seed >/dev/null
server=$build/server/quarv-server
loadgen=$build/bench/server_load

work=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$(server_pid)" "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

day=$(date -u +%F)
dayno=$(( ( $(date -u -d "$day" +%s) - $(date -u -d 2026-12-01 +%s) ) / 86400 + 1 ))
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
echo "searching the longest record of $day (day $dayno)..."
read -r shots score record < <("$loadgen" longest "$dayno")
echo "record: $shots shots, score $score"
"$build/bench/server_seed" "$work/scores.db" "$dayno" "$results" $((score * 2)) >/dev/null
echo "seeded $results results for $day"

# start_server [WRAPPER...]: the server on a free port; sets pid and port.
start_server() {
  "$@" "$server" --db "sqlite:$work/scores.db" --listen 127.0.0.1:0 --rate 0 --daily-cap 0 \
    >"$work/out" 2>"$work/log" &
  pid=$!
  for _ in $(seq 100); do
    grep -q '^listening on' "$work/out" 2>/dev/null && break
    sleep 0.1
  done
  port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/out")
  [ -n "$port" ] || { cat "$work/log"; echo "the server did not start"; exit 1; }
}

# server_cpu: the server's user+system CPU in clock ticks so far.
server_cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# The server process itself under strace is the child of strace.
server_pid() { pgrep -P "$pid" quarv-server || echo "$pid"; }

start_server
ticks=$(getconf CLK_TCK)
declare -A json cpu
for kind in health top post; do
  before=$(server_cpu "$pid")
  json[$kind]=$("$loadgen" load "$port" "$kind" "$seconds" "$connections" "$day" "$record")
  cpu[$kind]=$(( $(server_cpu "$pid") - before ))
done
kill "$pid"; wait "$pid" || true; pid=
replay_us=$("$loadgen" replay "$record")

strace_note="strace is not installed: fsyncs per result not measured"
if command -v strace >/dev/null; then
  start_server strace -f -c -e trace=fsync,fdatasync -o "$work/strace"
  short=$("$loadgen" load "$port" post 3 "$connections" "$day" "$record")
  # strace ends when the server does, and writes its counts then.
  kill "$(server_pid)"; wait "$pid" || true; pid=
  syncs=$(awk '$NF == "fsync" || $NF == "fdatasync" {n += $4} END {print n + 0}' "$work/strace")
  strace_note=$(python3 -c "import json,sys; s=json.loads(sys.argv[1]); n=s['answered']
print(f'{sys.argv[2]} fsync/fdatasync calls for {n} acknowledged results under strace: {int(sys.argv[2]) / max(n, 1):.3f} per result')" "$short" "$syncs")
fi

python3 - "$seconds" "$connections" "$ticks" "$replay_us" "$shots" \
  "${json[health]}" "${json[top]}" "${json[post]}" "${cpu[health]}" "${cpu[top]}" "${cpu[post]}" <<'PY'
import json, os, sys
seconds, connections, ticks, replay_us, shots = sys.argv[1:6]
runs = {k: json.loads(v) for k, v in zip(["health", "top", "post"], sys.argv[6:9])}
server_cpu = {k: int(v) / int(ticks) for k, v in zip(["health", "top", "post"], sys.argv[9:12])}
cores = os.cpu_count()
print(f"\n{connections} connections, {seconds} s a phase, {cores} cores")
print(f"{'':8} {'per s':>9} {'p50 ms':>8} {'p99 ms':>8} {'vs health':>10} {'errors':>7} {'server CPU':>11} {'client CPU':>11}")
base = runs["health"]["per_second"]
for k, r in runs.items():
    print(f"{k:8} {r['per_second']:9.0f} {r['p50_ms']:8.2f} {r['p99_ms']:8.2f} {r['per_second'] / base:10.2f}"
          f" {r['unexpected'] + r['failed']:7d} {server_cpu[k] / r['seconds'] * 100:10.0f}% {r['client_cpu_seconds'] / r['seconds'] * 100:10.0f}%")
post = runs["post"]
per_post_us = server_cpu["post"] / max(post["answered"], 1) * 1e6
print(f"(CPU: % of one core over the phase; the machine has {cores})")
print(f"server CPU per post: {per_post_us:.0f} us; one replay of the {shots}-shot record: {float(replay_us):.0f} us"
      f" = {float(replay_us) / per_post_us * 100:.1f}% of a post's CPU")
PY
echo "$strace_note"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

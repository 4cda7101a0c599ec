#!/usr/bin/env bash
# The score server under load on loopback, SQLite:
#
#   bench/server_load.sh [--short] [--baseline QUARV_SERVER] [SECONDS [CONNECTIONS]]
#
# Two stores of 100,000 results for today (QUARV_BENCH_RESULTS): one with
# scores spread, one where every result has the score of the record posted,
# the longest the search finds for today. Phases of SECONDS each (default
# 60; --short: 3) over CONNECTIONS keep-alive connections (default 32):
#   - limits off (--rate 0 --daily-cap 0): GET /api/v1/health (the
#     baseline), top-10 reads, posts;
#   - limits as deployed (the defaults), every client address making at
#     most 15 requests, sent as X-Forwarded-For through --proxy 127.0.0.1:
#     the same three;
#   - on the store of equal scores: a player's post repeated (409) and
#     `me`, whose ranks must not count the equal scores.
# With --baseline, a second quarv-server (say, built from main) runs the
# same phases, each phase alternating between the two, on stores of its
# own schema. Then short runs under strace count fsyncs per answer, limits
# on. Builds server_load, server_seed and quarv-server in QUARV_BUILD_DIR
# (default build/); installs nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARV_BUILD_DIR:-$top/build}
seconds=60
baseline=
while [ $# -gt 0 ]; do
  case "$1" in
    --short) seconds=3; shift ;;
    --baseline) baseline=$(realpath "$2"); shift 2 ;;
    *) break ;;
  esac
done
seconds=${1:-$seconds}
connections=${2:-32}
results=${QUARV_BENCH_RESULTS:-100000}
spread=15

cmake --build "$build" -j2 --target quarv-server server_load server_seed >/dev/null
declare -A binary=([new]=$build/server/quarv-server)
servers=(new)
if [ -n "$baseline" ]; then
  binary[base]=$baseline
  servers+=(base)
fi
loadgen=$build/bench/server_load

work=$(mktemp -d)
declare -A pid port
cleanup() {
  for s in "${!pid[@]}"; do
    [ -n "${pid[$s]}" ] && kill "${pid[$s]}" 2>/dev/null && wait "${pid[$s]}" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

day=$(date -u +%F)
dayno=$(( ( $(date -u -d "$day" +%s) - $(date -u -d 2026-12-01 +%s) ) / 86400 + 1 ))
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores"
echo "searching the longest record of $day (day $dayno)..."
read -r shots score record < <("$loadgen" longest "$dayno")
echo "record: $shots shots, score $score"

# start_server NAME DB [OPTIONS...]: NAME's binary on a free port, under
# $wrap when set; sets pid[NAME] and port[NAME].
start_server() {
  local name=$1 db=$2
  shift 2
  ${wrap:-} "${binary[$name]}" --db "sqlite:$db" --listen 127.0.0.1:0 "$@" >"$work/$name.out" 2>>"$work/$name.log" &
  pid[$name]=$!
  for _ in $(seq 100); do
    grep -q '^listening on' "$work/$name.out" 2>/dev/null && break
    sleep 0.1
  done
  port[$name]=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/$name.out")
  [ -n "${port[$name]}" ] || { cat "$work/$name.log"; echo "$name did not start"; exit 1; }
}
# The server process itself under strace is the child of strace.
server_pid() { pgrep -P "${pid[$1]}" quarv-server || echo "${pid[$1]}"; }
stop_server() {
  kill "$(server_pid "$1")"
  wait "${pid[$1]}" || true
  pid[$1]=
}
server_cpu() { awk '{print $14 + $15}' "/proc/$(server_pid "$1")/stat"; }

# Each server's stores, in its own schema, then seeded.
for s in "${servers[@]}"; do
  for store in spread equal; do
    start_server "$s" "$work/$s-$store.db"
    stop_server "$s"
  done
  "$build/bench/server_seed" "$work/$s-spread.db" "$dayno" "$results" $((score * 2)) >/dev/null
  "$build/bench/server_seed" "$work/$s-equal.db" "$dayno" "$results" "$score" equal >/dev/null
done
echo "seeded $results results for $day in each store"

ticks=$(getconf CLK_TCK)
rows=()
# phase LABEL STORE KIND SPREAD OPTIONS...: one phase on each server in turn.
run_phases() {
  local label=$1 store=$2 spread_here=$3
  shift 3
  local kinds=$1
  shift
  for s in "${servers[@]}"; do start_server "$s" "$work/$s-$store.db" "$@"; done
  for kind in $kinds; do
    for s in "${servers[@]}"; do
      local before after out
      before=$(server_cpu "$s")
      out=$("$loadgen" load "${port[$s]}" "$kind" "$seconds" "$connections" "$day" "$record" "$spread_here")
      after=$(server_cpu "$s")
      rows+=("$label|$s|$kind|$(( after - before ))|$out")
    done
  done
  for s in "${servers[@]}"; do stop_server "$s"; done
}
run_phases "limits off" spread 0 "health top post" --rate 0 --daily-cap 0
run_phases "limits on" spread "$spread" "health top post" --proxy 127.0.0.1
run_phases "equal scores" equal 0 "repeat me" --rate 0 --daily-cap 0
replay_us=$("$loadgen" replay "$record")

# fsyncs per answer under strace, limits on.
syncs=()
if command -v strace >/dev/null; then
  for s in "${servers[@]}"; do
    for kind in top post; do
      wrap="strace -f -c -e trace=fsync,fdatasync -o $work/strace" start_server "$s" "$work/$s-spread.db" --proxy 127.0.0.1
      out=$("$loadgen" load "${port[$s]}" "$kind" 3 "$connections" "$day" "$record" "$spread")
      # strace ends when the server does, and writes its counts then.
      stop_server "$s"
      n=$(awk '$NF == "fsync" || $NF == "fdatasync" {n += $4} END {print n + 0}' "$work/strace")
      syncs+=("$s|$kind|$n|$out")
    done
  done
else
  echo "strace is not installed: fsyncs not counted"
fi

python3 - "$seconds" "$connections" "$ticks" "$replay_us" "$shots" "$results" "${#rows[@]}" "${rows[@]}" \
  "${syncs[@]}" <<'PY'
import json, os, sys
seconds, connections, ticks, replay_us, shots, results, count = sys.argv[1:8]
rows = [r.split("|", 4) for r in sys.argv[8:8 + int(count)]]
syncs = [r.split("|", 3) for r in sys.argv[8 + int(count):]]
cores = os.cpu_count()
print(f"\n{connections} connections, {seconds} s a phase, {cores} cores; stores of {results} results;"
      f" 'base' is the --baseline server")
print(f"{'':13} {'server':6} {'':7} {'per s':>9} {'p50 ms':>8} {'p99 ms':>8} {'vs health':>10} {'errors':>7}"
      f" {'server CPU':>11} {'client CPU':>11}")
health = {}
for label, server, kind, cpu, out in rows:
    r = json.loads(out)
    if kind == "health":
        health[(label, server)] = r["per_second"]
    base = health.get((label, server))
    ratio = f"{r['per_second'] / base:10.2f}" if base else f"{'':10}"
    print(f"{label:13} {server:6} {kind:7} {r['per_second']:9.0f} {r['p50_ms']:8.2f} {r['p99_ms']:8.2f} {ratio}"
          f" {r['unexpected'] + r['failed']:7d} {int(cpu) / int(ticks) / r['seconds'] * 100:10.0f}%"
          f" {r['client_cpu_seconds'] / r['seconds'] * 100:10.0f}%")
print(f"(CPU: % of one core over the phase; errors: answers other than expected, and broken connections)")
for label, server, kind, cpu, out in rows:
    if label == "limits off" and kind == "post":
        r = json.loads(out)
        per_post_us = int(cpu) / int(ticks) / max(r["answered"], 1) * 1e6
        print(f"{server}: server CPU per post {per_post_us:.0f} us; one replay of the {shots}-shot record:"
              f" {float(replay_us):.0f} us = {float(replay_us) / per_post_us * 100:.1f}% of it")
for server, kind, n, out in syncs:
    r = json.loads(out)
    print(f"{server}: {n} fsync/fdatasync calls for {r['answered']} answered {kind} under strace, limits on:"
          f" {int(n) / max(r['answered'], 1):.3f} per answer")
PY
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

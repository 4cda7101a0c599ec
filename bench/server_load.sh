#!/usr/bin/env bash
# The score server under load on loopback, SQLite:
#
#   bench/server_load.sh [--short] [--baseline QUARV_SERVER] [--postgresql] [SECONDS [CONNECTIONS]]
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
# on. With --postgresql, the same with the limits on and the equal scores
# on a private PostgreSQL cluster (initdb in the run's folder, as the user
# postgres when run as root, synchronous_commit on), through one server
# process and then two, each generator on its own addresses; its WAL syncs
# (pg_stat_wal) are counted per answer. Builds server_load, server_seed and quarv-server in QUARV_BUILD_DIR
# (default build/); installs nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${QUARV_BUILD_DIR:-$top/build}
seconds=60
baseline=
postgresql=
while [ $# -gt 0 ]; do
  case "$1" in
    --short) seconds=3; shift ;;
    --baseline) baseline=$(realpath "$2"); shift 2 ;;
    --postgresql) postgresql=1; shift ;;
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
pg_ctl=
as_owner=()
cleanup() {
  # The server itself too: strace stopped alone would leave it running.
  for s in "${!pid[@]}"; do
    if [ -n "${pid[$s]}" ]; then
      kill "$(server_pid "$s")" "${pid[$s]}" 2>/dev/null || true
      wait "${pid[$s]}" 2>/dev/null || true
    fi
  done
  [ -n "$pg_ctl" ] && "${as_owner[@]}" "$pg_ctl" -D "$work/pg/data" -m fast -w stop >/dev/null 2>&1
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
# $wrap when set; sets pid[NAME] and port[NAME]. DB is a file for SQLite,
# or a postgresql:// URL.
start_server() {
  local name=$1 db=$2
  shift 2
  case "$db" in postgresql://*) ;; *) db=sqlite:$db ;; esac
  ${wrap:-} "${binary[$name]}" --db "$db" --listen 127.0.0.1:0 "$@" >"$work/$name.out" 2>>"$work/$name.log" &
  pid[$name]=$!
  # Up to 30 s: a loaded machine may be slow to open a big store.
  for _ in $(seq 300); do
    grep -q '^listening on' "$work/$name.out" 2>/dev/null && break
    sleep 0.1
  done
  port[$name]=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/$name.out")
  [ -n "${port[$name]}" ] || { tail -5 "$work/$name.log"; echo "$name (${binary[$name]}) did not start"; exit 1; }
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
# Every run of the generator gets client addresses of its own (2^18 of
# them), so that no phase meets the counts of an earlier one.
generator_runs=0
first_address() { echo $(( generator_runs << 18 )); }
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
      local first
      first=$(first_address); generator_runs=$(( generator_runs + 1 ))
      out=$("$loadgen" load "${port[$s]}" "$kind" "$seconds" "$connections" "$day" "$record" "$spread_here" "$first")
      after=$(server_cpu "$s")
      rows+=("$label|$s|$kind|$(( after - before ))|$out")
    done
  done
  for s in "${servers[@]}"; do stop_server "$s"; done
}
# Every phase names 127.0.0.1 a proxy: its connections are then exempt from
# the cap on connections per address, which the generator's many from one
# address would pass.
run_phases "limits off" spread 0 "health top post" --rate 0 --daily-cap 0 --proxy 127.0.0.1
run_phases "limits on" spread "$spread" "health top post" --proxy 127.0.0.1
run_phases "equal scores" equal 0 "repeat me" --rate 0 --daily-cap 0 --proxy 127.0.0.1
replay_us=$("$loadgen" replay "$record")

# fsyncs per answer under strace, limits on.
syncs=()
if command -v strace >/dev/null; then
  for s in "${servers[@]}"; do
    for kind in top post; do
      wrap="strace -f -c -e trace=fsync,fdatasync -o $work/strace" start_server "$s" "$work/$s-spread.db" --proxy 127.0.0.1
      first=$(first_address); generator_runs=$(( generator_runs + 1 ))
      out=$("$loadgen" load "${port[$s]}" "$kind" 3 "$connections" "$day" "$record" "$spread" "$first")
      # strace ends when the server does, and writes its counts then.
      stop_server "$s"
      n=$(awk '$NF == "fsync" || $NF == "fdatasync" {n += $4} END {print n + 0}' "$work/strace")
      syncs+=("$s|$kind|$n|$out")
    done
  done
else
  echo "strace is not installed: fsyncs not counted"
fi

if [ -n "$postgresql" ]; then
  pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
  pg_ctl=$pgbin/pg_ctl
  mkdir "$work/pg"
  chmod 755 "$work"
  if [ "$(id -u)" = 0 ]; then
    chown postgres: "$work/pg"
    as_owner=(runuser -u postgres --)
  fi
  pgport=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  "${as_owner[@]}" "$pgbin/initdb" -D "$work/pg/data" -U quarv --auth=trust -E UTF8 --locale=C >/dev/null
  "${as_owner[@]}" "$pg_ctl" -D "$work/pg/data" -l "$work/pg/log" -w \
    -o "-p $pgport -k $work/pg -c listen_addresses=127.0.0.1 -c synchronous_commit=on" start >/dev/null
  pg_sql() { "$pgbin/psql" -h 127.0.0.1 -p "$pgport" -U quarv -d "$1" -Atq -v ON_ERROR_STOP=1 -c "$2"; }
  for store in spread equal; do
    "$pgbin/createdb" -h 127.0.0.1 -p "$pgport" -U quarv "pg_$store"
    start_server new "postgresql://quarv@127.0.0.1:$pgport/pg_$store"
    stop_server new
    scoring="(floor(random() * ($score * 2 / 100 + 1)))::int * 100"
    [ $store = equal ] && scoring=$score
    pg_sql "pg_$store" "INSERT INTO results(day, player, name, score, shots, record, posted_at)
      SELECT $dayno, decode(md5(i::text) || md5((-i)::text), 'hex'), 'seed' || i, $scoring, 5 + i % 20,
        'QD1 $dayno' || repeat(' ', 60), 0 FROM generate_series(1, $results) AS i; ANALYZE"
  done
  echo "seeded $results results in each PostgreSQL store"
  wal_syncs() { pg_sql postgres "SELECT wal_sync FROM pg_stat_wal"; }
  binary[two]=${binary[new]}
  # pg_phases LABEL STORE SPREAD KINDS PROCESSES OPTIONS...
  pg_phases() {
    local label=$1 store=$2 spread_here=$3 kinds=$4 processes=$5
    shift 5
    local names=(new)
    [ "$processes" = 2 ] && names=(new two)
    for s in "${names[@]}"; do start_server "$s" "postgresql://quarv@127.0.0.1:$pgport/pg_$store" "$@"; done
    for kind in $kinds; do
      local before=0 after=0 w0 outs=() generators=() first
      for s in "${names[@]}"; do before=$(( before + $(server_cpu "$s") )); done
      w0=$(wal_syncs)
      for s in "${names[@]}"; do
        first=$(first_address); generator_runs=$(( generator_runs + 1 ))
        "$loadgen" load "${port[$s]}" "$kind" "$seconds" $(( connections / processes )) "$day" "$record" \
          "$spread_here" "$first" >"$work/pg-$s.json" &
        generators+=($!)
      done
      wait "${generators[@]}"
      for s in "${names[@]}"; do after=$(( after + $(server_cpu "$s") )); outs+=("$(cat "$work/pg-$s.json")"); done
      rows+=("$label|new|$kind|$(( after - before ))|$(IFS=';'; echo "${outs[*]}")")
      syncs+=("$label|$kind|$(( $(wal_syncs) - w0 ))|$(IFS=';'; echo "${outs[*]}")|wal")
    done
    for s in "${names[@]}"; do stop_server "$s"; done
  }
  pg_phases "pg 1 process" spread "$spread" "health top post" 1 --proxy 127.0.0.1
  pg_phases "pg 2 processes" spread "$spread" "health top post" 2 --proxy 127.0.0.1
  pg_phases "pg equal" equal 0 "repeat me" 1 --rate 0 --daily-cap 0 --proxy 127.0.0.1
fi

python3 - "$seconds" "$connections" "$ticks" "$replay_us" "$shots" "$results" "${#rows[@]}" "${rows[@]}" \
  "${syncs[@]}" <<'PY'
import json, os, sys
seconds, connections, ticks, replay_us, shots, results, count = sys.argv[1:8]


def merged(text):
    """One phase's answer, or two generators' at once: their sum, and the
    slower one's latencies."""
    parts = [json.loads(t) for t in text.split(";")]
    r = dict(parts[0])
    for p in parts[1:]:
        for k in ("answered", "unexpected", "failed", "per_second", "client_cpu_seconds"):
            r[k] += p[k]
        for k in ("p50_ms", "p99_ms", "max_ms", "seconds"):
            r[k] = max(r[k], p[k])
    return r


rows = [r.split("|", 4) for r in sys.argv[8:8 + int(count)]]
syncs = [r.split("|") for r in sys.argv[8 + int(count):]]
cores = os.cpu_count()
print(f"\n{connections} connections, {seconds} s a phase, {cores} cores; stores of {results} results;"
      f" 'base' is the --baseline server")
print(f"{'':13} {'server':6} {'':7} {'per s':>9} {'p50 ms':>8} {'p99 ms':>8} {'vs health':>10} {'errors':>7}"
      f" {'server CPU':>11} {'client CPU':>11}")
health = {}
for label, server, kind, cpu, out in rows:
    r = merged(out)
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
for row in syncs:
    server, kind, n, out = row[:4]
    r = merged(out)
    if len(row) > 4:
        print(f"{server}: {n} PostgreSQL WAL syncs for {r['answered']} answered {kind}:"
              f" {int(n) / max(r['answered'], 1):.3f} per answer")
    else:
        print(f"{server}: {n} fsync/fdatasync calls for {r['answered']} answered {kind} under strace, limits on:"
              f" {int(n) / max(r['answered'], 1):.3f} per answer")
PY
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"

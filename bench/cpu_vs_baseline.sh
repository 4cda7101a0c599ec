#!/usr/bin/env bash
# CPU time and peak memory of the real game (play screen and menu) against a
# bare SDL/GL program drawing one full-screen picture at the same pace.
# Runs the three one after another under one private Xvfb.
# Usage: bench/cpu_vs_baseline.sh [BUILD_DIR] [SECONDS]
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
seconds=${2:-10}

if [ -z "${QUARV_BENCH_INNER:-}" ]; then
  QUARV_BENCH_INNER=1 exec "$here/../tests/display/with_xvfb.sh" bash "$0" "$build" "$seconds"
fi

game=$build/quarv
baseline=$build/bench/app_baseline_gl
for f in "$game" "$baseline"; do
  [ -x "$f" ] || { echo "missing $f (build with -DQUARV_BENCH=ON)"; exit 1; }
done
command -v xdotool >/dev/null || { echo "xdotool is needed"; exit 1; }
tick=$(getconf CLK_TCK)

# cpu_ticks PID: user + system time in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
# peak_kb PID: peak resident set size.
peak_kb() { awk '/^VmHWM:/{print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

# measure NAME PID: settles one second, then samples for $seconds.
measure() {
  local name=$1 pid=$2 start end kb
  sleep 1
  start=$(cpu_ticks "$pid")
  sleep "$seconds"
  end=$(cpu_ticks "$pid")
  kb=$(peak_kb "$pid")
  if ! kill -0 "$pid" 2>/dev/null; then echo "$name ended early" >&2; fi
  echo "$name $((end - start)) $kb" >>"$results"
}

results=$(mktemp)
work=$(mktemp -d)

# run_game NAME CLICK: the game in a fresh working directory (first run:
# it opens on the menu); CLICK=normal starts a NORMAL game first.
run_game() {
  local name=$1 click=$2 dir pid window
  dir=$work/$name
  mkdir -p "$dir"
  if [ -d "$build/data" ]; then
    for f in "$build"/data/*; do [ -e "$f" ] && ln -sf "$f" "$dir/"; done
  fi
  (cd "$dir" && exec "$game" >"$dir/stdout.txt" 2>&1) &
  pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quarv$' | head -n 1)
  if [ -z "$window" ]; then echo "$name: no game window" >&2; kill "$pid"; return; fi
  sleep 0.5
  if [ "$click" = normal ]; then
    # The NORMAL row of the menu: logical (80, 193) is window pixel (120, 290).
    xdotool mousemove --window "$window" 120 290 click 1
  fi
  measure "$name" "$pid"
  xdotool key --window "$window" Escape
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  # The click's trace line shows that the game took it.
  if [ "$click" = normal ] && ! grep -q '^80.000000,193.000000$' "$dir/stdout.txt"; then
    echo "play: the click on NORMAL did not reach the game" >&2
  fi
}

"$baseline" $((seconds + 3)) &
base_pid=$!
measure baseline "$base_pid"
wait "$base_pid"

run_game play normal
run_game menu none

awk -v tick="$tick" -v secs="$seconds" '
  { name[NR] = $1; cpu[NR] = $2 / tick; mem[NR] = $3 / 1024 }
  $1 == "baseline" { bcpu = $2 / tick; bmem = $3 / 1024 }
  END {
    printf "%-10s %10s %8s %12s %10s %10s\n", "program", "cpu s", "cpu %", "peak RSS MB", "cpu ratio", "mem ratio"
    for (i = 1; i <= NR; i++) {
      printf "%-10s %10.2f %7.1f%% %12.1f %10.2f %10.2f\n", name[i], cpu[i], 100 * cpu[i] / secs, mem[i],
        (bcpu > 0 ? cpu[i] / bcpu : 0), (bmem > 0 ? mem[i] / bmem : 0)
    }
  }' "$results"
rm -rf "$results" "$work"

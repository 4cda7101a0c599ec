#!/usr/bin/env bash
# Every performance figure of the game, side by side with a bare SDL2 + GL
# program that draws one full-screen picture every 17 ms
# (bench/app_baseline_gl), in one run under one private Xvfb:
# - CPU on each screen, the game started from a prepared save file in a
#   private working directory: a still play screen (NORMAL, no shot, no
#   aim), a still game over (no fireworks), menu, score tables, help, name
#   entry;
# - CPU while a scripted shot clears 17 blocks and their particles fly;
# - peak memory (VmHWM) of every run;
# - time to the window: the median of STARTS starts, until the window is
#   mapped and until its first picture shows (bench/window_timer).
# The bare program runs beside the game in every CPU run and is measured
# over the same seconds, so both see the same load from the rest of the
# machine; each ratio is the game's CPU over the bare program's. Each
# screen runs REPEATS times (the two programs' frames fall differently
# against each other from run to run, and so does the load), reported run
# by run and as the median ratio.
# Usage: bench/cpu_vs_baseline.sh [BUILD_DIR] [SECONDS] [STARTS] [REPEATS]
# QUARV_BENCH_ONLY="menu shot starts" runs only the named parts (screens by
# their run names, "shot", "starts"). QUARV_BENCH_AGAINST=VAR=VALUE runs each
# screen's repeat twice, alternately as built and with VAR=VALUE in the
# game's environment (reported as NAME+VAR=VALUE), so that both ways see
# the same load; e.g. QUARV_BENCH_AGAINST=QUARV_COMPOSITE=0.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
seconds=${2:-10}
starts=${3:-5}
repeats=${4:-3}

if [ -z "${QUARV_BENCH_INNER:-}" ]; then
  QUARV_BENCH_INNER=1 exec "$here/../tests/display/with_xvfb.sh" bash "$0" "$build" "$seconds" "$starts" "$repeats"
fi

game=$build/quarv
baseline=$build/bench/app_baseline_gl
timer=$build/bench/window_timer
for f in "$game" "$baseline" "$timer"; do
  [ -x "$f" ] || { echo "missing $f (build with -DQUARV_BENCH=ON)"; exit 1; }
done
command -v xdotool >/dev/null || { echo "xdotool is needed"; exit 1; }
tick=$(getconf CLK_TCK)
shot_seconds=4
only=${QUARV_BENCH_ONLY:-}
against=${QUARV_BENCH_AGAINST:-}
# wanted PART: true when PART is to run.
wanted() { [ -z "$only" ] || [[ " $only " == *" $1 "* ]]; }

# cpu_ticks PID: user + system time of all its threads, in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
# peak_kb PID: peak resident set size.
peak_kb() { awk '/^VmHWM:/{print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

results=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$results" "$work"' EXIT

# record NAME PID BASE_PID SECONDS: CPU of the game and of the bare program
# over the same SECONDS (both see the same load from the rest of the
# machine), then the peak memory of each.
record() {
  local name=$1 pid=$2 base=$3 secs=$4 g0 b0 g1 b1
  g0=$(cpu_ticks "$pid"); b0=$(cpu_ticks "$base")
  sleep "$secs"
  g1=$(cpu_ticks "$pid"); b1=$(cpu_ticks "$base")
  if ! kill -0 "$pid" 2>/dev/null; then echo "$name ended early" >&2; fi
  echo "$name $((g1 - g0)) $((b1 - b0)) $(peak_kb "$pid") $(peak_kb "$base") $secs" >>"$results"
}

# start_baseline: the bare program beside the game, its window moved right
# of the game's so that neither hides the other; sets BASE.
start_baseline() {
  local w
  "$baseline" 600 &
  BASE=$!
  for _ in $(seq 100); do
    w=$(xdotool search --onlyvisible --name '^Quarv baseline$' 2>/dev/null | head -n 1)
    [ -n "$w" ] && break
    sleep 0.05
  done
  [ -n "$w" ] && xdotool windowmove "$w" 500 0
  [ -n "$WINDOW" ] && xdotool windowmove "$WINDOW" 0 0
}

stop_baseline() {
  kill "$BASE" 2>/dev/null
  wait "$BASE" 2>/dev/null
}

# save_file SCREEN BOARD: a consistent save of a NORMAL game on SCREEN.
# BOARD "pattern": no two neighbours share a colour; "group": the two top
# rows are one colour, so any shot that comes to rest clears 17 blocks.
save_file() {
  awk -v screen="$1" -v board="$2" 'BEGIN {
    print 4200; print 0; print 0
    for (r = 0; r < 10; r++) for (c = 0; c < 10; c++) {
      color = 0
      if (c >= 1 && c <= 8 && r >= 1 && r <= 8) {
        color = (board == "group" && r <= 2) ? 1 : (c + 2 * r) % 6 + 1
        counts[color]++; total++
      }
      printf "%d %d,%d\n", color, 32 * c - 160, 32 * r - 160
    }
    print total
    for (k = 0; k <= 6; k++) print counts[k] + 0
    print "2,3"; print 0; print 1234; print 20; print screen; print 1; print 0
    print "0,0"; print 0; print 0; print 30000
    print "Bench"
    for (t = 0; t < 3; t++) for (p = 0; p < 10; p++) print "Player " p, 9000 - 800 * p
  }'
}

# start_game NAME SCREEN BOARD [VAR=VALUE]: the game in a fresh working
# directory that holds the data and the save; sets PID, WINDOW and DIR.
start_game() {
  local extra=${4:-}
  DIR=$work/$1
  mkdir -p "$DIR/home"
  for f in "$build"/data/*; do [ -e "$f" ] && ln -sf "$f" "$DIR/"; done
  save_file "$2" "$3" >"$DIR/hiscore.dat"
  (cd "$DIR" && HOME=$DIR/home XDG_DATA_HOME=$DIR/home exec env ${extra:+"$extra"} "$game" >"$DIR/stdout.txt" 2>&1) &
  PID=$!
  WINDOW=
  for _ in $(seq 200); do
    WINDOW=$(xdotool search --onlyvisible --name '^Quarv$' 2>/dev/null | head -n 1)
    [ -n "$WINDOW" ] && break
    sleep 0.1
  done
  [ -n "$WINDOW" ] || echo "$1: no game window" >&2
}

stop_game() {
  [ -n "$WINDOW" ] && xdotool key --window "$WINDOW" Escape
  for _ in $(seq 50); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
  kill "$PID" 2>/dev/null
  wait "$PID" 2>/dev/null
}

# screen_run NAME SCREEN: settles a second, then measures; REPEATS times
# (and as often with QUARV_BENCH_AGAINST, in turn).
screen_run() {
  wanted "$1" || return 0
  for _ in $(seq "$repeats"); do
    for way in "" ${against:+"$against"}; do
      start_game "$1" "$2" pattern "$way"
      start_baseline
      sleep 1
      record "$1${way:++$way}" "$PID" "$BASE" "$seconds"
      stop_game
      stop_baseline
    done
  done
}

screen_run play_still 0
screen_run gameover_still 4
screen_run menu 1
screen_run scores 3
screen_run help 5
screen_run name_entry 2

# The shot: from the left edge into row 5 (logical 16, 206). Measured from
# half a second after the release, while the blocks burst and fly.
if wanted shot; then
  start_game shot 0 group
  start_baseline
  sleep 1
  xdotool mousemove --window "$WINDOW" 24 309 click 1
  sleep 0.5
  record shot_particles "$PID" "$BASE" "$shot_seconds"
  stop_game
  stop_baseline
  grep -q '^16.000000,206.000000$' "$DIR/stdout.txt" || echo "shot: the click did not reach the game" >&2
  left=$(sed -n 104p "$DIR/hiscore.dat")
  echo "shot: $((64 + 1 - left)) blocks cleared or pushed off" >&2
fi

# Time to the window, game and bare program in turn.
times=$work/times.txt
wanted starts || starts=0
for i in $(seq "$starts"); do
  "$timer" "Quarv baseline" "$baseline" 5 | sed 's/^/baseline /' >>"$times"
  start_dir=$work/start$i
  mkdir -p "$start_dir/home"
  for f in "$build"/data/*; do ln -sf "$f" "$start_dir/"; done
  save_file 1 pattern >"$start_dir/hiscore.dat"
  (cd "$start_dir" && HOME=$start_dir/home XDG_DATA_HOME=$start_dir/home "$timer" Quarv "$game" 2>/dev/null) |
    tail -n 1 | sed 's/^/game /' >>"$times"
done

awk -v tick="$tick" '
  {
    name[NR] = $1; cpu[NR] = $2 / tick / $6; bcpu[NR] = $3 / tick / $6
    mem[NR] = $4 / 1024; bmem[NR] = $5 / 1024
  }
  END {
    target["play_still"] = "0.05"; target["gameover_still"] = "0.05"
    target["menu"] = "1.5"; target["scores"] = "1.5"; target["help"] = "1.5"; target["name_entry"] = "1.5"
    target["shot_particles"] = "1.2"
    printf "%-16s %8s %8s %10s %7s %8s %8s %9s\n", "run", "game cpu", "bare cpu", "cpu ratio", "target",
      "game MB", "bare MB", "mem ratio"
    for (i = 1; i <= NR; i++) {
      printf "%-16s %7.1f%% %7.1f%% %10.2f %7s %8.1f %8.1f %9.2f\n", name[i], 100 * cpu[i], 100 * bcpu[i],
        (bcpu[i] > 0 ? cpu[i] / bcpu[i] : 0), target[name[i]] " x", mem[i], bmem[i],
        (bmem[i] > 0 ? mem[i] / bmem[i] : 0)
    }
    print "peak memory target: 1.15 x on the menus, 1.3 x during the shot"
  }' "$results"

# The median ratio of each run, over its repeats.
awk '{ r = ($3 > 0 ? $2 / $3 : 0); m = ($5 > 0 ? $4 / $5 : 0)
       if (!(($1) in n)) order[++names] = $1
       n[$1]++; cpu[$1, n[$1]] = r; mem[$1, n[$1]] = m }
     function median(a, name, count,   i, j, t, v) {
       for (i = 1; i <= count; i++) v[i] = a[name, i]
       for (i = 2; i <= count; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
       return count % 2 ? v[(count + 1) / 2] : (v[count / 2] + v[count / 2 + 1]) / 2 }
     END {
       printf "%-16s %6s %16s %16s\n", "median of", "runs", "cpu ratio", "mem ratio"
       for (k = 1; k <= names; k++) {
         s = order[k]
         printf "%-16s %6d %16.2f %16.2f\n", s, n[s], median(cpu, s, n[s]), median(mem, s, n[s])
       }
     }' "$results"

[ "$starts" -gt 0 ] || exit 0
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
bm=$(awk '$1 == "baseline" {print $2}' "$times" | median)
bp=$(awk '$1 == "baseline" {print $3}' "$times" | median)
gm=$(awk '$1 == "game" {print $2}' "$times" | median)
gp=$(awk '$1 == "game" {print $3}' "$times" | median)
echo "time to the window, median of $starts starts (ms): window mapped: bare $bm, game $gm," \
  "ratio $(awk -v a="$gm" -v b="$bm" 'BEGIN {printf "%.2f", a / b}') (target 1.1 x);" \
  "first picture: bare $bp, game $gp, ratio $(awk -v a="$gp" -v b="$bp" 'BEGIN {printf "%.2f", a / b}')"
echo "all starts (mapped, first picture):" $(awk '{printf "%s %s/%s; ", $1, $2, $3}' "$times")

#!/usr/bin/env bash
# Drives a sanitizer build of the game under Xvfb for SECONDS with random
# clicks, drags, keys, window resizes and restarts, and counts what the
# sanitizers report. Run through scripts/soak.sh, which builds the game.
# Usage: soak.sh BINARY DATA_DIR SECONDS
set -u
binary=$1 data=$2 seconds=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
work=$(mktemp -d)
logs=$work/sanitizer
mkdir -p "$logs"
trap 'kill -9 "${GAME_PID:-}" 2>/dev/null; rm -rf "$work"' EXIT

seed=${QUARV_SOAK_SEED:-$(date +%s)}
RANDOM=$seed
echo "soak: seed $seed (QUARV_SOAK_SEED repeats the choices)"

# Leaks are not counted: the game keeps its pictures for its whole life and
# the GL and X libraries keep their own; every other finding stops the game.
export ASAN_OPTIONS="log_path=$logs/asan:detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="log_path=$logs/ubsan:print_stacktrace=1:halt_on_error=1"

keys=(a b z Q 1 space BackSpace Delete Return Return KP_Enter Tab Left Up F1 F11 m M
      shift+a ctrl+a dollar minus)
events=0 restarts=0 unexpected=0
end=$((SECONDS + seconds))

# A batch of random input in one xdotool call; each kind of event counts one.
send_batch() {
  local args=() n kind x y x2 y2
  for n in 1 2 3 4 5 6 7 8; do
    kind=$((RANDOM % 100))
    x=$((RANDOM % 520 - 20)) y=$((RANDOM % 760 - 20))
    if [ $kind -lt 45 ]; then
      args+=(mousemove --window "$GAME_WINDOW" "$x" "$y" click 1)
    elif [ $kind -lt 70 ]; then
      x2=$((RANDOM % 520 - 20)) y2=$((RANDOM % 760 - 20))
      args+=(mousemove --window "$GAME_WINDOW" "$x" "$y" mousedown 1
             mousemove --window "$GAME_WINDOW" "$(((x + x2) / 2))" "$(((y + y2) / 2))"
             sleep 0.05 mousemove --window "$GAME_WINDOW" "$x2" "$y2" mouseup 1)
    elif [ $kind -lt 92 ]; then
      args+=(key --window "$GAME_WINDOW" "${keys[RANDOM % ${#keys[@]}]}")
    elif [ $kind -lt 98 ]; then
      args+=(windowsize "$GAME_WINDOW" $((RANDOM % 900 + 120)) $((RANDOM % 900 + 120)))
    else
      args+=(key --window "$GAME_WINDOW" Escape)  # quits; the loop restarts it
    fi
    args+=(sleep "0.0$((RANDOM % 6))")
    events=$((events + 1))
  done
  xdotool "${args[@]}" >/dev/null 2>&1
}

# Ends the running game in one of the ways a player's session ends.
stop_game() {
  case $((RANDOM % 3)) in
    0) kill -TERM "$GAME_PID" 2>/dev/null ;;
    1) kill -HUP "$GAME_PID" 2>/dev/null ;;
    2) kill -9 "$GAME_PID" 2>/dev/null; wait "$GAME_PID" 2>/dev/null; return ;;
  esac
  wait_exit
  if [ "$EXIT_STATUS" != 0 ]; then
    echo "soak: the game ended with status $EXIT_STATUS after a signal"
    unexpected=$((unexpected + 1))
  fi
}

while [ $SECONDS -lt $end ]; do
  if ! start_game "$binary" "$data" "$work"; then
    # Said once, with the game's status and output: the X server under a
    # loaded machine can fail a start now and then. Twice in a row is not
    # the machine.
    if kill -0 "$GAME_PID" 2>/dev/null; then
      echo "soak: no window after 20 s; the game still runs, so it is stopped and started again"
      kill -9 "$GAME_PID" 2>/dev/null
    else
      wait "$GAME_PID"
      echo "soak: the game ended with status $? before its window showed; it is started again"
    fi
    wait "$GAME_PID" 2>/dev/null
    [ -n "$(ls "$logs")" ] && break
    start_game "$binary" "$data" "$work" || { unexpected=$((unexpected + 1)); break; }
  fi
  restarts=$((restarts + 1))
  life=$((SECONDS + RANDOM % 20 + 5))
  while [ $SECONDS -lt $life ] && [ $SECONDS -lt $end ] && kill -0 "$GAME_PID" 2>/dev/null; do
    send_batch
  done
  if kill -0 "$GAME_PID" 2>/dev/null; then
    stop_game
  else
    wait "$GAME_PID"
    status=$?
    if [ "$status" != 0 ]; then
      echo "soak: the game ended by itself with status $status"
      tail -n 20 "$work/stderr.txt"
      unexpected=$((unexpected + 1))
    fi
  fi
  [ -n "$(ls "$logs")" ] && break  # a finding: stop and show it
done

findings=$(ls "$logs" | wc -l)
for report in "$logs"/*; do
  [ -e "$report" ] && { echo "--- $report"; head -n 60 "$report"; }
done
echo "soak: ${seconds}s, $events events, $restarts starts, $findings sanitizer findings, $unexpected unexpected exits"
[ "$findings" = 0 ] && [ "$unexpected" = 0 ]

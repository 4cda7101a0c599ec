# Helpers for the end-to-end tests: run the real game in a scratch working
# directory under the Xvfb that with_xvfb.sh started.

# start_game BINARY DATA_DIR WORKDIR: starts the game, sets GAME_PID and GAME_WINDOW.
start_game() {
  local binary=$1 data=$2 work=$3
  if [ -d "$data" ]; then
    for f in "$data"/*; do [ -e "$f" ] && ln -sf "$f" "$work/"; done
  fi
  (cd "$work" && exec "$binary" >"$work/stdout.txt" 2>"$work/stderr.txt") &
  GAME_PID=$!
  GAME_WINDOW=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quarv$' | head -n 1)
  if [ -z "$GAME_WINDOW" ]; then
    echo "FAIL: no window titled Quarv appeared"
    cat "$work/stderr.txt"
    return 1
  fi
  # Let the first frames draw before input arrives.
  sleep 0.5
}

# wait_exit: waits up to 15 s for the game to end; sets EXIT_STATUS.
wait_exit() {
  local i
  EXIT_STATUS=timeout
  for i in $(seq 150); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      wait "$GAME_PID"
      EXIT_STATUS=$?
      return 0
    fi
    sleep 0.1
  done
  kill "$GAME_PID" 2>/dev/null
}

fail() { echo "FAIL: $*"; exit 1; }

# click_at X Y: press and release the left button at window pixel (X, Y).
click_at() {
  xdotool mousemove --window "$GAME_WINDOW" "$1" "$2" click 1
}

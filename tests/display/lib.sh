# Helpers for the end-to-end tests: run the real game in a scratch working
# directory under the Xvfb that with_xvfb.sh started.

# start_game BINARY DATA_DIR WORKDIR: starts the game, sets GAME_PID and GAME_WINDOW.
# It runs in WORKDIR (or GAME_CWD when set) with HOME=WORKDIR/.home and
# XDG_DATA_HOME=WORKDIR/.home/.local/share (or GAME_XDG when set).
start_game() {
  local binary=$1 data=$2 work=$3
  if [ -d "$data" ]; then
    for f in "$data"/*; do [ -e "$f" ] && ln -sf "$f" "$work/"; done
  fi
  GAME_OUT=$work/stdout.txt
  # A private home: the game never touches the real player's save.
  mkdir -p "$work/.home"
  (cd "${GAME_CWD:-$work}" && HOME="$work/.home" \
     XDG_DATA_HOME="${GAME_XDG:-$work/.home/.local/share}" exec "$binary" >"$work/stdout.txt" 2>"$work/stderr.txt") &
  GAME_PID=$!
  if ! find_game_window; then
    echo "FAIL: no window titled Quarv appeared"
    cat "$work/stderr.txt"
    return 1
  fi
}

# find_game_window: waits up to 20 s for the game's window; sets GAME_WINDOW,
# then lets the first frames draw before input arrives. False when none came.
find_game_window() {
  # Poll rather than --sync: a window that vanishes during xdotool's walk of
  # the window tree (SDL makes short-lived helper windows) makes it fail.
  # SDL may also replace its first window with another one while it sets
  # up GL: a window found is kept only if it still stands after the settle.
  local i
  for i in $(seq 200); do
    GAME_WINDOW=$(xdotool search --onlyvisible --name '^Quarv$' 2>/dev/null | head -n 1)
    if [ -n "$GAME_WINDOW" ]; then
      sleep 0.5
      xdotool getwindowname "$GAME_WINDOW" >/dev/null 2>&1 && return 0
    fi
    sleep 0.1
  done
  GAME_WINDOW=
  return 1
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

# click_handled X Y: clicks at window pixel (X, Y) until the game's trace of
# that release shows up on its standard output (a release is dropped while a
# shot is in flight, and a loaded machine may be slow to handle it). Needs
# GAME_OUT, the game's standard output file.
click_handled() {
  local x=$(( $1 * 2 / 3 )) y=$(( $2 * 2 / 3 )) before tries i
  local trace="^$x\.000000,$y\.000000\$"
  before=$(grep -c "$trace" "$GAME_OUT")
  for tries in 1 2 3 4 5 6; do
    click_at "$1" "$2"
    for i in $(seq 40); do
      [ "$(grep -c "$trace" "$GAME_OUT")" -gt "$before" ] && return 0
      sleep 0.1
    done
  done
  fail "the click at $1,$2 was never handled"
}

# wait_for_line TEXT: waits up to 20 s for a whole line TEXT on the game's output.
wait_for_line() {
  local i
  for i in $(seq 200); do
    grep -qx -- "$1" "$GAME_OUT" && return 0
    sleep 0.1
  done
  fail "the game never printed '$1'"
}

# block_pixels: how many pixels of the game window show a block colour.
block_pixels() {
  local shot
  shot=$(mktemp --suffix=.ppm)
  import -window "$GAME_WINDOW" -depth 8 "ppm:$shot"
  python3 "$(dirname "${BASH_SOURCE[0]}")/block_colours.py" "$shot"
  rm -f "$shot"
}

# wait_block_pixels MIN: waits up to 10 s for the window to show at least MIN
# block-coloured pixels (the first frames may still be loading); sets PIXELS.
wait_block_pixels() {
  local i
  for i in $(seq 20); do
    PIXELS=$(block_pixels)
    [ "$PIXELS" -ge "$1" ] && return 0
    sleep 0.5
  done
  return 1
}

# key_handled KEY TRACE: presses KEY until the release trace TRACE (a whole
# line, a grep pattern) shows up: keys that stand for a click print its
# trace, and like clicks they wait while a shot runs.
key_handled() {
  local before tries i
  before=$(grep -c -x -- "$2" "$GAME_OUT")
  for tries in 1 2 3 4 5 6; do
    xdotool key --window "$GAME_WINDOW" "$1"
    for i in $(seq 40); do
      [ "$(grep -c -x -- "$2" "$GAME_OUT")" -gt "$before" ] && return 0
      sleep 0.1
    done
  done
  fail "the key $1 was never handled"
}

# wait_file FILE PATTERN [SECONDS]: waits (20 s unless told) for FILE to
# hold a line matching PATTERN.
wait_file() {
  local i
  for i in $(seq $(( ${3:-20} * 10 ))); do
    grep -q -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "$1 never held '$2': $(cat "$1" 2>/dev/null)"
}

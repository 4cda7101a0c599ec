#!/usr/bin/env bash
# Runs a command against a private Xvfb server that it starts and stops.
# Mesa renders GL in software there, so no GPU is needed.
set -u
if [ -n "${QUARV_USE_DISPLAY:-}" ]; then exec "$@"; fi

fifo=$(mktemp -u)
mkfifo "$fifo"
# -noreset: the server must not restart between two programs that connect
# one after the other (a connection during the restart fails).
Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
xvfb=$!
read -r -t 20 display <"$fifo"
rm -f "$fifo"
if [ -z "${display:-}" ]; then
  echo "Xvfb did not start" >&2
  kill "$xvfb" 2>/dev/null
  exit 1
fi
export DISPLAY=":$display"
export LIBGL_ALWAYS_SOFTWARE=1
# Fail rather than fall back to SDL's offscreen driver, which has no window.
export SDL_VIDEODRIVER=x11
"$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $status

#!/usr/bin/env bash
# End to end: the game is killed with SIGKILL at random moments of real play
# (QUARV_CRASH_ROUNDS times, 20 by default). After every kill the save file
# must be whole (153 well-formed lines, the tables as they were, no shot
# caught in flight), the next start must resume it, and a kill once the
# last shot has come to rest must find that shot in the file: a crash costs
# at most the shot in flight.
set -u
binary=$1 data=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
work=$(mktemp -d)
trap 'kill -9 "${GAME_PID:-}" 2>/dev/null; rm -rf "$work"' EXIT

rounds=${QUARV_CRASH_ROUNDS:-20}
seed=${QUARV_CRASH_SEED:-$(date +%s)}
RANDOM=$seed
echo "seed $seed (QUARV_CRASH_SEED repeats a run)"

save=$work/hiscore.dat
# Table places out of reach of any game here, so no result may enter them.
bash "$here/make_save.sh" 0 1 0 "Crash Tester" | head -n 123 >"$save"
for k in $(seq 30); do echo "Champion $k 999999"; done >>"$save"
tables=$(sed -n '124,153p' "$save")

check_save() {
  local why=$1
  [ "$(wc -l <"$save")" = 153 ] || fail "$why: the file has $(wc -l <"$save") lines"
  local bad
  bad=$(awk '
    function int_(s) { return s ~ /^-?[0-9]+$/ }
    function pair(s) { return s ~ /^-?[0-9]+,-?[0-9]+$/ }
    NR <= 3 && !int_($0) { print NR; exit }
    NR >= 4 && NR <= 103 && $0 !~ /^-?[0-9]+ -?[0-9]+,-?[0-9]+$/ { print NR; exit }
    NR >= 104 && NR <= 111 && !int_($0) { print NR; exit }
    (NR == 112 || NR == 119) && !pair($0) { print NR; exit }
    ((NR >= 113 && NR <= 118) || (NR >= 120 && NR <= 122)) && !int_($0) { print NR; exit }
  ' "$save")
  [ -z "$bad" ] || fail "$why: line $bad is not well formed: '$(sed -n "${bad}p" "$save")'"
  [ "$(sed -n 123p "$save")" = "Crash Tester" ] || fail "$why: the player's name is lost"
  [ "$(sed -n '124,153p' "$save")" = "$tables" ] || fail "$why: the score tables changed"
  [ "$(sed -n 113p "$save")" = 0 ] && [ "$(sed -n 120p "$save")" = 0 ] ||
    fail "$why: a shot in flight was saved"
}

# Pixels of a lane on each edge (logical units x 1.5); side codes as saved.
lane_pixel() {
  local side=$1 lane=$2
  case $side in
    0) echo "$((24 + 48 * lane)) 60" ;;   # top
    1) echo "457 $((69 + 48 * lane))" ;;  # right
    2) echo "$((24 + 48 * lane)) 525" ;;  # bottom
    3) echo "15 $((69 + 48 * lane))" ;;   # left
  esac
}

# Clicks at window pixel (X, Y) until the game's trace of the release shows
# (a release is dropped while a shot runs). Retries quickly: a second
# release taken on the same spot only repeats the same shot.
tap() {
  local x=$(( $1 * 2 / 3 )) y=$(( $2 * 2 / 3 )) before i
  local trace="^$x\.000000,$y\.000000\$"
  before=$(grep -c "$trace" "$GAME_OUT")
  for i in $(seq 120); do
    click_at "$1" "$2"
    sleep 0.25
    [ "$(grep -c "$trace" "$GAME_OUT")" -gt "$before" ] && return 0
  done
  fail "the click at $1,$2 was never handled"
}

settled_rounds=0
for round in $(seq "$rounds"); do
  start_game "$binary" "$data" "$work" || exit 1
  wait_for_line "loaded Crash Tester"
  grep -q "^Player$" "$GAME_OUT" && fail "round $round: the save was taken for a first run"
  shots=$((RANDOM % 3 + 1))
  last=
  for s in $(seq "$shots"); do
    side=$((RANDOM % 4)) lane=$((RANDOM % 8 + 1))
    pushes=$(grep -c '^l=' "$GAME_OUT")
    # shellcheck disable=SC2046
    tap $(lane_pixel "$side" "$lane")
    last="$side,$lane"
  done
  if [ $((RANDOM % 2)) = 0 ]; then
    # A tap on the board does nothing, but is only taken once the input is
    # free again: the last shot has come to rest and its checkpoint is out.
    tap 240 300
    sleep 0.3
    kill -9 "$GAME_PID"
    wait "$GAME_PID" 2>/dev/null
    check_save "round $round (at rest)"
    if [ "$(grep -c '^l=' "$GAME_OUT")" -gt "$pushes" ]; then
      [ "$(sed -n 119p "$save")" = "$last" ] ||
        fail "round $round: the last shot ($last) at rest was lost; the file has $(sed -n 119p "$save")"
      settled_rounds=$((settled_rounds + 1))
    fi
  else
    sleep "0.$((RANDOM % 10))"
    kill -9 "$GAME_PID"
    wait "$GAME_PID" 2>/dev/null
    check_save "round $round (killed at random)"
  fi
done
# The last file loads as a game in progress: a normal start and quit keeps it.
start_game "$binary" "$data" "$work" || exit 1
wait_for_line "loaded Crash Tester"
xdotool key --window "$GAME_WINDOW" Escape
wait_exit
[ "$EXIT_STATUS" = 0 ] || fail "exit status $EXIT_STATUS"
check_save "after a normal quit"
[ "$(sed -n 117p "$save")" = 1 ] || fail "the NORMAL game was not resumed"
echo "ok: $rounds kills, $settled_rounds of them at rest with the last shot kept; every file whole"

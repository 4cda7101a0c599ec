#!/usr/bin/env bash
# Builds the libFuzzer targets with address and undefined-behaviour
# sanitizers and runs each for the given number of seconds (default 40).
# Seeds come from fuzz/corpus/<target>/ and the generated game data; new
# inputs go to a scratch directory, so the kept corpus only changes by hand.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-40}
build=${QUARV_FUZZ_BUILD_DIR:-$top/build-fuzz}
jobs=$(nproc 2>/dev/null || echo 2)
CXX=clang++ cmake -S "$top" -B "$build" -DQUARV_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null

data=${QUARV_BUILD_DIR:-$top/build}/data
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  scratch=$(mktemp -d)
  seeds=("$top/fuzz/corpus/$name")
  # The game's own pictures and fonts seed their decoders; the full-screen
  # pictures are left out, their size only slows every mutation down.
  if [ -d "$data" ]; then
    extra=$(mktemp -d)
    case $name in
      fuzz_tga) find "$data" -name '*.tga' -size -100k -exec cp {} "$extra/" \; ;;
      fuzz_glf) cp "$data"/*.glf "$extra/" 2>/dev/null || true ;;
      fuzz_wav) find "$data" -name '*.wav' -size -20k -exec cp {} "$extra/" \; ;;
    esac
    seeds+=("$extra")
  fi
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
    "$scratch" "${seeds[@]}" >"$scratch.log" 2>&1 || {
      tail -n 60 "$scratch.log"
      echo "FAIL: $name found a problem (log above)"
      exit 1
    }
  grep -E '^(Done|#[0-9]+ +DONE)' "$scratch.log" | tail -n 1 || true
  rm -rf "$scratch" "$scratch.log" "${extra:-}"
done

#!/usr/bin/env bash
# Builds the libFuzzer targets with address and undefined-behaviour
# sanitizers and runs them.
#
#   scripts/fuzz.sh [SECONDS]         each target for SECONDS (default 40), one
#                                     after the other: the short runs of CI
#   scripts/fuzz.sh --long [SECONDS]  each target until 10 million runs or
#                                     SECONDS (default 1200), two at a time,
#                                     then a line coverage report of the
#                                     decoders (llvm-cov)
#
# Seeds come from fuzz/corpus/<target>/ and the generated game data; new
# inputs go to a scratch directory, so the kept corpus only changes by hand.
# A long run leaves its grown corpora in build-fuzz/long/<target>/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
long=0
if [ "${1:-}" = --long ]; then
  long=1
  shift
fi
seconds=${1:-$([ $long = 1 ] && echo 1200 || echo 40)}
runs=${QUARV_FUZZ_RUNS:-10000000}
build=${QUARV_FUZZ_BUILD_DIR:-$top/build-fuzz}
jobs=$(nproc 2>/dev/null || echo 2)
CXX=clang++ cmake -S "$top" -B "$build" -DQUARV_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null

data=${QUARV_BUILD_DIR:-$top/build}/data

# seeds NAME: prints the seed directories of a target, one a line. The
# game's own pictures, fonts and sounds seed their decoders; the full-screen
# pictures are left out, their size only slows every mutation down.
seeds() {
  local name=$1 extra
  echo "$top/fuzz/corpus/$name"
  [ -d "$data" ] || return 0
  extra=$(mktemp -d)
  case $name in
    fuzz_tga) find "$data" -name '*.tga' -size -100k -exec cp {} "$extra/" \; ;;
    fuzz_glf) cp "$data"/*.glf "$extra/" 2>/dev/null || true ;;
    fuzz_wav) find "$data" -name '*.wav' -size -20k -exec cp {} "$extra/" \; ;;
  esac
  echo "$extra"
}

# fuzz TARGET CORPUS LOG ARGS...: one run; prints its last status line, or
# the log's tail and FAIL when the target found something.
fuzz() {
  local target=$1 corpus=$2 log=$3 name
  shift 3
  name=$(basename "$target")
  mapfile -t dirs < <(seeds "$name")
  # What a run finds (crash-, slow-unit-, ...) goes beside the build, never
  # into the working directory.
  mkdir -p "$build/fuzz-artifacts"
  if ! "$target" -artifact_prefix="$build/fuzz-artifacts/$name-" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$@" "$corpus" "${dirs[@]}" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "FAIL: $name found a problem (log above)"
    return 1
  fi
  local done_line
  done_line=$(grep -E '^(Done|#[0-9]+ +DONE)' "$log" | tail -n 1 || true)
  echo "$name: $done_line; corpus $(ls "$corpus" | wc -l) inputs"
}

targets=()
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] && targets+=("$target")
done

if [ $long = 0 ]; then
  for target in "${targets[@]}"; do
    scratch=$(mktemp -d)
    echo "fuzzing $(basename "$target") for ${seconds}s"
    fuzz "$target" "$scratch" "$scratch.log" -max_total_time="$seconds" || exit 1
    rm -rf "$scratch" "$scratch.log"
  done
  exit 0
fi

# --- Long runs: two at a time, on the two cores ------------------------------
out=$build/long
mkdir -p "$out"
echo "long runs: each target to $runs runs or ${seconds}s, two at a time; logs in $out"
failed=0
pids=()
for target in "${targets[@]}"; do
  name=$(basename "$target")
  mkdir -p "$out/$name"
  fuzz "$target" "$out/$name" "$out/$name.log" -runs="$runs" -max_total_time="$seconds" &
  pids+=($!)
  if [ ${#pids[@]} -ge 2 ]; then
    wait "${pids[0]}" || failed=1
    pids=("${pids[@]:1}")
  fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done

# --- Line coverage of the decoders over the grown corpora --------------------
# The same targets built with clang's source-based coverage run every input
# of their corpus once.
cov=$build-coverage
CXX=clang++ cmake -S "$top" -B "$cov" -DQUARV_FUZZ=ON -DQUARV_FUZZ_COVERAGE=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$cov" -j"$jobs" >/dev/null
profiles=()
for target in "${targets[@]}"; do
  name=$(basename "$target")
  LLVM_PROFILE_FILE="$out/$name.profraw" "$cov/fuzz/$name" -runs=0 "$out/$name" \
    >"$out/$name.coverage.log" 2>&1 || true
  [ -f "$out/$name.profraw" ] && profiles+=("$out/$name.profraw")
done
llvm-profdata merge -sparse "${profiles[@]}" -o "$out/all.profdata"
objects=()
for target in "${targets[@]}"; do objects+=(-object "$cov/fuzz/$(basename "$target")"); done
echo
echo "Line coverage of the decoders and the score server's readers by the grown corpora:"
llvm-cov report "${objects[@]:1}" -instr-profile="$out/all.profdata" \
  "$top/assets/tga.cpp" "$top/assets/glf.cpp" "$top/assets/wav.cpp" \
  "$top/persist/save_format.cpp" "$top/persist/settings.cpp" \
  "$top/server/request.cpp" "$top/server/api.cpp" "$top/game/daily.cpp" | tee "$out/coverage.txt"
exit $failed

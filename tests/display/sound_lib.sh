# Helpers for the sound tests: the game's output recorded by SDL's disk
# audio driver (raw 16-bit mono at 22,050 Hz), and the game's trace of each
# effect it starts ("sound NAME FRAMES", FRAMES = sample frames mixed before).

# record_sound FILE: the next start_game records its output into FILE. The
# driver sleeps 10 ms per 23 ms buffer, so the stream runs ahead of the
# clock: on a loaded machine (sleeps that overrun) it still spreads the
# effects of a shot apart, and 100 ms of stream is less than 100 ms of time.
record_sound() {
  export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$1 SDL_DISKAUDIODELAY=10 QUARV_SOUND_TRACE=1
}

# traced NAME: the stream position of the first NAME effect started, or "".
traced() { awk -v n="$1" '$1 == "sound" && $2 == n { print $3; exit }' "$work/stderr.txt"; }

# wait_traced NAME: waits up to 20 s for the trace of effect NAME.
wait_traced() {
  local i
  for i in $(seq 200); do
    [ -n "$(traced "$1")" ] && return 0
    sleep 0.1
  done
  fail "the game never started the '$1' sound"
}

# peak RAW FROM COUNT: the largest sample magnitude (0 to 1) in COUNT frames
# from frame FROM of a recording; COUNT empty means to the end.
peak() {
  local length=${3:+${3}s}
  sox -t raw -r 22050 -e signed -b 16 -c 1 "$1" -n trim "${2}s" $length stat 2>&1 |
    awk '/^Maximum amplitude/ { print $3 }'
}

# heard RAW POSITION NEXT VOLUME DATA NAME...: finds the effects NAME...,
# started together at POSITION, in the recording: the recorded samples must
# be their sum at VOLUME/128 for 100 ms or up to the next effect's position
# NEXT (empty: none), starting at most 100 ms (2205 frames) after POSITION.
# Prints the delay in frames; fails when not found.
heard() {
  local raw=$1 position=$2 next=$3 volume=$4 data=$5 name files=()
  shift 5
  local span=2205
  [ -n "$next" ] && [ $((next - position)) -lt $span ] && span=$((next - position))
  if [ "$span" -lt 1102 ]; then echo "the next effect came after only $span frames"; return 1; fi
  for name in "$@"; do
    od -An -v -td2 -w2 -j44 "$data/$name.wav" >"$work/$name.samples"
    files+=("$work/$name.samples")
  done
  od -An -v -td2 -w2 -j$((2 * position)) -N$((2 * 4410 + 2 * 64)) "$raw" >"$work/window.samples"
  awk -v n=$# -v volume="$volume" -v span="$span" '
    FNR == 1 { file++ }
    file <= n { w[file, FNR - 1] = $1; next }
    { r[FNR - 1] = $1; length_ = FNR }
    END {
      first = -1
      for (j = 0; j < length_; j++) if (r[j] != 0) { first = j; break }
      if (first < 0) { print "silent"; exit 1 }
      # Effects begin on a faded zero or two, so the start is a little
      # before the first sample that is not zero.
      for (s = 0; s <= 32 && first - s >= 0; s++) {
        start = first - s; bad = 0
        for (i = 0; i < span && start + i < length_; i++) {
          model = 0
          for (k = 1; k <= n; k++) model += int(w[k, i] * volume / 128)
          d = r[start + i] - model
          if (d < -n || d > n) { bad = 1; break }
        }
        if (!bad && start + span <= length_) { print start; exit 0 }
      }
      print "different"; exit 1
    }' "${files[@]}" "$work/window.samples"
}

#!/usr/bin/env bash
# Writes a consistent save file to stdout for the end-to-end tests.
# Usage: make_save.sh SCREEN MODE SCORE [PLAYER]
# The board holds a fixed pattern of blocks; counts match it.
set -eu
screen=$1 mode=$2 score=$3 player=${4:-Player}
awk -v screen="$screen" -v mode="$mode" -v score="$score" -v player="$player" 'BEGIN {
  for (m = 1; m <= 3; m++) print (m == mode ? score : 0)   # the running score is the best of its type
  for (r = 0; r < 10; r++) for (c = 0; c < 10; c++) {
    color = 0
    if (c >= 1 && c <= 8 && r >= 1 && r <= 8) { color = (c + 2 * r) % 6 + 1; counts[color]++; total++ }
    printf "%d %d,%d\n", color, 32 * c - 160, 32 * r - 160
  }
  print total
  for (k = 0; k <= 6; k++) print counts[k] + 0
  print "2,3"                             # next colours
  print 0; print score; print 5; print screen; print mode; print 0
  print "0,0"; print 0; print 2; print 0
  print player
  for (t = 0; t < 30; t++) print "Player -1"
}'

#!/usr/bin/env bash
# quarv --verify-daily through the real binary: a file, standard input, bad
# records and an unreadable file, each with its output and exit status. No
# display is offered: the check must finish before SDL would start.
set -u
quarv=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=none-at-all
failures=0

# check NAME EXPECTED_STATUS EXPECTED_STDOUT STDERR_PATTERN -- COMMAND...
check() {
    local name=$1 status=$2 out=$3 err=$4
    shift 5
    "$@" >"$work/out" 2>"$work/err"
    local got=$?
    if [ "$got" != "$status" ]; then
        echo "FAIL $name: status $got, expected $status"; cat "$work/err"; failures=$((failures + 1)); return
    fi
    if [ "$(cat "$work/out")" != "$out" ]; then
        echo "FAIL $name: stdout:"; cat "$work/out"; echo "expected:"; echo "$out"; failures=$((failures + 1)); return
    fi
    if [ -n "$err" ]; then
        if [ "$(wc -l <"$work/err")" != 1 ] || ! grep -q -- "$err" "$work/err"; then
            echo "FAIL $name: stderr:"; cat "$work/err"; echo "expected one line matching: $err"
            failures=$((failures + 1)); return
        fi
    elif [ -s "$work/err" ]; then
        echo "FAIL $name: unexpected stderr:"; cat "$work/err"; failures=$((failures + 1)); return
    fi
    echo "ok   $name"
}

played='QD1 17 R7 L6 B7 T8 B5 T3 T1'
printf '%s\n' "$played" >"$work/played"
check "a played game" 0 $'day 2026-12-17 (#17)\nscore 2700\nshots 7\nended yes' "" -- "$quarv" --verify-daily "$work/played"
check "from standard input" 0 $'day 2026-12-17 (#17)\nscore 2700\nshots 7\nended yes' "" -- \
    sh -c "printf '%s' '$played' | '$quarv' --verify-daily -"
printf 'QD1 17' >"$work/empty"
check "an empty record" 0 $'day 2026-12-17 (#17)\nscore 0\nshots 0\nended no' "" -- "$quarv" --verify-daily "$work/empty"
long='QD1 40 R4 L5 T4 R5 T3 L5 R5 T7 R5 T5 T7 T7 B2 L2 R8 L3 L7 T1 B5 R2 R3 B1 B3 B3 B1 T7'
printf '%s\n' "$long" >"$work/long"
check "a game in progress" 0 $'day 2027-01-09 (#40)\nscore 7800\nshots 26\nended no' "" -- "$quarv" --verify-daily "$work/long"

bad() {  # NAME RECORD STDERR_PATTERN
    printf '%s' "$2" >"$work/bad"
    check "$1" 1 "" "^quarv: .*$3" -- "$quarv" --verify-daily "$work/bad"
}
bad "a shot after the end" "$played T2" "shot 8 (T2) comes after the game ended"
bad "a shot into an empty lane" "$long T1" "shot 27 (T1) goes into an empty lane"
bad "a lane out of range" "QD1 17 R9" "shot 1: 'R9' is not a side"
bad "an unknown version" "QD9 17 R7" "unknown record version 'QD9'"
bad "garbage" "$(printf 'GIF89a\001\002')" "not a daily record"
bad "day 0" "QD1 0" "bad day"
head -c 100000 /dev/zero | tr '\0' ' ' | sed 's/^/QD1 17/' >"$work/huge"
check "an oversized record" 1 "" "^quarv: .*longer than 4096 bytes" -- "$quarv" --verify-daily "$work/huge"

check "a missing file" 2 "" "^quarv: cannot read $work/missing: " -- "$quarv" --verify-daily "$work/missing"
check "a directory" 2 "" "^quarv: cannot read $work: " -- "$quarv" --verify-daily "$work"
"$quarv" --verify-daily >/dev/null 2>"$work/err"
if [ $? != 2 ] || ! grep -q "^quarv: --verify-daily needs a file" "$work/err"; then
    echo "FAIL no file named"; failures=$((failures + 1))
fi
if ! "$quarv" --help | grep -q -- "--verify-daily FILE"; then
    echo "FAIL --help does not tell of --verify-daily"; failures=$((failures + 1))
fi

[ "$failures" = 0 ] || { echo "$failures failed"; exit 1; }

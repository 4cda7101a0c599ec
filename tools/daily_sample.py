#!/usr/bin/env python3
"""Writes a daily.txt of real games for pictures of the day's page.

Usage: tools/daily_sample.py QUARV_BINARY DAY[:SHOTS[,SHOTS...][:POSTING]] ...

For each DAY it plays that day's board by HARD's rules, a line for each
SHOTS: that many scoring shots, then one that clears nothing and ends the
game; POSTING (pending by default) is where the line stands with a score
server. Every step is replayed by `quarv --verify-daily`,
so the lines are exactly what the game itself would have written. The file
goes to standard output.
"""
import random
import subprocess
import sys

SIDES = "LTRB"


def verify(binary, record):
    out = subprocess.run([binary, "--verify-daily", "-"], input=record + "\n", capture_output=True, text=True)
    if out.returncode != 0:
        return None
    # "day 2026-12-17 (#17)", "score S", "shots N", "ended yes|no"
    values = dict(line.split(" ", 1) for line in out.stdout.splitlines() if " " in line)
    return int(values["score"]), int(values["shots"]), values["ended"] == "yes"


def fnv1a(text):
    h = 0x811C9DC5
    for byte in text.encode():
        h = ((h ^ byte) * 0x01000193) & 0xFFFFFFFF
    return f"{h:08x}"


def play(binary, day, counts, posting):
    """Lines of games of `day` that end after each of `counts` scoring shots:
    one game, its shots each the first lane (in an order fixed by the day)
    that still clears something, cut after each count by a shot that clears
    nothing, which ends it as HARD's rules say."""
    lanes = [f"{side}{lane}" for side in SIDES for lane in range(1, 9)]
    random.Random(day).shuffle(lanes)
    shots, score = [], 0

    def tried(taken, shot):
        return verify(binary, f"QD1 {day} " + " ".join(taken + [shot]))

    while len(shots) < max(counts):
        for shot in lanes:
            got = tried(shots, shot)
            if got and not got[2] and got[0] > score:
                shots.append(shot)
                score = got[0]
                break
        else:
            break
    lines = []
    for count in counts:
        taken = shots[:count]
        for shot in lanes:
            got = tried(taken, shot)
            if got and got[2]:
                taken = taken + [shot]
                break
        record = f"QD1 {day} " + " ".join(taken)
        score, shot_count, ended = verify(binary, record)
        body = f"QDAY1 {day} {score} {shot_count} {'ended' if ended else 'playing'} {posting} {record}"
        lines.append(body + " #" + fnv1a(body))
    return lines


def main():
    binary = sys.argv[1]
    for arg in sys.argv[2:]:
        day, _, rest = arg.partition(":")
        counts, _, posting = rest.partition(":")
        for line in play(binary, int(day), [int(c) for c in (counts or "8").split(",")], posting or "pending"):
            print(line)


if __name__ == "__main__":
    main()

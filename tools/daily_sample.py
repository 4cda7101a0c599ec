#!/usr/bin/env python3
"""Writes a daily.txt of real games for pictures of the day's page.

Usage: tools/daily_sample.py QUARV_BINARY DAY[:SHOTS] ...

For each DAY it plays that day's board by HARD's rules: up to SHOTS shots,
each the lane that scores most, then one that clears nothing and ends the
game. Every step is replayed by `quarv --verify-daily`,
so the lines are exactly what the game itself would have written. The file
goes to standard output.
"""
import subprocess
import sys

SIDES = "LTRB"


def verify(binary, record):
    out = subprocess.run([binary, "--verify-daily", "-"], input=record + "\n", capture_output=True, text=True)
    if out.returncode != 0:
        return None
    words = out.stdout.split()
    # "day D score S shots N ended|playing"
    values = dict(zip(words[0::2], words[1::2]))
    return int(values["score"]), int(values["shots"]), values.get("state", words[-1]) == "ended"


def fnv1a(text):
    h = 0x811C9DC5
    for byte in text.encode():
        h = ((h ^ byte) * 0x01000193) & 0xFFFFFFFF
    return f"{h:08x}"


def play(binary, day, most):
    shots = []
    score = 0
    lanes = [f"{side}{lane}" for side in SIDES for lane in range(1, 9)]

    def tried(shot):
        return verify(binary, f"QD1 {day} " + " ".join(shots + [shot]))

    # The best scoring shot each time, while one clears something.
    while len(shots) < most:
        best = None
        for shot in lanes:
            got = tried(shot)
            if got and not got[2] and got[0] > score and (best is None or got[0] > best[1][0]):
                best = (shot, got)
        if best is None:
            break
        shots.append(best[0])
        score = best[1][0]
    # Then a shot that clears nothing ends the game, as HARD's rules say.
    for shot in lanes:
        got = tried(shot)
        if got and got[2]:
            shots.append(shot)
            break
    record = f"QD1 {day} " + " ".join(shots)
    score, count, ended = verify(binary, record)
    body = f"QDAY1 {day} {score} {count} {'ended' if ended else 'playing'} pending {record}"
    return body + " #" + fnv1a(body)


def main():
    binary = sys.argv[1]
    for arg in sys.argv[2:]:
        day, _, most = arg.partition(":")
        print(play(binary, int(day), int(most or 12)))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Counts the pixels of a screenshot that show one of the six block colours.

Usage: block_colours.py IMAGE.ppm  -> prints the count (binary PPM, P6).
A pixel counts when it lies within a small distance of a palette colour, so
shading and filtering of the pictures still count; black never does.
"""
import sys

PALETTE = [(255, 117, 0), (247, 192, 0), (0, 203, 67), (0, 126, 240), (168, 0, 240), (248, 0, 0)]


def read_ppm(path):
    data = open(path, "rb").read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit("not an 8-bit P6 file")
    return data[pos + 1:]


def main():
    pixels = read_ppm(sys.argv[1])
    count = 0
    for i in range(0, len(pixels) - 2, 3):
        r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
        for pr, pg, pb in PALETTE:
            if abs(r - pr) + abs(g - pg) + abs(b - pb) < 60:
                count += 1
                break
    print(count)


if __name__ == "__main__":
    main()

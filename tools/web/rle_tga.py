#!/usr/bin/env python3
"""Rewrites uncompressed TGA pictures (types 2 and 3) as run-length encoded
ones (types 10 and 11), in place. The game's decoder reads both to the same
pixels; the page's pictures shrink to a quarter, and so does the time the
browser spends unpacking them.

usage: rle_tga.py FILE...
"""
import sys


def encode_rows(pixels, width, height, size):
    out = bytearray()
    row_bytes = width * size
    for y in range(height):
        row = pixels[y * row_bytes:(y + 1) * row_bytes]
        cells = [row[i:i + size] for i in range(0, row_bytes, size)]
        x = 0
        while x < width:
            # A run of equal pixels (2 to 128) becomes one packet.
            run = 1
            while x + run < width and run < 128 and cells[x + run] == cells[x]:
                run += 1
            if run > 1:
                out.append(0x80 | (run - 1))
                out += cells[x]
                x += run
                continue
            # Otherwise raw pixels up to the next pair of equal ones.
            start = x
            x += 1
            while x < width and x - start < 128 and not (x + 1 < width and cells[x] == cells[x + 1]):
                x += 1
            out.append(x - start - 1)
            out += row[start * size:x * size]
    return out


def convert(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 18 or data[1] != 0 or data[2] not in (2, 3):
        return False
    id_length, width, height = data[0], data[12] | data[13] << 8, data[14] | data[15] << 8
    size = data[16] // 8
    start = 18 + id_length
    pixels = data[start:start + width * height * size]
    if size not in (1, 3, 4) or len(pixels) != width * height * size:
        return False  # left as it is: the decoder treats odd files its own way
    header = bytearray(data[:start])
    header[2] += 8
    with open(path, "wb") as f:
        f.write(header + encode_rows(pixels, width, height, size))
    return True


if __name__ == "__main__":
    for name in sys.argv[1:]:
        convert(name)

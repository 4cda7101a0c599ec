#!/usr/bin/env python3
"""Reads the board off a screenshot of the game's window: one digit per
cell, rows from the top, each left to right, 0 for an empty cell and 1..6
for the block colours, as the daily record's replay writes it.

Usage: board_cells.py IMAGE.ppm  (binary PPM of the whole window, 2:3)
"""
import sys

from block_colours import PALETTE, read_ppm

# A cell's left edge, half way down: the block's own colour, clear of its
# symbol and its bevel. Logical units; the board's top-left cell starts
# at (32, 62) and cells are 32 apart.
PROBE = (5, 16)


def board(path):
    data = open(path, "rb").read()
    fields = data.split(maxsplit=3)
    width, height = int(fields[1]), int(fields[2])
    pixels = read_ppm(path)
    scale = width / 320
    cells = []
    for row in range(8):
        for col in range(8):
            x = int((32 + 32 * col + PROBE[0]) * scale)
            y = int((62 + 32 * row + PROBE[1]) * scale)
            at = 3 * (y * width + x)
            rgb = pixels[at:at + 3]
            distance, index = min((sum((a - b) ** 2 for a, b in zip(rgb, colour)), i)
                                  for i, colour in enumerate(PALETTE))
            cells.append(str(index + 1) if distance < 60 ** 2 else "0")
    return "".join(cells)


if __name__ == "__main__":
    print(board(sys.argv[1]))

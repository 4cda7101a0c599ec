#!/usr/bin/env python3
"""Packs files into one package the page fetches after its first frame and
writes into the game's /data: for each file, its name's length (one byte),
the name, its size (four bytes, little-endian) and its bytes.

usage: pack_files.py OUT FILE...
"""
import os
import struct
import sys


def pack(paths):
    out = bytearray()
    for path in sorted(paths, key=os.path.basename):
        name = os.path.basename(path).encode()
        if not 0 < len(name) < 256:
            raise ValueError(f"{path}: a name of 1 to 255 bytes only")
        with open(path, "rb") as f:
            data = f.read()
        out += bytes([len(name)]) + name + struct.pack("<I", len(data)) + data
    return bytes(out)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    data = pack(sys.argv[2:])
    with open(sys.argv[1] + ".tmp", "wb") as f:
        f.write(data)
    os.replace(sys.argv[1] + ".tmp", sys.argv[1])


if __name__ == "__main__":
    main()

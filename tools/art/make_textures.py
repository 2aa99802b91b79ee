#!/usr/bin/env python3
"""Writes the game's two painted textures under assets/resources/Textures:

palette.png   the colours of the scenery: eight columns of colour roles (ground, light
              foliage, dark foliage, trunk, rock, accent, cap, stem), six bands of
              schemes from the top (orchard, autumn orchard, desert, desert dusk, snow,
              snow dusk); a band is picked by the palette material's vertical offset.
waterfall.png streaks of falling water; u runs down the fall, so scrolling u makes it fall.

Run from the repository root: python3 tools/art/make_textures.py
"""
import random
import struct
import zlib

SCHEMES = [
    ["5E9E4A", "4FA84B", "2F7D4E", "8B5A34", "9C9A94", "FFE15A", "7CC464", "3E8E3A"],
    ["7A9A48", "D98A2B", "B4532A", "7A4A2A", "A39A8C", "FFD04A", "F0B040", "6E8A3A"],
    ["D9BD7E", "6FA23E", "4E7F2E", "B0804E", "C98F55", "FF7F5A", "9CC25A", "7A9A3A"],
    ["C79A66", "5E8E3A", "3E6A2A", "8E5E3A", "B2704A", "FF5A7A", "7FAE4A", "6A8A3A"],
    ["EEF4F8", "3C7A64", "2A5E4C", "6E4E3A", "8F9CAB", "BFE3FF", "F4F8FC", "5E8E7A"],
    ["DCE8F2", "4A7F8A", "2E5A66", "5E4434", "7D8A9C", "FFB8D0", "E8F0FA", "4E7A70"],
]


def rgb(h):
    return [int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16)]


def write_png(path, width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y) + [255]) for x in range(width)) for y in range(height))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def palette():
    cell = 4  # bilinear sampling at a cell's centre never reaches its neighbours
    write_png("assets/resources/Textures/palette.png", 8 * cell, 6 * cell,
              lambda x, y: rgb(SCHEMES[y // cell][x // cell]))


def waterfall():
    random.seed(7)
    width, height = 64, 16
    base, light, dark = rgb("4FB3E8"), rgb("D2F0FF"), rgb("3A94CC")
    streaks = [[0.0] * width for _ in range(height)]
    for y in range(height):
        for _ in range(3):
            start, length = random.randrange(width), random.randrange(6, 20)
            for i in range(length):
                streaks[y][(start + i) % width] = max(streaks[y][(start + i) % width], 1 - i / length)

    def pixel(x, y):
        s = streaks[y][x]
        c = [int(b + (l - b) * s) for b, l in zip(base, light)] if s > 0 else dark if (x + 3 * y) % 17 == 0 else base
        return c

    write_png("assets/resources/Textures/waterfall.png", width, height, pixel)


if __name__ == "__main__":
    palette()
    waterfall()

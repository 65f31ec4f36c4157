#!/usr/bin/env python3
"""Draws the window icon (256x256 RGBA PNG): an arch bridge over a channel on
a rounded tile. Run once; the PNG is committed. Needs only the standard library."""
import math
import struct
import sys
import zlib

N = 256
SS = 4  # samples per pixel side, for smooth edges


def tile(x, y):
    """Inside the rounded square of the tile."""
    m, r = 8.0, 48.0
    cx = min(max(x, m + r), N - m - r)
    cy = min(max(y, m + r), N - m - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and m <= x <= N - m and m <= y <= N - m


def bridge(x, y):
    """The deck, the arch and two piers, in white."""
    deck = 78 <= y <= 92 and 36 <= x <= 220
    # Arch: a band between two parabolas springing from the piers.
    t = (x - 128.0) / 84.0
    arch = abs(t) <= 1.0 and (92 + 70 * t * t) <= y <= (92 + 70 * t * t) + 14 and y <= 176
    piers = (36 <= x <= 50 or 206 <= x <= 220) and 92 <= y <= 176
    hangers = 92 <= y <= 92 + 70 * t * t and abs(t) <= 1.0 and any(abs(x - hx) <= 2.5 for hx in (86, 107, 128, 149, 170))
    return deck or arch or piers or hangers


def water(x, y):
    """Two waves below the bridge."""
    for base in (196.0, 218.0):
        wave = base + 5.0 * math.sin((x - 20.0) / 16.0)
        if abs(y - wave) <= 4.0 and 36 <= x <= 220:
            return True
    return False


def colour(x, y):
    if not tile(x, y):
        return (0, 0, 0, 0)
    if bridge(x, y):
        return (255, 255, 255, 255)
    if water(x, y):
        return (126, 214, 255, 255)
    # Accent pink darkening towards the bottom.
    k = y / N
    return (int(240 - 70 * k), int(52 - 20 * k), int(122 - 30 * k), 255)


def main(path):
    rows = bytearray()
    for py in range(N):
        rows.append(0)
        for px in range(N):
            acc = [0, 0, 0, 0]
            for sy in range(SS):
                for sx in range(SS):
                    c = colour(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS)
                    for i in range(3):
                        acc[i] += c[i] * c[3]
                    acc[3] += c[3]
            a = acc[3] / (SS * SS)
            if acc[3] == 0:
                rows += bytes(4)
            else:
                rows += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(a)])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", N, N, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "icon.png")

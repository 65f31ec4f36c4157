#!/usr/bin/env python3
"""Shortest round-trip decimal texts of 32-bit floats, written without an
exponent, for float32_plain_text in typeset_test.cpp. Prints C++ rows.
"""
import struct
from decimal import Decimal


def f32(x):
    try:
        return struct.unpack("<f", struct.pack("<f", x))[0]
    except OverflowError:  # rounds beyond the largest float32
        return None


def plain(bits):
    x = struct.unpack("<f", struct.pack("<I", bits))[0]
    if x == 0:
        return "-0" if str(x).startswith("-") else "0"
    for p in range(1, 10):
        s = "%.*e" % (p - 1, x)
        if f32(float(s)) == x:
            break
    text = format(Decimal(s), "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


for bits in (0x00000000, 0x80000000, 0x3FC00000, 0x3DCCCCCD, 0x7149F2CA, 0x7F7FFFFF, 0x33D6BF95,
             0xC0200000, 0x41A80000, 0x00000001):
    print('    {0x%08Xu, "%s"},' % (bits, plain(bits)))

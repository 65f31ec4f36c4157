#!/usr/bin/env python3
"""Expected colours of window_frame_test.cpp's palette rows.

A colour at f % has every channel, alpha included, multiplied by f / 100,
plus 0.5, truncated and clamped to 0..255. Run: python3 palette_check.py
"""


def at(rgb: int, percent: float):
    channels = [(rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255, 255]
    return tuple(max(0, min(255, int(c * percent / 100 + 0.5))) for c in channels)


for rgb, percent in [(0xF0347A, 50), (0xC8155A, 22), (0xF0347A, 75)]:
    print("#%06x at %g%% ->" % (rgb, percent), at(rgb, percent))

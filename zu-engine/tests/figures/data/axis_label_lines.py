"""Where plot_axes breaks a long axis label, from the font file itself.

Reads the advance widths of DejaVu Sans Bold (the "zup-l" face, 15 px) from
fonts-dejavu-core's TrueType file (cmap format 4 and hmtx, no kerning, as the
figure metrics count) and finds, for the y label of the primitives test, the
blank that leaves the longer of two lines shortest within the 306 px below
the marker title. Run: python3 axis_label_lines.py
"""
import struct

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"


def tables(data):
    n = struct.unpack(">H", data[4:6])[0]
    out = {}
    for i in range(n):
        tag, _, off, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        out[tag.decode()] = data[off:off + length]
    return out


def advances(path):
    t = tables(open(path, "rb").read())
    em = struct.unpack(">H", t["head"][18:20])[0]
    nh = struct.unpack(">H", t["hhea"][34:36])[0]
    hm = [struct.unpack(">H", t["hmtx"][4 * i:4 * i + 2])[0] for i in range(nh)]
    cmap = t["cmap"]
    for i in range(struct.unpack(">H", cmap[2:4])[0]):
        pid, eid, off = struct.unpack(">HHI", cmap[4 + 8 * i:12 + 8 * i])
        if pid == 3 and eid == 1:
            sub = cmap[off:]
            break
    seg = struct.unpack(">H", sub[6:8])[0] // 2
    ends = struct.unpack(">%dH" % seg, sub[14:14 + 2 * seg])
    starts = struct.unpack(">%dH" % seg, sub[16 + 2 * seg:16 + 4 * seg])
    deltas = struct.unpack(">%dh" % seg, sub[16 + 4 * seg:16 + 6 * seg])
    ro_at = 16 + 6 * seg
    ros = struct.unpack(">%dH" % seg, sub[ro_at:ro_at + 2 * seg])

    def glyph(c):
        for k in range(seg):
            if starts[k] <= c <= ends[k]:
                if ros[k] == 0:
                    return (c + deltas[k]) & 0xFFFF
                at = ro_at + 2 * k + ros[k] + 2 * (c - starts[k])
                g = struct.unpack(">H", sub[at:at + 2])[0]
                return (g + deltas[k]) & 0xFFFF if g else 0
        return 0

    def width(text, size):
        return sum(hm[min(glyph(ord(ch)), nh - 1)] for ch in text) / em * size

    return width


width = advances(FONT)
label = 'Flow & "head" over a long y label text'
room = 336 - 30
print("whole:", round(width(label, 15), 2), "room:", room)
best = None
for i, ch in enumerate(label):
    if ch != " ":
        continue
    a, b = label[:i], label[i + 1:]
    longer = max(width(a, 15), width(b, 15))
    if longer <= room and (best is None or longer < best[0]):
        best = (longer, a, b)
print("lines:", repr(best[1]), "|", repr(best[2]), "longer:", round(best[0], 2))

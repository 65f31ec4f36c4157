#!/usr/bin/env python3
"""Writes re_cases.inc beside this script: expected results of the re facade,
taken from CPython's re (3.11) as the oracle. CI does not run this; rerun it
by hand (python3 re_cases.py) after changing the lists below.

CPython decides what matches where. The runtime's own iteration rules decide
which successive matches findall, split and sub see: over a whole text an
empty match that ends where the previous match ended is not reported; from a
later start every match is kept. Both walks are reproduced here on top of
Pattern.search(text, pos), so the table holds the runtime's results.
"""
import os
import re
import sys

PATTERNS = [
    (r"\d+", 0), (r"\d", 0), (r"(\d)x", 0), (r"(\d)(x)?", 0), (r"x*", 0),
    (r"a{,3}", 0), (r"a{2}", 0), (r"a{2,}", 0), (r"a{x}", 0), (r"a{}", 0),
    (r"x}", 0), (r"{", 0), (r"[]a]", 0), (r"[^]a]", 0), (r"[a[]", 0),
    (r"x$", 0), (r"x$", re.M), (r"^\w+$", re.M), (r"x\Z", 0), (r"^a", 0),
    (r"(?P<word>\w+)", 0), (r"(a)|b", 0), (r"[;,]\s*", 0), (r"(,)", 0),
    (r"(x)|,", 0), (r",", 0), (r"\s+", 0), (r"(?<=a)b", 0), (r"(?=b)", 0),
    (r"\bc", 0), (r"é+", 0), (r"[à-ÿ]+", 0), (r"(a|ab)(c|bcd)(d*)", 0),
    (r"a.b", 0), (r"a.b", re.S), (r"É", re.I), (r"\d+ # digits", re.X),
    (r"(\w+)\s*=\s*([\d.]+)", 0), (r"[+-]?\d+(\.\d*)?", 0), (r"\\", 0),
    (r"(?:a|b)*?c", 0), (r"(a)(?(1)b|c)", 0), (r"(?P<q>['\"]).*?(?P=q)", 0),
    (r"\.", 0), (r"", 0), (r"\W+", 0), (r"[\d,]+", 0), (r"\S+", 0),
]

SUBJECTS = [
    "", "axb", "a1b2", "1x2x", "1x2", "ab a", "a,b", "1, 2;3", "x\n", "x\ny",
    "x}", "]a[", "éb", "café olé", "key = 3.5, other=42", "aaaa", "abcd",
    "a\nb", "ÉTÉ été", "say 'hi' or \"yo\"", "a\\b", "-12.5e3 +7",
]

# Inline flags, global and scoped, beside the same flags given as arguments.
FLAG_PATTERNS = [
    (r"(?m)x$", 0), (r"(?m:x$)", 0), (r"(?-m:x$)", re.M), (r"(?m)^", 0),
    (r"^", re.M), (r"(?m)$", 0), (r"(?m)^\w+$", 0), (r"(?s:a.)b", 0),
    (r"(?s)a.b", 0), (r"(?x) a \. b | x  # comment", 0), (r"(?i:[a-c])B", 0),
]

# \s and \S as str.isspace() has them (the separators U+001C..U+001F and
# U+0085 included), and the case-insensitive classes that are wider in
# Python than in Unicode's simple case folding (the Turkish i's) beside those
# that are the same (Kelvin sign, long s), under inline, scoped and argument
# flags.
UNICODE_PATTERNS = [
    (r"\s", 0), (r"\S+", 0), (r"[\s]", 0), (r"[^\s]+", 0), (r"[\S]+", 0),
    (r"[^\S]", 0), (r"\s+", 0), (r"[a\s]+", 0), (r"[^\sa]+", 0), (r"(\s)", 0),
    (r"\s", re.I), (r"\s+", re.X), ("(?x) \\s+ # [comment\n", 0),
    (r"\v", 0), (r"[\v]", 0),
    ("i", re.I), ("(?i)i", 0), ("(?i:i)", 0), ("I", re.I), ("\u0130", re.I),
    ("\u0131", 0), ("\u0131", re.I), ("(?i)[a-z]+", 0), ("[a-z]+", re.I),
    ("(?i)[^a-z ]+", 0), ("[^i]", re.I), ("(?i)[h-j]", 0), ("(?i)[\u0130]", 0),
    ("(?i)[^\u0131]+", 0), ("(?-i:i)", re.I), ("(?i:\u0130)I", 0),
    (r"(?i)\x49", 0), (r"(?i)[\x41-\x4a]+", 0), ("(?x) i # [i", re.I),
    ("(?i)(?#[i)i", 0), ("(?i)k", 0), ("k", re.I), ("(?i)[k]", 0),
    ("\u212a", re.I), ("(?i)[j-l]+", 0), ("(?i)s", 0), ("\u017f", re.I),
    ("[r-t]+", re.I), ("(?i)st", 0), ("(?u)i", re.I), ("(?i)\u0390", 0),
    ("\ufb05", re.I), ("(?i)[^\u03b0 ]", 0),
]

UNICODE_SUBJECTS = [
    "a\x1cb\x1d\x1e\x1f c", "x\x85y\xa0z\u2028w", "\t\n\v\f\r ",
    "\u3000\u1680\u202f\u2029\u180e\u200b.", "\u0130stanbul \u0131I iI",
    "KELVIN \u212a k", "\u017f s S", "\u0390 \u1fd3 \u03b0 \u1fe3 \ufb05\ufb06", "nothing",
]

TEMPLATES = [r"[\1]", r"<\g<0>>", r"\g<1>-\g<1>", r"\t\\", r"\.x"]


def rt_repr(v):
    """repr() as the runtime writes it: Python's, except that every non-ASCII
    character stands as itself (Python escapes the unprintable ones, such as
    U+0085 or U+2028)."""
    if isinstance(v, str):
        quote = '"' if "'" in v and '"' not in v else "'"
        out = quote
        for ch in v:
            if ord(ch) >= 0x80:
                out += ch
            elif ch == quote:
                out += "\\" + ch
            elif ch in "'\"":
                out += ch
            else:
                out += repr(ch)[1:-1]
        return out + quote
    if isinstance(v, tuple):
        return "(" + ", ".join(map(rt_repr, v)) + ("," if len(v) == 1 else "") + ")"
    if isinstance(v, list):
        return "[" + ", ".join(map(rt_repr, v)) + "]"
    return repr(v)


def walk(p, s):
    out, pos, last = [], 0, None
    while pos <= len(s):
        m = p.search(s, pos)
        if not m:
            break
        b, e = m.span()
        if b < e:
            out.append(m)
            last, pos = e, e
            continue
        if last is None or e != last:
            out.append(m)
            last = e
        if e >= len(s):
            break
        pos = e + 1
    return out


def walk_from(p, s, pos):
    out, at = [], pos
    while at <= len(s):
        m = p.search(s, at)
        if not m:
            break
        out.append(m)
        at = m.end() + (1 if m.start() == m.end() else 0)
    return out


def findall_items(p, ms):
    items = []
    for m in ms:
        if p.groups == 0:
            items.append(m.group(0))
        elif p.groups == 1:
            items.append(m.group(1) or "")
        else:
            items.append(tuple(g or "" for g in m.groups()))
    return items


def split(p, s):
    out, cur = [], 0
    for m in walk(p, s):
        out.append(s[cur:m.start()])
        out.extend(m.groups())
        cur = m.end()
    out.append(s[cur:])
    return out


def sub(p, templ, s):
    out, cur = [], 0
    for m in walk(p, s):
        out.append(s[cur:m.start()])
        try:
            out.append(m.expand(templ))
        except (re.error, IndexError) as e:
            return "error"
        cur = m.end()
    out.append(s[cur:])
    return rt_repr("".join(out))


def match_repr(m):
    return "None" if m is None else rt_repr((m.span(), m.groups()))


def c_string(text):
    out = '"'
    for b in text.encode("utf-8"):
        ch = chr(b)
        if ch in '"\\':
            out += "\\" + ch
        elif 0x20 <= b < 0x7F and ch != "?":
            out += ch
        else:
            out += "\\%03o" % b
    return out + '"'


def table_rows(rows, patterns, subjects):
    for src, flags in patterns:
        p = re.compile(src, flags)
        # Every subject where the pattern finds something, and two where not.
        hits = [s for s in subjects if p.search(s)]
        misses = [s for s in subjects if not p.search(s)][:2]
        for s in hits + misses:
            def row(op, arg, expected):
                rows.append((src, flags, s, op, arg, expected))
            row("search", 0, match_repr(p.search(s)))
            row("fullmatch", 0, match_repr(p.fullmatch(s)))
            if len(s) > 1:
                row("match", 1, match_repr(p.match(s, 1)))
                row("fullmatch", 1, match_repr(p.fullmatch(s, 1)))
            row("findall", 0, rt_repr(findall_items(p, walk(p, s))))
            if len(s) > 1:
                row("findall", 1, rt_repr(findall_items(p, walk_from(p, s, 1))))
            row("split", 0, rt_repr(split(p, s)))
            row("sub", 0 if p.groups else 1, sub(p, TEMPLATES[0 if p.groups else 1], s))


def main():
    rows = []
    table_rows(rows, PATTERNS, SUBJECTS)
    table_rows(rows, FLAG_PATTERNS, SUBJECTS)
    table_rows(rows, UNICODE_PATTERNS, UNICODE_SUBJECTS)
    lines = []
    emit = lines.append
    emit("// Generated by re_cases.py (beside this file) from CPython %s; do not edit." % ".".join(map(str, sys.version_info[:3])))
    emit("static const char* const kReTemplates[] = {%s};" % ", ".join(c_string(t) for t in TEMPLATES))
    # Every template over one subject with matches and groups.
    p = re.compile(r"(\w)(\d)?")
    for i, t in enumerate(TEMPLATES):
        rows.append((p.pattern, 0, "ab1 c", "sub", i, sub(p, t, "ab1 c")))
    emit("static const ReCase kReCases[] = {")
    for src, flags, s, op, arg, expected in rows:
        emit("    {%s, %d, %s, %s, %d, %s}," % (c_string(src), flags, c_string(s), c_string(op), arg, c_string(expected)))
    emit("};")
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "re_cases.inc")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


main()

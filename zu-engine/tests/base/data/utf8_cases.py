#!/usr/bin/env python3
"""Writes utf8_cases.inc (beside this script) for utf8_test.cpp.

Run by hand with CPython 3.11 when the cases change; the tests only read the
generated table. CPython is the oracle for three things:

* decoding: bytes.decode('utf-8', errors) with a handler that records each
  span it is asked to replace. CPython replaces each maximal subpart of an
  ill-formed sequence by one U+FFFD, as errors='replace' does (checked here);
* white space: str.isspace() of every code point, and the characters that
  float() and int() trim around a number;
* trimming: str.strip() with each of those two sets.
"""
import codecs
import os
import platform
import unicodedata

assert platform.python_implementation() == 'CPython'

HERE = os.path.dirname(os.path.abspath(__file__))

# [SECTION] Decoding

_spans = []


def _record(exc):
    _spans.append((exc.start, exc.end))
    return ('\ufffd', exc.end)


codecs.register_error('zu_record', _record)


def decode_steps(b):
    """The characters CPython reads from b: (code point, bytes, well-formed)."""
    _spans.clear()
    text = b.decode('utf-8', 'zu_record')
    assert text == b.decode('utf-8', 'replace')
    steps, pos, spans = [], 0, list(_spans)
    for ch in text:
        if spans and spans[0][0] == pos:
            start, end = spans.pop(0)
            steps.append((0xFFFD, end - start, False))
            pos = end
        else:
            n = len(ch.encode('utf-8'))
            assert b[pos:pos + n] == ch.encode('utf-8')
            steps.append((ord(ch), n, True))
            pos += n
    assert pos == len(b) and not spans
    return steps


def c_bytes(b):
    """A C string literal of b: printable ASCII as itself, the rest in hex."""
    out, after_hex = '"', False
    for x in b:
        ch = chr(x)
        if 0x20 <= x < 0x7F and ch not in '"\\?':
            if after_hex and ch in '0123456789abcdefABCDEF':
                out += '" "'  # keep the digit out of the escape before it
            out += ch
            after_hex = False
        else:
            out += '\\x%02X' % x
            after_hex = True
    return out + '"'


# Hand-picked: each kind of ill-formed sequence, the edges of every lead
# byte's range, cut sequences, and well-formed text around them.
hand = [
    b'', b'A', b'\x00', b'\x7f',
    b'\xc2\x80', b'\xdf\xbf', b'\xe0\xa0\x80', b'\xef\xbf\xbf', b'\xef\xbf\xbd',
    b'\xed\x9f\xbf', b'\xee\x80\x80', b'\xf0\x90\x80\x80', b'\xf4\x8f\xbf\xbf',
    # overlong forms
    b'\xc0\x80', b'\xc1\xbf', b'\xe0\x80\x80', b'\xe0\x9f\xbf', b'\xf0\x80\x80\x80', b'\xf0\x8f\xbf\xbf',
    b'a\xc0\x80b',
    # surrogates U+D800..U+DFFF
    b'\xed\xa0\x80', b'\xed\xbf\xbf', b'\xed\xa0\x80\xed\xb0\x80',
    # past U+10FFFF
    b'\xf4\x90\x80\x80', b'\xf5\x80\x80\x80', b'\xf7\xbf\xbf\xbf', b'\xf8\x88\x80\x80\x80',
    b'\xfc\x84\x80\x80\x80\x80', b'\xfe', b'\xff', b'\xff\xfe',
    # stray continuation bytes
    b'\x80', b'\xbf', b'\x80\x80', b'a\x80b', b'\xc3\xa9\x80',
    # cut sequences, at the end and before another character
    b'\xc3', b'\xe2\x82', b'\xe2', b'\xf0\x9f\x98', b'\xf0\x9f', b'\xf0',
    b'\xe2\x82A', b'\xe2\x82\xe2\x82\xac', b'\xf0\x9f\x98\xc3\xa9', b'\xf1\x80\x80A',
    b'\xc3 ', b'\xe1\x80\xe2\x82\xac',
    # well-formed mixtures
    b'\xe2\x82\xac1', b'x\xf0\x9f\x98\x80y', b'\xe3\x80\x80\xc2\xa0 \t',
]

# Exhaustive over the byte after each prefix that leaves a choice open: every
# lead byte alone, and every valid two- and three-byte start whose next byte
# has a narrowed or plain range; each followed by nothing (a cut) or by three
# continuation bytes.
prefixes = [b''] + [bytes([x]) for x in range(0x80, 0x100)]
for lead, seconds in [(0xE0, (0xA0, 0xBF)), (0xE1, (0x80, 0xBF)), (0xED, (0x80, 0x9F)), (0xEF, (0x80, 0xBF)),
                      (0xF0, (0x90, 0xBF)), (0xF1, (0x80, 0xBF)), (0xF4, (0x80, 0x8F))]:
    for s in seconds:
        prefixes.append(bytes([lead, s]))
        if lead >= 0xF0:
            prefixes.append(bytes([lead, s, 0x80]))
            prefixes.append(bytes([lead, s, 0xBF]))
tails = [b'', b'\x80\x80\x80']


def pattern(steps):
    """Sizes of the characters read, each followed by '?' when ill-formed."""
    return ' '.join('%d%s' % (n, '' if ok else '?') for _, n, ok in steps)


ranges = []  # (prefix, tail, first byte, last byte, pattern)
for p in prefixes:
    for t in tails:
        row = None
        for x in range(256):
            pat = pattern(decode_steps(p + bytes([x]) + t))
            if row and row[4] == pat and row[3] == x - 1:
                row[3] = x
            else:
                row = [p, t, x, x, pat]
                ranges.append(row)

# [SECTION] White space

ALL = [c for c in range(0x110000) if not 0xD800 <= c <= 0xDFFF]


def number_trims(c):
    """Whether float() and int() both read chr(c) + '1' + chr(c) as 1."""
    s = chr(c) + '1' + chr(c)
    got = []
    for f in (float, int):
        try:
            got.append(f(s) == 1)
        except ValueError:
            got.append(False)
    assert got[0] == got[1], hex(c)
    return got[0]


str_space = [c for c in range(0x110000) if chr(c).isspace()]
number_space = [c for c in ALL if number_trims(c)]
# The two sets differ exactly in the ASCII information separators.
assert sorted(set(str_space) - set(number_space)) == [0x1C, 0x1D, 0x1E, 0x1F]
assert set(number_space) <= set(str_space)

# [SECTION] Trimming

STR_WS = ''.join(map(chr, str_space))
NUM_WS = ''.join(map(chr, number_space))

trim_texts = []
neighbours = [0x08, 0x0E, 0x1B, 0x21, 0x84, 0x86, 0x9F, 0xA1, 0x167F, 0x1681, 0x180E, 0x1FFF, 0x200B, 0x2027,
              0x202A, 0x202E, 0x2030, 0x205E, 0x2060, 0x2FFF, 0x3001, 0xFEFF, 0xFFFD]
for c in str_space + neighbours:
    ch = chr(c)
    trim_texts.append(ch + 'x' + ch)
    trim_texts.append(' ' + ch + 'y z' + ch + '\t')
    trim_texts.append(ch + ch)
trim_texts += ['', ' ', 'a', ' a ', '\u3000\xa0a b\u2029\x85', '\x1c\x1da\x1e\x1f', ' \x1c a \x1f ',
               '\u2028\u2028', 'x\u2003']
trim_bytes = [t.encode('utf-8') for t in trim_texts]
# Ill-formed bytes are never white space, so trimming stops at them.
trim_bytes += [b'\xc0\x80 ', b' \xc0\x80', b' \xe2\x82 ', b'\xe2\x80 \xe2\x80\xa8', b'\xe2\x80\xa8\xe2\x80',
               b'\t\x80\t', b' \xed\xa0\x80 ', b'\xe3\x80\x80\xff\xe3\x80\x80']


def strip_bytes(b, chars):
    # surrogateescape turns each ill-formed byte into a lone surrogate, which
    # is not white space, and back into the same byte.
    return b.decode('utf-8', 'surrogateescape').strip(chars).encode('utf-8', 'surrogateescape')


trims = [(b, strip_bytes(b, NUM_WS), strip_bytes(b, STR_WS)) for b in trim_bytes]

# [SECTION] Output

out = []
w = out.append
w('// Generated by utf8_cases.py with CPython %s (Unicode %s); do not edit.' %
  (platform.python_version(), unicodedata.unidata_version))
w('')
w('// {bytes, length, {{code point, bytes read, well-formed}...}}')
w('const DecodeCase kDecodeCases[] = {')
for b in hand:
    steps = ', '.join('{0x%X, %d, %s}' % (cp, n, 'true' if ok else 'false') for cp, n, ok in decode_steps(b))
    w('    {%s, %d, {%s}},' % (c_bytes(b), len(b), steps))
w('};')
w('')
w('// prefix + one byte from [first, last] + tail: the sizes of the characters')
w('// read, "?" marking an ill-formed subpart read as U+FFFD.')
w('// {prefix, tail, first, last, pattern}')
w('const DecodeRange kDecodeRanges[] = {')
for p, t, lo, hi, pat in ranges:
    w('    {%s, %s, 0x%02X, 0x%02X, "%s"},' % (c_bytes(p), c_bytes(t), lo, hi, pat))
w('};')
w('')
w("// str.isspace() over every code point.")
w('const char32_t kStrSpace[] = {%s};' % ', '.join('0x%X' % c for c in str_space))
w('')
w('// What float() and int() trim around a number, over every scalar value.')
w('const char32_t kNumberSpace[] = {%s};' % ', '.join('0x%X' % c for c in number_space))
w('')
w('// {text, length, trimmed as float() does, trimmed as str.strip() does}')
w('const TrimCase kTrimCases[] = {')
for b, num, st in trims:
    w('    {%s, %d, %s, %d, %s, %d},' % (c_bytes(b), len(b), c_bytes(num), len(num), c_bytes(st), len(st)))
w('};')

with open(os.path.join(HERE, 'utf8_cases.inc'), 'w') as f:
    f.write('\n'.join(out) + '\n')
print(len(hand), 'decode cases,', len(ranges), 'ranges,', len(trims), 'trim cases')

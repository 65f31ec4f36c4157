#!/usr/bin/env python3
"""Writes tokenize_cases.inc and word_cases.inc (beside this script) for
tokens_test.cpp and words_test.cpp.

Run by hand with CPython 3.11 when the cases change; the tests only read the
generated table. This is a second, independent implementation of the
question tokenizer, its core range, the word normal form and the content
words, written from the rules alone, with CPython as the oracle for
Unicode: str.lower() (full mapping, final sigma), the general categories,
str.isspace() less U+001C..U+001F for White_Space, float() for numbers, and
bytes.decode('utf-8', 'replace') for ill-formed text.

The worked examples of the rules are asserted here first; the table then
adds a few hundred deterministic random texts built from fragments that
stress every branch. Alphabetic is approximated by str.isalpha() plus the
letter numbers (Nl); the random alphabet avoids the combining marks where
the two differ.
"""
import os
import platform
import random
import unicodedata

assert platform.python_implementation() == 'CPython'

HERE = os.path.dirname(os.path.abspath(__file__))
CHAR_LIMIT, TOKEN_LIMIT = 2000, 400
WORD, NUMBER, LIST, SYMBOL = 0, 1, 2, 3


def is_ws(c):
    return c.isspace() and not ('\x1c' <= c <= '\x1f')


def is_alpha(c):
    return c.isalpha() or unicodedata.category(c) == 'Nl'


def is_letter(c):
    return ('a' <= c <= 'z') or ('A' <= c <= 'Z') or is_alpha(c)


def is_alnum(c):
    return is_letter(c) or unicodedata.category(c)[0] == 'N'


def is_digit(c):
    return '0' <= c <= '9'


SUBST = {'\u00a0': ' ', '\u00b7': '*', '\u00d7': '*', '\u22c5': '*', '\u2013': '-', '\u2014': '-',
         '\u2212': '-', '\u2018': "'", '\u2019': "'", '\u201c': '"', '\u201d': '"', '\u2264': '<=',
         '\u2265': '>='}


def decimal_literal(p):
    k = 0
    if k < len(p) and p[k] in '+-':
        k += 1
    d = 0
    while k < len(p) and is_digit(p[k]):
        k += 1; d += 1
    if k < len(p) and p[k] == '.':
        k += 1
        while k < len(p) and is_digit(p[k]):
            k += 1; d += 1
    if d == 0:
        return False
    if k < len(p) and p[k] in 'eE':
        k += 1
        if k < len(p) and p[k] in '+-':
            k += 1
        e = 0
        while k < len(p) and is_digit(p[k]):
            k += 1; e += 1
        if e == 0:
            return False
    return k == len(p)


def tokenize(data):
    """data: bytes. Tokens as (kind, raw, text, value or None, spaced)."""
    s = data.decode('utf-8', 'replace')[:CHAR_LIMIT]
    s = ''.join(SUBST.get(c, c) for c in s)
    n, i, out = len(s), 0, []

    def dig(k):
        return k < n and is_digit(s[k])

    def digits_end(k):
        # a run of digits, with single '_' between two digits ('1_000')
        while dig(k) or (k < n and s[k] == '_' and k > 0 and is_digit(s[k - 1]) and dig(k + 1)):
            k += 1
        return k

    while i < n and len(out) < TOKEN_LIMIT:
        c = s[i]
        if is_ws(c):
            i += 1
            continue
        spaced = i == 0 or is_ws(s[i - 1])
        if c == '(' and i + 1 < n:
            j = i + 1
            while j < n and s[j] not in '()':
                j += 1
            if j < n and s[j] == ')':
                pieces = [p.strip(''.join(ch for ch in map(chr, range(0x3001)) if is_ws(ch)))
                          for p in s[i + 1:j].split(',')]
                ok = 2 <= len(pieces) <= 2000 and all(
                    p and any(is_digit(ch) for ch in p) and all(is_digit(ch) or ch in '+-.eE' for ch in p)
                    and decimal_literal(p) for p in pieces)
                if ok:
                    raw = '(' + ', '.join(pieces) + ')'
                    out.append((LIST, raw, raw, None, spaced))
                    i = j + 1
                    continue
        if c == '[':
            depth, j = 0, i
            while j < n:
                if s[j] == '[':
                    depth += 1
                if s[j] == ']':
                    depth -= 1
                    if depth == 0:
                        break
                j += 1
            if j < n:
                raw = s[i:j + 1]
                out.append((LIST, raw, raw.lower(), None, spaced))
                i = j + 1
                continue
        starts = is_digit(c) or (c == '.' and dig(i + 1)) or (
            c in '+-' and (dig(i + 1) or (i + 1 < n and s[i + 1] == '.' and dig(i + 2)))
            and (i == 0 or is_ws(s[i - 1]) or s[i - 1] in '([{,=:;<>'))
        if starts:
            k = i
            if s[k] in '+-':
                k += 1
            k = digits_end(k)
            if k < n and s[k] == '.' and dig(k + 1):
                k = digits_end(k + 1)
            if k < n and s[k] in 'eE':
                e = k + 1
                if e < n and s[e] in '+-':
                    e += 1
                if dig(e):
                    e = digits_end(e)
                    if e >= n or not is_letter(s[e]):
                        k = e
            raw = s[i:k]
            out.append((NUMBER, raw, raw.lower(), float(raw), spaced))
            i = k
            continue
        if c == '_' or is_letter(c):
            k = i + 1
            while k < n and (s[k] == '_' or is_alnum(s[k]) or (
                    s[k] in "-'" and k + 1 < n and is_letter(s[k + 1]))):
                k += 1
            out.append((WORD, s[i:k], s[i:k].lower(), None, spaced))
            i = k
            continue
        out.append((SYMBOL, c, c.lower(), None, spaced))
        i += 1
    return out


FILLERS = [['please'], ['can', 'you'], ['could', 'you'], ['what', 'is'], ['what', 'are'], ["what's"], ['whats'],
           ['find'], ['compute'], ['calculate'], ['determine'], ['evaluate'], ['give'], ['get'], ['obtain'],
           ['tell', 'me'], ['work', 'out'], ['me'], ['the']]


def core(tokens):
    start, end = 0, len(tokens)
    again = True
    while again:
        again = False
        for ph in FILLERS:
            if len(ph) < end - start and all(tokens[start + k][0] == WORD and tokens[start + k][2] == ph[k]
                                             for k in range(len(ph))):
                start += len(ph)
                again = True
                break
    while end > start and tokens[end - 1][0] == SYMBOL and tokens[end - 1][1] in '.?!':
        end -= 1
    return start, end


# [SECTION] Normal forms and content words

STOP_WORDS = set("""a an the of in on at to for and or is are was were be been by with from as that this these
those it its what which who whom find compute calculate determine given give using use how does do if when where
there then than into per has have had will would can could should must we you your our i me my they their he she
his her them so such each any all some about after before over under between through during out up down off not
no only also very just please evaluate obtain get whats what's let suppose assume consider value result
answer""".split())
assert len(STOP_WORDS) == 110
GREEK = {'\u03c3': 'sigma', '\u03bc': 'mu', '\u00b5': 'mu', '\u03bb': 'lambda', '\u03b1': 'alpha',
         '\u03b2': 'beta', '\u03c1': 'rho', '\u03b8': 'theta', '\u03c9': 'omega', '\u03b4': 'delta',
         '\u0394': 'delta', '\u03c0': 'pi'}


def normalize(w):
    if w in GREEK:
        return GREEK[w]
    if w == 'times' or len(w) <= 3:
        return w
    if len(w) > 4 and w.endswith('ies'):
        return w[:-3] + 'y'
    if w.endswith('s') and not (w.endswith('ss') or w.endswith('us') or w.endswith('is')):
        return w[:-1]
    return w


def content_words(data):
    out = []
    for kind, raw, text, _, _ in tokenize(data):
        if kind != WORD:
            continue
        r = text.replace("'", '')
        f = normalize(r)
        if r not in STOP_WORDS and f not in STOP_WORDS:
            out.append(f)
        if '-' in r:
            out += [normalize(p) for p in r.split('-') if p and p not in STOP_WORDS]
    return out


def question_words(data):
    return [p.replace("'", '') for kind, raw, text, _, _ in tokenize(data) if kind == WORD
            for p in text.split('-') if p]


assert normalize('series') == 'sery' and normalize('ties') == 'tie' and normalize('times') == 'times'
assert normalize('\u03bc') == 'mu' and normalize('\u03a9') == '\u03a9' and normalize('ies') == 'ies'
assert content_words(b"What's the Flow-Rate of 5 pipes?") == ['flow-rate', 'flow', 'rate', 'pipe']
assert content_words(b"it's o'clock") == ['oclock']
assert question_words(b"Counter-clockwise, isn't it?") == ['counter', 'clockwise', 'isnt', 'it']


# [SECTION] The worked examples


def kinds_raws(text):
    return [(t[0], t[1]) for t in tokenize(text.encode())]


W, N, L, S = WORD, NUMBER, LIST, SYMBOL
assert kinds_raws('Q = 6 m^3/s') == [(W, 'Q'), (S, '='), (N, '6'), (W, 'm'), (S, '^'), (N, '3'), (S, '/'), (W, 's')]
assert kinds_raws('x-5') == [(W, 'x'), (S, '-'), (N, '5')]
assert kinds_raws('x = -5')[-1] == (N, '-5')
assert kinds_raws('(-5)') == [(S, '('), (N, '-5'), (S, ')')]
assert kinds_raws('(1,2 ,3)') == [(L, '(1, 2, 3)')]
assert kinds_raws('((1, 2))') == [(S, '('), (L, '(1, 2)'), (S, ')')]
assert kinds_raws('[1, [2, 3]] m') == [(L, '[1, [2, 3]]'), (W, 'm')]
assert kinds_raws('[1, 2') == [(S, '['), (N, '1'), (S, ','), (N, '2')]
assert kinds_raws('2e5m') == [(N, '2'), (W, 'e5m')]
assert kinds_raws('2e') == [(N, '2'), (W, 'e')]
assert tokenize(b'1.5E-3') == [(N, '1.5E-3', '1.5e-3', 0.0015, True)]
assert kinds_raws('5.') == [(N, '5'), (S, '.')]
assert kinds_raws('10^-3') == [(N, '10'), (S, '^'), (S, '-'), (N, '3')]
assert kinds_raws('2 -3') == [(N, '2'), (N, '-3')]
assert kinds_raws('1,000') == [(N, '1'), (S, ','), (N, '000')]
assert kinds_raws("manning's kN-m m\u00b2 x-2") == [(W, "manning's"), (W, 'kN-m'), (W, 'm\u00b2'), (W, 'x'),
                                                    (S, '-'), (N, '2')]
assert kinds_raws('\u2264 5') == [(S, '<'), (S, '='), (N, '5')]
assert kinds_raws('\u22123') == [(N, '-3')]
assert len(tokenize(' '.join(['a'] * 500).encode())) == 400


def core_of(text):
    return core(tokenize(text.encode()))


assert core_of('What is the discharge?') == (3, 4)
assert core_of('Find find the flow') == (3, 4)
assert core_of('the') == (0, 1)
assert core_of('Please, find the flow') == (1, 5)
assert core_of('velocity ?!') == (0, 1)
assert core_of('?') == (0, 0)
assert core_of('What is?') == (2, 2)

# [SECTION] Cases

SPEC_CASES = [
    'Q = 6 m^3/s', 'x-5', 'x = -5', '(-5)', '(1,2 ,3)', '(1, a)', '(2)', '((1, 2))', '[1, [2, 3]] m', '[1, 2',
    '2e5', '2e5m', '2e', '1.5E-3', '.5', '5.', '10^-3', '2 -3', '2 - 3', '1,000', '5%', '30\u00b0',
    "manning's", 'kN-m', 'm\u00b2', 'x-2', '\u2264 5', '3 \u00d7 4', '\u22123',
    'What is the discharge?', 'Find find the flow', 'the', 'Please, find the flow', 'velocity ?!', '?',
    'What is?',
]
MORE_CASES = [
    '', '   ', '\t\n', '\u039f\u0394\u039f\u03a3', '\u0130stanbul', 'a\xffb', '\xff', 'x=5 y',
    'manning\u2019s', '\u201cq\u201d', '2\u00a0m', '(1, 2e3, -4.5)', '(1, 2', '(1,)', '(1 2, 3)', '(1e5, +2)',
    '(1.2.3, 4)', 'e5', '_x1', "a'b", "a'", '-x', '-.5', 'a<-3', '1e5e5', '1e+5', '1E5x', '3.14.15',
    '[]', '[[1, 2], [3, 4]]', ']', '[[', '[[]', '(', '()', '( )', '(,)', '(1,2)(3,4)', '(1,2))', '((1,2)',
    'a--b', 'a-', "it's o'clock", 'x_1-y', '\u00b5m \u03bcm \u03a9', '1e999', '-1e999 1e-999',
    '0.1e-5', 'h\u2082o', 'm\u00b3/s', 'x\u2265y', 'a\u00b7b', 'q \u2013 3', '+5', 'x +5', 'x+5', '=+5',
    '{-5', ':-.5', ';+1', '>-2', 'What are the the values?', 'Could you tell me the flow.', 'Me the',
    'Can you please find me the depth!?', 'work out the rate', 'WHAT IS the x', 'whats up', "what's up",
    'get get', 'a\u2028b', 'a\u3000b', 'a\x1cb', '\u0661\u0662', 'x\u0661', '\u2160 rome', 'caf\u00e9s',
    'stra\u00dfe', '\U0001d400x', '1_000', '1_000.000_1e1_0 x', '1__0', '1_ 2', 'life = 1_000 years', '_1', '9' * 30, '(' + ', '.join(['1'] * 5) + ')',
]


def random_cases(count, seed):
    rng = random.Random(seed)
    frags = ['a', 'Q', 'x', 'm', 's', 'kN', 'e', 'E', 'ies', "'", '-', '_', '.', ',', ' ', ' ', ' ', '  ', '\t',
             '0', '1', '2', '9', '.5', '5.', '1e5', '2e-3', '+', '=', '(', ')', '[', ']', '^', '/', '*', '%',
             '\u00b0', '\u2212', '\u00d7', '\u2264', '\u00a0', '\u2019', '\u00b2', '\u03bc', '\u03a3', '\u00e9',
             '\u00df', '\u0130', 'what', 'is', 'the', 'find', 'please', '?', '!', ';', ':', '<', '>', '{',
             '\u0661', 'velocity', 'series', 'flow-rate', "it's"]
    out = []
    for _ in range(count):
        k = rng.randint(1, 25)
        out.append(''.join(rng.choice(frags) for _ in range(k)))
    return out


def c_bytes(b):
    out = '"'
    for byte in b:
        ch = chr(byte)
        if ch == '"' or ch == '\\':
            out += '\\' + ch
        elif 0x20 <= byte < 0x7f and ch != '?':
            out += ch
        else:
            out += '\\x%02X""' % byte
    out += '"'
    return out.replace('""""', '""')


def c_double(x):
    if x is None or x != x:
        return 'kNaN'
    if x in (float('inf'), float('-inf')):
        return 'kInf' if x > 0 else '-kInf'
    return float.hex(x)


KIND = ['TokenKind::word', 'TokenKind::number', 'TokenKind::list', 'TokenKind::symbol']


def main():
    texts = [t.encode() for t in SPEC_CASES + MORE_CASES]
    texts[texts.index('a\xffb'.encode())] = b'a\xffb'
    texts[texts.index('\xff'.encode())] = b'\xff'
    texts += [b'\xe2\x88', b'x\xc3(', b'\xed\xa0\x80y', b'(1,\xff2)']
    texts += [t.encode() for t in random_cases(400, 20240529)]
    lines = ['// Generated by tokenize_cases.py with CPython %s (Unicode %s); do not edit.' %
             (platform.python_version(), unicodedata.unidata_version), '',
             '// {text, core start, core end, {{kind, raw, text, value, spaced}...}}',
             'const TokenizeCase kTokenizeCases[] = {']
    for b in texts:
        toks = tokenize(b)
        st, en = core(toks)
        parts = ['{%s, %s, %s, %s, %s}' % (KIND[k], c_bytes(raw.encode()), c_bytes(text.encode()), c_double(v),
                                           'true' if sp else 'false') for k, raw, text, v, sp in toks]
        lines.append('    {%s, %d, %d, {%s}},' % (c_bytes(b), st, en, ', '.join(parts)))
    lines.append('};')
    with open(os.path.join(HERE, 'tokenize_cases.inc'), 'w') as f:
        f.write('\n'.join(lines) + '\n')

    words = ['// Generated by tokenize_cases.py with CPython %s (Unicode %s); do not edit.' %
             (platform.python_version(), unicodedata.unidata_version), '',
             '// {text, {content words}, {question words}}',
             'const WordCase kWordCases[] = {']
    for b in texts:
        cw = ', '.join(c_bytes(w.encode()) for w in content_words(b))
        qw = ', '.join(c_bytes(w.encode()) for w in question_words(b))
        words.append('    {%s, {%s}, {%s}},' % (c_bytes(b), cw, qw))
    words.append('};')
    with open(os.path.join(HERE, 'word_cases.inc'), 'w') as f:
        f.write('\n'.join(words) + '\n')


if __name__ == '__main__':
    main()

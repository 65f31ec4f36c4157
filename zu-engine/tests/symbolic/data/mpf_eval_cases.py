# Generates mpf_eval_cases.inc and fixed_point_cases.inc. The first: random expressions over x and y written as
# C++ builder calls (expr_builders.h), with x and y bound to doubles (exact
# binary values in both languages) and a working precision w of 64 to 1024
# bits; the expected value is mpmath's at 2w + 128 bits.
#
# The evaluator under test rounds every node to w bits, so a case is kept
# only where the expression is well conditioned there: mpmath's own
# evaluation at w bits agrees with the exact value to 2**-(w - 8)
# relatively, and every subexpression is real and finite.
#
# The second holds sin, cos and exp at precisions p of 54 to 1024 bits
# for arguments given as decimal text exact at their own precision (near
# multiples of pi/2 included), with mpmath's value at p + 128 bits: rounded
# to p bits it is the correctly rounded result the kernels must give.
# CI does not run this; the generated table is committed.
#   python3 zu-engine/tests/symbolic/data/mpf_eval_cases.py
import math
import os
import random
import sys

import mpmath
from mpmath import mp, mpf

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
rng = random.Random(56116)
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from random_trees import RandomTrees  # noqa: E402

FUNCS = ['sin', 'cos', 'tan', 'sec', 'csc', 'cot', 'asin', 'acos', 'atan', 'sinh', 'cosh', 'tanh', 'exp',
         'log', 'Abs']
CPP_FUNC = {'sin': 'Sin', 'cos': 'Cos', 'tan': 'Tan', 'sec': 'Sec', 'csc': 'Csc', 'cot': 'Cot', 'asin': 'Asin',
            'acos': 'Acos', 'atan': 'Atan', 'sinh': 'Sinh', 'cosh': 'Cosh', 'tanh': 'Tanh', 'exp': 'Exp',
            'log': 'Log', 'Abs': 'Abs'}
MP_FUNC = {'Abs': mpmath.fabs}
NUMS = [(1, 1), (-1, 1), (2, 1), (3, 1), (1, 2), (-1, 2), (3, 4), (-5, 3), (1, 3), (7, 10)]
EXPS = [(2, 1), (3, 1), (-1, 1), (-2, 1), (1, 2), (-1, 2), (1, 3), (3, 2), (5, 1)]


class Reject(Exception):
    pass


trees = RandomTrees(rng, syms='xy', nums=NUMS, exps=EXPS, funcs=FUNCS,
                    ops=['add', 'mul', 'mul', 'pow', 'pow', 'fn', 'fn', 'fn'],
                    sym_below=0.55, num_below=0.85, pi_below=0.93, stop=0.15, pow_leaf=0.25)
leaf, gen = trees.leaf, trees.gen


def cpp(t):
    k = t[0]
    if k == 'sym':
        return 'sym("%s")' % t[1]
    if k == 'num':
        return 'R(%d, %d)' % (t[1], t[2])
    if k == 'pi':
        return 'pi()'
    if k == 'E':
        return 'E()'
    if k in ('add', 'mul'):
        return '%s(%s, %s)' % (k, cpp(t[1]), cpp(t[2]))
    if k == 'pow':
        return 'pw(%s, %s)' % (cpp(t[1]), cpp(t[2]))
    return 'fn(F::%s, %s)' % (CPP_FUNC[t[1]], cpp(t[2]))


def value(t, env):
    """The value at the current mp precision; Reject where not real."""
    k = t[0]
    if k == 'sym':
        return env[t[1]]
    if k == 'num':
        return mpf(t[1]) / t[2]
    if k == 'pi':
        return +mp.pi
    if k == 'E':
        return +mp.e
    if k == 'add':
        return value(t[1], env) + value(t[2], env)
    if k == 'mul':
        return value(t[1], env) * value(t[2], env)
    if k == 'pow':
        b = value(t[1], env)
        e = value(t[2], env)
        if b == 0 and e <= 0:
            raise Reject()
        if b < 0 and e != int(e):
            raise Reject()
        if b <= 0 and t[2][0] != 'num':
            raise Reject()
        v = b ** e
    else:
        a = value(t[2], env)
        name = t[1]
        if name in ('asin', 'acos') and abs(a) >= 1:
            raise Reject()
        if name == 'log' and a <= 0:
            raise Reject()
        if name in ('sinh', 'cosh', 'exp') and abs(a) > 50:
            raise Reject()
        f = MP_FUNC.get(name) or getattr(mpmath, name)
        v = f(a)
    if isinstance(v, mpmath.mpc) or not mpmath.isfinite(v) or abs(v) > 1e30 or (v != 0 and abs(v) < 1e-30):
        raise Reject()
    return v


def digits(bits):
    return int(math.ceil(bits * 0.30103)) + 4


rows = []
tries = 0
while len(rows) < 200 and tries < 40000:
    tries += 1
    t = gen(rng.choice([2, 3, 3, 4]))
    w = rng.choice([64, 80, 100, 128, 160, 186, 187, 202, 203, 250, 256, 300, 512, 700, 1024])
    xs = {s: float(rng.choice([0.35, 0.7, 1.3, 2.1, 0.55, 1.75, 0.9, -0.45, -1.2, 2.5, 3.0])) for s in 'xy'}
    try:
        mp.prec = 2 * w + 128
        exact = value(t, {s: mpf(v) for s, v in xs.items()})
        mp.prec = w
        rough = value(t, {s: mpf(v) for s, v in xs.items()})
        mp.prec = 2 * w + 128
        if exact == 0 or abs(rough - exact) > abs(exact) * mpf(2) ** -(w - 8):
            continue
        text = mpmath.nstr(exact, digits(w) + 10, min_fixed=1, max_fixed=0)
    except (Reject, ZeroDivisionError, ValueError, OverflowError):
        continue
    rows.append('  {[] { return %s; }, %r, %r, %d, "%s"},' % (cpp(t), xs['x'], xs['y'], w, text))

kernel_rows = []
for i in range(240):
    fn = ['sin', 'cos', 'exp'][i % 3]
    p = rng.choice([54, 64, 100, 186, 187, 202, 203, 250, 251, 300, 512, 777, 1000, 1024, rng.randrange(54, 1025)])
    xbits = rng.choice([53, p, 2 * p])
    mp.prec = xbits
    kind = rng.random()
    if fn == 'exp':
        if kind < 0.4:
            x = mpf(rng.uniform(-1, 1))
        elif kind < 0.8:
            x = mpf(rng.uniform(-700, 700)) * (1 + mpf(rng.random()) * mpf(2) ** -60)
        else:
            x = mpf(rng.uniform(-9e5, 9e5))
    else:
        if kind < 0.3:
            x = mpf(rng.uniform(-1, 1))
        elif kind < 0.6:
            x = mpf(rng.uniform(-100, 100)) * (1 + mpf(rng.random()) * mpf(2) ** -60)
        elif kind < 0.8:
            x = mpf(rng.uniform(-1e12, 1e12))
        else:
            # Near a multiple of pi/2, by up to 2**-40 relatively.
            mp.prec = xbits + 64
            k = rng.randrange(-2000, 2000) or 1
            near = k * mp.pi / 2
            mp.prec = xbits
            x = +(near * (1 + mpf(rng.uniform(-1, 1)) * mpf(2) ** -rng.randrange(20, 41)))
    xtext = mpmath.nstr(x, digits(xbits) + 2, min_fixed=1, max_fixed=0)
    mp.prec = p + 128
    xv = mpf(xtext)
    mp.prec = xbits
    assert +mpf(xtext) == x
    mp.prec = p + 128
    v = getattr(mpmath, fn)(x)
    kernel_rows.append('  {"%s", "%s", %d, %d, "%s"},' % (fn, xtext, xbits, p,
                                                         mpmath.nstr(v, digits(p + 128) + 2, min_fixed=1,
                                                                     max_fixed=0)))

# Rational constants by their rule: the numerator at w bits (exact within
# the signed 64-bit range), rounded to p bits (0 counting as 1); the
# denominator at w; the quotient at p + 64 bits, rounded to p.
def at_w(n, w):
    mp.prec = w
    return mpf(n) if -2 ** 63 <= n < 2 ** 63 else +mpf(n)


def rational_rule(num, den, p, w):
    p = p or 1
    a = at_w(num, w) if not (-2 ** 63 <= num < 2 ** 63) else mpf(num)
    mp.prec = p
    a = +a
    if den == 1:
        return a
    b = at_w(den, w) if not (-2 ** 63 <= den < 2 ** 63) else mpf(den)
    mp.prec = p + 64
    q = a / b
    mp.prec = p
    return +q


rational_rows = []
for num, den, p, w in [(1, 3, 64, 64), (1, 3, 0, 53), (2, 3, 1, 53), (-7, 10, 100, 100), (1, 10, 54, 54),
                       (3 ** 50, 7, 64, 80), (-(3 ** 60), 11 ** 9, 90, 64), (1, 2 ** 70 + 1, 64, 64),
                       (2 ** 64 + 1, 1, 64, 64), (2 ** 64 + 1, 1, 64, 100), (-(2 ** 63), 3, 10, 53),
                       (2 ** 63, 3, 10, 53), (355, 113, 200, 200), (10 ** 40 + 1, 10 ** 39, 128, 70)]:
    v = rational_rule(num, den, p, w)
    mp.prec = max(p, 1) + 10
    rational_rows.append('  {"%d", "%d", %d, %d, "%s"},' % (num, den, p, w,
                                                          mpmath.nstr(v, digits(max(p, 1)) + 40, min_fixed=1,
                                                                      max_fixed=0)))
constant_rows = []
for p in [54, 64, 100, 128, 333, 1000, 2048]:
    mp.prec = p + 128
    constant_rows.append('  {%d, "%s", "%s"},' % (p, mpmath.nstr(+mp.pi, digits(p + 128), min_fixed=1, max_fixed=0),
                                                 mpmath.nstr(+mp.e, digits(p + 128), min_fixed=1, max_fixed=0)))

with open(os.path.join(out, 'mpf_eval_cases.inc'), 'w') as f:
    f.write('// Generated by mpf_eval_cases.py (beside this file) with mpmath %s.\n'
            '// {numerator, denominator, p, w, exact value of the rational rule}.\n' % mpmath.__version__)
    f.write('static const RationalCase kRationalCases[] = {\n%s\n};\n' % '\n'.join(rational_rows))
    f.write('// {p, pi and e at p + 128 bits}.\n')
    f.write('static const ConstantCase kConstantCases[] = {\n%s\n};\n' % '\n'.join(constant_rows))
    f.write('// {expression, x, y, working bits, value at 2w + 128 bits}.\n')
    f.write('static const MpfEvalCase kMpfEvalCases[] = {\n%s\n};\n' % '\n'.join(rows))
with open(os.path.join(out, 'fixed_point_cases.inc'), 'w') as f:
    f.write('// Generated by mpf_eval_cases.py (beside this file) with mpmath %s.\n'
            '// {function, x as text, bits of x, precision p, value at p + 128 bits}.\n' % mpmath.__version__)
    f.write('static const KernelCase kKernelCases[] = {\n%s\n};\n' % '\n'.join(kernel_rows))
print(len(rows), 'expression cases from', tries, 'tries;', len(kernel_rows), 'kernel cases')

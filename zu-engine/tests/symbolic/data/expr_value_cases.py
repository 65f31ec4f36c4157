# Generates expr_value_cases.inc: random expressions over x, y and z, each
# written out as C++ builder calls (the makers of expr_builders.h), with a
# point and the expression's value there. The value is computed by mpmath at
# 40 digits from the expression as written (no simplification), and checked
# against sympy's own canonical form evaluated at the same point; a case is
# kept only when every intermediate value is real and finite and the two
# agree, so the C++ test can evaluate the canonical form in real numbers.
# CI does not run this; the generated table is committed.
#   python3 zu-engine/tests/symbolic/data/expr_value_cases.py
import os
import random
import sys

import mpmath
import sympy
from mpmath import mp, mpf

mp.dps = 40
out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
rng = random.Random(20240611)
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from random_trees import RandomTrees  # noqa: E402

SYMS = ['x', 'y', 'z']
FUNCS = ['sin', 'cos', 'tan', 'sec', 'csc', 'cot', 'asin', 'acos', 'atan',
         'sinh', 'cosh', 'tanh', 'exp', 'log', 'Abs']
CPP_FUNC = {name: name.capitalize() if name != 'Abs' else 'Abs' for name in FUNCS}
NUMS = [(0, 1), (1, 1), (-1, 1), (2, 1), (-2, 1), (3, 1), (1, 2), (-1, 2), (3, 4),
        (-5, 3), (8, 1), (12, 1), (1, 6), (2, 3)]
EXPS = [(2, 1), (3, 1), (-1, 1), (-2, 1), (1, 2), (-1, 2), (1, 3), (2, 3), (3, 2), (0, 1), (1, 1), (4, 1)]


trees = RandomTrees(rng, syms=SYMS, nums=NUMS, exps=EXPS, funcs=FUNCS,
                    ops=['add', 'add', 'sub', 'mul', 'mul', 'div', 'pow', 'pow', 'fn', 'fn', 'neg', 'dist', 'sum3',
                         'mul3'],
                    sym_below=0.45, num_below=0.8, pi_below=0.88, e_below=0.93,
                    pi_multiples=[(1, 6), (1, 4), (1, 3), (1, 2), (2, 3), (3, 4), (5, 6), (7, 6), (5, 4), (-1, 3)],
                    stop=0.25, pow_leaf=0.15)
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
    if k == 'add':
        return 'add(%s, %s)' % (cpp(t[1]), cpp(t[2]))
    if k == 'sub':
        return 'sub(%s, %s)' % (cpp(t[1]), cpp(t[2]))
    if k == 'mul':
        return 'mul(%s, %s)' % (cpp(t[1]), cpp(t[2]))
    if k == 'div':
        return 'dv(%s, %s)' % (cpp(t[1]), cpp(t[2]))
    if k == 'dist':
        return 'expr_distribute(%s, %s)' % (cpp(t[1]), cpp(t[2]))
    if k == 'sum3':
        return 'add({%s, %s, %s})' % (cpp(t[1]), cpp(t[2]), cpp(t[3]))
    if k == 'mul3':
        return 'mul({%s, %s, %s})' % (cpp(t[1]), cpp(t[2]), cpp(t[3]))
    if k == 'neg':
        return 'neg(%s)' % cpp(t[1])
    if k == 'pow':
        return 'pw(%s, %s)' % (cpp(t[1]), cpp(t[2]))
    return 'fn(F::%s, %s)' % (CPP_FUNC[t[1]], cpp(t[2]))


class NotReal(Exception):
    pass


def real(v):
    if isinstance(v, mpmath.mpc):
        raise NotReal()
    if not mpmath.isfinite(v) or abs(v) > mpf(10) ** 12:
        raise NotReal()
    return v


def value(t, env):
    """The value of the tree as written, every intermediate real and finite."""
    k = t[0]
    if k == 'sym':
        return env[t[1]]
    if k == 'num':
        return mpf(t[1]) / t[2]
    if k == 'pi':
        return +mp.pi
    if k == 'E':
        return +mp.e
    if k in ('add', 'sub', 'mul', 'div', 'dist'):
        a, b = value(t[1], env), value(t[2], env)
        if k == 'add':
            return real(a + b)
        if k == 'sub':
            return real(a - b)
        if k in ('mul', 'dist'):
            return real(a * b)
        if abs(b) < mpf(10) ** -12:
            raise NotReal()
        return real(a / b)
    if k in ('sum3', 'mul3'):
        a, b, c = (value(s, env) for s in t[1:])
        return real(a + b + c) if k == 'sum3' else real(a * b * c)
    if k == 'neg':
        return -value(t[1], env)
    if k == 'pow':
        b, e = value(t[1], env), value(t[2], env)
        if abs(b) < mpf(10) ** -12 and e <= 0:
            raise NotReal()
        if b < 0 and e != int(e):
            raise NotReal()
        return real(mpmath.power(b, e))
    name, a = t[1], value(t[2], env)
    near = lambda v: abs(v) < mpf(10) ** -12
    if name in ('tan', 'sec') and near(mpmath.cos(a)):
        raise NotReal()
    if name in ('csc', 'cot') and near(mpmath.sin(a)):
        raise NotReal()
    if name in ('asin', 'acos') and abs(a) > 1:
        raise NotReal()
    if name == 'log' and a <= mpf(10) ** -12:
        raise NotReal()
    if name in ('exp', 'sinh', 'cosh') and a > 25:
        raise NotReal()
    f = {'Abs': abs, 'log': mpmath.log}.get(name) or getattr(mpmath, name)
    return real(f(a))


def sym_tree(t):
    """The same tree in sympy, which canonicalises as it builds."""
    k = t[0]
    if k == 'sym':
        return sympy.Symbol(t[1])
    if k == 'num':
        return sympy.Rational(t[1], t[2])
    if k == 'pi':
        return sympy.pi
    if k == 'E':
        return sympy.E
    if k in ('add', 'sub', 'mul', 'div', 'dist', 'sum3', 'mul3', 'neg', 'pow'):
        s = [sym_tree(c) for c in t[1:]]
        if k == 'add':
            return s[0] + s[1]
        if k == 'sub':
            return s[0] - s[1]
        if k == 'mul':
            return s[0] * s[1]
        if k == 'dist':
            return sympy.expand(s[0] * s[1], deep=False, mul=True, multinomial=False,
                                power_exp=False, power_base=False, log=False)
        if k == 'div':
            return s[0] / s[1]
        if k == 'sum3':
            return s[0] + s[1] + s[2]
        if k == 'mul3':
            return s[0] * s[1] * s[2]
        if k == 'neg':
            return -s[0]
        return s[0] ** s[1]
    f = {'Abs': sympy.Abs}.get(t[1]) or getattr(sympy, t[1])
    return f(sym_tree(t[2]))


rows = []
tries = 0
while len(rows) < 800 and tries < 40000:
    tries += 1
    t = gen(rng.choice([2, 3, 3, 4]))
    point = {s: float(rng.choice([0.35, 0.7, 1.3, 2.1, 0.55, 1.75, 2.6, 0.9])) for s in SYMS}
    env = {s: mpf(v) for s, v in point.items()}
    try:
        v = value(t, env)
    except NotReal:
        continue
    except (ZeroDivisionError, ValueError):
        continue
    # sympy's canonical form must agree at the point (branch choices
    # included); a case on which they disagree is not a real-valued one.
    try:
        sv = sym_tree(t)
        if sv.has(sympy.zoo, sympy.nan, sympy.oo, -sympy.oo):
            continue
        s_val = sympy.N(sv.subs({sympy.Symbol(k): sympy.Float(mpf(w), 40) for k, w in env.items()}), 35)
        if not s_val.is_real and abs(sympy.im(s_val)) > 1e-25:
            continue
        if abs(mpf(str(sympy.re(s_val))) - v) > mpf(10) ** -25 * max(1, abs(v)):
            continue
    except (TypeError, ValueError, ZeroDivisionError):
        continue
    rows.append((cpp(t), point, v))

with open(os.path.join(out, 'expr_value_cases.inc'), 'w') as f:
    f.write('// Generated by expr_value_cases.py (beside this file) with mpmath %s at 40 digits,\n'
            '// checked against sympy %s: {expression, x, y, z, value as written}.\n'
            % (mpmath.__version__, sympy.__version__))
    f.write('static const ValueCase kValueCases[] = {\n')
    for code, point, v in rows:
        f.write('  {[] { return %s; },\n   %r, %r, %r, "%s"},\n'
                % (code, point['x'], point['y'], point['z'], mpmath.nstr(v, 25, min_fixed=-30, max_fixed=30)))
    f.write('};\n')
print(len(rows), 'cases from', tries, 'tries')

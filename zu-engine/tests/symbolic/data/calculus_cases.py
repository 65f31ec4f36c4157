# Generates calculus_cases.inc: random expressions over x, y and z written as
# C++ builder calls (expr_builders.h), with a point and, computed by sympy and
# mpmath at 40 digits from the expression as written:
#   - the derivative in x at the point (sympy.diff, then evaluated);
#   - the value after substituting x -> y + 1/2 and y -> x*z at once
#     (sympy subs with simultaneous=True);
#   - the Taylor coefficients c0..c4 in x about the point, y and z fixed
#     (mpmath.taylor).
# A case is kept only where every value, and every intermediate value of
# sympy's forms, is real and finite, and where the
# function is tame near the point (no value beyond 1e6), so a double
# evaluation can be held to a relative tolerance.
# CI does not run this; the generated table is committed.
#   python3 zu-engine/tests/symbolic/data/calculus_cases.py
import os
import random
import sys

import mpmath
import sympy
from mpmath import mp, mpf

mp.dps = 40
out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
rng = random.Random(20261213)
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from random_trees import RandomTrees  # noqa: E402

SYMS = ['x', 'y', 'z']
FUNCS = ['sin', 'cos', 'tan', 'atan', 'sinh', 'cosh', 'tanh', 'exp', 'log', 'asin', 'acos', 'Abs']
CPP_FUNC = {name: name.capitalize() if name != 'Abs' else 'Abs' for name in FUNCS}
NUMS = [(1, 1), (-1, 1), (2, 1), (-2, 1), (3, 1), (1, 2), (-1, 2), (3, 4), (-5, 3), (1, 3)]
EXPS = [(2, 1), (3, 1), (-1, 1), (-2, 1), (1, 2), (-1, 2), (1, 3), (3, 2), (4, 1)]
S = {s: sympy.Symbol(s) for s in SYMS}


trees = RandomTrees(rng, syms=SYMS, nums=NUMS, exps=EXPS, funcs=FUNCS,
                    ops=['add', 'sub', 'mul', 'mul', 'div', 'pow', 'pow', 'fn', 'fn', 'fn', 'neg'],
                    sym_below=0.55, num_below=0.85, pi_below=0.93, stop=0.2, pow_leaf=0.2)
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
    if k in ('add', 'sub', 'mul'):
        return '%s(%s, %s)' % (k, cpp(t[1]), cpp(t[2]))
    if k == 'div':
        return 'dv(%s, %s)' % (cpp(t[1]), cpp(t[2]))
    if k == 'neg':
        return 'neg(%s)' % cpp(t[1])
    if k == 'pow':
        return 'pw(%s, %s)' % (cpp(t[1]), cpp(t[2]))
    return 'fn(F::%s, %s)' % (CPP_FUNC[t[1]], cpp(t[2]))


def sym_tree(t):
    k = t[0]
    if k == 'sym':
        return S[t[1]]
    if k == 'num':
        return sympy.Rational(t[1], t[2])
    if k == 'pi':
        return sympy.pi
    if k == 'E':
        return sympy.E
    if k == 'fn':
        f = {'Abs': sympy.Abs}.get(t[1]) or getattr(sympy, t[1])
        return f(sym_tree(t[2]))
    s = [sym_tree(c) for c in t[1:]]
    if k == 'add':
        return s[0] + s[1]
    if k == 'sub':
        return s[0] - s[1]
    if k == 'mul':
        return s[0] * s[1]
    if k == 'div':
        return s[0] / s[1]
    if k == 'neg':
        return -s[0]
    return s[0] ** s[1]


class Reject(Exception):
    pass


def num(e, env):
    v = sympy.N(e.subs({S[k]: sympy.Float(w, 45) for k, w in env.items()}), 40)
    if v.has(sympy.zoo, sympy.nan, sympy.oo, -sympy.oo) or not v.is_number:
        raise Reject()
    if not v.is_real:
        if v.is_real is None and abs(sympy.im(v)) < 1e-35:
            v = sympy.re(v)
        else:
            raise Reject()
    m = mpf(str(v))
    if not mpmath.isfinite(m) or abs(m) > 1e6:
        raise Reject()
    return m


def all_real(e, env):
    """Every subexpression real and finite at the point: the evaluators here
    work in real doubles, node by node."""
    for sub in sympy.preorder_traversal(e):
        if sub.is_Atom:
            continue
        num(sub, env)
        if sub.is_Pow and not sub.exp.is_Rational and num(sub.base, env) <= 0:
            raise Reject()


def lam(e, env):
    f = sympy.lambdify(S['x'], e.subs({S['y']: env['y'], S['z']: env['z']}), 'mpmath')
    def g(t):
        v = f(t)
        if isinstance(v, mpmath.mpc):
            if abs(v.imag) > mpf(10) ** -30:
                raise Reject()
            v = v.real
        return v
    return g


def text(v):
    return mpmath.nstr(v, 25, min_fixed=-30, max_fixed=30)


rows = []
tries = 0
while len(rows) < 240 and tries < 20000:
    tries += 1
    t = gen(rng.choice([2, 3, 3]))
    point = {s: float(rng.choice([0.35, 0.7, 1.3, 2.1, 0.55, 1.75, 0.9, -0.45, -1.2])) for s in SYMS}
    env = {k: mpf(v) for k, v in point.items()}
    try:
        e = sym_tree(t)
        if e.has(sympy.zoo, sympy.nan) or S['x'] not in e.free_symbols:
            continue
        # Tame near the point: values a little to either side are real and
        # moderate too.
        for h in (-0.01, 0.01):
            num(e, dict(env, x=env['x'] + h))
        v0 = num(e, env)
        de = sympy.diff(e, S['x'])
        se = e.subs({S['x']: S['y'] + sympy.Rational(1, 2), S['y']: S['x'] * S['z']}, simultaneous=True)
        for w in (e, de, se):
            all_real(w, env)
        dv = num(de, env)
        sv = num(se, env)
        coeffs = mpmath.taylor(lam(e, env), env['x'], 4)
        if any(not mpmath.isfinite(c) or abs(c) > 1e6 for c in coeffs):
            continue
        if abs(coeffs[0] - v0) > mpf(10) ** -25 * max(1, abs(v0)):
            continue
    except (Reject, TypeError, ValueError, ZeroDivisionError, OverflowError):
        continue
    rows.append((cpp(t), point, dv, sv, coeffs))

with open(os.path.join(out, 'calculus_cases.inc'), 'w') as f:
    f.write('// Generated by calculus_cases.py (beside this file) with sympy %s and mpmath %s\n'
            '// at 40 digits: {expression, x, y, z, d/dx, value after x -> y + 1/2, y -> x*z,\n'
            '// Taylor coefficients c0..c4 in x}.\n' % (sympy.__version__, mpmath.__version__))
    f.write('static const CalculusCase kCalculusCases[] = {\n')
    for code, point, dv, sv, coeffs in rows:
        f.write('  {[] { return %s; },\n   %r, %r, %r, "%s", "%s",\n   {%s}},\n'
                % (code, point['x'], point['y'], point['z'], text(dv), text(sv),
                   ', '.join('"%s"' % text(c) for c in coeffs)))
    f.write('};\n')
print(len(rows), 'cases from', tries, 'tries')

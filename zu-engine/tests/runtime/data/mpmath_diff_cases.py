# Generates mpmath_diff_cases.inc: random expressions in x written as C++
# builder calls (zu-engine/tests/symbolic/expr_builders.h), a point x0, and
# from sympy's exact derivatives evaluated by mpmath at 60 digits:
#   - the Taylor coefficients c0..c5 about x0 (mpmath.taylor's result);
#   - the first and second derivatives at x0 (mpmath.diff's, which the
#     working precision decides between floats and mpf values).
# The point is a double, taken exactly. A case is kept only where every value is real, finite and below 1e6, the
# function is tame near the point, and the derivatives evaluated by mpmath
# at 100 bits agree with the exact ones to 2**-88 (so an mpf evaluation at
# 100 bits can be held to that).
# The second table: ordinary functions (written out in C++) with their first
# derivative at a point, for the numerical paths.
# CI does not run this; the generated table is committed.
#   python3 zu-engine/tests/runtime/data/mpmath_diff_cases.py
import os
import random
import sys

import mpmath
import sympy
from mpmath import mp, mpf

out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
rng = random.Random(56123)
X = sympy.Symbol('x')
FUNCS = {'sin': sympy.sin, 'cos': sympy.cos, 'exp': sympy.exp, 'log': sympy.log, 'atan': sympy.atan,
         'tanh': sympy.tanh, 'sinh': sympy.sinh, 'sec': sympy.sec}
CPP = {'sin': 'Sin', 'cos': 'Cos', 'exp': 'Exp', 'log': 'Log', 'atan': 'Atan', 'tanh': 'Tanh', 'sinh': 'Sinh',
       'sec': 'Sec'}


class Reject(Exception):
    pass


def gen(depth):
    if depth == 0 or rng.random() < 0.2:
        if rng.random() < 0.6:
            return ('sym("x")', X)
        n, d = rng.choice([(1, 1), (2, 1), (-1, 1), (1, 2), (3, 4), (-5, 3), (7, 10)])
        return ('R(%d, %d)' % (n, d), sympy.Rational(n, d))
    op = rng.choice(['add', 'mul', 'mul', 'pow', 'fn', 'fn'])
    if op in ('add', 'mul'):
        (ca, sa), (cb, sb) = gen(depth - 1), gen(depth - 1)
        return ('%s(%s, %s)' % (op, ca, cb), sa + sb if op == 'add' else sa * sb)
    if op == 'pow':
        ca, sa = gen(depth - 1)
        n, d = rng.choice([(2, 1), (3, 1), (-1, 1), (1, 2), (-1, 2), (3, 2)])
        return ('pw(%s, R(%d, %d))' % (ca, n, d), sa ** sympy.Rational(n, d))
    name = rng.choice(sorted(FUNCS))
    ca, sa = gen(depth - 1)
    return ('fn(F::%s, %s)' % (CPP[name], ca), FUNCS[name](sa))


def num(e, x0, digits=60):
    v = sympy.N(e.subs(X, x0), digits)
    if not v.is_number or v.has(sympy.zoo, sympy.nan, sympy.oo, -sympy.oo):
        raise Reject()
    if not v.is_real:
        if v.is_real is None and abs(sympy.im(v)) < 1e-50:
            v = sympy.re(v)
        else:
            raise Reject()
    m = mpf(str(v))
    if abs(m) > 1e6:
        raise Reject()
    return m


def text(v):
    return mpmath.nstr(v, 45, min_fixed=-60, max_fixed=60)


mp.dps = 60
rows = []
tries = 0
while len(rows) < 100 and tries < 20000:
    tries += 1
    code, e = gen(rng.choice([2, 3, 3]))
    if X not in e.free_symbols:
        continue
    # The double nearest to the decimal, exactly: the C++ side binds that.
    x0 = sympy.Rational(rng.choice([3, 7, 9, 13, 17, 21, 25]) / 10)
    try:
        for h in (-sympy.Rational(1, 50), sympy.Rational(1, 50)):
            num(e, x0 + h)
        coeffs = []
        d = e
        for k in range(6):
            coeffs.append(num(d, x0) / mpmath.factorial(k))
            d = sympy.diff(d, X)
        d1, d2 = sympy.diff(e, X), sympy.diff(e, X, 2)
        exact = [num(d1, x0), num(d2, x0)]
        # Conditioning at 100 bits: the derivative expressions evaluated
        # by mpmath at that precision.
        mp.prec = 100
        f1 = sympy.lambdify(X, d1, 'mpmath')
        f2 = sympy.lambdify(X, d2, 'mpmath')
        rough = [f1(mpf(float(x0))), f2(mpf(float(x0)))]
        mp.dps = 60
        for r, v in zip(rough, exact):
            if isinstance(r, mpmath.mpc) or abs(r - v) > max(abs(v), 1e-30) * mpf(2) ** -88:
                raise Reject()
    except (Reject, TypeError, ValueError, ZeroDivisionError, OverflowError):
        mp.dps = 60
        continue
    rows.append('  {[] { return %s; }, %s,\n   {%s},\n   "%s", "%s"},' % (
        code, float(x0), ', '.join('"%s"' % text(c) for c in coeffs), text(exact[0]), text(exact[1])))

# Ordinary functions: the C++ body is written beside its sympy form.
ORDINARY = [
    ('sin_exp', 'std::sin(x) * std::exp(x)', sympy.sin(X) * sympy.exp(X)),
    ('cube', 'x * x * x', X ** 3),
    ('log1p_sq', 'std::log(1.0 + x * x)', sympy.log(1 + X ** 2)),
    ('atan_over', 'std::atan(x) / (1.0 + x)', sympy.atan(X) / (1 + X)),
    ('sqrt', 'std::sqrt(x)', sympy.sqrt(X)),
]
ordinary_rows = []
# Ridders' first step is 0.1 * max(|x|, 1): at 40 it spans most of a period
# of sin, so sin_exp is checked nearer the origin only.
for name, body, e in ORDINARY:
    for x0 in (0.25, 1.5, 2.0, 7.75) + (() if name == 'sin_exp' else (40.0,)):
        v = sympy.N(sympy.diff(e, X).subs(X, sympy.Float(x0, 60)), 40)
        ordinary_rows.append('  {"%s", [](double x) { return %s; }, %r, "%s"},' % (name, body, x0, text(mpf(str(v)))))

with open(os.path.join(out, 'mpmath_diff_cases.inc'), 'w') as f:
    f.write('// Generated by mpmath_diff_cases.py (beside this file) with sympy %s and mpmath %s at 60 digits:\n'
            '// {expression, x0, {Taylor coefficients c0..c5}, first and second derivatives at x0}.\n'
            % (sympy.__version__, mpmath.__version__))
    f.write('static const DiffCase kDiffCases[] = {\n%s\n};\n' % '\n'.join(rows))
    f.write('// {name, an ordinary function of one double, x0, its derivative at x0}.\n')
    f.write('static const OrdinaryCase kOrdinaryCases[] = {\n%s\n};\n' % '\n'.join(ordinary_rows))
print(len(rows), 'cases from', tries, 'tries')

# Generates formula_value_cases.inc: random formula trees in their JSON node
# form over x, y and z, each with a point and the tree's value there computed
# by mpmath at 40 digits with its principal branches (log, power, asin,
# acos, lambertw). The formula language has a few rules of its own, which
# are applied here as the language states them, not as the C++ code does:
# sinh, cosh and tanh take the real part of their argument; atan and
# Lambert W take real arguments only (anything else is an error, and the
# table then holds the error text); a symbol without a value is an error.
#
# A case is kept only when every intermediate value is finite and moderate
# and the value is well conditioned: perturbing every leaf by a relative
# 1e-13 (twice, at random) moves it by less than 1e-10 of its size, so that
# a double evaluation must agree to about 1e-9.
#
# Also writes Lambert W values on both branches.
# CI does not run this; the generated table is committed.
#   python3 zu-engine/tests/symbolic/data/formula_value_cases.py
import json
import os
import random
import sys

import mpmath
from mpmath import mp, mpf, mpc

mp.dps = 40
out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
rng = random.Random(20261213)

FUNCS = ['sin', 'cos', 'tan', 'asin', 'acos', 'atan', 'exp', 'expm1', 'log', 'log1p', 'Abs',
         'sinh', 'cosh', 'tanh', 'LambertW', 'LambertW-1']
NUMS = [0.5, 1.0, -1.0, 2.0, -2.0, 3.0, 0.25, -0.75, 1.5, 10.0, 0.1]
RATS = [(1, 3), (-1, 3), (1, 2), (2, 3), (3, 4), (-5, 2), (7, 6)]


class EvalError(Exception):
    pass


class Unstable(Exception):
    pass


def leaf():
    r = rng.random()
    if r < 0.45:
        return {'s': rng.choice('xyz')}
    if r < 0.7:
        return {'n': rng.choice(NUMS)}
    if r < 0.8:
        p, q = rng.choice(RATS)
        return {'q': [p, q]}
    if r < 0.88:
        return {'c': [rng.choice([0.5, -1.0, 0.0, 2.0]), rng.choice([1.0, -0.5, 2.0])]}
    return {'k': rng.choice(['e', 'pi'])}


def gen(depth):
    if depth == 0 or rng.random() < 0.2:
        return leaf()
    op = rng.choice(['+', '+', '*', '*', '^', '^', 'f', 'f', 'f'])
    if op in '+*':
        return {op: [gen(depth - 1) for _ in range(rng.randint(0, 3))]}
    if op == '^':
        r = rng.random()
        if r < 0.3:
            exponent = {'q': list(rng.choice([(1, 3), (-1, 3), (1, 2), (-3, 2)]))}
        elif r < 0.7:
            exponent = {'n': rng.choice([2.0, 3.0, -1.0, 0.5, -2.0, 1.5])}
        else:
            exponent = gen(depth - 1)
        return {'^': [gen(depth - 1), exponent]}
    name = rng.choice(FUNCS)
    if name == 'LambertW-1':
        return {'f': 'LambertW', 'a': [gen(depth - 1), {'n': -1}]}
    if name == 'LambertW' and rng.random() < 0.3:
        return {'f': 'LambertW', 'a': [gen(depth - 1), {'n': 0}]}
    return {'f': name, 'a': [gen(depth - 1)]}


def is_real(v):
    return not isinstance(v, mpc) or v.imag == 0


def re(v):
    return v.real if isinstance(v, mpc) else v


def norm(v):
    # Exactly real values are kept as mpf, so that mpmath takes its real
    # paths (and its principal branches on the negative axis) as the
    # formula language does.
    if isinstance(v, mpc) and v.imag == 0:
        return v.real
    return v


def check(v):
    v = norm(v)
    m = abs(v)
    if not mpmath.isfinite(m) or m > mpf('1e150') or (m != 0 and m < mpf('1e-150')):
        raise Unstable()
    return v


def ev(node, env, jitter):
    def j(x):
        return mpf(x) * (1 + jitter()) if jitter else mpf(x)
    if 'n' in node:
        return j(node['n'])
    if 'k' in node:
        return j(mpmath.e if node['k'] == 'e' else mpmath.pi)
    if 'q' in node:
        return j(mpf(node['q'][0]) / node['q'][1])
    if 'c' in node:
        a, b = node['c']
        return check(mpc(j(a), j(b)))
    if 's' in node:
        if node['s'] not in env:
            raise EvalError('no value for ' + node['s'])
        return j(env[node['s']])
    if '+' in node:
        acc = mpf(0)
        for t in node['+']:
            acc = check(acc + ev(t, env, jitter))
        return acc
    if '*' in node:
        acc = mpf(1)
        for t in node['*']:
            acc = check(acc * ev(t, env, jitter))
        return acc
    if '^' in node:
        b = ev(node['^'][0], env, jitter)
        e = ev(node['^'][1], env, jitter)
        if b == 0:
            raise Unstable()  # the limits at zero are tested by hand
        return check(mpmath.power(b, e))
    name, args = node['f'], node['a']
    a = ev(args[0], env, jitter)
    if name == 'sin':
        v = mpmath.sin(a)
    elif name == 'cos':
        v = mpmath.cos(a)
    elif name == 'tan':
        v = mpmath.tan(a)
    elif name == 'asin':
        if is_real(a) and abs(abs(re(a)) - 1) < mpf('1e-3'):
            raise Unstable()
        v = mpmath.asin(a)
    elif name == 'acos':
        if is_real(a) and abs(abs(re(a)) - 1) < mpf('1e-3'):
            raise Unstable()
        v = mpmath.acos(a)
    elif name == 'atan':
        if not is_real(a):
            raise EvalError('complex atan')
        v = mpmath.atan(a)
    elif name == 'exp':
        v = mpmath.exp(a)
    elif name == 'expm1':
        v = mpmath.expm1(a) if is_real(a) else mpmath.exp(a) - 1
    elif name == 'log':
        if a == 0:
            raise Unstable()
        v = mpmath.log(a)
    elif name == 'log1p':
        if a == -1:
            raise Unstable()
        v = mpmath.log(a + 1)
    elif name == 'Abs':
        v = abs(a)
    elif name in ('sinh', 'cosh', 'tanh'):
        v = getattr(mpmath, name)(re(a))
    else:
        lower = len(args) == 2 and args[1]['n'] == -1
        if abs(a.imag if isinstance(a, mpc) else 0) > max(abs(re(a)), 1) * mpf('1e-12'):
            raise EvalError('LambertW of a complex number')
        x = re(a)
        if x < -1 / mpmath.e:
            raise EvalError('LambertW below -1/e has no real value')
        if lower and x >= 0:
            raise EvalError('the lower branch of LambertW is real only for -1/e <= x < 0')
        if x + 1 / mpmath.e < mpf('1e-6'):
            raise Unstable()  # the branch point is tested by hand
        v = mpmath.lambertw(x, -1 if lower else 0).real
    return check(v)


def value(node, env):
    try:
        return ev(node, env, None), None
    except EvalError as e:
        return None, str(e)


def stable(node, env, v):
    for _ in range(2):
        jitter = lambda: mpf(rng.uniform(-1e-13, 1e-13))
        try:
            w = ev(node, env, jitter)
        except (EvalError, Unstable, ZeroDivisionError, ValueError):
            return False
        if abs(w - v) > mpf('1e-10') * abs(v):
            return False
    return True


def cpp_string(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def num_text(x):
    return mpmath.nstr(x, 25, min_fixed=-5, max_fixed=5) if x != 0 else '0'


rows = []
errors = 0
while len(rows) < 400:
    tree = gen(rng.randint(1, 4))
    env = {}
    for s in 'xyz':
        if rng.random() < 0.97:
            env[s] = round(rng.uniform(-3, 3), rng.choice([1, 2, 6]))
    try:
        v, err = value(tree, env)
    except (Unstable, ZeroDivisionError, ValueError):
        continue
    if err is None and not stable(tree, env, v):
        continue
    if err is not None:
        if errors >= 60:
            continue
        errors += 1
    text = json.dumps(tree, separators=(',', ':'))
    point = ', '.join(repr(env.get(s, float('nan'))) for s in 'xyz')
    if err is None:
        vr, vi = (v.real, v.imag) if isinstance(v, mpc) else (v, mpf(0))
        rows.append('  {%s, %s, "%s", "%s", nullptr},' % (cpp_string(text), point, num_text(vr), num_text(vi)))
    else:
        rows.append('  {%s, %s, "0", "0", %s},' % (cpp_string(text), point, cpp_string(err)))

with open(os.path.join(out, 'formula_value_cases.inc'), 'w') as f:
    f.write('// Generated by formula_value_cases.py (beside this file) with mpmath %s at 40 digits:\n'
            '// {tree as JSON, x, y, z (NaN: unbound), value re, value im, error text or nullptr}.\n'
            % mpmath.__version__)
    f.write('static const FormulaValueCase kFormulaValueCases[] = {\n')
    f.write('\n'.join(rows) + '\n};\n')

# Lambert W on both branches: across the domain, near the branch point and
# far out; the values at 40 digits.
lw = []
for _ in range(60):
    x = float(mpf(10) ** rng.uniform(-8, 300))
    lw.append((x, 0))
for _ in range(40):
    x = -float(1 / mpmath.e) * rng.uniform(0.0, 1.0)
    lw.append((x, 0))
    lw.append((x, -1))
for gap in ['1e-3', '1e-5', '1e-7', '1e-9', '1e-12']:
    x = float(-1 / mpmath.e + mpf(gap))
    lw.append((x, 0))
    lw.append((x, -1))
for x in [-1e-300, -1e-20, -1e-5, 1e-300, 5e-324]:
    lw.append((x, 0))
    if x < 0:
        lw.append((x, -1))
with open(os.path.join(out, 'lambert_w_cases.inc'), 'w') as f:
    f.write('// Generated by formula_value_cases.py (beside this file) with mpmath %s at 40 digits:\n'
            '// {x, branch (0 or -1), W(x)}.\n' % mpmath.__version__)
    f.write('static const LambertCase kLambertCases[] = {\n')
    for x, k in lw:
        if x == 0:
            continue
        w = mpmath.lambertw(mpf(x), k).real
        f.write('  {%r, %d, "%s"},\n' % (x, k, mpmath.nstr(w, 25)))
    f.write('};\n')

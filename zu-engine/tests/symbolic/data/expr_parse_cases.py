# Generates expr_parse_cases.inc for expr_parse_test.cpp:
#  - kRewriteCases: typed formulas and the text that the reader's rewrites
#    give, computed here with Python's own re module and the reader's fixed
#    patterns (so the Unicode meaning of \s, \d and \b in a str pattern is
#    CPython's, not ours);
#  - kValueCases: random hand-written formulas (2x, x^2, sin²(x), 3(x+1),
#    xy, π, ·, ×, −, brackets) with a point and their value there: the text
#    is rewritten as above and evaluated by Python's eval with mpmath at 30
#    digits, functions and constants from mpmath. A case is kept only when
#    the value is real, finite and of moderate size, and the formula as
#    written evaluated in doubles agrees with it to 1e-12 (well conditioned).
#  - kAstCountCases: Python expressions and their parse-tree node counts,
#    counted here over CPython's ast by the node-count table of the tree
#    (names 2, numbers and constants 1, operators 2 + operands, calls 3 +
#    arguments + keyword weight, and the counts of the folded constructs).
# CI does not run this; the generated table is committed.
#   python3 zu-engine/tests/symbolic/data/expr_parse_cases.py
import ast
import math
import os
import random
import re
import sys

import mpmath
from mpmath import mp, mpf

mp.dps = 30
here = os.path.dirname(os.path.abspath(__file__))
out_path = os.path.join(sys.argv[1] if len(sys.argv) > 1 else here, 'expr_parse_cases.inc')
rng = random.Random(57011)

FUNCS = ["arcsin", "arccos", "arctan", "sinh", "cosh", "tanh", "asin", "acos", "atan",
         "sqrt", "sin", "cos", "tan", "sec", "csc", "cot", "exp", "log", "ln"]
POWER_RE = re.compile(r"\b({})\s*\*\*\s*(\d+)\s*\(".format("|".join(FUNCS)))
WORD_RE = re.compile(r"[A-Za-z_]+")
DIGIT_RE = re.compile(r"(\d)\s*(?![eE][-+]?\d)([A-Za-z(])")
PAREN_RE = re.compile(r"\)\s*([A-Za-z0-9(])")


def rewrite(s):
    for a, b in [("^", "**"), ("\u2212", "-"), ("\u00b7", "*"), ("\u00d7", "*"), ("\u03c0", "pi"),
                 ("\u00b2", "**2"), ("\u00b3", "**3"), ("\u03b8", "theta")]:
        s = s.replace(a, b)
    for a, b in [("{", "("), ("[", "("), ("}", ")"), ("]", ")")]:
        s = s.replace(a, b)
    for _ in range(4):
        m = POWER_RE.search(s)
        if not m:
            break
        start = m.end() - 1
        depth, close = 0, None
        for k in range(start, len(s)):
            if s[k] == "(":
                depth += 1
            elif s[k] == ")":
                depth -= 1
                if depth == 0:
                    close = k
                    break
        if close is None:
            break
        s = "{}({}{})**{}{}".format(s[:m.start()], m.group(1), s[start:close + 1], m.group(2), s[close + 1:])

    def word(m):
        w = m.group(0)
        nxt = s_now[m.end():m.end() + 1]
        suffix = "*" if nxt == "(" else ""
        if w in FUNCS:
            return w
        if w in ("pi", "e", "x", "y", "z", "t"):
            return w + suffix
        if all(c in "xyzte" for c in w):
            return "*".join(w) + suffix
        return w

    s_now = s
    s = WORD_RE.sub(word, s)
    s = DIGIT_RE.sub(r"\1*\2", s)
    s = PAREN_RE.sub(r")*\1", s)
    return s


REWRITE_TEXTS = [
    "x^2 + 2x + 1", "2(x+1)(x-1)", "3sin(x)", "sin(x)cos(x)", "2 x", "xy", "xyz", "ex", "x(y+1)",
    "pi(2)", "sin\u00b2(x)", "sin^2(x)", "sin**2[x]", "2\u03c0", "\u03b8", "2e5", "2e", "1.5e-3x",
    "0x1F", "sin**2(x", "x \u2212 y", "x\u00b7y", "x\u00d7y", "x\u00b3", "{x+1}[y]",
    "sin**2(x)+cos**2(x)", "sin**2(x)*sin**2(y)*sin**2(z)*sin**2(t)*sin**2(x+y)",
    "sinh**2(x)", "arcsin ** 3 (x)", "asin**2((x+1)*(y))", "xsin**2(x)", "2sin**2(x)", "_sin**2(x)",
    "(sin**2(x))", "sin**2 (x) + ln**3(y)", "exp**12(x)", "sin**\u0662(x)", "\u0663x", "2\u3000x",
    "2\u00a0x", "2 e5", "2e+x", "2E-3", "2E-x", "3 (x)", ")(", "(x) (y)", "(x)2", "(x) y",
    "x_y", "tx", "ttt(x)", "e(x)", "pix", "exp(x)", "sqrtx", "x1y", "1x2y3z", "sin(x)^2",
    "\u00e9x", "x\u00b2y", "2\u2003(x)", "ab(c)", "\u00b2", "9\u0661x",
    "2\x1cx", "2\x85x", "2\u2028(x)", "2\u200bx", "\u00e9sin**2(x)", "\u0663sin**2(x)", "\u00bdsin**2(x)",
    "\u2163sin**2(x)", "-sin**2(x)", "\u00b2sin**2(x)", "sin**2(x)(y)", "sin** 2 ( x ) ( y )", "cos**2(sin**2(x))",
    "sin**2((x)", "sin**2(x))", "sin**2(x)sin**2(y)", "2e5x", "2e-5x", "2 e-5", "2\u0663", "e2", "x2", "xe2",
    "1.5e3.5", "\u0662e5", "\u0662e\u0665", "3e\u0665", "tan**02(x)", "ln**2 (x)",
]


def value_formula(depth=0):
    r = rng.random()
    if depth >= 3 or r < 0.3:
        return rng.choice(["x", "y", "z", "t", "2", "3", "1.5", "0.25", "7", "2x", "3y", "xy",
                           "\u03c0", "e", "2t", "xz", "5z", "1e-3x", "2.5e1"])
    r = rng.random()
    a = value_formula(depth + 1)
    if r < 0.15:
        return "{} + {}".format(a, value_formula(depth + 1))
    if r < 0.25:
        return "{} \u2212 {}".format(a, value_formula(depth + 1))
    if r < 0.35:
        return "({})({})".format(a, value_formula(depth + 1))
    if r < 0.42:
        return "{}\u00b7{}".format(a, value_formula(depth + 1))
    if r < 0.47:
        return "{}\u00d7({})".format(a, value_formula(depth + 1))
    if r < 0.55:
        return "({})/({} + 4)".format(a, rng.choice(["x", "y", "z", "t"]))
    if r < 0.62:
        return "({})^{}".format(a, rng.choice(["2", "3", "-1", "0.5"]))
    if r < 0.67:
        return "[{}]\u00b2".format(a)
    if r < 0.72:
        return "{}({})".format(rng.choice(["2", "3", "5"]), a)
    if r < 0.77:
        return "{}\u00b2({} + 1)".format(rng.choice(["sin", "cos", "tanh", "atan"]), a)
    if r < 0.82:
        return "{}^3({})".format(rng.choice(["sin", "cos", "sinh"]), a)
    f = rng.choice(["sin", "cos", "atan", "arctan", "tanh", "exp", "sinh", "cosh"])
    if f in ("exp", "sinh", "cosh"):
        return "{}({}/10)".format(f, a)
    return "{}({})".format(f, a)


def positive_formula():
    f = rng.choice(["sqrt", "log", "ln"])
    return "{}({}^2 + 1)".format(f, value_formula(2))


NS = {"sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan, "sec": mpmath.sec, "csc": mpmath.csc,
      "cot": mpmath.cot, "asin": mpmath.asin, "acos": mpmath.acos, "atan": mpmath.atan,
      "arcsin": mpmath.asin, "arccos": mpmath.acos, "arctan": mpmath.atan, "sinh": mpmath.sinh,
      "cosh": mpmath.cosh, "tanh": mpmath.tanh, "exp": mpmath.exp, "log": mpmath.log, "ln": mpmath.log,
      "sqrt": mpmath.sqrt, "pi": mpmath.pi, "e": mpmath.e}


NS_FLOAT = {"sin": math.sin, "cos": math.cos, "tan": math.tan, "sec": lambda a: 1 / math.cos(a),
            "csc": lambda a: 1 / math.sin(a), "cot": lambda a: 1 / math.tan(a), "asin": math.asin,
            "acos": math.acos, "atan": math.atan, "arcsin": math.asin, "arccos": math.acos,
            "arctan": math.atan, "sinh": math.sinh, "cosh": math.cosh, "tanh": math.tanh, "exp": math.exp,
            "log": math.log, "ln": math.log, "sqrt": math.sqrt, "pi": math.pi, "e": math.e}


def evaluate_float(text, point):
    ns = dict(NS_FLOAT)
    ns.update(dict(zip("xyzt", point)))
    return eval(rewrite(text), {"__builtins__": {}}, ns)


def evaluate(text, point):
    code = rewrite(text)
    ns = dict(NS)
    ns.update({k: mpf(v) for k, v in zip("xyzt", point)})
    # Literals read as Python floats would round; read them as mpf text.
    code = re.sub(r"(?<![\w.])(\d+\.\d*(?:[eE][-+]?\d+)?|\d+[eE][-+]?\d+|\d+)(?![\w.])",
                  lambda m: "mpf('{}')".format(m.group(1)), code)
    ns["mpf"] = mpf
    v = eval(code, {"__builtins__": {}}, ns)
    return mpmath.mpmathify(v)


def c_string(s):
    out = []
    for b in s.encode("utf-8"):
        if b == 0x22 or b == 0x5c:
            out.append("\\" + chr(b))
        elif 0x20 <= b < 0x7f:
            out.append(chr(b))
        else:
            out.append("\\{:03o}".format(b))
    return '"' + "".join(out) + '"'


# [SECTION] Node counts over CPython's ast

def n(node):
    t = type(node)
    if t is ast.Expression:
        return n(node.body)
    if t is ast.Constant:
        return 1
    if t is ast.Name:
        return 2
    if t is ast.BinOp:
        return 2 + n(node.left) + n(node.right)
    if t is ast.UnaryOp:
        return 2 + n(node.operand)
    if t is ast.Tuple:
        return 2 + sum(n(e) for e in node.elts)
    if t is ast.Starred:
        return 2 + n(node.value)
    if t is ast.NamedExpr:
        return n(node.target) + n(node.value) + 1
    if t is ast.Lambda:
        a = node.args
        params = len(a.posonlyargs) + len(a.args) + len(a.kwonlyargs) + (a.vararg is not None) + (a.kwarg is not None)
        # A default that is a name is one more name before the colon.
        params += sum(isinstance(d, ast.Name) for d in a.defaults + [d for d in a.kw_defaults if d is not None])
        return n(node.body) + 2 * params + 2
    if t is ast.IfExp:
        return n(node.body) + n(node.test) + n(node.orelse) + 1
    if t is ast.BoolOp:
        return 2 + sum(n(v) for v in node.values)
    if t is ast.Compare:
        return len(node.ops) + 1 + n(node.left) + sum(n(c) for c in node.comparators)
    if t is ast.Attribute:
        return n(node.value) + 2
    if t is ast.GeneratorExp:
        total = n(node.elt) + 1
        for g in node.generators:
            total += n(g.target) + n(g.iter) + 1 + sum(n(c) for c in g.ifs)
        return total
    if t is ast.Call:
        kw = 0
        star = 0
        positional = 0
        plain = isinstance(node.func, ast.Name)
        for a in node.args:
            if isinstance(a, ast.Starred):
                star += n(a.value) + 2
                plain = False
            elif isinstance(a, ast.GeneratorExp):
                star += n(a)
                plain = False
            else:
                positional += n(a)
        for k in node.keywords:
            if k.arg is None:
                star += n(k.value) + 1
                plain = False
            else:
                kw += n(k.value) + 1
        if plain:
            return 3 + positional + kw
        return 1 + n(node.func) + positional + kw + star
    raise ValueError(t)


AST_TEXTS = [
    "x", "(x)", "x, y", "(x,)", "(x, y, z)", "()", "f(x)", "f(x, k=y)", "f(*x)", "f(x)(y)", "a < b < c",
    "x if y else z", "lambda: x", "lambda a, b=c, *d, e, **f: a", "lambda a, /, b: a", "not x", "x or y or z",
    "x and y", "x | y", "x ^ y", "x & y", "x << y", "x >> y", "x // y", "x % y", "x @ y", "~x", "-x", "+x",
    "x.real", "x.a.b", "f(x).y", "(x := y + 1)", "(y for y in x)", "(y for y in x if y if z for w in y)",
    "f(y for y in x)", "f(**k)", "f(a, *b, c=d, **e)", "f(a)(b)(c)", "x is not y", "x not in y", "x in y",
    "x is y", "x != y == z", "2 ** -1", "-2 ** 2", "2 ** 3 ** 2", "x * y / z - w + 1", "f(g(x), h(y, z))",
    "'abc'", "True", "None", "...", "1.5", "1j", "(x, (y, z), ())", "f(x,)", "(*x, y)",
    "f(a=1, b=2)", "not not x", "x < (y, z)", "lambda x: lambda y: x + y", "x ** f(y)",
]


def main():
    lines = ["// Generated by expr_parse_cases.py (beside this file) with CPython {} and mpmath {} at 30 digits."
             .format(sys.version.split()[0], mpmath.__version__),
             "// The rewrites use Python's re with the reader's fixed patterns.",
             "static const RewriteCase kRewriteCases[] = {"]
    for t in REWRITE_TEXTS:
        lines.append("  {{{}, {}}},".format(c_string(t), c_string(rewrite(t))))
    lines.append("};")
    lines.append("")
    lines.append("static const ValueCase kValueCases[] = {")
    kept = 0
    seen = set()
    while kept < 160:
        text = positive_formula() if rng.random() < 0.15 else value_formula()
        if text in seen or len(text) > 300 or len(text) < 8:
            continue
        seen.add(text)
        point = [rng.choice([0.5, 0.75, 1.25, 1.5, 2.0, 2.5, 0.3, 1.1]) for _ in range(4)]
        try:
            v = evaluate(text, point)
        except (ZeroDivisionError, ValueError, OverflowError, TypeError):
            continue
        if isinstance(v, mpmath.mpc) or not mpmath.isfinite(v) or abs(v) > 1e12 or (v != 0 and abs(v) < 1e-9):
            continue
        # Only well-conditioned formulas: the formula as written, in doubles,
        # must agree with the 30-digit value to 1e-12.
        try:
            f = evaluate_float(text, point)
        except (ZeroDivisionError, ValueError, OverflowError, TypeError):
            continue
        if isinstance(f, complex) or abs(f - float(v)) > 1e-12 * abs(float(v)):
            continue
        # The tree must stay within the reader's size limit.
        try:
            tree = ast.parse(rewrite(text), mode="eval")
        except SyntaxError:
            continue
        if n(tree) > 159:
            continue
        lines.append("  {{{}, {{{}, {}, {}, {}}}, \"{}\"}},".format(
            c_string(text), *[repr(p) for p in point], mpmath.nstr(v, 20, min_fixed=-30, max_fixed=30)))
        kept += 1
    lines.append("};")
    lines.append("")
    lines.append("static const AstCountCase kAstCountCases[] = {")
    for t in AST_TEXTS:
        lines.append("  {{{}, {}}},".format(c_string(t), n(ast.parse(t, mode="eval"))))
    lines.append("};")
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


main()

#!/usr/bin/env python3
"""Times the Manning velocity and the rectangular normal depth written in
plain CPython (one Python operation per runtime operation of the C++
procedures, with the same checks, closures and output cleaning) side by side
with the C++ benchmarks of zu-bench on the same inputs, and prints the
ratios.

Usage: bench/open_channel_vs_cpython.py [path/to/zu-bench]
(default: build/bench/zu-bench beside this folder)
"""
import json
import math
import os
import subprocess
import sys
import timeit


# Checks, cleaning and root finder, as the civil procedures share them.

def require(condition, message):
    if not condition:
        raise ValueError(message)


def require_finite(values):
    for name, value in values.items():
        if isinstance(value, bool) or not isinstance(value, (int, float)) or not math.isfinite(value):
            raise ValueError(f"{name} must be a finite number")


def require_positive(values):
    require_finite(values)
    for name, value in values.items():
        if value <= 0:
            raise ValueError(f"{name} must be positive")


def clean_outputs(x):
    f = float(x)
    if f == 0.0:
        return 0.0
    if not math.isfinite(f):
        return f
    return float(format(f, ".12g")) + 0.0


def bisect_root(f, lo, hi, n):
    fa = f(lo)
    fb = f(hi)
    if fa == 0:
        return lo
    if fb == 0:
        return hi
    require(fa * fb < 0, "no root in the admissible range")
    for _ in range(int(n)):
        m = 0.5 * (lo + hi)
        if m == lo or m == hi:
            break
        fm = f(m)
        if fm == 0:
            return m
        if (fm < 0) == (fa < 0):
            lo, fa = m, fm
        else:
            hi = m
    return 0.5 * (lo + hi)


# Manning's formula in SI units and the two procedures.

def manning_velocity_formula(R, S, n):
    e = 2.0 / 3.0
    p = R ** e
    s = math.sqrt(S)
    t = p * s
    return t / n


def manning_checks(S, n):
    require_positive({"S": S, "n": n})
    require(S < 1, "the slope S is a fraction (m/m) below 1")
    require(0.005 <= n and n <= 0.2, "Manning's n must lie between 0.005 and 0.2")


def manning_velocity(R, S, n):
    require_positive({"R": R})
    manning_checks(S, n)
    V = manning_velocity_formula(R, S, n)
    return {"V": clean_outputs(V)}


def normal_depth_solve(f, Q, limit):
    qcap = f(limit)
    require(Q < qcap, "the discharge exceeds what the channel can carry below the depth limit")

    def target_residual(y):
        return f(y) - Q

    return bisect_root(target_residual, 0.0, limit, 300)


def normal_depth_rectangular(Q, b, S, n):
    require_positive({"Q": Q, "b": b})
    manning_checks(S, n)

    def rect_manning_discharge(y):
        if not 0 < y:
            return 0.0
        A = b * y
        P = b + 2 * y
        R = A / P
        V = manning_velocity_formula(R, S, n)
        return (V * b) * y

    yn = normal_depth_solve(rect_manning_discharge, Q, 10000.0)
    V = Q / (b * yn)
    Fr = V / math.sqrt(9.81 * yn)
    return {"yn": clean_outputs(yn), "V": clean_outputs(V), "Fr": clean_outputs(Fr)}


def python_ns(call):
    """Best mean time of one call in nanoseconds."""
    timer = timeit.Timer(call)
    number, _ = timer.autorange()
    return min(timer.repeat(repeat=5, number=number)) / number * 1e9


def cpp_ns(bench):
    out = subprocess.run(
        [bench, "--benchmark_filter=ManningVelocity|NormalDepthRectangular", "--benchmark_format=json",
         "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1.0, "us": 1e3, "ms": 1e6}[b["time_unit"]]
            times[b["run_name"].removeprefix("BM_")] = b["real_time"] * scale
    return times


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    bench = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "bench", "zu-bench")

    # The worked values first: the Python procedures compute what the C++ ones do.
    assert manning_velocity(0.8, 0.0005, 0.015) == {"V": 1.28465664533}
    assert normal_depth_rectangular(10.0, 4.0, 0.0005, 0.015) == \
        {"yn": 1.75441668808, "V": 1.42497504554, "Fr": 0.3434838961}

    py = {
        "ManningVelocity": python_ns(lambda: manning_velocity(0.8, 0.0005, 0.015)),
        "NormalDepthRectangular": python_ns(lambda: normal_depth_rectangular(10.0, 4.0, 0.0005, 0.015)),
    }
    cpp = cpp_ns(bench)
    print(f"CPython {sys.version.split()[0]}; times of one solve in microseconds")
    print("JSON: the JSON solve exchange; hook: the civil compute hook on SI inputs; doubles: plain C++")
    print(f"{'procedure':<24}{'CPython':>10}{'C++ JSON':>10}{'C++ hook':>10}{'doubles':>10}"
          f"{'Py/JSON':>10}{'Py/hook':>10}{'hook/dbl':>10}")
    for name, t_py in py.items():
        t_json = cpp[f"{name}_SolveJson"]
        t_hook = cpp[f"{name}_ComputeHook"]
        t_dbl = cpp[f"{name}_Doubles"]
        print(f"{name:<24}{t_py / 1e3:>10.3f}{t_json / 1e3:>10.3f}{t_hook / 1e3:>10.3f}{t_dbl / 1e3:>10.4f}"
              f"{t_py / t_json:>10.2f}{t_py / t_hook:>10.2f}{t_hook / t_dbl:>10.1f}")
    formula = cpp["ManningVelocity_RuntimeFormula"]
    print(f"Manning's formula alone on runtime values: {formula:.1f} ns, "
          f"{formula / cpp['ManningVelocity_Doubles']:.1f} x plain doubles")


if __name__ == "__main__":
    main()

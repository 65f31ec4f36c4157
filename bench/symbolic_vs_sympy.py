#!/usr/bin/env python3
"""Times sympy on the workloads of bench/symbolic_canonical_bench.cpp (the
same inputs: expand((x + y + z)**8), a sum of 1000 terms, 1000 products of
six factors, and the polynomial powers (x + 1)**512 and
(1 + 2x + ... + 8x**7)**32 as sympy Poly objects) side by side with the C++
benchmarks of zu-bench, and prints the ratios.

sympy caches the results of its constructors; the cache is cleared before
every timed call (and the time of clearing it alone is taken off), so that
each call does its work rather than look up the previous one. Both sides
are timed in CPU time (the process's here, the thread's in zu-bench), so
that other work on a shared machine does not enter the ratios.

Usage: bench/symbolic_vs_sympy.py [path/to/zu-bench]
(default: build/bench/zu-bench beside this folder)
"""
import json
import os
import subprocess
import sys
import time
import timeit

import sympy
from sympy import Add, Mul, Poly, Rational, Symbol, expand, sqrt
from sympy.core.cache import clear_cache


def workloads():
    x, y, z = Symbol("x"), Symbol("y"), Symbol("z")
    trinomial = (x + y + z) ** 8

    s = [Symbol("s%d" % i) for i in range(300)]
    terms = []
    for i in range(1000):
        terms.append(Rational(i % 9 + 1, i % 4 + 1) * s[i % 300])
        if i % 10 == 0:
            terms.append(Rational(i, 7))

    p = [Symbol("p%d" % i) for i in range(12)]
    root2, root3 = sqrt(2), sqrt(3)
    lists = []
    for i in range(1000):
        f = [p[(i * 7 + k * 5) % 12] ** ((i + k) % 6 - 2) for k in range(4)]
        f.append(Rational(i % 5 + 1, i % 3 + 2))
        f.append(root2 if i % 2 else root3)
        lists.append(f)

    binomial = Poly(x + 1, x)
    dense = Poly(sum((k + 1) * x**k for k in range(8)), x)

    return {
        "SymbolicExpandTrinomial8": lambda: expand(trinomial),
        "SymbolicPolyPow512": lambda: binomial**512,
        "SymbolicPolyPowDense": lambda: dense**32,
        "SymbolicSum1000": lambda: Add(*terms),
        "SymbolicProducts1000": lambda: [Mul(*f) for f in lists],
    }


def sympy_us(call):
    """Best mean time of one call in microseconds, with a cleared cache."""
    def cleared():
        clear_cache()
        call()
    timer = timeit.Timer(cleared, timer=time.process_time)
    number, _ = timer.autorange()
    total = min(timer.repeat(repeat=5, number=number)) / number
    clear = min(timeit.Timer(clear_cache, timer=time.process_time).repeat(repeat=5, number=number)) / number
    return (total - clear) * 1e6


def cpp_us(bench):
    out = subprocess.run(
        [bench, "--benchmark_filter=Symbolic", "--benchmark_format=json",
         "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"],
        check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
            times[b["run_name"].removeprefix("BM_")] = b["cpu_time"] * scale
    return times


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    bench = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "bench", "zu-bench")

    # The workloads compute what the C++ ones do.
    w = workloads()
    assert len(w["SymbolicExpandTrinomial8"]().args) == 45
    assert len(w["SymbolicSum1000"]().args) == 301
    assert w["SymbolicPolyPow512"]().degree() == 512
    assert w["SymbolicPolyPowDense"]().degree() == 224

    py = {name: sympy_us(call) for name, call in w.items()}
    cpp = cpp_us(bench)
    print(f"sympy {sympy.__version__} on CPython {sys.version.split()[0]}; times of one call in microseconds")
    print(f"{'workload':<28}{'sympy':>12}{'C++':>12}{'ratio':>10}")
    for name, t_py in py.items():
        t_cpp = cpp[name]
        print(f"{name:<28}{t_py:>12.1f}{t_cpp:>12.1f}{t_py / t_cpp:>10.1f}")


if __name__ == "__main__":
    main()

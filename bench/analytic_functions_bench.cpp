//===- analytic_functions_bench.cpp - Benchmarks of high-degree Chebyshev and Legendre values --===//

#include <benchmark/benchmark.h>

#include "zu/symbolic/analytic_functions.h"

// The largest Chebyshev and Legendre degree at the smallest arguments: the
// exact recurrences there hold numbers of millions of bits.
static void BM_ChebyshevT5000AtTheSmallestDouble(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(zu::numeric::orthogonal_poly_value(false, 5000, 5e-324));
}
BENCHMARK(BM_ChebyshevT5000AtTheSmallestDouble)->Unit(benchmark::kMillisecond);

static void BM_Legendre5000Near0(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(zu::numeric::orthogonal_poly_value(true, 5000, 1e-300));
}
BENCHMARK(BM_Legendre5000Near0)->Unit(benchmark::kMillisecond);

//===- arith_bench.cpp - Benchmarks of runtime addition, product and power --===//

#include <benchmark/benchmark.h>

#include "zu/runtime/arith.h"

// The small-integer and float paths run without allocation: a step charge,
// a few kind tests and the machine operation.
static void BM_AddInts(benchmark::State& state) {
  const zu::PyValue a = zu::PyValue::from_int(12345);
  const zu::PyValue b = zu::PyValue::from_int(678);
  for (auto _ : state) {
    zu::PyResult r = zu::binary_add(a, b);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_AddInts);

static void BM_MulFloatInt(benchmark::State& state) {
  const zu::PyValue a = zu::PyValue::from_float(2.5);
  const zu::PyValue b = zu::PyValue::from_int(3);
  for (auto _ : state) {
    zu::PyResult r = zu::binary_mul(a, b);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_MulFloatInt);

static void BM_PowFloat(benchmark::State& state) {
  const zu::PyValue a = zu::PyValue::from_float(1.0001);
  const zu::PyValue b = zu::PyValue::from_float(2.5);
  for (auto _ : state) {
    zu::PyResult r = zu::binary_pow(a, b);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_PowFloat);

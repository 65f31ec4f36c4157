//===- values_bench.cpp - Benchmarks of sharing floats and appending to lists --===//

#include <benchmark/benchmark.h>

#include "zu/runtime/value.h"

// Copying inline scalars must not allocate; shared kinds only bump a count.
static void BM_ShareFloat(benchmark::State& state) {
  zu::PyValue v = zu::PyValue::from_float(1.5);
  for (auto _ : state) {
    zu::PyValue c = v;
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_ShareFloat);

static void BM_ListAppend(benchmark::State& state) {
  for (auto _ : state) {
    zu::PyValue list = zu::make_list({});
    for (int i = 0; i < 64; ++i) list.as_list().items.push_back(zu::PyValue::from_int(i));
    benchmark::DoNotOptimize(list);
  }
}
BENCHMARK(BM_ListAppend);

//===- bench_main.cpp - The benchmarks' entry, with the program's own heap --===//
//
// The benchmarks' entry: the heap kept as the program keeps it, so what is
// measured is what the program does.
#include <benchmark/benchmark.h>

#include "zu/base/heap.h"
#include "zu/symbolic/gmp_blocks.h"

int main(int argc, char** argv) {
  zu::keep_heap_blocks();
  zu::reuse_small_gmp_blocks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

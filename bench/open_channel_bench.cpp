//===- open_channel_bench.cpp - Benchmarks of the Manning velocity and normal depth --===//

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "procedures/hydraulics/manning.h"
#include "zu/civil/model.h"
#include "zu/engine/solve_json.h"

// One solve each of the Manning velocity (closed form) and the rectangular
// normal depth (a bisection of at most 300 halvings) at three depths of the
// stack: the JSON solve exchange the desktop uses, the civil model's compute
// hook on SI inputs, and the same formulas in plain doubles; for the closed
// form also Manning's formula alone on runtime values.

namespace {

const char* const kManningRequest = R"({"key": "manning_velocity", "inputs": {"R": "0.8 m", "S": "0.0005", "n": "0.015"}})";
const char* const kNormalDepthRequest =
    R"({"key": "normal_depth_rectangular", "inputs": {"Q": "10 m^3/s", "b": "4 m", "S": "0.0005", "n": "0.015"}})";

void solve_json_request(benchmark::State& state, const char* request) {
  const zu::Model& model = zu::civil::civil_model();
  for (auto _ : state) {
    std::string answer = zu::solve_json(model, request);
    benchmark::DoNotOptimize(answer);
  }
}

void compute_hook(benchmark::State& state, const char* key, const zu::InputMap& inputs) {
  const zu::Model& model = zu::civil::civil_model();
  for (auto _ : state) {
    zu::NativeResult r = model.compute(key, inputs);
    benchmark::DoNotOptimize(r);
  }
}

zu::InputMap numbers(std::initializer_list<std::pair<const char*, double>> xs) {
  zu::InputMap m;
  for (auto [k, v] : xs) m.emplace(k, zu::TypedValue{zu::TypedValue::Number{v}});
  return m;
}

// Manning's formula in SI units, in the runtime's order of operations.
double manning_velocity(double R, double S, double n) { return std::pow(R, 2.0 / 3.0) * std::sqrt(S) / n; }

double rect_discharge(double b, double S, double n, double y) {
  if (!(0 < y)) return 0.0;
  const double A = b * y, P = b + 2 * y;
  return manning_velocity(A / P, S, n) * b * y;
}

// The same bisection as the procedure: 300 halvings at most, stopping when
// the bracket is two adjacent floats.
double normal_depth_rectangular(double Q, double b, double S, double n) {
  double lo = 0.0, hi = 10000.0;
  double fa = rect_discharge(b, S, n, lo) - Q;
  for (int step = 0; step < 300; ++step) {
    const double m = 0.5 * (lo + hi);
    if (m == lo || m == hi) break;
    const double fm = rect_discharge(b, S, n, m) - Q;
    if (fm == 0) return m;
    if ((fm < 0) == (fa < 0)) {
      lo = m;
      fa = fm;
    } else {
      hi = m;
    }
  }
  return 0.5 * (lo + hi);
}

} // namespace

static void BM_ManningVelocity_SolveJson(benchmark::State& state) { solve_json_request(state, kManningRequest); }
BENCHMARK(BM_ManningVelocity_SolveJson);

static void BM_ManningVelocity_ComputeHook(benchmark::State& state) {
  compute_hook(state, "manning_velocity", numbers({{"R", 0.8}, {"S", 0.0005}, {"n", 0.015}}));
}
BENCHMARK(BM_ManningVelocity_ComputeHook);

static void BM_ManningVelocity_Doubles(benchmark::State& state) {
  double R = 0.8, S = 0.0005, n = 0.015;
  for (auto _ : state) {
    benchmark::DoNotOptimize(R);
    benchmark::DoNotOptimize(S);
    benchmark::DoNotOptimize(n);
    double V = manning_velocity(R, S, n);
    benchmark::DoNotOptimize(V);
  }
}
BENCHMARK(BM_ManningVelocity_Doubles);

static void BM_ManningVelocity_RuntimeFormula(benchmark::State& state) {
  const zu::civil::Num R = 0.8, S = 0.0005, n = 0.015;
  for (auto _ : state) {
    zu::civil::NumResult V = zu::civil::manning_velocity_formula(R, S, n);
    benchmark::DoNotOptimize(V);
  }
}
BENCHMARK(BM_ManningVelocity_RuntimeFormula);

static void BM_NormalDepthRectangular_SolveJson(benchmark::State& state) {
  solve_json_request(state, kNormalDepthRequest);
}
BENCHMARK(BM_NormalDepthRectangular_SolveJson);

static void BM_NormalDepthRectangular_ComputeHook(benchmark::State& state) {
  compute_hook(state, "normal_depth_rectangular", numbers({{"Q", 10}, {"b", 4}, {"S", 0.0005}, {"n", 0.015}}));
}
BENCHMARK(BM_NormalDepthRectangular_ComputeHook);

static void BM_NormalDepthRectangular_Doubles(benchmark::State& state) {
  double Q = 10, b = 4, S = 0.0005, n = 0.015;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Q);
    benchmark::DoNotOptimize(b);
    double yn = normal_depth_rectangular(Q, b, S, n);
    benchmark::DoNotOptimize(yn);
  }
}
BENCHMARK(BM_NormalDepthRectangular_Doubles);

//===- solve_path_bench.cpp - Benchmarks of the solve path against plain doubles --===//

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "documented_requests.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/solve_json.h"
#include "zu/figures/figure_request.h"

// The solve path against plain C++. Ten capabilities, two from each of five
// topics, closed forms and iterative ones (bisection, series, continued
// fraction): each through the civil model's compute hook on SI inputs,
// beside the same algorithm written here in plain doubles (the checks on
// the inputs and the formulas, without the runtime's values, work steps or
// 12-digit output cleaning), with the ratio of the two as a counter. Then
// the JSON exchange's own cost (reading the request, units and coercion,
// the checks, writing the answer) with the compute hook replaced by one
// that hands back a stored answer, the figures of three answers, and two
// solves of long lists that the work budget must end.

namespace {

// The calling thread's CPU time in seconds: the machine may be shared, and
// both sides of a ratio are timed on this clock.
double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A literal the compiler cannot see through, so that no plain-double
// version is folded away at compile time.
double opaque(double x) {
  // Through a volatile: benchmark::DoNotOptimize on a double argument loses
  // its value under g++ 12 with this library version.
  volatile double v = x;
  return v;
}

constexpr double kPi = 3.141592653589793;

// [SECTION] Plain-double versions

bool positive(std::initializer_list<double> xs) {
  return std::all_of(xs.begin(), xs.end(), [](double x) { return std::isfinite(x) && x > 0; });
}

// bisect_root in doubles: both ends, an exact zero at either, the bracket,
// then at most n halvings steered by the sign of f(lo).
double bisect(const std::function<double(double)>& f, double lo, double hi, int n) {
  double fa = f(lo);
  const double fb = f(hi);
  if (fa == 0) return lo;
  if (fb == 0) return hi;
  if (!(fa * fb < 0)) return std::nan("");
  for (int step = 0; step < n; ++step) {
    const double m = 0.5 * (lo + hi);
    if (m == lo || m == hi) break;
    const double fm = f(m);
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

double manning_velocity(double R, double S, double n) {
  if (!positive({R, S, n}) || !(S < 1) || !(0.005 <= n && n <= 0.2)) return std::nan("");
  return std::pow(R, 2.0 / 3.0) * std::sqrt(S) / n;
}

double normal_depth_rectangular(double Q, double b, double S, double n) {
  if (!positive({Q, b, S, n}) || !(S < 1) || !(0.005 <= n && n <= 0.2)) return std::nan("");
  auto discharge = [&](double y) {
    if (!(0 < y)) return 0.0;
    const double R = b * y / (b + 2 * y);
    return std::pow(R, 2.0 / 3.0) * std::sqrt(S) / n * b * y;
  };
  if (!(Q < discharge(10000.0))) return std::nan("");
  const double yn = bisect([&](double y) { return discharge(y) - Q; }, 0.0, 10000.0, 300);
  const double V = Q / (b * yn);
  return V / std::sqrt(9.81 * yn);
}

double hw_resistance(double L, double D, double C) {
  return 10.666829500036352 * L / (std::pow(C, 1.852) * std::pow(D, 4.871));
}

bool hw_pipe_ok(double L, double D, double C) { return positive({L, D, C}) && 40 <= C && C <= 160 && D <= 5; }

double hazen_williams_head_loss(double Q, double D, double L, double C) {
  if (!positive({Q}) || !hw_pipe_ok(L, D, C)) return std::nan("");
  const double hf = hw_resistance(L, D, C) * std::pow(Q, 1.852);
  const double V = Q / (kPi * D * D / 4);
  return hf / L + V;
}

double three_reservoir_problem(const double (&z)[3], const double (&L)[3], const double (&D_mm)[3],
                               const double (&C)[3]) {
  double k[3];
  for (int i = 0; i < 3; ++i) {
    const double D = D_mm[i] / 1000;
    if (!hw_pipe_ok(L[i], D, C[i])) return std::nan("");
    k[i] = hw_resistance(L[i], D, C[i]);
  }
  const double hi = std::max({z[0], z[1], z[2]}), lo = std::min({z[0], z[1], z[2]});
  if (!(1e-6 < hi - lo)) return std::nan("");
  auto flow = [&](int i, double h) {
    return std::copysign(std::pow(std::fabs(z[i] - h) / k[i], 1 / 1.852), z[i] - h);
  };
  const double h = bisect([&](double x) { return flow(0, x) + flow(1, x) + flow(2, x); }, lo, hi, 300);
  return flow(0, h) + flow(1, h) + flow(2, h) + h;
}

double scs_curve_number_runoff(double P_m, double CN, double lam) {
  const double P = P_m * 1000;
  if (!std::isfinite(P) || !(0 <= P) || !(30 <= CN && CN <= 100) || !(0 <= lam && lam <= 0.3)) return std::nan("");
  const double S = 25400 / CN - 254, Ia = lam * S;
  const double Q = Ia < P ? (P - Ia) * (P - Ia) / (P - Ia + S) : 0.0;
  return 0 < P ? Q / P : 0.0;
}

double green_ampt_infiltration(double K, double psi, double dtheta, double t) {
  if (!positive({K, psi, dtheta, t}) || !(dtheta < 1)) return std::nan("");
  const double sd = psi * dtheta;
  const double upper = K * t + 2 * std::sqrt(2 * K * sd * t) + sd;
  const double F = bisect([&](double x) { return x - sd * std::log1p(x / sd) - K * t; }, 0.0, upper, 300);
  return K * (1 + sd / F);
}

double thiem_confined_transmissivity(double Q, double r1, double r2, double s1, double s2) {
  if (!positive({Q, r1, r2}) || !std::isfinite(s1) || !std::isfinite(s2) || !(r1 < r2) || !(s2 < s1 && 0 <= s2))
    return std::nan("");
  return Q * std::log(r2 / r1) / (2 * kPi * (s1 - s2));
}

double well_function(double u) {
  if (u <= 1) {
    double total = 0, term = 1;
    for (int k = 1;; ++k) {
      term *= k == 1 ? -u : -u / k;
      const double contrib = -term / k;
      total += contrib;
      if (std::fabs(contrib) < 1e-17 * std::fabs(total) || 200 < k) break;
    }
    return -0.5772156649015329 - std::log(u) + total;
  }
  double b = u + 1, c = 1 / 1e-300, d = 1 / b, h = d;
  for (int i = 1; i < 500; ++i) {
    const double a = -static_cast<double>(i) * i;
    b += 2;
    d = 1 / (a * d + b);
    c = b + a / c;
    const double delta = c * d;
    h *= delta;
    if (std::fabs(delta - 1) < 1e-16) break;
  }
  return h * std::exp(-u);
}

double theis_drawdown(double Q, double T, double S, double r, double t) {
  if (!positive({Q, T, S, r, t}) || !(S < 1)) return std::nan("");
  const double u = r * r * S / (4 * T * t);
  if (!(u <= 50)) return std::nan("");
  return Q / (4 * kPi * T) * well_function(u);
}

double consolidation_settlement_nc(double Cc, double e0, double H, double s0, double ds) {
  if (!positive({Cc, e0, H, s0, ds})) return std::nan("");
  const double de = Cc * std::log10((s0 + ds) / s0);
  return H * de / (1 + e0) + de;
}

double consolidation_degree(double Tv) {
  double sum = 0;
  for (int m = 0;; ++m) {
    const double M = kPi * (2 * m + 1) / 2;
    const double term = 2 / (M * M) * std::exp(-M * M * Tv);
    sum += term;
    if (term < 1e-18) break;
  }
  return 1 - sum;
}

double coefficient_of_consolidation(double Hdr, double t, double U) {
  if (!positive({Hdr, t}) || !(0.01 <= U && U <= 0.99)) return std::nan("");
  const double Tv = bisect([&](double x) { return consolidation_degree(x) - U; }, 1e-7, 20.0, 300);
  return Tv * Hdr * Hdr / t;
}

// [SECTION] The ten capabilities

zu::TypedValue number(double x) { return zu::TypedValue{zu::TypedValue::Number{x}}; }
zu::TypedValue vector(std::vector<double> xs) { return zu::TypedValue{zu::TypedValue::Vector{std::move(xs)}}; }

struct Case {
  const char* key;
  zu::InputMap inputs;
  std::function<double()> doubles;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = [] {
    std::vector<Case> c;
    c.push_back({"manning_velocity",
                 {{"R", number(0.8)}, {"S", number(0.0005)}, {"n", number(0.015)}},
                 [] { return manning_velocity(opaque(0.8), opaque(0.0005), opaque(0.015)); }});
    c.push_back({"normal_depth_rectangular",
                 {{"Q", number(10)}, {"b", number(4)}, {"S", number(0.0005)}, {"n", number(0.015)}},
                 [] { return normal_depth_rectangular(opaque(10), opaque(4), opaque(0.0005), opaque(0.015)); }});
    c.push_back({"hazen_williams_head_loss",
                 {{"Q", number(0.05)}, {"D", number(0.2)}, {"L", number(500)}, {"C", number(120)}},
                 [] { return hazen_williams_head_loss(opaque(0.05), opaque(0.2), opaque(500), opaque(120)); }});
    c.push_back({"three_reservoir_problem",
                 {{"z", vector({100, 80, 60})},
                  {"L", vector({1000, 800, 1200})},
                  {"D", vector({300, 250, 200})},
                  {"C", vector({120, 120, 120})}},
                 [] {
                   return three_reservoir_problem({opaque(100), opaque(80), opaque(60)},
                                                  {opaque(1000), opaque(800), opaque(1200)},
                                                  {opaque(300), opaque(250), opaque(200)},
                                                  {opaque(120), opaque(120), opaque(120)});
                 }});
    c.push_back({"scs_curve_number_runoff",
                 {{"P", number(0.08)}, {"CN", number(75)}},
                 [] { return scs_curve_number_runoff(opaque(0.08), opaque(75), opaque(0.2)); }});
    c.push_back({"green_ampt_infiltration",
                 {{"K", number(1e-6)}, {"psi", number(0.11)}, {"dtheta", number(0.3)}, {"t", number(3600)}},
                 [] { return green_ampt_infiltration(opaque(1e-6), opaque(0.11), opaque(0.3), opaque(3600)); }});
    c.push_back({"thiem_confined_transmissivity",
                 {{"Q", number(0.05)}, {"r1", number(10)}, {"r2", number(50)}, {"s1", number(2)}, {"s2", number(1)}},
                 [] {
                   return thiem_confined_transmissivity(opaque(0.05), opaque(10), opaque(50), opaque(2), opaque(1));
                 }});
    c.push_back({"theis_drawdown",
                 {{"Q", number(0.02)},
                  {"T", number(0.005)},
                  {"S", number(0.0002)},
                  {"r", number(50)},
                  {"t", number(86400)}},
                 [] {
                   return theis_drawdown(opaque(0.02), opaque(0.005), opaque(0.0002), opaque(50), opaque(86400));
                 }});
    c.push_back({"consolidation_settlement_nc",
                 {{"Cc", number(0.3)},
                  {"e0", number(0.9)},
                  {"H", number(4)},
                  {"s0", number(100e3)},
                  {"ds", number(50e3)}},
                 [] {
                   return consolidation_settlement_nc(opaque(0.3), opaque(0.9), opaque(4), opaque(100e3), opaque(50e3));
                 }});
    c.push_back({"coefficient_of_consolidation",
                 {{"Hdr", number(2)}, {"t", number(3e7)}, {"U", number(0.5)}},
                 [] { return coefficient_of_consolidation(opaque(2), opaque(3e7), opaque(0.5)); }});
    return c;
  }();
  return all;
}

// The compute hook in the timed loop; then the plain-double version run as
// many times, timed on the same clock, for the ratio.
void BM_CapabilityVsDoubles(benchmark::State& state, std::size_t index) {
  const zu::Model& model = zu::civil::civil_model();
  const Case& c = cases()[index];
  if (!std::holds_alternative<zu::NativeValues>(model.compute(c.key, c.inputs))) {
    state.SkipWithError("the compute hook gave no values");
    return;
  }
  if (std::isnan(c.doubles())) {
    state.SkipWithError("the plain-double version refused its inputs");
    return;
  }
  const double start = thread_seconds();
  for (auto _ : state) {
    zu::NativeResult r = model.compute(c.key, c.inputs);
    benchmark::DoNotOptimize(r);
  }
  const double hook = (thread_seconds() - start) / static_cast<double>(state.iterations());
  const std::int64_t runs = std::max<std::int64_t>(state.iterations(), 1000);
  const double plain_start = thread_seconds();
  for (std::int64_t i = 0; i < runs; ++i) {
    double x = c.doubles();
    benchmark::DoNotOptimize(x);
  }
  const double plain = (thread_seconds() - plain_start) / static_cast<double>(runs);
  state.counters["doubles_ns"] = plain * 1e9;
  state.counters["ratio"] = hook / plain;
}

// [SECTION] The JSON exchange's own cost

const char* const kManningRequest =
    R"({"key": "manning_velocity", "inputs": {"R": "0.8 m", "S": "0.0005", "n": "0.015"}})";

// The answer the real hook gives for kManningRequest, stored once: the
// exchange around it is all that is left to time.
zu::NativeResult stored_answer;

zu::NativeResult stored_hook(std::string_view, const zu::InputMap&) { return stored_answer; }

void BM_SolveJsonExchangeOnly(benchmark::State& state) {
  const zu::Model& civil = zu::civil::civil_model();
  stored_answer = civil.compute("manning_velocity",
                                {{"R", number(0.8)}, {"S", number(0.0005)}, {"n", number(0.015)}});
  zu::Model model = civil;
  model.compute = &stored_hook;
  if (zu::solve_json(model, kManningRequest) != zu::solve_json(civil, kManningRequest)) {
    state.SkipWithError("the stored answer differs from the solved one");
    return;
  }
  for (auto _ : state) {
    std::string answer = zu::solve_json(model, kManningRequest);
    benchmark::DoNotOptimize(answer);
  }
}

// The same request with the real hook, in the same run, for the difference.
void BM_SolveJsonWhole(benchmark::State& state) {
  const zu::Model& model = zu::civil::civil_model();
  for (auto _ : state) {
    std::string answer = zu::solve_json(model, kManningRequest);
    benchmark::DoNotOptimize(answer);
  }
}

// [SECTION] Solves that the work budget ends

// Requests whose answer needs more work than a solve may take: each must
// end (refused, naming the longest list) well within 2 s. Thiessen
// polygons of 10,000 gauges, and a pipe network of 10,000 pipes.
std::string numbers(std::size_t n, const std::function<double(std::size_t)>& f) {
  std::string out = "[";
  for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + zu::json_double_text(f(i));
  return out + "]";
}

std::string long_request(int which) {
  constexpr std::size_t n = 10000;
  if (which == 0) {
    std::uint64_t s = 88172645463325252ULL;
    auto next = [&s] {
      s = s * 6364136223846793005ULL + 1442695040888963407ULL;
      return 0.5 + 9 * static_cast<double>(s >> 11) * 0x1.0p-53;
    };
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) x[i] = next(), y[i] = next();
    return R"({"key": "thiessen_polygon_rainfall", "inputs": {"gx": )" + numbers(n, [&](std::size_t i) { return x[i]; }) +
           R"(, "gy": )" + numbers(n, [&](std::size_t i) { return y[i]; }) + R"(, "rain": )" +
           numbers(n, [](std::size_t i) { return 30.0 + static_cast<double>(i % 50); }) +
           R"(, "bx": [0, 10, 10, 0], "by": [0, 0, 10, 10]}})";
  }
  // A ladder network: nodes 1..k and k+1..2k, 3k - 2 pipes.
  const std::size_t k = (n + 2) / 3, pipes = 3 * k - 2;
  std::string edges;
  auto pipe = [&](std::size_t a, std::size_t b) {
    edges += (edges.empty() ? "" : ", ") + std::to_string(a) + "-" + std::to_string(b);
  };
  for (std::size_t i = 1; i < k; ++i) pipe(i, i + 1), pipe(k + i, k + i + 1);
  for (std::size_t i = 1; i <= k; ++i) pipe(i, k + i);
  return R"({"key": "hardy_cross_network", "inputs": {"pipes": ")" + edges + R"(", "L": )" +
         numbers(pipes, [](std::size_t) { return 500.0; }) + R"(, "D": )" +
         numbers(pipes, [](std::size_t) { return 250.0; }) + R"(, "C": )" +
         numbers(pipes, [](std::size_t) { return 120.0; }) + R"(, "demands": )" +
         numbers(2 * k, [k](std::size_t i) { return i == 0 ? 0.0 : 0.1 / static_cast<double>(2 * k - 1); }) + "}}";
}

void BM_BudgetEndsLongSolve(benchmark::State& state, int which) {
  const zu::Model& model = zu::civil::civil_model();
  const std::string request = long_request(which);
  const std::string answer = zu::solve_json(model, request);
  if (answer_outcome(answer) != zu::Outcome::InvalidInput) {
    state.SkipWithError("the long request was not refused");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(zu::solve_json(model, request));
}

// [SECTION] The figures of three answers

// The whole set as the window draws it for three answers in turn: each
// answer's solve (not timed), then its figures.
void BM_FigureSetOfThreeAnswers(benchmark::State& state) {
  const zu::Model& model = zu::civil::civil_model();
  const std::vector<std::string> requests = {documented_request("manning_velocity"),
                                             documented_request("normal_depth_rectangular"),
                                             documented_request("hardy_cross_network")};
  for (auto _ : state) {
    for (const std::string& request : requests) {
      state.PauseTiming();
      benchmark::DoNotOptimize(zu::solve_json(model, request));
      state.ResumeTiming();
      const std::string list = zu::figures::figure_request(model, request);
      benchmark::DoNotOptimize(list.data());
    }
  }
}

} // namespace

BENCHMARK_CAPTURE(BM_CapabilityVsDoubles, manning_velocity, 0);
BENCHMARK_CAPTURE(BM_CapabilityVsDoubles, normal_depth_rectangular, 1);
BENCHMARK_CAPTURE(BM_CapabilityVsDoubles, hazen_williams_head_loss, 2);
BENCHMARK_CAPTURE(BM_CapabilityVsDoubles, three_reservoir_problem, 3);
BENCHMARK_CAPTURE(BM_CapabilityVsDoubles, scs_curve_number_runoff, 4);
BENCHMARK_CAPTURE(BM_CapabilityVsDoubles, green_ampt_infiltration, 5);
BENCHMARK_CAPTURE(BM_CapabilityVsDoubles, thiem_confined_transmissivity, 6);
BENCHMARK_CAPTURE(BM_CapabilityVsDoubles, theis_drawdown, 7);
BENCHMARK_CAPTURE(BM_CapabilityVsDoubles, consolidation_settlement_nc, 8);
BENCHMARK_CAPTURE(BM_CapabilityVsDoubles, coefficient_of_consolidation, 9);
BENCHMARK(BM_SolveJsonExchangeOnly);
BENCHMARK(BM_SolveJsonWhole);
BENCHMARK(BM_FigureSetOfThreeAnswers)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BudgetEndsLongSolve, thiessen_10000_gauges, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BudgetEndsLongSolve, pipe_network_10000_pipes, 1)->Unit(benchmark::kMillisecond);

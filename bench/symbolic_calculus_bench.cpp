//===- symbolic_calculus_bench.cpp - Benchmarks of symbolic derivatives, polynomials, jets --===//

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "zu/symbolic/calculus.h"
#include "zu/symbolic/canonical.h"
#include "zu/symbolic/expr_eval.h"
#include "zu/symbolic/poly.h"

// Derivatives, polynomial conversion and arithmetic, and Taylor jets on
// small fixed workloads, to see what one call of each costs.

namespace {

using zu::Expr;
using zu::FunctionKind;

Expr x() { return zu::expr_symbol("x"); }

// sin(x**2) * exp(3*x) / (x**2 + 1) + x**x
Expr mixed() {
  const Expr x2 = zu::expr_pow(x(), zu::expr_integer(2));
  const Expr top = zu::expr_mul(zu::expr_apply(FunctionKind::Sin, x2),
                                zu::expr_apply(FunctionKind::Exp, zu::expr_mul(zu::expr_integer(3), x())));
  return zu::expr_add(zu::expr_div(top, zu::expr_add(x2, zu::expr_integer(1))), zu::expr_pow(x(), x()));
}

}  // namespace

// The third derivative of mixed(), three walks in turn.
static void BM_SymbolicDiffThird(benchmark::State& state) {
  const Expr e = mixed();
  for (auto _ : state) {
    Expr d = e;
    for (int k = 0; k < 3; ++k) d = zu::expr_diff(d, "x");
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_SymbolicDiffThird)->Unit(benchmark::kMicrosecond);

// (x + 1)**64 * (x - 2)**64 converted to its 129 rational coefficients.
static void BM_SymbolicPolyFromExpr(benchmark::State& state) {
  const Expr e = zu::expr_mul(zu::expr_pow(zu::expr_add(x(), zu::expr_integer(1)), zu::expr_integer(64)),
                              zu::expr_pow(zu::expr_sub(x(), zu::expr_integer(2)), zu::expr_integer(64)));
  const auto g = std::make_shared<const std::string>("x");
  for (auto _ : state) benchmark::DoNotOptimize(zu::poly_from_expr(e, g));
}
BENCHMARK(BM_SymbolicPolyFromExpr)->Unit(benchmark::kMicrosecond);

// (x + 1)**512 by 512 products, the largest power the runtime allows.
static void BM_SymbolicPolyPow512(benchmark::State& state) {
  const zu::Poly p = zu::poly_new(std::make_shared<const std::string>("x"), {mpq_class(1), mpq_class(1)});
  for (auto _ : state) benchmark::DoNotOptimize(zu::poly_pow(p, 512));
}
BENCHMARK(BM_SymbolicPolyPow512)->Unit(benchmark::kMillisecond);

// The Taylor coefficients of mixed() about x = 0.7 to order 20.
static void BM_SymbolicJetOrder20(benchmark::State& state) {
  const Expr e = mixed();
  auto env = [](std::string_view) -> std::optional<std::pair<double, double>> { return std::make_pair(0.7, 1.0); };
  for (auto _ : state) benchmark::DoNotOptimize(zu::expr_jet(e, env, 20));
}
BENCHMARK(BM_SymbolicJetOrder20)->Unit(benchmark::kMicrosecond);

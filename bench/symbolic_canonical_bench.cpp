//===- symbolic_canonical_bench.cpp - Benchmarks of symbolic expansion, sums and products --===//

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "zu/symbolic/canonical.h"
#include "zu/symbolic/poly.h"

// The canonical constructors on the three workloads that
// bench/symbolic_vs_sympy.py times in sympy on the same inputs.

namespace {

using zu::Expr;

std::vector<Expr> symbols(const char* prefix, int n) {
  std::vector<Expr> out;
  for (int i = 0; i < n; ++i) out.push_back(zu::expr_symbol(prefix + std::to_string(i)));
  return out;
}

Expr q(long n, long d) { return zu::expr_rational(mpq_class(n, d)); }

}  // namespace

// expand((x + y + z)**8): 45 terms after eight distributions.
static void BM_SymbolicExpandTrinomial8(benchmark::State& state) {
  const Expr s = zu::expr_sum({zu::expr_symbol("x"), zu::expr_symbol("y"), zu::expr_symbol("z")});
  const Expr e = zu::expr_pow(s, zu::expr_integer(8));
  for (auto _ : state) benchmark::DoNotOptimize(zu::expr_expand(e));
}
BENCHMARK(BM_SymbolicExpandTrinomial8)->Unit(benchmark::kMicrosecond);

// The sum of 1000 terms c_i * s_(i mod 300), c_i = (i mod 9 + 1)/(i mod 4 + 1),
// and the rationals i/7: like terms collect into 300 and one constant.
static void BM_SymbolicSum1000(benchmark::State& state) {
  const std::vector<Expr> s = symbols("s", 300);
  std::vector<Expr> terms;
  for (int i = 0; i < 1000; ++i) {
    terms.push_back(zu::expr_mul(q(i % 9 + 1, i % 4 + 1), s[i % 300]));
    if (i % 10 == 0) terms.push_back(q(i, 7));
  }
  for (auto _ : state) benchmark::DoNotOptimize(zu::expr_sum(terms));
}
BENCHMARK(BM_SymbolicSum1000)->Unit(benchmark::kMicrosecond);

// 1000 products of six factors each: powers of 12 symbols to exponents from
// -2 to 3, a rational, and sqrt(2) or sqrt(3): like bases collect, the
// surds multiply out where they meet.
static void BM_SymbolicProducts1000(benchmark::State& state) {
  const std::vector<Expr> s = symbols("p", 12);
  const Expr root2 = zu::expr_sqrt(zu::expr_integer(2)), root3 = zu::expr_sqrt(zu::expr_integer(3));
  std::vector<std::vector<Expr>> lists;
  for (int i = 0; i < 1000; ++i) {
    std::vector<Expr> f;
    for (int k = 0; k < 4; ++k) f.push_back(zu::expr_pow(s[(i * 7 + k * 5) % 12], zu::expr_integer((i + k) % 6 - 2)));
    f.push_back(q(i % 5 + 1, i % 3 + 2));
    f.push_back(i % 2 ? root2 : root3);
    lists.push_back(std::move(f));
  }
  for (auto _ : state)
    for (const std::vector<Expr>& f : lists) benchmark::DoNotOptimize(zu::expr_product(f));
}
BENCHMARK(BM_SymbolicProducts1000)->Unit(benchmark::kMicrosecond);

// A whole power of a dense polynomial, as the runtime's ** takes it:
// (1 + 2x + ... + 8x**7)**32, 225 coefficients ((x + 1)**512 is in
// symbolic_calculus_bench.cpp).
static void BM_SymbolicPolyPowDense(benchmark::State& state) {
  std::vector<mpq_class> c;
  for (int k = 1; k <= 8; ++k) c.emplace_back(k);
  const zu::Poly p = zu::poly_new(std::make_shared<const std::string>("x"), c);
  for (auto _ : state) benchmark::DoNotOptimize(zu::poly_pow(p, 32));
}
BENCHMARK(BM_SymbolicPolyPowDense)->Unit(benchmark::kMicrosecond);

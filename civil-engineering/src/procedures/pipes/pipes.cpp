//===- pipes.cpp - Hazen-Williams pipes: one pipe, parallel pipes, reservoirs --===//

#include "procedures/pipes/pipes.h"

#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/root_finding.h"
#include "procedures/core/finish.h"
#include "zu/runtime/builtins.h"
#include "zu/runtime/compare.h"
#include "zu/runtime/format.h"
#include "zu/runtime/iteration.h"
#include "zu/runtime/order.h"

namespace zu::civil {

namespace {

// A result mapping with its keys in the written order.
PyValue result_dict(std::vector<std::pair<const char*, PyValue>> entries) {
  std::vector<PyPair> pairs;
  pairs.reserve(entries.size());
  for (auto& [key, value] : entries) pairs.emplace_back(make_str(key), std::move(value));
  return make_dict(std::move(pairs));
}

// The items of a list that require_number_list returned.
const std::vector<PyValue>& items(const PyValue& list) { return list.as_list().items; }

// The diameters of a pipe list, from millimetres to metres.
PyResult millimetres_to_metres(const PyValue& diameters) {
  std::vector<PyValue> metres;
  for (const PyValue& d : items(diameters)) metres.push_back(TRY(Num(d) / 1000).value());
  return make_list(std::move(metres));
}

// The area of a full circular pipe, pi D D / 4 left to right.
NumResult pipe_area(const Num& D) { return Num(3.141592653589793) * D * D / 4; }

// (|z - h| / k) ** (1 / 1.852): the flow of a pipe under the head difference
// z - h, without its sign.
NumResult flow_magnitude(const Num& z, const Num& h, const Num& k) {
  Num drop = TRY(z - h);
  Num ratio = TRY(TRY(abs(drop)) / k);
  Num e = TRY(Num(1) / 1.852);
  return pow(ratio, e);
}

// The fastest velocity Hazen-Williams was fitted to, in m/s: its
// coefficients come from water mains run at ordinary speeds.
constexpr double kFittedVelocity = 3.05;

// The sentence for a velocity beyond the fitted range, or None.
PyResult velocity_warning(double v, std::string_view which) {
  if (!(v > kFittedVelocity)) return PyValue::none();
  return make_str(std::string(which) + TRY(float_format(".3g", v)) +
                  " m/s, faster than the velocities Hazen-Williams was fitted to (up to about 3 m/s): the friction "
                  "loss may be well off");
}

} // namespace

PyResult hazen_williams_range(const PyValue& outputs, const PyValue&) {
  const double v = TRY(value_to_float(TRY(lookup(outputs, "V"))));
  return velocity_warning(v, "The water runs at ");
}

PyResult pipe_list_range(const PyValue& outputs, const PyValue& inputs) {
  const PyValue flows = TRY(lookup(outputs, "flows"));
  const PyValue diameters = TRY(lookup(inputs, "D"));
  if (!flows.is_list() || !diameters.is_list() || items(flows).size() != items(diameters).size()) return PyValue::none();
  double fastest = 0;
  std::size_t pipe = 0;
  for (std::size_t i = 0; i < items(flows).size(); ++i) {
    const double q = TRY(value_to_float(items(flows)[i]));
    const double d = TRY(value_to_float(items(diameters)[i])) / 1000;
    const double v = std::fabs(q) / (3.141592653589793 * d * d / 4);
    if (v > fastest) fastest = v, pipe = i + 1;
  }
  return velocity_warning(fastest, "Pipe " + std::to_string(pipe) + " carries its water at ");
}

PyValue junction_balance(std::vector<PyValue> zs, std::vector<PyValue> k) {
  return make_function([zs = std::move(zs), k = std::move(k)](std::span<const PyValue> args) -> PyResult {
    const PyValue& h = args[0];
    std::vector<PyValue> terms;
    for (std::size_t i = 0; i < 3; ++i) {
      Num p = TRY(flow_magnitude(zs[i], h, k[i]));
      Num s = TRY(Num(zs[i]) - h);
      terms.push_back(TRY(math_copysign(TRY(py_float(p)), TRY(py_float(s)))));
    }
    return py_sum(make_list(std::move(terms)));
  });
}

// Per pipe z - h, |z - h| / k, 1 / 1.852 and z - h again: four charged
// steps (abs, ** and copysign charge none). sum() of the three floats is
// the runtime's compensated sum, which charges nothing either.
FloatLane junction_balance_lane(const std::vector<PyValue>& zs, const std::vector<PyValue>& k) {
  for (std::size_t i = 0; i < 3; ++i)
    if (!zs[i].is_float() || !k[i].is_float() || k[i].as_float() == 0.0) return {};
  const std::array<double, 3> z = {zs[0].as_float(), zs[1].as_float(), zs[2].as_float()};
  const std::array<double, 3> r = {k[0].as_float(), k[1].as_float(), k[2].as_float()};
  return [z, r](double h) -> std::optional<FloatStep> {
    std::array<double, 3> terms{};
    for (std::size_t i = 0; i < 3; ++i) {
      const double ratio = std::fabs(z[i] - h) / r[i];
      // float ** float of a finite base of zero or more is the C library's
      // pow; anything else is left to the runtime.
      if (!(ratio >= 0.0) || !std::isfinite(ratio)) return std::nullopt;
      const double p = std::pow(ratio, 1.0 / 1.852);
      if (!std::isfinite(p)) return std::nullopt;
      terms[i] = std::copysign(p, z[i] - h);
    }
    return FloatStep{compensated_sum(terms), 12};
  };
}

// [SECTION] One pipe

Status hazen_williams_checks(const Num& L, const Num& D, const Num& C) {
  // Finite, then positive, in the order L, D, C.
  TRY(require_positive({{"L", L}, {"D", D}, {"C", C}}));
  // 40 <= C <= 160, the upper bound tested only when the lower holds.
  const bool in_range = TRY(le(40, C)) && TRY(le(C, 160));
  TRY(require(in_range, "the Hazen-Williams C must lie between 40 and 160"));
  // The diameter is in metres here.
  TRY(require(TRY(le(D, 5)), "the diameter must not exceed 5 m"));
  return Ok{};
}

NumResult hazen_williams_resistance(const Num& L, const Num& D, const Num& C) {
  Num a = TRY(Num(hazen_williams_factor()) * L);
  Num b = TRY(pow(C, 1.852));
  Num c = TRY(pow(D, 4.871));
  Num d = TRY(b * c);
  return a / d;
}

PyResult hazen_williams_head_loss(PyValue Q, PyValue D, PyValue L, PyValue C) {
  // The procedure's own input before the pipe.
  TRY(require_positive({{"Q", Q}}));
  TRY(hazen_williams_checks(L, D, C));
  // hf = k Q^1.852
  Num k = TRY(hazen_williams_resistance(L, D, C));
  Num power = TRY(pow(Q, 1.852));
  Num hf = TRY(k * power);
  Num A = TRY(pipe_area(D));
  Num V = TRY(Num(Q) / A);
  // Sf from the unrounded hf.
  Num Sf = TRY(hf / L);
  return result_dict({{"hf", TRY(clean_outputs(hf))}, {"V", TRY(clean_outputs(V))}, {"Sf", TRY(clean_outputs(Sf))}});
}

PyResult hazen_williams_flow(PyValue hf, PyValue D, PyValue L, PyValue C) {
  TRY(require_positive({{"hf", hf}}));
  TRY(hazen_williams_checks(L, D, C));
  Num k = TRY(hazen_williams_resistance(L, D, C));
  // Q = (hf / k) ** (1 / 1.852)
  Num t = TRY(Num(hf) / k);
  Num e = TRY(Num(1) / 1.852);
  Num Q = TRY(pow(t, e));
  // V from the unrounded Q.
  Num A = TRY(pipe_area(D));
  Num V = TRY(Q / A);
  return result_dict({{"Q", TRY(clean_outputs(Q))}, {"V", TRY(clean_outputs(V))}});
}

// [SECTION] Pipe lists

PyResult parallel_pipes_hazen_williams(PyValue Q, PyValue L, PyValue D, PyValue C) {
  TRY(require_positive({{"Q", Q}}));
  // The pipe count from L as received.
  Num n = TRY(py_len(L));
  TRY(require(TRY(le(2, n)), "give at least two pipes"));
  const std::int64_t count = TRY(value_to_i64(n));
  // D and C must have as many entries as L; the diameters come in millimetres.
  PyValue lengths = TRY(require_number_list("L", L, std::nullopt, kPositive));
  PyValue diameters = TRY(require_number_list("D", D, count, kPositive));
  diameters = TRY(millimetres_to_metres(diameters));
  PyValue coefficients = TRY(require_number_list("C", C, count, kPositive));
  const auto& Ls = items(lengths);
  const auto& Ds = items(diameters);
  const auto& Cs = items(coefficients);
  // Every test of one pipe before the next pipe.
  for (std::size_t i = 0; i < Ls.size(); ++i) TRY(hazen_williams_checks(Ls[i], Ds[i], Cs[i]));
  std::vector<PyValue> k;
  for (std::size_t i = 0; i < Ls.size(); ++i) k.push_back(TRY(hazen_williams_resistance(Ls[i], Ds[i], Cs[i])).value());
  // s = sum(k_i ** (-1 / 1.852))
  std::vector<PyValue> conveyances;
  for (const PyValue& ki : k) {
    Num e = TRY(Num(-1) / 1.852);
    conveyances.push_back(TRY(pow(ki, e)).value());
  }
  Num s = TRY(py_sum(make_list(std::move(conveyances))));
  // hf = (Q / s) ** 1.852
  Num hf = TRY(pow(TRY(Num(Q) / s), 1.852));
  // The same head loss across every pipe.
  std::vector<PyValue> flows;
  for (const PyValue& ki : k) {
    Num ratio = TRY(hf / ki);
    Num e = TRY(Num(1) / 1.852);
    flows.push_back(TRY(pow(ratio, e)).value());
  }
  return result_dict({{"hf", TRY(clean_outputs(hf))}, {"flows", TRY(clean_outputs(make_list(std::move(flows))))}});
}

PyResult three_reservoir_problem(PyValue z, PyValue L, PyValue D, PyValue C) {
  // Levels of any sign.
  PyValue levels = TRY(require_number_list("z", z, 3, kAnySign));
  // The diameters come in millimetres.
  PyValue lengths = TRY(require_number_list("L", L, 3, kPositive));
  PyValue diameters = TRY(require_number_list("D", D, 3, kPositive));
  diameters = TRY(millimetres_to_metres(diameters));
  PyValue coefficients = TRY(require_number_list("C", C, 3, kPositive));
  const auto& Ls = items(lengths);
  const auto& Ds = items(diameters);
  const auto& Cs = items(coefficients);
  for (std::size_t i = 0; i < 3; ++i) TRY(hazen_williams_checks(Ls[i], Ds[i], Cs[i]));
  std::vector<PyValue> k;
  for (std::size_t i = 0; i < 3; ++i) k.push_back(TRY(hazen_williams_resistance(Ls[i], Ds[i], Cs[i])).value());
  // Levels within 1e-6 m of each other drive no flow to solve for.
  Num highest = TRY(py_min_max(std::span<const PyValue>(&levels, 1), Extreme::Max));
  Num lowest = TRY(py_min_max(std::span<const PyValue>(&levels, 1), Extreme::Min));
  Num spread = TRY(highest - lowest);
  TRY(require(TRY(lt(1e-6, spread)), "the reservoir levels must differ"));
  // The junction head where the net flow into the junction vanishes. The
  // balance holds its own copies of the levels and resistances.
  std::vector<PyValue> zs = snapshot_items(items(levels));
  const PyValue balance = junction_balance(zs, k);
  Num h = TRY(bisect_root(balance, lowest, highest, 300, junction_balance_lane(zs, k)));
  // Positive from the reservoir toward the junction.
  std::vector<PyValue> q;
  const auto& Zs = items(levels);
  for (std::size_t i = 0; i < 3; ++i) {
    Num magnitude = TRY(flow_magnitude(Zs[i], h, k[i]));
    Num sign = TRY(Num(Zs[i]) - h);
    q.push_back(TRY(math_copysign(magnitude, sign)));
  }
  // A flow tiny beside the largest is round-off: it becomes 0.
  std::vector<PyValue> magnitudes;
  for (const PyValue& qi : q) magnitudes.push_back(TRY(py_abs(qi)));
  PyValue magnitude_list = make_list(std::move(magnitudes));
  Num scale = TRY(py_min_max(std::span<const PyValue>(&magnitude_list, 1), Extreme::Max));
  std::vector<PyValue> flows;
  for (const PyValue& qi : q) flows.push_back(TRY(snap_to_zero(qi, scale)));
  return result_dict(
      {{"h_junction", TRY(clean_outputs(h))}, {"flows", TRY(clean_outputs(make_list(std::move(flows))))}});
}

} // namespace zu::civil

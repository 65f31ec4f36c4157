//===- list_growth_bench.cpp - Benchmarks of how solve cost grows with list length --===//

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "documented_requests.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/engine/solve_json.h"

// How the cost of a solve grows with the length of its lists: every
// capability with a list input, solved through the JSON exchange (units,
// coercion, the work budget, the procedure, the finish step, the answer)
// with its lists 10, 100, 1,000 and 10,000 entries long. The time per solve
// should grow about tenfold per step (n log n at worst where the method
// allows); "solved" tells whether the answer was SOLVED, so that a refusal
// (a list too long for the work budget) is not read as a fast answer.
//
// Most requests are the capability's first SOLVED documented request with
// each list resampled to n entries along its own shape (linear between the
// documented entries), which keeps orderings, signs and trends. Where the
// lists must agree in other ways (a network, a traverse, a deconvolution, a
// boundary) the inputs are made here. Two requests differing in the last
// digit of one number alternate, so that the answer cache never answers.

namespace {

using Inputs = std::map<std::string, zu::JsonValue>;

zu::JsonValue num(double x) { return zu::JsonValue::number(zu::json_double_text(x)); }

zu::JsonValue list(std::size_t n, const std::function<double(std::size_t)>& f) {
  std::vector<zu::JsonValue> items;
  items.reserve(n);
  for (std::size_t i = 0; i < n; ++i) items.push_back(num(f(i)));
  return zu::JsonValue::array(std::move(items));
}

// The documented list stretched or shrunk to n entries.
zu::JsonValue resampled(const zu::JsonValue& documented, std::size_t n) {
  std::vector<double> xs;
  for (const zu::JsonValue& v : documented.items()) xs.push_back(*zu::json_number_to_double(v.number_text()));
  if (xs.size() == 1) return list(n, [&](std::size_t) { return xs[0]; });
  return list(n, [&](std::size_t i) {
    const double at = n == 1 ? 0.0 : static_cast<double>(i) * static_cast<double>(xs.size() - 1) / static_cast<double>(n - 1);
    const std::size_t k = std::min(static_cast<std::size_t>(at), xs.size() - 2);
    const double f = at - static_cast<double>(k);
    return xs[k] + f * (xs[k + 1] - xs[k]);
  });
}

// A fixed pseudo-random sequence in [0, 1).
struct Lcg {
  std::uint64_t s = 88172645463325252ULL;
  double next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) * 0x1.0p-53;
  }
};

// Inputs made here, for the capabilities whose lists must agree.
std::function<void(Inputs&, std::size_t)> maker(const std::string& key) {
  if (key == "thiessen_polygon_rainfall")
    return [](Inputs& in, std::size_t n) {
      Lcg r;
      std::vector<double> x(n), y(n);
      for (std::size_t i = 0; i < n; ++i) x[i] = 0.5 + 9 * r.next(), y[i] = 0.5 + 9 * r.next();
      in["gx"] = list(n, [&](std::size_t i) { return x[i]; });
      in["gy"] = list(n, [&](std::size_t i) { return y[i]; });
      in["rain"] = list(n, [](std::size_t i) { return 30.0 + static_cast<double>(i * 37 % 50); });
    };
  if (key == "unit_hydrograph_convolution")
    return [](Inputs& in, std::size_t n) {
      // A short storm on a long unit hydrograph.
      in["uh"] = list(n, [n](std::size_t i) {
        const double t = static_cast<double>(i) / static_cast<double>(n);
        return 100 * t * std::exp(-8 * t);
      });
    };
  if (key == "unit_hydrograph_derivation")
    return [](Inputs& in, std::size_t n) {
      // Direct runoff that is the documented excess on an (n - 1)-ordinate
      // unit hydrograph, so that the derivation has an exact answer.
      const std::vector<double> excess = {1.5, 2.0};
      std::vector<double> uh(n - 1), dro(n, 0.0);
      for (std::size_t i = 0; i + 1 < n; ++i) {
        const double t = static_cast<double>(i + 1) / static_cast<double>(n);
        uh[i] = 40 * t * std::exp(-6 * t);
      }
      for (std::size_t i = 0; i < excess.size(); ++i)
        for (std::size_t j = 0; j < uh.size(); ++j) dro[i + j] += excess[i] * uh[j];
      in["excess"] = list(2, [&](std::size_t i) { return excess[i]; });
      in["dro"] = list(n, [&](std::size_t i) { return dro[i]; });
    };
  if (key == "traverse_bowditch_adjustment")
    return [](Inputs& in, std::size_t n) {
      // A closed regular polygon, one leg a little long.
      in["az"] = list(n, [n](std::size_t i) {
        return std::fmod(45 + 360.0 * static_cast<double>(i) / static_cast<double>(n), 360.0);
      });
      in["d"] = list(n, [](std::size_t i) { return i == 0 ? 100.02 : 100.0; });
    };
  if (key == "levelling_rise_and_fall")
    return [](Inputs& in, std::size_t n) {
      // One set-up: a back sight, intermediate sights, a fore sight.
      in["readings"] = list(n, [](std::size_t i) { return 1.2 + 0.4 * std::sin(0.37 * static_cast<double>(i)); });
      std::string sights = "BS";
      for (std::size_t i = 1; i + 1 < n; ++i) sights += ", IS";
      sights += ", FS";
      in["sights"] = zu::JsonValue::string(sights);
    };
  if (key == "hardy_cross_network")
    return [](Inputs& in, std::size_t n) {
      // A ladder of k rungs: nodes 1..k on one rail, k+1..2k on the other,
      // 3k - 2 pipes; node 1 is fed and every other node draws the same.
      const std::size_t k = std::max<std::size_t>(2, (n + 2) / 3);
      std::string pipes;
      auto pipe = [&](std::size_t a, std::size_t b) {
        if (!pipes.empty()) pipes += ", ";
        pipes += std::to_string(a) + "-" + std::to_string(b);
      };
      for (std::size_t i = 1; i < k; ++i) pipe(i, i + 1), pipe(k + i, k + i + 1);
      for (std::size_t i = 1; i <= k; ++i) pipe(i, k + i);
      const std::size_t m = 3 * k - 2;
      in["pipes"] = zu::JsonValue::string(pipes);
      in["L"] = list(m, [](std::size_t i) { return 400.0 + static_cast<double>(i % 5) * 50; });
      in["D"] = list(m, [](std::size_t) { return 250.0; });
      in["C"] = list(m, [](std::size_t) { return 120.0; });
      in["demands"] = list(2 * k, [k](std::size_t i) { return i == 0 ? 0.0 : 0.1 / static_cast<double>(2 * k - 1); });
    };
  return {};
}

struct Growth {
  std::string key;
  Inputs documented;
};

const std::vector<Growth>& capabilities() {
  static const std::vector<Growth> all = [] {
    std::vector<Growth> out;
    const zu::Model& model = zu::civil::civil_model();
    for (const zu::Capability& cap : model.procedures) {
      bool has_list = false;
      for (const zu::CapabilityInput& in : cap.inputs) has_list |= in.type == "vector" || in.type == "edges";
      // Three reservoirs take exactly three entries a list.
      if (!has_list || cap.key == "three_reservoir_problem") continue;
      zu::JsonRead request = zu::json_parse(documented_request(cap.key));
      const zu::JsonValue* inputs = request.ok() ? request.value().find("inputs") : nullptr;
      if (!inputs || !inputs->is_object()) continue;
      Growth g{cap.key, {}};
      for (const zu::JsonMember& m : inputs->members()) g.documented[m.key] = m.value;
      out.push_back(std::move(g));
    }
    return out;
  }();
  return all;
}

std::string request_text(const Growth& g, std::size_t n, bool tweak) {
  Inputs in = g.documented;
  if (auto make = maker(g.key))
    make(in, n);
  else
    for (auto& [symbol, value] : in)
      if (value.is_array()) value = resampled(value, n);
  // The tweak: the first plain number, or the first list's first entry.
  for (auto& [symbol, value] : in) {
    zu::JsonValue* target = value.is_number() ? &value : value.is_array() && !value.items().empty() ? &value.items()[0] : nullptr;
    if (!target || !tweak) continue;
    const double x = *zu::json_number_to_double(target->number_text());
    *target = num(x == 0 ? 1e-9 : std::nextafter(x, 2 * x));
    break;
  }
  std::vector<zu::JsonMember> members;
  for (auto& [symbol, value] : in) members.push_back({symbol, value});
  zu::JsonValue request = zu::JsonValue::object();
  request.set("key", zu::JsonValue::string(g.key));
  request.set("inputs", zu::JsonValue::object(std::move(members)));
  return zu::json_write(request);
}

void BM_ListGrowth(benchmark::State& state, std::size_t index) {
  const zu::Model& model = zu::civil::civil_model();
  const Growth& g = capabilities()[index];
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::string requests[2] = {request_text(g, n, false), request_text(g, n, true)};
  const bool solved = answer_outcome(zu::solve_json(model, requests[0])) == zu::Outcome::Solved;
  std::size_t turn = 0;
  for (auto _ : state) {
    std::string answer = zu::solve_json(model, requests[++turn % 2]);
    benchmark::DoNotOptimize(answer);
  }
  state.counters["solved"] = solved ? 1 : 0;
}

const bool registered = [] {
  for (std::size_t i = 0; i < capabilities().size(); ++i)
    benchmark::RegisterBenchmark(("BM_ListGrowth/" + capabilities()[i].key).c_str(),
                                 [i](benchmark::State& s) { BM_ListGrowth(s, i); })
        ->RangeMultiplier(10)
        ->Range(10, 10000)
        ->Unit(benchmark::kMillisecond);
  return true;
}();

} // namespace

//===- resolve_budget.cpp - Re-solves of a figure request under the work budget --===//

#include "zu/figures/resolve_budget.h"

#include <cmath>
#include <limits>

#include "zu/runtime/work_budget.h"

namespace zu::figures {

namespace {

// Runs the extra solves a figure asks for and holds them within limits on work steps, number and
// elapsed time. The first solve gets no step limit here, and its measured cost sets the total;
// each later one gets an allowance out of what is left. The state lives in the ResolveBudget
// passed around: resolve_with_inputs updates the counters that the admission test and the
// estimates read.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
constexpr std::int64_t kClockUs = 250'000;

std::uint64_t sat_add(std::uint64_t a, std::uint64_t b) { return a > kMax - b ? kMax : a + b; }

std::uint64_t to_u64_saturated(double v) {
  if (std::isnan(v) || v <= 0) return 0;
  // The bound is 2^64, the first double past the range; converting it or anything larger would be
  // undefined.
  if (v >= 18446744073709551616.0) return kMax;
  return static_cast<std::uint64_t>(v);
}

// Microseconds since the start; nothing when the clock reads earlier.
std::optional<std::int64_t> elapsed_us(const ResolveBudget& b) {
  const auto d = b.now() - b.start;
  if (d.count() < 0) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

std::uint64_t work_left(const ResolveBudget& b) {
  const std::uint64_t w = work_total(b);
  return b.used > w ? 0 : w - b.used;
}

// Puts the thread's work limit back to unlimited however the solve leaves,
// an exception included.
struct LimitGuard {
  WorkBudget& wb;
  ~LimitGuard() { wb.clear_limit(); }
};

} // namespace

ResolveBudget make_resolve_budget(const Model& model, std::string key, std::optional<std::string> target) {
  ResolveBudget b;
  b.model = &model;
  b.key = key;
  b.target = target;
  // The closure owns its key and target but only refers to the model, which must outlive the
  // budget.
  b.solve = [&model, key = std::move(key), target = std::move(target)](std::span<const GivenInput> in) {
    return zu::solve(model, key, in, target ? std::optional<std::string_view>(*target) : std::nullopt);
  };
  return b;
}

std::uint64_t work_total(const ResolveBudget& b) {
  // A first solve of 3 ms allows 150 times its cost; at 1 ms the 450 is cut to 400.
  if (b.ms) return to_u64_saturated(std::min(450.0 / *b.ms, 400.0) * static_cast<double>(b.first_cost));
  const unsigned __int128 w = static_cast<unsigned __int128>(b.first_cost) * b.solve_limit * 3 / 2;
  // The largest total the halved product can give below this test is (2^64 - 1) / 2, the same
  // value as this fallback, so there is no jump.
  if (static_cast<unsigned __int128>(b.first_cost) * b.solve_limit * 3 > kMax)
    return static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::uint64_t>(w);
}

std::uint64_t count_cap(const ResolveBudget& b) {
  if (b.ms && b.first_known && b.first_cost >= 20000) return 400;
  return b.solve_limit;
}

std::uint64_t resolve_allowance(const ResolveBudget& b) {
  // With a first cost of 2000, a solve limit of 10 and no ms, the total is 30000 and this gives
  // max(3000, 3750) = 3750, cut to 2000 once 28000 are used.
  std::uint64_t a = std::max(sat_add(b.first_cost, b.first_cost / 2), work_total(b) / 8);
  a = std::min(a, work_left(b));
  return a == 0 ? 1 : a;
}

bool resolve_admitted(const ResolveBudget& b) {
  if (b.started >= count_cap(b)) return false;
  if (b.first_known && b.used >= work_total(b)) return false;
  if (b.clock) {
    const std::optional<std::int64_t> e = elapsed_us(b);
    if (e && *e >= kClockUs) return false;
  }
  return true;
}

// An empty result has several causes; a caller tells them apart by whether started moved and
// whether exhausted is set.
std::optional<Answer> resolve_with_inputs(ResolveBudget& b, std::span<const GivenInput> inputs) {
  b.exhausted = false;
  if (!resolve_admitted(b)) return std::nullopt;
  if (!b.solve) return std::nullopt;
  b.started += 1;
  WorkBudget& wb = WorkBudget::current();
  const std::uint64_t c0 = wb.steps();
  Answer answer;
  if (!b.first_known) {
    answer = b.solve(inputs);
    const std::uint64_t cost = wb.steps() - c0;
    b.first_cost = std::max<std::uint64_t>(cost, 2000);
    b.first_known = true;
    b.used = b.first_cost;
  } else {
    const std::uint64_t allowance = resolve_allowance(b);
    bool x = false;
    {
      LimitGuard guard{wb};
      // The limit is an absolute step count, so the allowance is added to the steps already
      // counted.
      wb.set_limit(sat_add(c0, allowance));
      wb.clear_exhausted();
      answer = b.solve(inputs);
    }
    x = wb.exhausted();
    const std::uint64_t d = wb.steps() - c0;
    b.used = sat_add(b.used, d);
    b.exhausted = x;
    b.spent = sat_add(b.spent, d);
    b.budgeted += 1;
    wb.clear_exhausted();
    // A solve cut short is dropped whatever outcome it reports, though its steps stay charged.
    if (x) return std::nullopt;
  }
  if (answer.outcome != Outcome::Solved) return std::nullopt;
  return answer;
}

std::vector<OutputEntry> resolved_outputs(const ResolveBudget& b, const Answer& answer) {
  if (b.model != nullptr) return answer_outputs(*b.model, b.key, answer);
  std::vector<OutputEntry> out;
  for (const OutputValue& v : answer.values) out.push_back(OutputEntry{v.name, v.unit, "", shown_output_value(v)});
  return out;
}

std::uint64_t remaining_resolves(const ResolveBudget& b) {
  const std::uint64_t cap = count_cap(b);
  std::uint64_t r = b.started > cap ? 0 : cap - b.started;
  if (b.first_known) {
    std::uint64_t per = b.first_cost;
    // The mean covers limited solves alone: 9000 steps over 3 of them make 3000 each, so 28000
    // left allow 9 more.
    if (b.budgeted > 0) per = std::max<std::uint64_t>(b.spent / b.budgeted, 1);
    if (per > 0) r = std::min(r, work_left(b) / per);
  }
  if (b.clock) {
    const std::int64_t e = elapsed_us(b).value_or(0);
    // Past this return kClockUs - e is positive, which the unsigned conversion below needs.
    if (e > kClockUs - 1) return 0;
    if (b.started > 0) {
      const std::uint64_t per_us = std::max<std::uint64_t>(static_cast<std::uint64_t>(e) / b.started, 1);
      r = std::min(r, static_cast<std::uint64_t>(kClockUs - e) / per_us);
    }
  }
  return r;
}

std::vector<GivenInput> replace_input_text(std::span<const GivenInput> inputs, std::string_view name,
                                           std::string_view text) {
  std::vector<GivenInput> out(inputs.begin(), inputs.end());
  for (GivenInput& g : out)
    if (g.first == name) g.second = EngineValue::text(std::string(text));
  return out;
}

} // namespace zu::figures

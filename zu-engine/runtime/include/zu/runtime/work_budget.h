//===- work_budget.h - The per-thread work budget of runtime operations -------===//
//
// + - * / < and <= charge one step of the calling thread's budget before
// anything else; a caller bounding a computation sets a limit.
//
#pragma once

#include <cstdint>

#include "zu/runtime/error.h"

namespace zu {

// One per thread. The counter only grows; a charge that takes it past the
// limit fails with Unsupported "work limit" and sets the exhausted flag.
// A caller bounding a computation reads the counter c0, sets the limit to
// c0 + allowance, clears the flag, runs it, clears the limit, then reads and
// clears the flag; the steps used are the counter minus c0.
class WorkBudget {
 public:
  static constexpr std::uint64_t kNoLimit = UINT64_MAX;

  // The calling thread's budget. Inline, as is a charge that succeeds:
  // every runtime operator charges one step first.
  static WorkBudget& current() {
    thread_local WorkBudget budget;
    return budget;
  }

  // One step: the increment is kept even when the charge fails.
  Status charge() {
    ++steps_;
    if (steps_ > limit_) [[unlikely]]
      return exhaust();
    return Ok{};
  }
  // n steps at once when every one of them stays within the limit, the same
  // as n charges that all succeed; otherwise nothing is charged, false is
  // returned, and the caller charges one step at a time.
  bool charge_if_room(std::uint64_t n) {
    if (n == 0) return true;
    if (steps_ > limit_ || limit_ - steps_ < n) [[unlikely]]
      return false;
    steps_ += n;
    return true;
  }
  std::uint64_t steps() const { return steps_; }
  // The limit in force, so that a caller nesting its own can restore it.
  std::uint64_t limit() const { return limit_; }
  void set_limit(std::uint64_t limit) { limit_ = limit; }
  void clear_limit() { limit_ = kNoLimit; }
  bool exhausted() const { return exhausted_; }
  void clear_exhausted() { exhausted_ = false; }

 private:
  std::uint64_t steps_ = 0;
  std::uint64_t limit_ = kNoLimit;
  bool exhausted_ = false;

  Status exhaust();
};

// Charges one step on the calling thread (the comparisons < and <= use it too).
inline Status charge_step() { return WorkBudget::current().charge(); }

} // namespace zu

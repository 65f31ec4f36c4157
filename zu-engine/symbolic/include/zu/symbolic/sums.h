//===- sums.h - Compensated and high-precision sums ---------------------------===//
//
// Neumaier's compensated sum in doubles (the quadrature's running sums) and
// the sum of high-precision values with 64 guard bits.
//
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "zu/symbolic/mpf.h"

namespace zu::numeric {

// Neumaier's variant of Kahan summation: the compensation takes the low
// part lost by each addition, whichever of the two operands is the larger.
class NeumaierSum {
 public:
  NeumaierSum() = default;
  explicit NeumaierSum(double first) : sum_(first) {}

  void add(double y) {
    const double t = sum_ + y;
    // A NaN on either side counts as the larger term: the compensation
    // then turns NaN as well, as the sum does.
    if (std::isnan(y) || std::isnan(sum_) || std::fabs(y) > std::fabs(sum_))
      compensation_ += (y - t) + sum_;
    else
      compensation_ += (sum_ - t) + y;
    sum_ = t;
  }

  // The running sum with its compensation added back.
  double value() const { return sum_ + compensation_; }

 private:
  double sum_ = 0.0;
  double compensation_ = 0.0;
};

// The items added in order, each addition rounded to precision + 64 bits
// (half-even), and the total rounded to `precision` bits. A precision of 0
// counts as 1 bit.
Mpf mpf_sum(std::span<const Mpf> items, std::uint64_t precision);

} // namespace zu::numeric

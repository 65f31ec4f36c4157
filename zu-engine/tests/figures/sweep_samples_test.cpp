//===- sweep_samples_test.cpp - Tests of sweep ranges, samples and axis texts --===//

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "zu/figures/sweep_samples.h"

namespace zu::figures {
namespace {

// Checks the pure functions that turn one SweepVariable into a range, its sample values, a
// visiting order and display texts. Each test fills a variable by hand and compares the results,
// so no solve or budget takes part. Expected numbers come either from included tables or from
// cases worked out in the test. The tests share no mutable state and can run in any order.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rows of the included table initialise this aggregate, so the order and types of the members must
// stay in step with that table.
struct SampleCase {
  const char* name;
  double v;
  bool integer, symmetric, log;
  std::optional<double> step, minimum, maximum;
  std::optional<std::vector<double>> explicit_samples;
  std::size_t n;
  double lo, hi;
  std::vector<double> samples;
};

// Ranges and samples against an independent computation of the same rules.
TEST(FigureSweepSamples, RangesAndSamplesTable) {
  const SampleCase cases[] = {
#include "figures/data/sweep_samples_expected.inc"
  };
  for (const SampleCase& c : cases) {
    SweepVariable v;
    v.entered = c.v;
    v.integer = c.integer;
    v.symmetric = c.symmetric;
    v.log = c.log;
    v.step = c.step;
    v.minimum = c.minimum;
    v.maximum = c.maximum;
    v.samples = c.explicit_samples;
    const auto [lo, hi] = sweep_range(v);
    // Equality is exact, with no tolerance, and a NaN end could never match because NaN differs
    // from itself; that case has its own test.
    EXPECT_EQ(lo, c.lo) << c.name;
    EXPECT_EQ(hi, c.hi) << c.name;
    EXPECT_EQ(sweep_samples(v, c.n), c.samples) << c.name;
  }
}

// The worked cases: samples 5, 6, 7 with the entered 3 sorted in; log
// samples that already hold the entered value.
TEST(FigureSweepSamples, WorkedCases) {
  SweepVariable three;
  three.entered = 3;
  three.integer = true;
  three.minimum = 5;
  // Nine samples are wanted, but whole numbers yield just 5, 6 and 7. The entered 3 is kept
  // although it lies below the minimum.
  EXPECT_EQ(sweep_samples(three, 9), (std::vector<double>{3, 5, 6, 7}));
  SweepVariable log2;
  log2.entered = 2;
  log2.log = true;
  const std::vector<double> s = sweep_samples(log2, 5);
  // Size 5, not 6, shows that the entered value was not added twice. Neighbours differ by a factor
  // of sqrt(10): 2 / 3.16228 = 0.632455532, and the next sample is 2 itself.
  ASSERT_EQ(s.size(), 5u);
  EXPECT_NEAR(s[1], 0.632455532, 1e-9);
  EXPECT_NEAR(s[2], 2, 1e-12);
}

TEST(FigureSweepSamples, NanEndStaysNan) {
  SweepVariable v;
  v.entered = kNaN;
  // The limit must not replace the NaN. Argument order matters for this: std::min(NaN, 5) gives
  // NaN, but std::min(5, NaN) gives 5.
  v.maximum = 5;
  const auto [lo, hi] = sweep_range(v);
  EXPECT_TRUE(std::isnan(lo));
  EXPECT_TRUE(std::isnan(hi));
  // The entered NaN is appended: nothing is near it.
  EXPECT_EQ(sweep_samples(v, 3).size(), 4u);
}

TEST(FigureSweepSamples, WantedCountIsBounded) {
  SweepVariable v;
  v.entered = 1;
  EXPECT_EQ(sweep_samples(v, 0).size(), 3u);  // taken as 2, and the entered 1 added
  // Without a cap, 2^30 doubles would take 8 GiB.
  EXPECT_EQ(sweep_samples(v, 1u << 30).size(), 1025u);
}

TEST(FigureSweepSamples, CoarseToFineOrderTable) {
  const struct {
    std::size_t n;
    std::vector<std::size_t> order;
  } cases[] = {
#include "figures/data/coarse_to_fine_expected.inc"
  };
  for (const auto& c : cases) EXPECT_EQ(coarse_to_fine_order(c.n), c.order) << c.n;
}

TEST(FigureSweepSamples, LabelsTable) {
  SweepVariable whole;
  whole.input_name = "Q";
  SweepVariable vec = whole;
  vec.input_name = "v";
  vec.element = 1;
  vec.flat_index = 3;
  // Copies carry settings forward: element stays 1 here, and no_columns also inherits matrix.
  // flat_index counts from 0 and labels from 1, so 5 with 3 columns gives row 5 / 3 + 1 = 2,
  // column 5 % 3 + 1 = 3.
  SweepVariable mat = vec;
  mat.input_name = "A";
  mat.matrix = true;
  mat.columns = 3;
  mat.flat_index = 5;
  SweepVariable no_columns = mat;
  // Zero columns must not become a divisor; the expected A[3,1] matches treating the matrix as one
  // column wide.
  no_columns.columns = 0;
  no_columns.flat_index = 2;
  SweepVariable inside = whole;
  inside.input_name = "s";
  inside.holding_text = "take 12 steps";
  const struct {
    const SweepVariable* v;
    const char* label;
  } cases[] = {{&whole, "Q"}, {&vec, "v[4]"}, {&mat, "A[2,3]"}, {&no_columns, "A[3,1]"}, {&inside, "the number in s"}};
  for (const auto& c : cases) EXPECT_EQ(sweep_label(*c.v), c.label);
}

TEST(FigureSweepSamples, AxisTextTable) {
  // Units "1" and "" add no parentheses. The 60-letter label keeps 49 letters before the dots, and
  // the unit still follows in full.
  const struct {
    std::string label;
    const char* unit;
    std::string text;
  } cases[] = {
      {"flow rate", "m^3/s", "Flow rate (m^3/s)"},
      {"ratio", "1", "Ratio"},
      {"count", "", "Count"},
      {std::string(60, 'a'), "m", "A" + std::string(48, 'a') + "... (m)"},
  };
  for (const auto& c : cases) {
    SweepVariable v;
    v.label = c.label;
    v.unit = c.unit;
    EXPECT_EQ(sweep_axis_text(v), c.text) << c.label;
  }
}

} // namespace
} // namespace zu::figures

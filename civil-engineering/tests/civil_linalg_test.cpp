//===- civil_linalg_test.cpp - Tests of the linear solver, line fit and polygon area --===//
//
// The dense linear solver, the straight-line fit and the polygon area.
#include "procedures/core/linalg.h"

#include <gtest/gtest.h>

#include <cmath>

#include "procedures/core/finish.h"
#include "zu/runtime/repr.h"
#include "civil_test_support.h"

namespace zu::civil {
namespace {

using namespace civil::test;

// Builds one list value from its arguments. The same helper makes a matrix row, a whole matrix (a
// list of rows), a right-hand side and a list of points; `row({})` is the empty list.
PyValue row(std::initializer_list<PyValue> xs) { return make_list(std::vector<PyValue>(xs)); }

TEST(Linalg, SolveLinearSystem) {
  struct Row {
    const char* name;
    PyValue A, b;
    const char* result;
  };
  // Each expected text is the solution or the error. In the first system 2x + y = 3 and x + 3y = 5
  // give x = 0.8, y = 1.4. A pivot of 1e-301 is refused and one of 1e-299 accepted, so the two
  // rows bracket the cutoff.
  const Row rows[] = {
      {"no exchange", row({row({i(2), i(1)}), row({i(1), i(3)})}), row({i(3), i(5)}), "[0.8, 1.4]"},
      {"rows exchanged", row({row({i(0), i(1)}), row({i(1), i(0)})}), row({i(2), i(3)}), "[3.0, 2.0]"},
      {"equal magnitudes keep the first", row({row({i(1), i(1)}), row({i(-1), i(1)})}), row({i(2), i(0)}), "[1.0, 1.0]"},
      {"singular", row({row({i(1), i(2)}), row({i(1), i(2)})}), row({i(3), i(3)}), "Value(\"singular loop system\")"},
      {"tiny pivot", row({row({f(1e-301)})}), row({i(1)}), "Value(\"singular loop system\")"},
      {"small pivot", row({row({f(1e-299)})}), row({i(1)}), "[1e+299]"},
      {"nan pivot", row({row({f(std::nan(""))})}), row({i(1)}), "Value(\"singular loop system\")"},
      {"empty", row({}), row({}), "[]"},
      {"short row", row({row({i(1)}), row({i(1), i(2)})}), row({i(1), i(2)}), "Index"},
      {"too few rows", row({row({i(1), i(2)})}), row({i(1), i(2)}), "Index"},
  };
  for (const Row& r : rows) EXPECT_EQ(outcome(solve_linear_system(r.A, r.b)), r.result) << r.name;
  // The arguments are left unchanged.
  PyValue A = row({row({i(0), i(1)}), row({i(1), i(0)})});
  // A zero stands at the first pivot, so solving needs a row exchange; done in place, it would
  // show in the text of A.
  PyValue b = row({i(2), i(3)});
  ASSERT_TRUE(solve_linear_system(A, b).ok());
  EXPECT_EQ(value_repr(A), "[[0, 1], [1, 0]]");
  EXPECT_EQ(value_repr(b), "[2, 3]");
  // A tuple row cannot be concatenated with a list.
  EXPECT_EQ(solve_linear_system(row({make_tuple({i(1)})}), row({i(1)})).error().kind, ErrorKind::Type);
}

// In the last case the mean of t is 1 and the mean of y is 6/3 = 2. The two pairs give a slope of
// (-1*1 + 0*1)/2 = -0.5 and an intercept of 2 + 0.5 = 2.5.
TEST(Linalg, FitLine) {
  EXPECT_EQ(outcome(fit_line(row({i(0), i(1), i(2)}), row({i(1), i(3), i(5)}))), "(2.0, 1.0)");
  EXPECT_EQ(outcome(fit_line(row({i(4), i(4)}), row({i(1), i(2)}))), "Value(\"the times must not all be equal\")");
  EXPECT_EQ(outcome(fit_line(row({i(4)}), row({i(1)}))), "Value(\"the times must not all be equal\")");
  EXPECT_EQ(outcome(fit_line(row({}), row({}))), "ZeroDivision");
  // zip stops at the shorter list; the mean of y divides by len(t).
  EXPECT_EQ(outcome(fit_line(row({f(0.0), f(1.0), f(2.0)}), row({f(3.0), f(3.0)}))), "(-0.5, 2.5)");
}

TEST(Linalg, PolygonArea) {
  // The area is signed: the unit square gives 1.0 counter-clockwise and -1.0 clockwise.
  auto pt = [](double x, double y) { return make_tuple({f(x), f(y)}); };
  EXPECT_EQ(outcome(polygon_area(row({pt(0, 0), pt(1, 0), pt(1, 1), pt(0, 1)}))), "1.0");
  EXPECT_EQ(outcome(polygon_area(row({pt(0, 1), pt(1, 1), pt(1, 0), pt(0, 0)}))), "-1.0");
  EXPECT_EQ(outcome(polygon_area(row({pt(0, 0), pt(1, 0)}))), "0.0");
  EXPECT_EQ(outcome(polygon_area(row({pt(0, 0), pt(1, 1), pt(2, 2)}))), "0.0");
  EXPECT_EQ(outcome(polygon_area(row({pt(0, 0), pt(1, 0), make_tuple({f(1.0)})}))), "Index");
}

} // namespace
} // namespace zu::civil

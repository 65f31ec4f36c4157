//===- civil_hydrology_areas_test.cpp - Tests of Thiessen rainfall, convolution and Weibull --===//
//
// Hydrology over areas and series: Thiessen polygon rainfall with its
// simple-polygon test and half-plane clipping, the unit-hydrograph
// convolution and the Weibull plotting positions. Worked values, every check
// in its order with its message, and the edges that matter: a gauge whose
// cell misses the catchment, a clockwise boundary, touching edges, a flat
// peak, tied values.
// Expected values: tests/data/groundwater_hydrology_expected.py (CPython, not run by CI).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "civil_test_support.h"
#include "procedures/hydrology/convolution.h"
#include "procedures/hydrology/polygons.h"
#include "procedures/hydrology/thiessen.h"
#include "procedures/hydrology/weibull.h"
#include "zu/runtime/order.h"
#include "zu/runtime/repr.h"
#include "zu/runtime/work_budget.h"

namespace zu::civil {
namespace {

using namespace civil::test;

// A list of (x, y) tuples.
PyValue pts(std::initializer_list<std::pair<double, double>> xy) {
  std::vector<PyValue> out;
  for (const auto& [x, y] : xy) out.push_back(make_tuple({f(x), f(y)}));
  return make_list(std::move(out));
}

// The engine's answer to a JSON request as "OUTCOME message".
std::string solve(std::string_view request) {
  const Reply r = solve_request(request);
  return r.outcome + " " + r.message;
}

// [SECTION] Thiessen polygon rainfall

PyValue square_x() { return fl({0, 10, 10, 0}); }
PyValue square_y() { return fl({0, 0, 10, 10}); }

constexpr const char* kDocumented1 =
    "{'mean': 47.2399519231, 'areas': [29.6650641026, 32.5608974359, 37.7740384615], "
    "'weights': [0.296650641026, 0.325608974359, 0.377740384615], 'arithmetic_mean': 47.6666666667, "
    "'catchment_area': 100.0}";

TEST(HydrologyThiessen, WorkedValues) {
  const Case cases[] = {
      {"documented 1",
       [] { return thiessen_polygon_rainfall(fl({2, 8, 5}), fl({2, 3, 9}), fl({45, 60, 38}), square_x(), square_y()); },
       kDocumented1},
      {"documented 2",
       [] {
         return thiessen_polygon_rainfall(fl({1, 6, 9, 4}), fl({1, 2, 7, 8}), fl({80, 95, 70, 110}), fl({0, 12, 10, 2}),
                                          fl({0, 0, 10, 9}));
       },
       "{'mean': 89.608935701, 'areas': [13.2277173913, 34.1398538961, 25.7055444555, 21.926884257], "
       "'weights': [0.139239130435, 0.359366883117, 0.270584678479, 0.230809307969], 'arithmetic_mean': 88.75, "
       "'catchment_area': 95.0}"},
      // The same square listed clockwise: the area stays positive.
      {"clockwise square",
       [] {
         return thiessen_polygon_rainfall(fl({2, 8, 5}), fl({2, 3, 9}), fl({45, 60, 38}), fl({0, 0, 10, 10}),
                                          fl({0, 10, 10, 0}));
       },
       kDocumented1},
      // The far gauge still cuts the others' cells and counts in the
      // arithmetic mean, but its own cell is empty.
      {"a gauge whose cell misses the catchment",
       [] {
         return thiessen_polygon_rainfall(fl({2, 8, 50}), fl({2, 3, 9}), fl({45, 60, 38}), square_x(), square_y());
       },
       "{'mean': 53.125, 'areas': [45.8333333333, 54.1666666667, 0.0], 'weights': [0.458333333333, 0.541666666667, "
       "0.0], 'arithmetic_mean': 47.6666666667, 'catchment_area': 100.0}"},
      // The first gauge's cell is a sliver of about 1.7e-13 km^2 that only
      // rounding leaves: within 1e-12 of the catchment it counts as none.
      {"a sliver left by rounding",
       [] {
         return thiessen_polygon_rainfall(fl({7.7, 7.7, -0.4}), fl({10.2, 9.8, 1.4}), fl({20, 30, 40}), square_x(),
                                          square_y());
       },
       "{'mean': 34.3124088955, 'areas': [0.0, 56.875911045, 43.124088955], 'weights': [0.0, 0.56875911045, "
       "0.43124088955], 'arithmetic_mean': 30.0, 'catchment_area': 100.0}"},
      {"gauges differing in y only",
       [] { return thiessen_polygon_rainfall(fl({5, 5}), fl({2, 8}), fl({10, 30}), square_x(), square_y()); },
       "{'mean': 20.0, 'areas': [50.0, 50.0], 'weights': [0.5, 0.5], 'arithmetic_mean': 20.0, 'catchment_area': "
       "100.0}"},
      {"negative coordinates",
       [] {
         return thiessen_polygon_rainfall(fl({-3, 3}), fl({-1, 1}), fl({0, 20}), fl({-5, 5, 5, -5}),
                                          fl({-5, -5, 5, 5}));
       },
       "{'mean': 10.0, 'areas': [50.0, 50.0], 'weights': [0.5, 0.5], 'arithmetic_mean': 10.0, 'catchment_area': "
       "100.0}"},
      // Gauges at the corners: every bisector runs through vertices of the
      // cells, which stay on the inside.
      {"gauges at the corners",
       [] {
         return thiessen_polygon_rainfall(fl({0, 10, 10, 0}), fl({0, 0, 10, 10}), fl({1, 2, 3, 4}), square_x(),
                                          square_y());
       },
       "{'mean': 2.5, 'areas': [25.0, 25.0, 25.0, 25.0], 'weights': [0.25, 0.25, 0.25, 0.25], 'arithmetic_mean': 2.5, "
       "'catchment_area': 100.0}"},
      {"a triangle",
       [] { return thiessen_polygon_rainfall(fl({1, 3}), fl({1, 1}), fl({12.5, 7.5}), fl({0, 4, 0}), fl({0, 0, 3})); },
       "{'mean': 11.25, 'areas': [4.5, 1.5], 'weights': [0.75, 0.25], 'arithmetic_mean': 10.0, 'catchment_area': 6.0}"},
      {"a concave boundary",
       [] {
         return thiessen_polygon_rainfall(fl({2, 8}), fl({8, 8}), fl({20, 40}), fl({0, 10, 10, 5, 0}),
                                          fl({0, 0, 10, 3, 10}));
       },
       "{'mean': 30.0, 'areas': [32.5, 32.5], 'weights': [0.5, 0.5], 'arithmetic_mean': 30.0, 'catchment_area': 65.0}"},
      // Adjacent edges are never tested, so a straight angle passes.
      {"a vertex in the middle of a side",
       [] {
         return thiessen_polygon_rainfall(fl({2, 8}), fl({5, 5}), fl({10, 20}), fl({0, 5, 10, 10, 0}),
                                          fl({0, 0, 0, 10, 10}));
       },
       "{'mean': 15.0, 'areas': [50.0, 50.0], 'weights': [0.5, 0.5], 'arithmetic_mean': 15.0, 'catchment_area': "
       "100.0}"},
  };
  expect_cases(cases);
}

TEST(HydrologyThiessen, ChecksAndTheirOrder) {
  const char* simple = "Value: the catchment boundary must be a simple polygon (no crossing or repeated vertices)";
  const Case cases[] = {
      {"one gauge", [] { return thiessen_polygon_rainfall(fl({2}), fl({2}), fl({45}), square_x(), square_y()); },
       "Value: give at least two gauges"},
      {"rainfall of the wrong length",
       [] { return thiessen_polygon_rainfall(fl({2, 8, 5}), fl({2, 3, 9}), fl({45, 60}), square_x(), square_y()); },
       "Value: rainfall must have 3 entries"},
      {"negative rainfall",
       [] {
         return thiessen_polygon_rainfall(fl({2, 8, 5}), fl({2, 3, 9}), fl({45, -60, 38}), square_x(), square_y());
       },
       "Value: every entry of rainfall must be zero or positive"},
      {"rainfall entries before its count",
       [] { return thiessen_polygon_rainfall(fl({2, 8, 5}), fl({2, 3, 9}), fl({kNaN}), square_x(), square_y()); },
       "Value: rainfall must hold finite numbers"},
      {"gauge y of the wrong length",
       [] { return thiessen_polygon_rainfall(fl({2, 8, 5}), fl({2, 3}), fl({45, 60, 38}), square_x(), square_y()); },
       "Value: gauge y must have 3 entries"},
      {"gauge x empty",
       [] { return thiessen_polygon_rainfall(fl({}), fl({2, 3}), fl({45, 60}), square_x(), square_y()); },
       "Value: gauge x must be a list of numbers"},
      {"boundary y of the wrong length",
       [] {
         return thiessen_polygon_rainfall(fl({2, 8, 5}), fl({2, 3, 9}), fl({45, 60, 38}), square_x(), fl({0, 0, 10}));
       },
       "Value: boundary y must have 4 entries"},
      {"two boundary vertices",
       [] { return thiessen_polygon_rainfall(fl({2, 8}), fl({2, 3}), fl({45, 60}), fl({0, 10}), fl({0, 0})); },
       "Value: the catchment boundary needs at least three vertices"},
      {"one gauge before two vertices",
       [] { return thiessen_polygon_rainfall(fl({2}), fl({2}), fl({45}), fl({0, 10}), fl({0, 0})); },
       "Value: give at least two gauges"},
      {"two gauges at one point",
       [] { return thiessen_polygon_rainfall(fl({2, 8, 2}), fl({2, 3, 2}), fl({45, 60, 38}), square_x(), square_y()); },
       "Value: two gauges share a location"},
      {"bow-tie",
       [] {
         return thiessen_polygon_rainfall(fl({2, 8, 5}), fl({2, 3, 9}), fl({45, 60, 38}), fl({0, 10, 10, 0}),
                                          fl({0, 10, 0, 10}));
       },
       simple},
      {"repeated vertex",
       [] {
         return thiessen_polygon_rainfall(fl({2, 8, 5}), fl({2, 3, 9}), fl({45, 60, 38}), fl({0, 10, 0, 0}),
                                          fl({0, 0, 0, 10}));
       },
       simple},
      {"a vertex touching another edge",
       [] {
         return thiessen_polygon_rainfall(fl({2, 8, 5}), fl({2, 3, 9}), fl({45, 60, 38}), fl({0, 10, 10, 5}),
                                          fl({0, 0, 10, 0}));
       },
       simple},
      {"collinear boundary",
       [] { return thiessen_polygon_rainfall(fl({2, 8}), fl({2, 3}), fl({45, 60}), fl({0, 1, 2}), fl({0, 0, 0})); },
       "Value: the boundary encloses no area"},
      {"gauges at one point before the boundary",
       [] {
         return thiessen_polygon_rainfall(fl({2, 2}), fl({2, 2}), fl({45, 60}), fl({0, 10, 10, 0}), fl({0, 10, 0, 10}));
       },
       "Value: two gauges share a location"},
  };
  expect_cases(cases);
}

struct ManyGaugesCase {
  const char* name;
  std::vector<double> gx, gy, bx, by, areas;
  double catchment;
};
#include "data/thiessen_many_gauges_cases.inc"

// Each cell is clipped only by the gauges near it: the areas must be those
// of clipping by every other gauge, for gauges spread out, in a grid on a
// clockwise L-shaped catchment, in a row (every cell a strip across the
// catchment), and in a tight cluster with distant outliers on a star.
TEST(HydrologyThiessen, ManyGaugesAgreeWithClippingByEveryOtherGauge) {
  for (const ManyGaugesCase& c : kManyGaugesCases) {
    SCOPED_TRACE(c.name);
    std::vector<double> rain(c.gx.size(), 10.0);
    PyResult r = thiessen_polygon_rainfall(fl(c.gx), fl(c.gy), fl(rain), fl(c.bx), fl(c.by));
    ASSERT_TRUE(r.ok()) << outcome(r);
    const PyValue areas = output_of(r, "areas");
    ASSERT_EQ(areas.as_list().items.size(), c.areas.size());
    for (std::size_t i = 0; i < c.areas.size(); ++i)
      EXPECT_NEAR(areas.as_list().items[i].as_float(), c.areas[i], 1e-9 * c.catchment) << "gauge " << i;
    EXPECT_NEAR(output_of(r, "catchment_area").as_float(), c.catchment, 1e-9 * c.catchment);
  }
}

// The cells are computed under the work budget: a bounded call on many
// gauges ends with the runtime's work limit instead of running on.
TEST(HydrologyThiessen, ManyGaugesStopAtTheWorkLimit) {
  std::vector<double> gx, gy, rain;
  for (int k = 0; k < 3000; ++k) {
    gx.push_back(0.1 + 9.8 * ((k * 37) % 3000) / 3000.0);
    gy.push_back(0.1 + 9.8 * ((k * 1031) % 2999) / 2999.0);
    rain.push_back(20);
  }
  WorkBudget& budget = WorkBudget::current();
  const std::uint64_t c0 = budget.steps();
  budget.set_limit(c0 + 200000);
  budget.clear_exhausted();
  PyResult r = thiessen_polygon_rainfall(fl(gx), fl(gy), fl(rain), square_x(), square_y());
  budget.clear_limit();
  EXPECT_TRUE(budget.exhausted());
  budget.clear_exhausted();
  EXPECT_EQ(outcome_text(r), "other: work limit");
  // Unbounded, the same gauges share the whole catchment.
  PyResult whole = thiessen_polygon_rainfall(fl(gx), fl(gy), fl(rain), square_x(), square_y());
  ASSERT_TRUE(whole.ok()) << outcome(whole);
  double total = 0;
  for (const PyValue& a : output_of(whole, "areas").as_list().items) total += a.as_float();
  EXPECT_NEAR(total, 100.0, 1e-9);
}

// Through the engine a boundary shorter than three vertices is refused by
// the record's minimum length before the procedure runs.
TEST(HydrologyThiessen, ShortBoundaryRefusedByTheEngine) {
  EXPECT_EQ(solve(R"({"key": "thiessen_polygon_rainfall", "inputs": {"gx": [2, 8], "gy": [2, 3], "rain": [45, 60],
                      "bx": [0, 10], "by": [0, 0]}})"),
            "INVALID_INPUT bx: needs at least 3 entries, got 2.");
  EXPECT_EQ(solve(R"({"key": "thiessen_polygon_rainfall", "inputs": {"gx": [2], "gy": [2], "rain": [45],
                      "bx": [0, 10, 10, 0], "by": [0, 0, 10, 10]}})"),
            "INVALID_INPUT Areal rainfall by Thiessen polygons: give at least two gauges.");
}

// Under a work limit the clipping ends with the runtime's "work limit", an
// internal failure and never a refusal.
TEST(HydrologyThiessen, WorkLimitIsNotARefusal) {
  expect_work_limit(100, [] {
    return thiessen_polygon_rainfall(fl({2, 8, 5}), fl({2, 3, 9}), fl({45, 60, 38}), square_x(), square_y());
  });
}

// [SECTION] Simple-polygon test, segment crossing and clipping

TEST(ThiessenPolygons, SimplePolygon) {
  const struct {
    const char* name;
    PyValue points;
    const char* expected;
  } cases[] = {
      {"square", pts({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), "True"},
      {"square clockwise", pts({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), "True"},
      {"quadrilateral", pts({{0, 0}, {12, 0}, {10, 10}, {2, 9}}), "True"},
      {"bow-tie", pts({{0, 0}, {10, 10}, {10, 0}, {0, 10}}), "False"},
      {"repeated vertex", pts({{0, 0}, {10, 0}, {0, 0}, {0, 10}}), "False"},
      {"vertex on a far edge", pts({{0, 0}, {10, 0}, {10, 10}, {5, 0}}), "False"},
      {"vertex in a straight side", pts({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}), "True"},
      {"point repeated later", pts({{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}, {5, 5}}), "False"},
      {"three collinear points", pts({{0, 0}, {1, 0}, {2, 0}}), "True"},
      {"zero and minus zero", pts({{0, 0}, {1, 0}, {-0.0, 0}}), "False"},
      {"no points", pts({}), "True"},
      {"one point", pts({{1, 2}}), "True"},
      {"two points", pts({{1, 2}, {3, 4}}), "True"},
      {"two equal points", pts({{1, 2}, {1, 2}}), "False"},
      {"a crossing pentagram", pts({{0, 0}, {2, 6}, {4, 0}, {-1, 4}, {5, 4}}), "False"},
  };
  for (const auto& c : cases) {
    Result<bool> r = is_simple_polygon(c.points);
    ASSERT_TRUE(r.ok()) << c.name;
    EXPECT_EQ(r.value() ? "True" : "False", std::string(c.expected)) << c.name;
  }
}

TEST(ThiessenPolygons, SegmentsCross) {
  const struct {
    const char* name;
    PyValue s;  // p1, p2, q1, q2
    bool expected;
  } cases[] = {
      {"collinear, apart", pts({{0, 0}, {1, 0}, {2, 0}, {3, 0}}), false},
      {"collinear, overlapping", pts({{0, 0}, {2, 0}, {1, 0}, {3, 0}}), true},
      {"shared end point", pts({{0, 0}, {1, 1}, {1, 1}, {2, 0}}), true},
      {"proper crossing", pts({{0, 0}, {2, 2}, {0, 2}, {2, 0}}), true},
      {"parallel", pts({{0, 0}, {2, 0}, {0, 1}, {2, 1}}), false},
      {"end on the other segment", pts({{0, 0}, {2, 0}, {1, 0}, {1, 5}}), true},
      {"line crosses, segment short", pts({{0, 0}, {2, 0}, {3, -1}, {3, 1}}), false},
      {"collinear vertical, apart", pts({{0, 0}, {0, 1}, {0, 2}, {0, 3}}), false},
  };
  for (const auto& c : cases) {
    const auto& p = c.s.as_list().items;
    Result<bool> r = segments_cross(p[0], p[1], p[2], p[3]);
    ASSERT_TRUE(r.ok()) << c.name;
    EXPECT_EQ(r.value(), c.expected) << c.name;
    // The test is symmetric in its two segments.
    Result<bool> swapped = segments_cross(p[2], p[3], p[0], p[1]);
    ASSERT_TRUE(swapped.ok()) << c.name;
    EXPECT_EQ(swapped.value(), c.expected) << c.name << ", segments swapped";
  }
  const PyValue o = pts({{0, 0}, {1, 0}, {0, 1}});
  const auto& p = o.as_list().items;
  const NumResult ccw = orient2d(p[0], p[1], p[2]);
  const NumResult cw = orient2d(p[0], p[2], p[1]);
  ASSERT_TRUE(ccw.ok() && cw.ok());
  EXPECT_EQ(value_repr(ccw.value()), "1.0");
  EXPECT_EQ(value_repr(cw.value()), "-1.0");
}

// The clip's points as the list of (x, y) tuples the expected texts show.
std::string clip_text(const std::vector<PlanePoint>& points) {
  std::vector<PyValue> out;
  for (const PlanePoint& p : points) out.push_back(make_tuple({f(p.x), f(p.y)}));
  return value_repr(make_list(std::move(out)));
}

TEST(ThiessenPolygons, ClipToAHalfPlane) {
  const std::vector<PlanePoint> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const std::vector<PlanePoint> clockwise = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const struct {
    const char* name;
    std::vector<PlanePoint> polygon;
    double a, b, c;
    const char* expected;
  } cases[] = {
      {"empty", {}, 1, 0, 0.5, "[]"},
      {"wholly inside", square, 1, 0, 5, "[(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)]"},
      {"wholly outside", square, 1, 0, -1, "[]"},
      {"x <= 0.5", square, 1, 0, 0.5, "[(0.0, 0.0), (0.5, 0.0), (0.5, 1.0), (0.0, 1.0)]"},
      // On the line counts as inside, and no crossing point is added.
      {"x <= 1, the right side", square, 1, 0, 1, "[(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)]"},
      {"x <= 0, the left side", square, 1, 0, 0, "[(0.0, 0.0), (0.0, 1.0)]"},
      {"touching one vertex from outside", square, 1, 1, 0, "[(0.0, 0.0)]"},
      {"x + y <= 1, the diagonal", square, 1, 1, 1, "[(0.0, 0.0), (1.0, 0.0), (0.0, 1.0)]"},
      {"y >= 0.25 as -y <= -0.25", square, 0, -1, -0.25, "[(1.0, 0.25), (1.0, 1.0), (0.0, 1.0), (0.0, 0.25)]"},
      {"a = b = 0, c = 0", square, 0, 0, 0, "[(0.0, 0.0), (1.0, 0.0), (1.0, 1.0), (0.0, 1.0)]"},
      {"a = b = 0, c < 0", square, 0, 0, -1, "[]"},
      {"x <= 1/3", square, 3, 0, 1, "[(0.0, 0.0), (0.3333333333333333, 0.0), (0.33333333333333337, 1.0), (0.0, 1.0)]"},
      {"clockwise square, x <= 0.5", clockwise, 1, 0, 0.5, "[(0.0, 1.0), (0.5, 1.0), (0.5, 0.0), (0.0, 0.0)]"},
  };
  std::vector<double> side;
  std::vector<PlanePoint> out;
  for (const auto& c : cases) {
    ASSERT_TRUE(clip_half_plane(c.polygon, c.a, c.b, c.c, side, out).ok()) << c.name;
    EXPECT_EQ(clip_text(out), c.expected) << c.name;
  }
}

// The clip charges what the runtime's operations on the same points would:
// per vertex a * x, b * y, their sum less c and the test of the vertex, and
// per edge the two strict tests (7); per crossing sP - sQ, the division, two
// differences, two products and two sums (8). Past the limit it fails.
TEST(ThiessenPolygons, ClipChargesTheRuntimeSteps) {
  const std::vector<PlanePoint> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  std::vector<double> side;
  std::vector<PlanePoint> out;
  WorkBudget& budget = WorkBudget::current();
  std::uint64_t c0 = budget.steps();
  ASSERT_TRUE(clip_half_plane(square, 1, 0, 0.5, side, out).ok());
  EXPECT_EQ(budget.steps() - c0, 4u * 7 + 2u * 8);
  c0 = budget.steps();
  ASSERT_TRUE(clip_half_plane(square, 1, 0, 5, side, out).ok());
  EXPECT_EQ(budget.steps() - c0, 4u * 7);
  // One step short of the crossings' charge.
  c0 = budget.steps();
  budget.set_limit(c0 + 4 * 7 + 2 * 8 - 1);
  budget.clear_exhausted();
  const Status s = clip_half_plane(square, 1, 0, 0.5, side, out);
  budget.clear_limit();
  EXPECT_TRUE(budget.exhausted());
  budget.clear_exhausted();
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().message, "work limit");
}

// [SECTION] Unit-hydrograph convolution

TEST(HydrologyConvolution, WorkedValues) {
  const Case cases[] = {
      {"documented 1",
       [] { return unit_hydrograph_convolution(fl({1.5, 2.5, 1}), fl({0, 10, 30, 22, 12, 5, 0}), f(0.0)); },
       "{'DRO': [0.0, 15.0, 70.0, 118.0, 103.0, 59.5, 24.5, 5.0, 0.0], "
       "'total': [0.0, 15.0, 70.0, 118.0, 103.0, 59.5, 24.5, 5.0, 0.0], 'peak': 118.0, 'peak_period': 4.0}"},
      // 52.4 is the 12-digit value of 2 x 15 + 0.8 x 28.
      {"documented 2",
       [] { return unit_hydrograph_convolution(fl({2, 0.8}), fl({5, 25, 40, 28, 15, 6}), f(10.0)); },
       "{'DRO': [10.0, 54.0, 100.0, 88.0, 52.4, 24.0, 4.8], 'total': [20.0, 64.0, 110.0, 98.0, 62.4, 34.0, 14.8], "
       "'peak': 110.0, 'peak_period': 3.0}"},
      // Equal largest totals: the earliest period wins.
      {"flat top",
       [] { return unit_hydrograph_convolution(fl({1}), fl({0, 5, 5, 0}), f(0.0)); },
       "{'DRO': [0.0, 5.0, 5.0, 0.0], 'total': [0.0, 5.0, 5.0, 0.0], 'peak': 5.0, 'peak_period': 2.0}"},
      {"equal peaks apart",
       [] { return unit_hydrograph_convolution(fl({1, 0, 1}), fl({4, 1}), f(0.0)); },
       "{'DRO': [4.0, 1.0, 4.0, 1.0], 'total': [4.0, 1.0, 4.0, 1.0], 'peak': 4.0, 'peak_period': 1.0}"},
      {"all-zero excess",
       [] { return unit_hydrograph_convolution(fl({0, 0}), fl({3, 7, 2}), f(4.5)); },
       "{'DRO': [0.0, 0.0, 0.0, 0.0], 'total': [4.5, 4.5, 4.5, 4.5], 'peak': 4.5, 'peak_period': 1.0}"},
      {"one by one", [] { return unit_hydrograph_convolution(fl({2}), fl({3}), f(0.0)); },
       "{'DRO': [6.0], 'total': [6.0], 'peak': 6.0, 'peak_period': 1.0}"},
      {"more depths than ordinates",
       [] { return unit_hydrograph_convolution(fl({1, 2, 3, 4}), fl({10, 5}), f(0.0)); },
       "{'DRO': [10.0, 25.0, 40.0, 55.0, 20.0], 'total': [10.0, 25.0, 40.0, 55.0, 20.0], 'peak': 55.0, "
       "'peak_period': 4.0}"},
      {"base flow zero",
       [] { return unit_hydrograph_convolution(fl({1.5}), fl({2, 1}), f(0.0)); },
       "{'DRO': [3.0, 1.5], 'total': [3.0, 1.5], 'peak': 3.0, 'peak_period': 1.0}"},
  };
  expect_cases(cases);
}

TEST(HydrologyConvolution, ChecksAndTheirOrder) {
  const Case cases[] = {
      {"negative depth",
       [] { return unit_hydrograph_convolution(fl({1.5, -2.5}), fl({0, 10}), f(0.0)); },
       "Value: every entry of excess must be zero or positive"},
      {"negative ordinate",
       [] { return unit_hydrograph_convolution(fl({1.5}), fl({0, -10, 5}), f(0.0)); },
       "Value: every entry of uh must be zero or positive"},
      {"negative base flow",
       [] { return unit_hydrograph_convolution(fl({1.5}), fl({0, 10}), f(-1.0)); },
       "Value: the base flow must be zero or positive"},
      {"base flow NaN",
       [] { return unit_hydrograph_convolution(fl({1.5}), fl({0, 10}), f(kNaN)); },
       "Value: baseflow must be a finite number"},
      {"base flow a bool",
       [] { return unit_hydrograph_convolution(fl({1.5}), fl({0, 10}), PyValue::from_bool(false)); },
       "Value: baseflow must be a finite number"},
      {"empty excess",
       [] { return unit_hydrograph_convolution(fl({}), fl({0, 10}), f(0.0)); },
       "Value: excess must be a list of numbers"},
      {"excess before uh", [] { return unit_hydrograph_convolution(fl({kInf}), fl({}), f(-1.0)); },
       "Value: excess must hold finite numbers"},
      {"uh before the base flow", [] { return unit_hydrograph_convolution(fl({1.0}), fl({kNaN}), f(-1.0)); },
       "Value: uh must hold finite numbers"},
  };
  expect_cases(cases);
}

// Leaving the base flow out is a base flow of 0.
TEST(HydrologyConvolution, OmittedBaseFlowIsZero) {
  const std::string without = solve_request(R"({"key": "unit_hydrograph_convolution",
      "inputs": {"excess": [2, 0.8], "uh": [5, 25, 40, 28, 15, 6]}})").values;
  const std::string zero = solve_request(R"({"key": "unit_hydrograph_convolution",
      "inputs": {"excess": [2, 0.8], "uh": [5, 25, 40, 28, 15, 6], "baseflow": "0 m^3/s"}})").values;
  EXPECT_EQ(without, zero);
  EXPECT_NE(without.find("[\"peak\",100.0,"), std::string::npos) << without;
}

// [SECTION] Weibull plotting positions

TEST(HydrologyWeibull, WorkedValuesAndChecks) {
  const Case cases[] = {
      {"documented 1",
       [] { return weibull_plotting_positions(fl({420, 380, 510, 290, 640})); },
       "{'ranked': [640.0, 510.0, 420.0, 380.0, 290.0], 'T': [6.0, 3.0, 2.0, 1.5, 1.2], "
       "'P': [0.166666666667, 0.333333333333, 0.5, 0.666666666667, 0.833333333333]}"},
      {"documented 2",
       [] { return weibull_plotting_positions(fl({12.5, 18.2, 9.7, 22.1, 15.3, 11, 19.8})); },
       "{'ranked': [22.1, 19.8, 18.2, 15.3, 12.5, 11.0, 9.7], "
       "'T': [8.0, 4.0, 2.66666666667, 2.0, 1.6, 1.33333333333, 1.14285714286], "
       "'P': [0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875]}"},
      // Equal values take ranks of their own.
      {"ties",
       [] { return weibull_plotting_positions(fl({5, 5, 3})); },
       "{'ranked': [5.0, 5.0, 3.0], 'T': [4.0, 2.0, 1.33333333333], 'P': [0.25, 0.5, 0.75]}"},
      {"two values",
       [] { return weibull_plotting_positions(fl({1, 2})); },
       "{'ranked': [2.0, 1.0], 'T': [3.0, 1.5], 'P': [0.333333333333, 0.666666666667]}"},
      {"negative and zero values",
       [] { return weibull_plotting_positions(fl({-3.5, 0, 2, -7})); },
       "{'ranked': [2.0, 0.0, -3.5, -7.0], 'T': [5.0, 2.5, 1.66666666667, 1.25], 'P': [0.2, 0.4, 0.6, 0.8]}"},
      {"a non-finite value",
       [] { return weibull_plotting_positions(fl({1.0, kInf, 3.0})); },
       "Value: peaks must hold finite numbers"},
      {"one value", [] { return weibull_plotting_positions(fl({4.0})); }, "Value: give at least two values"},
      {"empty", [] { return weibull_plotting_positions(fl({})); }, "Value: peaks must be a list of numbers"},
  };
  expect_cases(cases);
}

// Through the engine a one-value series is refused by the record's minimum
// length before the procedure runs.
TEST(HydrologyWeibull, OneValueRefusedByTheEngine) {
  EXPECT_EQ(solve(R"({"key": "weibull_plotting_positions", "inputs": {"peaks": [4]}})"),
            "INVALID_INPUT peaks: needs at least 2 entries, got 1.");
}

}  // namespace
}  // namespace zu::civil

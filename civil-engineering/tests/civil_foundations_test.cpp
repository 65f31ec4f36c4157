//===- civil_foundations_test.cpp - Tests of earth pressure, bearing capacity, load stress --===//
//
// Earth pressure (Rankine and Coulomb), bearing capacity and stress below
// surface loads: worked values, every refusal with its message and in its
// order, the inclusive and exclusive bounds, and the shape of the results
// (tension cracks, symmetric offsets, the corner factor past m^2 n^2 = s).
// Expected values: tests/data/soils_foundations_expected.py (CPython, not run
// by CI).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "procedures/foundations/bearing_capacity.h"
#include "procedures/foundations/earth_pressure.h"
#include "procedures/foundations/stress_below_loads.h"
#include "zu/runtime/repr.h"
#include "civil_test_support.h"

namespace zu::civil {
namespace {

using namespace civil::test;

// (1 - sin 30)/(1 + sin 30) as the active wall computes it.
PyValue ka30() {
  // The double sine of 30 degrees is 0.49999999999999994, not 0.5, so the coefficient comes from
  // this expression and not from a literal 1/3. The diagram tests then start from a rounded value
  // like the one a computed sine gives.
  const double s = std::sin(30 * 3.141592653589793 / 180);
  return f((1 - s) / (1 + s));
}

// [SECTION] Rankine

TEST(FoundationsRankine, WorkedValues) {
  // Passive, surcharge: with Kp = 3 the pressure is 3 * 10000 = 30000 at the top and 3 * (10000 +
  // 18000 * 2) = 138000 at the base. The thrust is their mean times H, 84000 * 2 = 168000, and
  // ybar = (60000 * 1 + 108000 * 2/3) / 168000 = 0.7857. In the first question Pp equals
  // sigma_base only because H / 2 is 1.
  const Case cases[] = {
      {"passive, first question", [] { return rankine_passive_thrust(f(32), f(18000), f(2), f(0), f(0)); },
       "{'Kp': 3.2545883033, 'sigma_base': 117165.178919, 'Pp': 117165.178919, 'ybar': 0.666666666667}"},
      {"passive, with cohesion", [] { return rankine_passive_thrust(f(25), f(19000), f(3), f(12000), f(0)); },
       "{'Kp': 2.46391281101, 'sigma_base': 178115.484078, 'Pp': 323681.906894, 'ybar': 1.17458090666}"},
      {"passive, phi 30", [] { return rankine_passive_thrust(f(30), f(20000), f(3), f(0), f(0)); },
       "{'Kp': 3.0, 'sigma_base': 180000.0, 'Pp': 270000.0, 'ybar': 1.0}"},
      {"passive, surcharge", [] { return rankine_passive_thrust(f(30), f(18000), f(2), f(0), f(10000)); },
       "{'Kp': 3.0, 'sigma_base': 138000.0, 'Pp': 168000.0, 'ybar': 0.785714285714}"},
      {"active, first question", [] { return rankine_active_thrust(f(30), f(18000), f(6), f(0), f(0)); },
       "{'Ka': 0.333333333333, 'sigma_base': 36000.0, 'Pa': 108000.0, 'z_crack': 0.0, 'ybar': 2.0}"},
      {"active, cohesion and surcharge", [] { return rankine_active_thrust(f(25), f(19000), f(5), f(10000), f(15000)); },
       "{'Ka': 0.405858517205, 'sigma_base': 31903.0316764, 'Pa': 65994.1818587, 'z_crack': 0.862826923282, "
       "'ybar': 1.37905769224}"},
      {"active, phi 20 with cohesion", [] { return rankine_active_thrust(f(20), f(18000), f(4), f(10000), f(0)); },
       "{'Ka': 0.490290596566, 'sigma_base': 21296.7721885, 'Pa': 25696.3539598, 'z_crack': 1.5868311186, "
       "'ybar': 0.804389627133}"},
      // The crack reaches the base: no thrust, tension at the base.
      {"active, crack to the base", [] { return rankine_active_thrust(f(25), f(19000), f(1), f(30000), f(0)); },
       "{'Ka': 0.405858517205, 'sigma_base': -30512.9038215, 'Pa': 0.0, 'z_crack': 1.0, 'ybar': 0.0}"},
      // A surcharge above 2c/sqrt(Ka) closes the crack.
      {"active, surcharge outweighs cohesion",
       [] { return rankine_active_thrust(f(30), f(18000), f(3), f(5000), f(40000)); },
       "{'Ka': 0.333333333333, 'sigma_base': 25559.8306414, 'Pa': 49679.4919243, 'z_crack': 0.0, "
       "'ybar': 1.22825809047}"},
  };
  // The expected dictionaries hold at most twelve significant digits, so they do not pin the last
  // bits of a result. They do spell out the keys and their order, so renaming or moving a key
  // means updating these strings.
  expect_cases(cases);
}

// The active diagram on its own, with Ka handed in as the last argument. A failure here, while the
// coefficient in WorkedValues still agrees, points at the pressure diagram and not at the
// computation of Ka.
TEST(FoundationsRankine, ActiveDiagram) {
  // Trapezoid: the surcharge gives 20000 / 3 = 6666.67 at the top and the soil adds 36000 at the
  // base, 42666.67 in all. The thrust is 40000 + 108000 = 148000, acting at (40000 * 3 + 108000 *
  // 2) / 148000 = 2.27. All in tension: the base stress is 12000 - 2 * 100000 * 0.57735 = -103470,
  // so the crack depth stops at the wall height of 2 and the thrust is zero instead of negative.
  const Case cases[] = {
      {"triangle", [] { return rankine_cohesive_active(f(30), f(18000), f(6), f(0), f(0), ka30()); },
       "{'Ka': 0.333333333333, 'sigma_base': 36000.0, 'Pa': 108000.0, 'z_crack': 0.0, 'ybar': 2.0}"},
      {"trapezoid", [] { return rankine_cohesive_active(f(30), f(18000), f(6), f(0), f(20000), ka30()); },
       "{'Ka': 0.333333333333, 'sigma_base': 42666.6666667, 'Pa': 148000.0, 'z_crack': 0.0, 'ybar': 2.27027027027}"},
      {"all in tension", [] { return rankine_cohesive_active(f(30), f(18000), f(2), f(100000), f(0), ka30()); },
       "{'Ka': 0.333333333333, 'sigma_base': -103470.053838, 'Pa': 0.0, 'z_crack': 2.0, 'ybar': 0.0}"},
  };
  expect_cases(cases);
  // The friction angle is carried along, never used.
  EXPECT_EQ(outcome_text(rankine_cohesive_active(f(kNaN), f(18000), f(6), f(0), f(0), ka30())),
            outcome_text(rankine_cohesive_active(f(30), f(18000), f(6), f(0), f(0), ka30())));
}

// Many rows break several rules at once, so the message shows which check runs first. The order
// pinned here is finite values, then gam and H positive, then the range of the friction angle,
// then the signs of c and q. Correcting the other arguments of a row would keep it passing but
// lose the proof of order.
TEST(FoundationsRankine, RefusalsInOrder) {
  const char* angle = "Value: the friction angle must lie between 10 and 50 degrees";
  const char* loads = "Value: c and q must be zero or positive";
  // One table serves both walls, so their refusals must stay identical in text and order. The
  // braced list deduces a single pointer type, which means both functions must also keep the same
  // signature.
  for (auto wall : {&rankine_passive_thrust, &rankine_active_thrust}) {
    // Rows are filled by position, in the argument order of the wall functions. All five numbers
    // are doubles, so swapping two fields would still compile and quietly change what each row
    // tests.
    const struct {
      const char* name;
      double phi, gam, H, c, q;
      const char* expected;
    } cases[] = {
        {"phi infinite", kInf, 0, 0, 0, 0, "Value: phi must be a finite number"},
        {"c NaN", 70, 0, 0, kNaN, kNaN, "Value: c must be a finite number"},
        {"q infinite", 70, 0, 0, -1, kInf, "Value: q must be a finite number"},
        {"H infinite", 70, 0, kInf, -1, 0, "Value: H must be a finite number"},
        {"gam zero", 70, 0, 2, -1, 0, "Value: gam must be positive"},
        {"H negative", 70, 18000, -2, -1, 0, "Value: H must be positive"},
        {"phi 70", 70, 18000, 2, -1, 0, angle},
        {"phi 9.99", 9.99, 18000, 2, 0, 0, angle},
        {"phi 50.01", 50.01, 18000, 2, 0, 0, angle},
        {"c negative", 30, 18000, 2, -1, -1, loads},
        {"q negative", 30, 18000, 2, 0, -1, loads},
    };
    for (const auto& c : cases)
      EXPECT_EQ(outcome_text(wall(f(c.phi), f(c.gam), f(c.H), f(c.c), f(c.q))), c.expected) << c.name;
    // Both bounds of the friction angle are admitted.
    EXPECT_TRUE(wall(f(10), f(18000), f(2), f(0), f(0)).ok());
    // Together with the refused 9.99 and 50.01 in the table, these two calls fix the range as
    // closed at 10 and at 50.
    EXPECT_TRUE(wall(f(50), f(18000), f(2), f(0), f(0)).ok());
  }
}

// Cohesion lifts the passive diagram at the top, so its centroid rises
// from H/3 towards H/2.
TEST(FoundationsRankine, PassiveCentroidLiesBetweenAThirdAndAHalf) {
  // With H = 3 the limits H/3 and H/2 are 1.0 and 1.5. For c = 12000 the uniform part is 2c *
  // sqrt(Kp) = 37672 and the triangle reaches 140443 at the base, which puts the centroid at
  // 1.1746. At c = 100000 the uniform part dominates and the centroid rises to about 1.41, still
  // below 1.5.
  for (double c : {1000.0, 12000.0, 100000.0}) {
    PyResult r = rankine_passive_thrust(f(25), f(19000), f(3), f(c), f(0));
    // The assertion leaves the test on a refusal, so value() below is not read from a failed
    // result. The remaining cohesions are then not tried.
    ASSERT_TRUE(r.ok());
    // ybar is read by position, as the last entry of the result. A key added after it would make
    // the bounds below check another quantity.
    const double ybar = r.value().as_dict().items.back().second.as_float();
    EXPECT_GT(ybar, 1.0) << c;
    EXPECT_LT(ybar, 1.5) << c;
  }
}

// [SECTION] Coulomb

TEST(FoundationsCoulomb, WorkedValues) {
  // Sloping active case: Pa = Ka * gam * H^2 / 2 = 0.340022 * 324000 = 110167. The components
  // follow from the wall friction angle alone: cos 20 gives Pa_h = 103523 and sin 20 gives Pa_v =
  // 37679, with no part played by the slope of 10 degrees. With delta = 0 the vertical part
  // vanishes.
  const Case cases[] = {
      {"active, sloping backfill", [] { return coulomb_active_thrust(f(30), f(20), f(10), f(18000), f(6)); },
       "{'Ka': 0.340022395359, 'Pa': 110167.256096, 'Pa_h': 103523.357606, 'Pa_v': 37679.4207198}"},
      {"active, level backfill", [] { return coulomb_active_thrust(f(35), f(23), f(0), f(19000), f(4)); },
       "{'Ka': 0.244429303443, 'Pa': 37153.2541233, 'Pa_h': 34199.750742, 'Pa_v': 14516.9329106}"},
      // Without wall friction and slope Coulomb is Rankine.
      {"active, smooth wall", [] { return coulomb_active_thrust(f(30), f(0), f(0), f(18000), f(6)); },
       "{'Ka': 0.333333333333, 'Pa': 108000.0, 'Pa_h': 108000.0, 'Pa_v': 0.0}"},
      {"passive, level backfill", [] { return coulomb_passive_thrust(f(30), f(15), f(0), f(18000), f(2)); },
       "{'Kp': 4.97650022273, 'Pp': 179154.008018, 'Pp_h': 173049.483228, 'Pp_v': 46368.4692815}"},
      {"passive, sloping backfill", [] { return coulomb_passive_thrust(f(34), f(12), f(5), f(19000), f(3)); },
       "{'Kp': 6.93096761756, 'Pp': 592597.731301, 'Pp_h': 579648.049072, 'Pp_v': 123207.99629}"},
      {"passive, smooth wall", [] { return coulomb_passive_thrust(f(30), f(0), f(0), f(18000), f(2)); },
       "{'Kp': 3.0, 'Pp': 108000.0, 'Pp_h': 108000.0, 'Pp_v': 0.0}"},
      // The coefficient grows without bound towards 90 degrees.
      {"passive, next to 90 degrees", [] { return coulomb_passive_thrust(f(40), f(40), f(9.99), f(18000), f(2)); },
       "{'Kp': 97555189.471, 'Pp': 3511986820950.0, 'Pp_h': 2690337988500.0, 'Pp_v': 2257461613890.0}"},
  };
  expect_cases(cases);
}

// The order differs from the Rankine walls: here the angle ranges are checked before gam and H,
// there the signs of gam and H come before the angle. The three angles must all be finite before
// any range is tested, which is why the rows with a bad delta or beta also carry phi = 10.
TEST(FoundationsCoulomb, RefusalsInOrder) {
  const char* angle = "Value: the friction angle must lie between 15 and 50 degrees";
  const char* wall_friction = "Value: the wall friction angle must lie between 0 and phi";
  // The two upper limits differ although the messages read alike. A slope equal to phi is refused,
  // as the row with beta = 30 shows, while a wall friction equal to phi is accepted by the calls
  // after the loop.
  const char* slope = "Value: the backfill slope must lie between 0 and phi";
  for (auto wall : {&coulomb_active_thrust, &coulomb_passive_thrust}) {
    const struct {
      const char* name;
      double phi, delta, beta, gam, H;
      const char* expected;
    } cases[] = {
        {"phi NaN", kNaN, kNaN, 0, 18000, 6, "Value: phi must be a finite number"},
        {"delta NaN", 10, kNaN, 0, 18000, 6, "Value: delta must be a finite number"},
        {"beta infinite", 10, 0, kInf, 18000, 6, "Value: beta must be a finite number"},
        // The angles before gam and H.
        {"phi 10 before gam", 10, 0, 0, -1, 6, angle},
        {"phi 14.999", 14.999, 0, 0, 18000, 6, angle},
        {"phi 50.001", 50.001, 0, 0, 18000, 6, angle},
        {"delta negative", 30, -0.1, 0, 18000, 6, wall_friction},
        {"delta above phi", 30, 30.5, 0, 18000, 6, wall_friction},
        {"beta negative", 30, 20, -1, 18000, 6, slope},
        {"beta equal to phi", 30, 20, 30, 18000, 6, slope},
        {"beta 35", 30, 20, 35, 18000, 6, slope},
        // gam and H: both finite before either sign.
        {"H infinite", 30, 15, 0, -1, kInf, "Value: H must be a finite number"},
        {"gam zero", 30, 15, 0, 0, 6, "Value: gam must be positive"},
        {"H zero", 30, 15, 0, 18000, 0, "Value: H must be positive"},
    };
    for (const auto& c : cases)
      EXPECT_EQ(outcome_text(wall(f(c.phi), f(c.delta), f(c.beta), f(c.gam), f(c.H))), c.expected) << c.name;
  }
  // Inclusive bounds, and a slope just below the friction angle.
  EXPECT_TRUE(coulomb_active_thrust(f(15), f(0), f(0), f(18000), f(6)).ok());
  // Only the active wall is tried at this corner. For the passive wall 50 + 50 + 0 = 100 degrees
  // breaks the limit on the sum of the angles.
  EXPECT_TRUE(coulomb_active_thrust(f(50), f(50), f(0), f(18000), f(6)).ok());
  EXPECT_TRUE(coulomb_active_thrust(f(30), f(30), f(29.999), f(18000), f(6)).ok());
  EXPECT_TRUE(coulomb_passive_thrust(f(15), f(15), f(0), f(18000), f(6)).ok());
}

// The passive wall has two further checks which the shared refusal table leaves out: one on the
// sum of the three angles and one on the rounded root of the coefficient's formula. Both sit
// behind the range checks and the sign of gam.
TEST(FoundationsCoulomb, PassiveWedgeRefusals) {
  // The limit on the sum is strict: 40 + 40 + 10 = 90 is refused, while 89.99 in the worked values
  // still gives a coefficient. In the third row the sum is 100, yet gam = 0 is reported, so gam is
  // checked first. The last row passes the sum check by one rounding step and needs the separate
  // check on the root, so neither check can replace the other.
  const Case cases[] = {
      {"exactly 90 degrees", [] { return coulomb_passive_thrust(f(40), f(40), f(10), f(18000), f(2)); },
       "Value: phi + delta + beta must stay below 90 degrees for a plane passive wedge"},
      {"documented question", [] { return coulomb_passive_thrust(f(30), f(40), f(0), f(18000), f(2)); },
       "Value: the wall friction angle must lie between 0 and phi"},
      {"gam before the sum", [] { return coulomb_passive_thrust(f(50), f(50), f(0), f(0), f(2)); },
       "Value: gam must be positive"},
      // The sum is 89.99999999999999, yet the rounded root is 1.0: the
      // coefficient would have no finite value.
      {"root rounded to 1", [] { return coulomb_passive_thrust(f(31), f(29), f(29.99999999999999), f(18000), f(2)); },
       "Value: no plane passive wedge exists for these angles"},
  };
  expect_cases(cases);
}

// [SECTION] Bearing capacity

TEST(FoundationsBearing, TerzaghiWorkedValues) {
  const Case cases[] = {
      {"first question",
       [] {
         // Square footing: 1.3 * 20000 * 37.16 = 966160 from cohesion, 27000 * 22.46 = 606420 from
         // the overburden gam * Df, and 0.4 * 18000 * 2 * 19.13 = 275472 from the width, together
         // 1848052. Then qa = qu / 3, and q_net is qu less the overburden of 27000. The safety
         // factor divides the gross qu, not q_net.
         return terzaghi_bearing_capacity(f(20000), f(18000), f(2), f(1.5), f(37.16), f(22.46), f(19.13),
                                          text("square"), f(3));
       },
       "{'qu': 1848052.0, 'qa': 616017.333333, 'q_net': 1821052.0}"},
      {"second question",
       [] {
         // Zero cohesion is admitted and just removes the first term: 19000 * 41.44 = 787360 plus
         // 0.5 * 19000 * 1.5 * 45.41 = 647092.5 gives 1434452.5.
         return terzaghi_bearing_capacity(f(0), f(19000), f(1.5), f(1), f(57.75), f(41.44), f(45.41), text("strip"),
                                          f(3));
       },
       "{'qu': 1434452.5, 'qa': 478150.833333, 'q_net': 1415452.5}"},
      {"circular",
       [] {
         // The circle shares the square's factor of 1.3 on cohesion but takes 0.3 on the width
         // term: 483080 + 404280 + 154953 = 1042313.
         return terzaghi_bearing_capacity(f(10000), f(18000), f(1.5), f(1), f(37.16), f(22.46), f(19.13),
                                          text("circular"), f(2.5));
       },
       "{'qu': 1042313.0, 'qa': 416925.2, 'q_net': 1024313.0}"},
      {"strip",
       [] {
         // Same soil and size as the first question, so the shape alone makes the difference. The
         // strip loses 222960 on the cohesion term (1.0 for 1.3) and gains 68868 on the width term
         // (0.5 for 0.4), which is 154092 less in qu.
         return terzaghi_bearing_capacity(f(20000), f(18000), f(2), f(1.5), f(37.16), f(22.46), f(19.13),
                                          text("strip"), f(3));
       },
       "{'qu': 1693960.0, 'qa': 564653.333333, 'q_net': 1666960.0}"},
      // The lowest factors at the surface: q_net equals qu.
      {"lowest factors at the surface",
       [] {
         // Nq and Ngamma are passed as ints here, so the function must take ints beside floats and
         // still return floats. The values sit exactly on the lower limits, which shows that those
         // limits are inclusive.
         return terzaghi_bearing_capacity(f(20000), f(18000), f(2), f(0), f(5.14), i(1), i(0), text("strip"), f(3));
       },
       "{'qu': 102800.0, 'qa': 34266.6666667, 'q_net': 102800.0}"},
  };
  expect_cases(cases);
}

// The order pinned here is finite numbers, then gam, B and FS positive, then the signs of c and
// Df, then the lower limits of the factors, and the shape last. The shape "x" in the earlier rows
// would be refused too, so it proves that each of those checks precedes the shape.
TEST(FoundationsBearing, TerzaghiRefusalsInOrder) {
  const char* soil = "Value: c and Df must be zero or positive";
  const char* factors = "Value: the bearing capacity factors must satisfy Nc >= 5.14, Nq >= 1, Ngamma >= 0";
  const char* shape = "Value: the footing must be strip, square or circular";
  const struct {
    const char* name;
    double c, gam, B, Df, Nc, Nq, Ng, FS;
    const char* shape;
    const char* expected;
  } cases[] = {
      {"c NaN", kNaN, 0, 2, 1.5, 3, 22.46, 19.13, 3, "x", "Value: c must be a finite number"},
      {"Ngamma infinite", -1, 0, 2, 1.5, 3, 22.46, kInf, 3, "x", "Value: Ngamma must be a finite number"},
      {"FS infinite", -1, 0, 2, 1.5, 3, 22.46, 19.13, kInf, "x", "Value: FS must be a finite number"},
      {"gam zero before Nc", 20000, 0, 2, 1.5, 3, 22.46, 19.13, 3, "strip", "Value: gam must be positive"},
      {"B zero", 20000, 18000, 0, 1.5, 37.16, 22.46, 19.13, 3, "strip", "Value: B must be positive"},
      {"FS zero", 20000, 18000, 2, 1.5, 37.16, 22.46, 19.13, 0, "strip", "Value: FS must be positive"},
      {"c negative", -1, 18000, 2, 1.5, 3, 22.46, 19.13, 3, "x", soil},
      {"Df negative", 0, 18000, 2, -1.5, 3, 22.46, 19.13, 3, "x", soil},
      {"Nc 3", 20000, 18000, 2, 1.5, 3, 22.46, 19.13, 3, "x", factors},
      {"Nq below 1", 20000, 18000, 2, 1.5, 37.16, 0.99, 19.13, 3, "x", factors},
      {"Ngamma negative", 20000, 18000, 2, 1.5, 37.16, 22.46, -0.01, 3, "x", factors},
      {"Square", 20000, 18000, 2, 1.5, 37.16, 22.46, 19.13, 3, "Square", shape},
      {"rectangle", 20000, 18000, 2, 1.5, 37.16, 22.46, 19.13, 3, "rectangle", shape},
      {"padded", 20000, 18000, 2, 1.5, 37.16, 22.46, 19.13, 3, " strip", shape},
  };
  // The call takes the shape before FS, while the struct keeps the numbers together and holds the
  // shape after FS.
  for (const auto& c : cases)
    EXPECT_EQ(outcome_text(terzaghi_bearing_capacity(f(c.c), f(c.gam), f(c.B), f(c.Df), f(c.Nc), f(c.Nq), f(c.Ng),
                                                     text(c.shape), f(c.FS))),
              c.expected)
        << c.name;
  // A shape that is no text is no shape.
  EXPECT_EQ(outcome_text(terzaghi_bearing_capacity(f(20000), f(18000), f(2), f(1.5), f(37.16), f(22.46), f(19.13),
                                                   f(1), f(3))),
            shape);
}

// Each ASSERT_TRUE guards the dereferences below it, since an unknown name yields no factors. s_c
// scales the cohesion term and s_gamma the width term, and the 0.5 of the strip is already
// contained in s_gamma, so the capacity formula must not halve that term again.
TEST(FoundationsBearing, ShapeFactors) {
  ASSERT_TRUE(terzaghi_shape_factors("strip"));
  EXPECT_EQ(terzaghi_shape_factors("strip")->s_c, 1.0);
  EXPECT_EQ(terzaghi_shape_factors("strip")->s_gamma, 0.5);
  ASSERT_TRUE(terzaghi_shape_factors("square"));
  EXPECT_EQ(terzaghi_shape_factors("square")->s_c, 1.3);
  EXPECT_EQ(terzaghi_shape_factors("square")->s_gamma, 0.4);
  ASSERT_TRUE(terzaghi_shape_factors("circular"));
  EXPECT_EQ(terzaghi_shape_factors("circular")->s_c, 1.3);
  EXPECT_EQ(terzaghi_shape_factors("circular")->s_gamma, 0.3);
  // Names match exactly, case included. These are spellings that terzaghi_bearing_capacity refuses
  // as well.
  EXPECT_FALSE(terzaghi_shape_factors("Square"));
  EXPECT_FALSE(terzaghi_shape_factors("rectangle"));
  EXPECT_FALSE(terzaghi_shape_factors(""));
}

// Here the factors are computed from phi. For 30 degrees Nq = exp(pi * tan phi) * tan^2(45 +
// phi/2) = 18.401, Nc = (Nq - 1) / tan phi = 30.140 and Ngamma = 2 * (Nq + 1) * tan phi = 22.402.
// Then qu = 301396 + 331220 + 302434 = 935050. At 45 degrees tan phi is 1, so Nc is Nq - 1, a
// quick check on the last row.
TEST(FoundationsBearing, StripFootingWorkedValues) {
  const Case cases[] = {
      {"first question", [] { return strip_footing_bearing_capacity(f(10000), f(30), f(18000), f(1.5), f(1), f(3)); },
       "{'qu': 935050.042512, 'qa': 311683.347504, 'Nc': 30.1396277915, 'Nq': 18.4011222187, "
       "'Ngamma': 22.4024862711}"},
      {"second question", [] { return strip_footing_bearing_capacity(f(0), f(35), f(19000), f(2), f(1.5), f(2.5)); },
       "{'qu': 1861485.11566, 'qa': 744594.046262, 'Nc': 46.123598689, 'Nq': 33.2960914914, "
       "'Ngamma': 48.0287635868}"},
      {"phi 20", [] { return strip_footing_bearing_capacity(f(10000), f(20), f(18000), f(1.5), f(1), f(3)); },
       "{'qu': 336251.493978, 'qa': 112083.831326, 'Nc': 14.8347117779, 'Nq': 6.39939352109, "
       "'Ngamma': 5.38631798659}"},
      {"phi 45 at the surface",
       [] { return strip_footing_bearing_capacity(f(10000), f(45), f(18000), f(1.5), f(0), f(3)); },
       "{'qu': 5007332.10317, 'qa': 1669110.70106, 'Nc': 133.873840626, 'Nq': 134.873840626, "
       "'Ngamma': 271.747681253}"},
  };
  expect_cases(cases);
}

// Df is checked late: gam, B and FS must be finite and positive before Df is even tested for being
// finite. The signs of c and Df follow, and the range of phi comes last, so phi = 60 stays in the
// earlier rows to prove it.
TEST(FoundationsBearing, StripFootingRefusalsInOrder) {
  const char* soil = "Value: c and Df must be zero or positive";
  const char* angle = "Value: the friction angle must lie between 20 and 45 degrees";
  const struct {
    const char* name;
    double c, phi, gam, B, Df, FS;
    const char* expected;
  } cases[] = {
      {"c infinite", kInf, kNaN, 0, 0, kNaN, 0, "Value: c must be a finite number"},
      {"phi NaN", -1, kNaN, 0, 0, kNaN, 0, "Value: phi must be a finite number"},
      // gam, B and FS come before Df.
      {"FS NaN before Df", -1, 60, 0, 1.5, kNaN, kNaN, "Value: FS must be a finite number"},
      {"gam zero before Df", -1, 60, 0, 1.5, kNaN, 3, "Value: gam must be positive"},
      {"B negative", -1, 60, 18000, -1.5, kNaN, 3, "Value: B must be positive"},
      {"Df NaN", -1, 60, 18000, 1.5, kNaN, 3, "Value: Df must be a finite number"},
      {"c negative", -1, 60, 18000, 1.5, 1, 3, soil},
      {"Df negative", 10000, 60, 18000, 1.5, -1, 3, soil},
      {"phi 60", 10000, 60, 18000, 1.5, 1, 3, angle},
      {"phi 19.999", 10000, 19.999, 18000, 1.5, 1, 3, angle},
      {"phi 45.001", 10000, 45.001, 18000, 1.5, 1, 3, angle},
  };
  for (const auto& c : cases)
    EXPECT_EQ(outcome_text(strip_footing_bearing_capacity(f(c.c), f(c.phi), f(c.gam), f(c.B), f(c.Df), f(c.FS))),
              c.expected)
        << c.name;
}

// [SECTION] Stress below loads

TEST(FoundationsStress, WorkedValues) {
  // Strip, first question: the load is seen under the angle 2 * atan(1/3) = 0.6435, so I = (0.6435
  // + sin 0.6435) / pi = 0.3958. The centre of a rectangle is four corners of quarter size: 6 by 6
  // at depth 3 gives m = n = 1 and I = 4 * 0.175221 = 0.700886. Circle, first question: I = 1 - (1
  // + (2/3)^2)^-1.5 = 0.4240.
  const Case cases[] = {
      {"strip, first question", [] { return stress_below_strip_load(f(100000), f(2), f(3), f(0)); },
       "{'dsigma': 39581.8696409, 'I': 0.395818696409}"},
      {"strip, offset", [] { return stress_below_strip_load(f(150000), f(3), f(2), f(2.5)); },
       "{'dsigma': 30724.9147049, 'I': 0.204832764699}"},
      {"strip, below an edge", [] { return stress_below_strip_load(f(100000), f(2), f(1), f(1)); },
       "{'dsigma': 47974.0336823, 'I': 0.479740336823}"},
      {"rectangle, first question",
       [] { return stress_below_rectangular_load(f(200000), f(2), f(3), f(4), text("corner")); },
       "{'dsigma': 21414.5857952, 'I': 0.107072928976}"},
      {"rectangle, second question",
       [] { return stress_below_rectangular_load(f(120000), f(4), f(6), f(3), text("centre")); },
       "{'dsigma': 69630.3219317, 'I': 0.580252682764}"},
      {"rectangle, square centre",
       [] { return stress_below_rectangular_load(f(100000), f(6), f(6), f(3), text("centre")); },
       "{'dsigma': 70088.5930281, 'I': 0.700885930281}"},
      {"rectangle, m = n = 1", [] { return stress_below_rectangular_load(f(100000), f(3), f(3), f(3), text("corner")); },
       "{'dsigma': 17522.148257, 'I': 0.17522148257}"},
      // m^2 n^2 > s: the atan2 branch, just under 0.25.
      {"rectangle, wide and shallow",
       [] { return stress_below_rectangular_load(f(100000), f(10), f(10), f(1), text("corner")); },
       "{'dsigma': 24981.48273, 'I': 0.2498148273}"},
      {"circle, first question", [] { return stress_below_circular_load(f(150000), f(2), f(3)); },
       "{'dsigma': 63594.7771265, 'I': 0.423965180843}"},
      {"circle, second question", [] { return stress_below_circular_load(f(100000), f(5), f(10)); },
       "{'dsigma': 28445.82472, 'I': 0.2844582472}"},
  };
  expect_cases(cases);
}

// These values are compared with all their digits, unlike the twelve of the worked values, so even
// a reordering of the arithmetic can show up here. For m = 2, n = 3 the arctangent's denominator
// m^2 + n^2 + 1 - m^2 n^2 is 14 - 36 = -22; a plain atan would give a negative angle there. The
// factor approaches 0.25 for large m and n and is zero for a side of no width.
TEST(FoundationsStress, CornerFactor) {
  const struct {
    double m, n;
    const char* expected;
  } cases[] = {
      {0.5, 0.75, "0.10707292897620999"},
      {1.0, 1.0, "0.17522148257029865"},
      {2.0, 3.0, "0.23782009641356175"},
      {1000.0, 1000.0, "0.24999999981243434"},
      {0.0, 2.0, "0.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome_text(rect_load_influence(f(c.m), f(c.n))), c.expected) << c.m;
}

// The edge term is odd in u, so the strip's stress is symmetric in x, inside
// and outside the loaded width.
TEST(FoundationsStress, StripIsSymmetricInTheOffset) {
  // The half width is 1.5, so the offsets lie inside the load, exactly at its edge, and outside
  // it.
  for (double x : {0.3, 1.0, 1.5, 2.5, 40.0}) {
    // For x = 2.5 the edge terms are taken at u = 4/2 = 2 and 1/2 = 0.5, and for x = -2.5 at -0.5
    // and -2. An odd term makes both differences equal, so the texts are compared without a
    // tolerance.
    const std::string right = outcome_text(stress_below_strip_load(f(150000), f(3), f(2), f(x)));
    EXPECT_EQ(outcome_text(stress_below_strip_load(f(150000), f(3), f(2), f(-x))), right) << x;
  }
}

// As above, rows with several bad arguments fix the order. For the strip, q and z must be finite
// before the sign of B is tested, and the offset x is checked after B. For the rectangle, a bad q
// is reported before a bad position. For the circle, a must be finite before the sign of q
// matters, and q = 0 is reported before z = -3.
TEST(FoundationsStress, RefusalsInOrder) {
  const Case cases[] = {
      {"strip q NaN", [] { return stress_below_strip_load(f(kNaN), f(0), f(3), f(kNaN)); },
       "Value: q must be a finite number"},
      {"strip z infinite before B's sign", [] { return stress_below_strip_load(f(100000), f(0), f(kInf), f(0)); },
       "Value: z must be a finite number"},
      {"strip B zero", [] { return stress_below_strip_load(f(100000), f(0), f(3), f(kNaN)); },
       "Value: B must be positive"},
      {"strip z zero", [] { return stress_below_strip_load(f(100000), f(2), f(0), f(0)); },
       "Value: z must be positive"},
      {"strip x infinite", [] { return stress_below_strip_load(f(100000), f(2), f(3), f(kInf)); },
       "Value: x must be a finite number"},
      {"rectangle L NaN", [] { return stress_below_rectangular_load(f(-1), f(2), f(kNaN), f(4), text("middle")); },
       "Value: L must be a finite number"},
      {"rectangle q negative", [] { return stress_below_rectangular_load(f(-1), f(2), f(3), f(4), text("middle")); },
       "Value: q must be positive"},
      {"rectangle z zero", [] { return stress_below_rectangular_load(f(200000), f(2), f(3), f(0), text("corner")); },
       "Value: z must be positive"},
      {"rectangle middle", [] { return stress_below_rectangular_load(f(200000), f(2), f(3), f(4), text("middle")); },
       "Value: position is corner or centre"},
      {"rectangle Centre", [] { return stress_below_rectangular_load(f(200000), f(2), f(3), f(4), text("Centre")); },
       "Value: position is corner or centre"},
      {"rectangle center", [] { return stress_below_rectangular_load(f(200000), f(2), f(3), f(4), text("center")); },
       "Value: position is corner or centre"},
      {"circle a infinite", [] { return stress_below_circular_load(f(0), f(kInf), f(3)); },
       "Value: a must be a finite number"},
      {"circle q zero", [] { return stress_below_circular_load(f(0), f(2), f(-3)); }, "Value: q must be positive"},
      {"circle a zero", [] { return stress_below_circular_load(f(150000), f(0), f(3)); }, "Value: a must be positive"},
  };
  expect_cases(cases);
}

}  // namespace
}  // namespace zu::civil

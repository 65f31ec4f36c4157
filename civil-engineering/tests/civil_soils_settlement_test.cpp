//===- civil_soils_settlement_test.cpp - Tests of consolidation and secondary settlement --===//
//
// Consolidation settlement of normally and overconsolidated clay, a thick
// layer integrated over its depth and secondary compression: worked values,
// the case boundaries, and every refusal in the order of its checks.
// Expected values: tests/data/soils_expected.py (CPython, not run by CI).
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "procedures/core/common.h"
#include "procedures/soils/settlement.h"
#include "procedures/soils/soil_constants.h"
#include "civil_test_support.h"

namespace zu::civil {
namespace {

using namespace civil::test;

// Both procedures share one table so that their agreement at s0 = sp can be read off side by side:
// the same Sc and de must appear in the OC and the NC row.
TEST(SoilsSettlement, NormallyAndOverconsolidated) {
  // NC: de = Cc log10((s0 + ds)/s0) and Sc = H de/(1 + e0); for the first row 0.32 x log10(1.75) =
  // 0.0778 and 4 x 0.0778/1.92 = 0.162. OC splits the path at sp: from 90000 to 160000 on Cs gives
  // 0.0150, from 160000 to 240000 on Cc gives 0.0704, together 0.0854. A final stress equal to sp
  // counts as staying overconsolidated. Refusals run from finiteness to sign, then the two
  // indices, then s0 against sp.
  const Case cases[] = {
      {"NC structured example", [] { return consolidation_settlement_nc(f(0.32), f(0.92), f(4), f(80000), f(60000)); },
       "{'Sc': 0.162025365791, 'de': 0.0777721755796, 'e_final': 0.84222782442}"},
      {"NC documented", [] { return consolidation_settlement_nc(f(0.5), f(1.4), f(6), f(55000), f(100000)); },
       "{'Sc': 0.562461260845, 'de': 0.224984504338, 'e_final': 1.17501549566}"},
      {"OC passing sp",
       [] { return consolidation_settlement_oc(f(0.4), f(0.06), f(1.1), f(5), f(90000), f(150000), f(160000)); },
       "{'Sc': 0.203402742893, 'de': 0.0854291520153, 'OCR': 1.77777777778, 'case': 'passes the preconsolidation "
       "stress'}"},
      {"OC staying below sp",
       [] { return consolidation_settlement_oc(f(0.35), f(0.05), f(0.95), f(3), f(70000), f(40000), f(130000)); },
       "{'Sc': 0.015099588088, 'de': 0.0098147322572, 'OCR': 1.85714285714, 'case': 'stays overconsolidated'}"},
      {"OC final stress exactly sp",
       [] { return consolidation_settlement_oc(f(0.4), f(0.06), f(1.1), f(5), f(90000), f(70000), f(160000)); },
       "{'Sc': 0.0356967818881, 'de': 0.014992648393, 'OCR': 1.77777777778, 'case': 'stays overconsolidated'}"},
      // With s0 = sp the recompression part is Cs log10(1) = 0: the NC result.
      {"OC from sp",
       [] { return consolidation_settlement_oc(f(0.4), f(0.06), f(1.1), f(5), f(160000), f(80000), f(160000)); },
       "{'Sc': 0.167705961005, 'de': 0.0704365036223, 'OCR': 1.0, 'case': 'passes the preconsolidation stress'}"},
      {"NC from the same stresses",
       [] { return consolidation_settlement_nc(f(0.4), f(1.1), f(5), f(160000), f(80000)); },
       "{'Sc': 0.167705961005, 'de': 0.0704365036223, 'e_final': 1.02956349638}"},
      {"NC e0 0", [] { return consolidation_settlement_nc(f(0.32), f(0), f(4), f(80000), f(60000)); },
       "Value: e0 must be positive"},
      {"NC ds 0", [] { return consolidation_settlement_nc(f(0.32), f(0.92), f(4), f(80000), f(0)); },
       "Value: ds must be positive"},
      {"NC finiteness before signs", [] { return consolidation_settlement_nc(f(-0.32), f(0.92), f(4), f(kInf), f(0)); },
       "Value: s0 must be a finite number"},
      {"OC Cs equal to Cc",
       [] { return consolidation_settlement_oc(f(0.4), f(0.4), f(1.1), f(5), f(90000), f(1), f(160000)); },
       "Value: the swelling index must be smaller than the compression index"},
      {"OC documented s0 above sp",
       [] { return consolidation_settlement_oc(f(0.4), f(0.06), f(1.1), f(5), f(200000), f(1), f(160000)); },
       "Value: the preconsolidation stress cannot be below the present effective stress"},
      {"OC indices before stresses",
       [] { return consolidation_settlement_oc(f(0.4), f(0.5), f(1.1), f(5), f(200000), f(1), f(160000)); },
       "Value: the swelling index must be smaller than the compression index"},
      {"OC sp zero", [] { return consolidation_settlement_oc(f(0.4), f(0.06), f(1.1), f(5), f(90000), f(1), f(0)); },
       "Value: sp must be positive"},
      {"OC Cs NaN", [] { return consolidation_settlement_oc(f(0.4), f(kNaN), f(1.1), f(5), f(90000), f(1), f(0)); },
       "Value: Cs must be a finite number"},
  };
  expect_cases(cases);
}

// The stress grows with depth, s(z) = s_top + gsub z, so S integrates the strain over the layer,
// while S_one_layer takes the stress at mid-depth for the whole of it.
TEST(SoilsSettlement, ThickLayer) {
  // First row: the mid-depth stress is 40000 + 8000 x 5 = 80000, so S_one_layer = 10 x 0.45/2.2 x
  // log10(180000/80000) = 0.7204. The integral is larger because log10(1 + ds/s) is convex in s.
  // The gap grows with thickness in these rows: about 1.2 % at 4 m, 4.5 % at 10 m and 12 % at 16
  // m. A zero gsub is refused; integrating over stress instead of depth divides by it.
  const Case cases[] = {
      {"structured example",
       [] { return thick_clay_layer_settlement(f(10), f(40000), f(8000), f(100000), f(0.45), f(1.2)); },
       "{'S': 0.753129074489, 'S_one_layer': 0.720373332501}"},
      {"documented 16 m",
       [] { return thick_clay_layer_settlement(f(16), f(25000), f(7000), f(60000), f(0.6), f(1.6)); },
       "{'S': 0.996495177511, 'S_one_layer': 0.888864346253}"},
      {"4 m", [] { return thick_clay_layer_settlement(f(4), f(50000), f(9000), f(80000), f(0.3), f(0.9)); },
       "{'S': 0.215911232011, 'S_one_layer': 0.213317559593}"},
      {"ds 0", [] { return thick_clay_layer_settlement(f(4), f(50000), f(9000), f(0), f(0.3), f(0.9)); },
       "Value: ds must be positive"},
      {"e0 0", [] { return thick_clay_layer_settlement(f(4), f(50000), f(9000), f(80000), f(0.3), f(0)); },
       "Value: e0 must be positive"},
      {"H negative", [] { return thick_clay_layer_settlement(f(-4), f(50000), f(9000), f(80000), f(0.3), f(0)); },
       "Value: H must be positive"},
      {"s_top zero", [] { return thick_clay_layer_settlement(f(4), f(0), f(9000), f(80000), f(0.3), f(0.9)); },
       "Value: s_top must be positive"},
      {"gsub zero", [] { return thick_clay_layer_settlement(f(4), f(50000), f(0), f(80000), f(0.3), f(0.9)); },
       "Value: gsub must be positive"},
      {"Cc infinite after a zero H",
       [] { return thick_clay_layer_settlement(f(0), f(50000), f(9000), f(80000), f(kInf), f(0.9)); },
       "Value: Cc must be a finite number"},
  };
  expect_cases(cases);
}

// F(x) = x ln x - x, the closed form behind the thick layer.
TEST(SoilsSettlement, LogAntiderivative) {
  // The antiderivative is a callable value, so it is invoked through value_call with a span of
  // arguments and not as a C++ function.
  const PyValue F = log_antiderivative();
  // The argument is taken by value and the span points at that local copy, which lives until the
  // call has returned.
  auto at = [&F](PyValue x) { return value_call(F, std::span<const PyValue>(&x, 1)); };
  // 1 x ln 1 - 1 = -1 exactly, so no cleaning of digits is needed here, unlike at 2, where 2 ln 2
  // - 2 is rounded to 12 significant digits.
  EXPECT_EQ(outcome_text(at(f(1.0))), "-1.0");
  EXPECT_EQ(outcome_text(clean_outputs(at(f(2.0)).value())), "-0.61370563888");
  // x ln x tends to 0 as x falls to 0, but the function does not fill in that limit: the
  // logarithm's domain error comes through, as it does for a negative x.
  EXPECT_EQ(outcome_text(at(f(0.0))), "Value: math domain error");
  EXPECT_EQ(outcome_text(at(f(-1.0))), "Value: math domain error");
  const PyValue two[] = {f(1.0), f(2.0)};
  // One argument too many must come back as a Type error, not a Value error, so the two kinds of
  // failure stay distinct for a caller.
  PyResult r = value_call(F, two);
  // ASSERT and not EXPECT: if the call had succeeded there would be no error to read in the next
  // check.
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().kind, ErrorKind::Type);
}

// C_alpha_mod = Ca/(1 + ep) and Ss = C_alpha_mod H log10(t2/t1). First row: 0.02/2.1 = 0.00952,
// times 5 x log10(20) = 6.505, gives 0.0620 m. Time enters only as a ratio, so seconds per year
// cancel and the plain 1 and 10 in other rows serve as well.
TEST(SoilsSettlement, SecondaryCompression) {
  // Ca is left out of the "must be positive" checks: zero and negative values get this range
  // message instead. The bound 0.2 itself is accepted.
  const char* index = "Value: the secondary compression index must lie in (0, 0.2]";
  // Like Ca, ep 0 is reported through its range and not as a sign fault; ep 10, given as an int,
  // is accepted.
  const char* voids = "Value: the void ratio at the end of primary consolidation must lie in (0, 10]";
  // Equal times are refused along with swapped ones, so log10(t2/t1) is positive in any accepted
  // call.
  const char* later = "Value: the later time must exceed the end of primary consolidation";
  // Three stages show in the mixed rows: ep NaN wins over H -5, so finiteness comes first; H -5
  // wins over Ca 0.5 and t1 0 over Ca 0, so signs come before ranges.
  const Case cases[] = {
      {"documented 1 to 20 years",
       [] { return secondary_compression_settlement(f(0.02), f(5), f(1.1), f(kYear), f(20 * kYear)); },
       "{'Ss': 0.0619538093173, 'Ss_mm': 61.9538093173, 'C_alpha_mod': 0.00952380952381}"},
      {"documented 2 to 30 years",
       [] { return secondary_compression_settlement(f(0.008), f(3), f(0.8), f(2 * kYear), f(30 * kYear)); },
       "{'Ss': 0.0156812167874, 'Ss_mm': 15.6812167874, 'C_alpha_mod': 0.00444444444444}"},
      {"Ca 0.2 and ep 10 on their bounds",
       [] { return secondary_compression_settlement(f(0.2), f(5), i(10), f(1), f(10)); },
       "{'Ss': 0.0909090909091, 'Ss_mm': 90.9090909091, 'C_alpha_mod': 0.0181818181818}"},
      {"Ca 0", [] { return secondary_compression_settlement(f(0), f(5), f(1.1), f(1), f(10)); }, index},
      {"Ca negative", [] { return secondary_compression_settlement(f(-0.02), f(5), f(1.1), f(1), f(10)); }, index},
      {"Ca 0.21", [] { return secondary_compression_settlement(f(0.21), f(5), f(1.1), f(1), f(10)); }, index},
      {"ep 0", [] { return secondary_compression_settlement(f(0.02), f(5), f(0), f(1), f(10)); }, voids},
      {"ep 10.5", [] { return secondary_compression_settlement(f(0.02), f(5), f(10.5), f(1), f(10)); }, voids},
      {"documented times swapped",
       [] { return secondary_compression_settlement(f(0.02), f(5), f(1.1), f(20 * kYear), f(kYear)); },
       later},
      {"equal times", [] { return secondary_compression_settlement(f(0.02), f(5), f(1.1), f(10), f(10)); }, later},
      // The positive inputs before the ranges.
      {"t1 0 with Ca 0", [] { return secondary_compression_settlement(f(0), f(5), f(1.1), f(0), f(10)); },
       "Value: t1 must be positive"},
      {"ep NaN", [] { return secondary_compression_settlement(f(0.02), f(-5), f(kNaN), f(1), f(10)); },
       "Value: ep must be a finite number"},
      {"H negative", [] { return secondary_compression_settlement(f(0.5), f(-5), f(1.1), f(1), f(10)); },
       "Value: H must be positive"},
  };
  expect_cases(cases);
}

}  // namespace
}  // namespace zu::civil

//===- civil_weirs_test.cpp - Tests of the weir and orifice procedures ----===//
//
// Weirs and the orifice: worked values, the Cd bounds, the notch angle, the
// end contractions and the effective crest length, each check in its order.
// Expected values: tests/data/expected_values.py (CPython, not run by CI).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "procedures/hydraulics/weirs.h"
#include "zu/runtime/repr.h"
#include "civil_test_support.h"

namespace zu::civil {
namespace {

using namespace civil::test;

PyValue n(std::int64_t k) { return PyValue::from_int(k); }

// Every value cleaned to 12 significant digits, keys in declared order.
TEST(Weirs, WorkedValues) {
  const Case cases[] = {
      {"V-notch", [] { return v_notch_weir_discharge(f(0.58), f(90), f(0.25)); }, "{'Q': 0.0428179868747}"},
      {"rectangular, no contractions", [] { return rectangular_weir_discharge(f(0.62), f(2), f(0.35), n(0)); },
       "{'Q': 0.758196882083, 'L_eff': 2.0}"},
      {"rectangular, two contractions", [] { return rectangular_weir_discharge(f(0.6), f(1.5), f(0.4), n(2)); },
       "{'Q': 0.636484488672, 'L_eff': 1.42}"},
      {"broad-crested", [] { return broad_crested_weir_discharge(f(0.95), f(5), f(0.6)); },
       "{'Q': 3.76372687638, 'yc': 0.4}"},
      {"orifice", [] { return orifice_discharge(f(0.61), f(0.05), f(3)); },
       "{'Q': 0.00918903390447, 'V_ideal': 7.67202711153, 'area': 0.00196349540849}"},
  };
  expect_cases(cases);
}

// Inclusive bounds pass, anything past them or past the other checks is
// refused by the first failing check.
TEST(Weirs, ChecksAndTheirOrder) {
  const char* cd1 = "Value: the discharge coefficient must not exceed 1";
  const char* contractions = "Value: the number of end contractions is 0, 1 or 2";
  const char* crest = "Value: the effective crest length b - 0.1 n H must be positive";
  const char* notch = "Value: the notch angle must be below 180 degrees";
  const Case cases[] = {
      {"V-notch Cd just above 1", [] { return v_notch_weir_discharge(f(1.0000001), f(90), f(0.25)); }, cd1},
      {"V-notch 180 degrees", [] { return v_notch_weir_discharge(f(0.58), f(180), f(0.25)); }, notch},
      {"V-notch 200 degrees", [] { return v_notch_weir_discharge(f(0.58), f(200), f(0.25)); }, notch},
      {"V-notch theta = 0", [] { return v_notch_weir_discharge(f(0.58), f(0), f(0.25)); },
       "Value: theta must be positive"},
      {"V-notch Cd before theta", [] { return v_notch_weir_discharge(f(1.5), f(200), f(0.25)); }, cd1},
      {"rectangular Cd = 0", [] { return rectangular_weir_discharge(f(0), f(2), f(0.35), n(0)); },
       "Value: Cd must be positive"},
      {"rectangular Cd = 1.4", [] { return rectangular_weir_discharge(f(1.4), f(2), f(0.35), n(0)); }, cd1},
      {"rectangular Cd before contractions", [] { return rectangular_weir_discharge(f(1.5), f(2), f(0.35), n(5)); },
       cd1},
      {"three contractions", [] { return rectangular_weir_discharge(f(0.6), f(2), f(0.35), n(3)); }, contractions},
      {"minus one contraction", [] { return rectangular_weir_discharge(f(0.6), f(2), f(0.35), n(-1)); },
       contractions},
      {"contractions before the crest length", [] { return rectangular_weir_discharge(f(0.6), f(0.01), f(1), n(3)); },
       contractions},
      {"crest length exactly 0", [] { return rectangular_weir_discharge(f(0.6), f(0.1), f(0.5), n(2)); }, crest},
      {"crest length negative", [] { return rectangular_weir_discharge(f(0.6), f(0.05), f(0.5), n(2)); }, crest},
      {"broad-crested Cd = 2", [] { return broad_crested_weir_discharge(f(2), f(5), f(0.6)); },
       "Value: the discharge coefficient must not exceed 1.2"},
      {"broad-crested H infinite", [] { return broad_crested_weir_discharge(f(0.95), f(-5), f(INFINITY)); },
       "Value: H must be a finite number"},
      {"orifice Cd = 1.3", [] { return orifice_discharge(f(1.3), f(0.05), f(3)); }, cd1},
      {"orifice h = 0", [] { return orifice_discharge(f(0.61), f(0.05), f(0)); }, "Value: h must be positive"},
  };
  expect_cases(cases);

  // The inclusive bounds and the last admissible angle.
  EXPECT_TRUE(v_notch_weir_discharge(f(1), f(90), f(0.25)).ok());
  EXPECT_TRUE(v_notch_weir_discharge(f(0.58), f(179), f(0.25)).ok());
  EXPECT_TRUE(rectangular_weir_discharge(f(1), f(2), f(0.35), n(1)).ok());
  EXPECT_TRUE(orifice_discharge(f(1), f(0.05), f(3)).ok());
  EXPECT_TRUE(broad_crested_weir_discharge(f(1.2), f(5), f(0.6)).ok());
}

// Each end contraction shortens the crest by 0.1 H; a whole float counts
// as its integer, as membership by equality does.
TEST(Weirs, EffectiveCrestLength) {
  const struct {
    PyValue contractions;
    const char* L_eff;
  } cases[] = {{n(0), "2.0"}, {n(1), "1.96"}, {n(2), "1.92"}, {f(2.0), "1.92"}};
  for (const auto& c : cases) {
    std::string r = outcome_text(rectangular_weir_discharge(f(0.6), f(2), f(0.4), c.contractions));
    EXPECT_NE(r.find(std::string("'L_eff': ") + c.L_eff + "}"), std::string::npos) << r;
  }
}

// The broad crest's yc is 2H/3 whatever Cd and b are.
TEST(Weirs, BroadCrestCriticalDepthDependsOnHeadOnly) {
  for (double Cd : {0.5, 0.95, 1.2})
    for (double b : {0.3, 5.0})
      EXPECT_NE(outcome_text(broad_crested_weir_discharge(f(Cd), f(b), f(0.6))).find("'yc': 0.4}"), std::string::npos);
}

}  // namespace
}  // namespace zu::civil

//===- format_cpython_test.cpp - Tests of value formatting against CPython --===//

#include <limits>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "zu/runtime/format.h"
#include "zu/runtime/repr.h"

namespace zu {
namespace {

const double kNan = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct FloatCase {
  double x;
  const char* spec;
  const char* text;
};
struct IntCase {
  const char* value;
  const char* spec;
  const char* text;
};
struct FractionCase {
  const char* num;
  const char* den;
  const char* spec;
  const char* text;
};

const FloatCase kFloatCases[] = {
#define ZU_FLOAT_CASES
#include "data/format_cases.inc"
#undef ZU_FLOAT_CASES
};
const IntCase kIntCases[] = {
#define ZU_INT_CASES
#include "data/format_cases.inc"
#undef ZU_INT_CASES
};
const FractionCase kFractionCases[] = {
#define ZU_FRACTION_CASES
#include "data/format_cases.inc"
#undef ZU_FRACTION_CASES
};

std::string fmt(const PyValue& v, std::string_view spec) {
  Result<std::string> r = value_format(v, spec);
  if (r.ok()) return r.value();
  return std::string("<") + error_kind_name(r.error().kind) + ": " + r.error().message + ">";
}

// Runs a table, reporting the first few mismatches with their inputs.
template <class Case, class MakeValue>
void check_table(std::span<const Case> cases, MakeValue make) {
  int failures = 0;
  for (const Case& c : cases) {
    const PyValue v = make(c);
    const std::string got = fmt(v, c.spec);
    if (got != c.text && ++failures <= 20)
      ADD_FAILURE() << "format(" << value_repr(v) << ", '" << c.spec << "') = '" << got << "', CPython gives '"
                    << c.text << "'";
  }
  EXPECT_EQ(failures, 0);
}

// CPython's formatfloat_testcases rows and random specs where the runtime
// follows CPython's format() on floats.
TEST(FormatMatchesCPython, Floats) {
  EXPECT_GT(std::size(kFloatCases), 1000u);
  check_table<FloatCase>(kFloatCases, [](const FloatCase& c) { return PyValue::from_float(c.x); });
}

// Small and big integers under integer and float types, errors included.
TEST(FormatMatchesCPython, Integers) {
  EXPECT_GT(std::size(kIntCases), 800u);
  check_table<IntCase>(kIntCases, [](const IntCase& c) { return int_normalize(mpz_class(c.value, 10)); });
}

// Fractions: ".Nf" against exact half-to-even rounding, other specs against
// CPython's format() of the nearest float.
TEST(FormatMatchesCPython, Fractions) {
  EXPECT_GT(std::size(kFractionCases), 250u);
  check_table<FractionCase>(kFractionCases, [](const FractionCase& c) {
    mpq_class q(mpz_class(c.num, 10), mpz_class(c.den, 10));
    q.canonicalize();
    return make_fraction(q);
  });
}

}  // namespace
}  // namespace zu

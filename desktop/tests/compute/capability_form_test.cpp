//===- capability_form_test.cpp - Tests of finding the form field a name means --===//
//
// Finding the field a name given by the user means: the symbol as written
// before one that differs only in case (theis_drawdown has both T and t),
// and the target left out when a set asks.
#include <gtest/gtest.h>

#include "compute/capability_form.h"

namespace zu::desktop {
namespace {

TEST(CapabilityForm, FindFieldPrefersTheSymbolAsWrittenAndCanSkipTheTarget) {
  const std::optional<CapabilityForm> theis = capability_info("theis_drawdown");
  ASSERT_TRUE(theis.has_value());
  CapabilityForm form = *theis;
  form.target = "T";
  const struct {
    const char* name;
    bool skip_target;
    const char* found;  // "" for none
  } rows[] = {
      {"t", false, "t"}, {"T", false, "T"}, {"t", true, "t"},
      // The target is left out, so its name in either case finds the other.
      {"T", true, "t"},
      {"q", false, "Q"}, {"R", true, "r"}, {"x", false, ""}, {"", false, ""},
  };
  for (const auto& row : rows) {
    const FormField* f = find_field(form, row.name, row.skip_target);
    EXPECT_EQ(f ? f->symbol : std::string(), row.found) << row.name << " skip_target=" << row.skip_target;
  }
  form.target.reset();
  EXPECT_EQ(find_field(form, "T", true)->symbol, "T") << "no target, nothing left out";
}

// An input counted in a unit the form has no box for carries that unit, to
// be shown where the box would be; inputs with a unit box or a pure number
// have none. Every meaning stays as the model writes it.
TEST(CapabilityForm, AnInputWithoutAUnitBoxSaysItsUnit) {
  const struct {
    const char* key;
    const char* symbol;
    const char* meaning;
    const char* si_unit;
    const char* fixed_unit;
  } rows[] = {
      {"horton_infiltration", "k", "Horton decay constant", "", "1/s"},
      {"horton_infiltration", "f0", "initial infiltration capacity", "m/s", ""},
      {"manning_velocity", "n", "Manning roughness coefficient", "", ""},
  };
  for (const auto& row : rows) {
    const std::optional<CapabilityForm> form = capability_info(row.key);
    ASSERT_TRUE(form.has_value()) << row.key;
    const FormField* f = find_field(*form, row.symbol, false);
    ASSERT_NE(f, nullptr) << row.key << " " << row.symbol;
    EXPECT_EQ(f->meaning, row.meaning) << row.key;
    EXPECT_EQ(f->si_unit, row.si_unit) << row.key;
    EXPECT_EQ(f->fixed_unit, row.fixed_unit) << row.key;
  }
}

// The unit box takes every unit text a question may write after a number,
// in the engine's own writing; any other text goes to the engine as typed
// (trimmed), for it to accept or refuse.
TEST(CapabilityForm, TheUnitBoxReadsWhatAQuestionWrites) {
  const struct {
    const char* typed;
    const char* unit;
  } cases[] = {
      {"feet", "ft"},      {"foot", "ft"},     {"hours", "h"},     {" days ", "day"},   {"l/s", "L/s"},
      {"litres", "L"},     {"per hour", "1/h"}, {"m^3/s", "m^3/s"}, {"mm", "mm"},      {"", ""},
      {"  ", ""},          {"furlongs", "furlongs"}, {"m s", "m s"},
  };
  for (const auto& c : cases) EXPECT_EQ(unit_box_text(c.typed), c.unit) << '"' << c.typed << '"';
}

} // namespace
} // namespace zu::desktop

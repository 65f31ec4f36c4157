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

} // namespace
} // namespace zu::desktop

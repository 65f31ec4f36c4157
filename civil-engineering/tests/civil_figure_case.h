//===- civil_figure_case.h - What the civil figure tests share ------------===//
//
// What the civil figure tests share: given inputs written briefly, a solved
// answer with the figure context over it, the cases a figure cannot do
// without, the checks every drawn figure must pass, and the names the tests
// use unqualified.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/civil/model.h"
#include "zu/engine/solve.h"
#include "zu/figures/figure.h"

namespace zu::civil::testing {

inline GivenInput num(const char* name, double x) { return {name, EngineValue::float_value(x)}; }

inline JsonValue json_list(const std::vector<double>& xs) {
  std::vector<JsonValue> items;
  for (double x : xs) items.push_back(JsonValue::number(json_double_text(x)));
  return JsonValue::array(std::move(items));
}

// An answer of the civil model and the figure context over it; the context
// points at the answer, so a case is never copied.
struct FigureCase {
  Answer answer;
  figures::FigureContext ctx;

  FigureCase(std::string key, std::vector<GivenInput> inputs, std::uint64_t limit = 400) {
    answer = solve(civil_model(), key, inputs, std::nullopt);
    over(std::move(key), std::move(inputs), limit);
  }
  FigureCase(const FigureCase&) = delete;
  FigureCase& operator=(const FigureCase&) = delete;

  void drop_value(std::string_view name) {
    std::erase_if(answer.values, [&](const OutputValue& v) { return v.name == name; });
  }
  // The returned list `name`, and the given input of that name, both set to xs.
  void set_list(std::string_view name, const std::vector<double>& xs) {
    for (OutputValue& v : answer.values)
      if (v.name == name) v.value = EngineValue(json_list(xs));
    for (GivenInput& g : ctx.inputs)
      if (g.first == name) g.second = EngineValue(json_list(xs));
  }

 protected:
  // For an answer the test writes itself.
  FigureCase() = default;
  void over(std::string key, std::vector<GivenInput> inputs, std::uint64_t limit = 400) {
    ctx.model = &civil_model();
    ctx.key = std::move(key);
    ctx.inputs = std::move(inputs);
    ctx.answer = &answer;
    ctx.solve_limit = limit;
  }
  // What a dispatcher drew for the key: nothing or one figure.
  static std::optional<figures::Figure> only(std::vector<figures::Figure> drawn) {
    EXPECT_LE(drawn.size(), 1u);
    if (drawn.empty()) return std::nullopt;
    return std::move(drawn.front());
  }
};

// A case of a key and the returned value its figure cannot do without.
struct WithoutValue {
  const char* key;
  std::vector<GivenInput> inputs;
  const char* dropped;
};

// Each case with its value dropped from the answer draws nothing, and spends
// no re-solve on finding that out. `C` is the test's case over a dispatcher.
template <class C>
void expect_nothing_drawn_without(const std::vector<WithoutValue>& rows) {
  for (const WithoutValue& r : rows) {
    C c(r.key, r.inputs);
    c.drop_value(r.dropped);
    EXPECT_FALSE(c.figure()) << r.key << " without " << r.dropped;
    EXPECT_EQ(c.ctx.solves_used, 0u) << r.key;
  }
}

// The figure's own caption, before the SI sentence and the inputs that
// finishing adds.
inline std::string own_caption(const std::string& caption) {
  return caption.substr(0, std::min(caption.find(" In SI units"), caption.find(" Your inputs")));
}

// Well formed, only the style sheet's classes, no nan or inf.
inline void expect_sound(const std::string& svg) {
  const figures::testing::SvgFacts f = figures::testing::parse_svg(svg);
  EXPECT_TRUE(f.well_formed);
  EXPECT_EQ(f.root, "svg");
  EXPECT_TRUE(f.unknown_classes.empty()) << *f.unknown_classes.begin();
  EXPECT_TRUE(f.bad_numbers.empty()) << *f.bad_numbers.begin();
}

inline std::string view_box(const std::string& svg) {
  return figures::testing::svg_elements(svg).front().attr("viewBox");
}

inline const figures::testing::SvgElement* text_with(const std::vector<figures::testing::SvgElement>& all,
                                                     const std::string& t) {
  for (const figures::testing::SvgElement& e : all)
    if (e.name == "text" && e.text == t) return &e;
  return nullptr;
}

inline std::vector<std::string> paths_of(const std::vector<figures::testing::SvgElement>& all,
                                         const std::string& cls) {
  std::vector<std::string> out;
  for (const figures::testing::SvgElement& e : figures::testing::with_class(all, "path", cls))
    out.push_back(e.attr("d"));
  return out;
}

inline bool has_path(const std::vector<figures::testing::SvgElement>& all, const std::string& cls,
                     const std::string& d) {
  const std::vector<std::string> ds = paths_of(all, cls);
  return std::find(ds.begin(), ds.end(), d) != ds.end();
}

} // namespace zu::civil::testing

namespace zu::civil {

// The names every figure test uses unqualified.
using figures::testing::SvgElement;
using figures::testing::svg_elements;
using figures::testing::with_class;
using testing::FigureCase;
using testing::num;
using testing::text_with;

} // namespace zu::civil

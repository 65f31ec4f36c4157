//===- civil_extreme_inputs_test.cpp - Tests of every capability at extreme inputs --===//
//
// Every capability at the ends of the double range: each number input of a
// documented request set in turn to an extreme but legal value, each list
// given one such element and then 10,000 items. The answer is either SOLVED
// with every value finite (list elements and nested values included), or a
// refusal that is not an internal error and whose message names the input
// that was changed. The solve's own work budget keeps every request short.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/civil/model.h"
#include "zu/engine/solve.h"
#include "zu/engine/solve_json.h"
#include "zu/runtime/work_budget.h"

namespace zu::civil {
namespace {

// The JSON texts of the extreme values, as a user would type them.
const char* const kExtremes[] = {"5e-324", "1e-300", "1e-12", "1", "1e12", "1e300", "1.7976931348623157e308"};

constexpr std::size_t kLongList = 10000;

// A JSON value with a null or a number that is not finite anywhere inside.
bool holds_non_finite(const JsonValue& v) {
  if (v.is_null()) return true;
  if (v.is_number()) {
    std::optional<double> x = json_number_to_double(v.number_text());
    return !x || !std::isfinite(*x);
  }
  if (v.is_array()) {
    for (const JsonValue& item : v.items())
      if (holds_non_finite(item)) return true;
  }
  if (v.is_object()) {
    for (const JsonMember& m : v.members())
      if (holds_non_finite(m.value)) return true;
  }
  return false;
}

bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The symbol as a word of the message.
bool names_symbol(std::string_view message, const std::string& symbol) {
  for (std::size_t at = message.find(symbol); at != std::string_view::npos; at = message.find(symbol, at + 1)) {
    const std::size_t end = at + symbol.size();
    const bool left = at == 0 || !word_char(message[at - 1]);
    const bool right = end == message.size() || !word_char(message[end]);
    if (left && right) return true;
  }
  return false;
}

// Refusals in the words of a shared routine, the runtime or the engine's
// backstop, which by themselves say nothing of which input led there. A
// procedure's own refusals name their quantity in words ("the friction
// angle must lie between 15 and 50 degrees") and pass as they are.
bool generic_refusal(std::string_view message) {
  static constexpr std::string_view kGeneric[] = {
      "no root in the admissible range.", "math domain error.", "the values are too large to compute with.",
      "p must be in the range 0.0 < p < 1.0.", "has no finite value for these inputs.",
      "the range of numbers this program can represent", "steps of work"};
  for (std::string_view g : kGeneric)
    if (message.find(g) != std::string_view::npos) return true;
  return false;
}

// The first documented request of each capability that solves.
const JsonValue* solved_form(const Model& model, std::string_view key) {
  for (const JsonValue& form : model.forms) {
    const JsonValue* k = form.find("key");
    const JsonValue* o = form.find("outcome");
    if (k && k->is_string() && k->as_string() == key && o && o->is_string() && o->as_string() == "SOLVED" &&
        form.find("inputs"))
      return &form;
  }
  return nullptr;
}

// A list of n items spread over the range of the documented list: linear
// interpolation keeps an increasing list increasing and a positive one
// positive.
JsonValue stretched(const JsonValue& list, std::size_t n) {
  std::vector<double> xs;
  for (const JsonValue& item : list.items()) xs.push_back(json_number_to_double(item.number_text()).value_or(1.0));
  std::vector<JsonValue> out;
  out.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) * static_cast<double>(xs.size() - 1) / static_cast<double>(n - 1);
    const std::size_t i = std::min(static_cast<std::size_t>(t), xs.size() - 2);
    const double x = xs[i] + (t - static_cast<double>(i)) * (xs[i + 1] - xs[i]);
    out.push_back(JsonValue::number(json_double_text(x)));
  }
  return JsonValue::array(std::move(out));
}

struct Probe {
  std::string what;  // the input and how it was changed
  const CapabilityInput* input;
  JsonValue inputs;
};

std::vector<Probe> probes_for(const Capability& cap, const JsonValue& base) {
  std::vector<Probe> probes;
  for (const CapabilityInput& in : cap.inputs) {
    const JsonValue* given = base.find(in.symbol);
    if (in.type == "number" || in.type == "integer" || in.type.empty()) {
      for (const char* x : kExtremes) {
        JsonValue inputs = base;
        inputs.set(in.symbol, JsonValue::number(x));
        probes.push_back({in.symbol + " = " + x, &in, std::move(inputs)});
      }
    } else if (in.type == "vector" && given && given->is_array() && given->items().size() >= 2) {
      for (const char* x : kExtremes) {
        JsonValue inputs = base;
        JsonValue list = *given;
        list.items()[list.items().size() / 2] = JsonValue::number(x);
        inputs.set(in.symbol, std::move(list));
        probes.push_back({in.symbol + " holding " + x, &in, std::move(inputs)});
      }
      // Every list of the request at once, as lists that go together
      // must keep one length.
      JsonValue inputs = base;
      for (const CapabilityInput& other : cap.inputs) {
        const JsonValue* l = base.find(other.symbol);
        if (other.type == "vector" && l && l->is_array() && l->items().size() >= 2)
          inputs.set(other.symbol, stretched(*l, kLongList));
      }
      probes.push_back({in.symbol + " with 10000 items", &in, std::move(inputs)});
    }
  }
  return probes;
}

TEST(CivilExtremeInputs, EveryAnswerIsFiniteOrARefusalNamingTheInput) {
  const Model& model = civil_model();
  int solved = 0, refused = 0;
  std::set<std::string> long_list_keys;
  for (const Capability& cap : model.procedures) {
    const JsonValue* form = solved_form(model, cap.key);
    ASSERT_NE(form, nullptr) << cap.key << " has no documented request that solves";
    for (const Probe& p : probes_for(cap, *form->find("inputs"))) {
      if (p.what.ends_with("10000 items") && !long_list_keys.insert(cap.key).second) continue;
      JsonValue request = JsonValue::object();
      request.set("key", JsonValue::string(cap.key));
      request.set("inputs", p.inputs);
      const std::string answer = solve_json(model, json_write(request));
      JsonRead read = json_parse(answer);
      ASSERT_TRUE(read.ok()) << answer;
      const JsonValue* o = read.value().find("outcome");
      const JsonValue* m = read.value().find("message");
      const std::string outcome = o && o->is_string() ? o->as_string() : "";
      const std::string message = m && m->is_string() ? m->as_string() : "";
      const std::string where = cap.key + " with " + p.what + ": " + outcome + " " + message;
      if (outcome == "SOLVED") {
        ++solved;
        const JsonValue* values = read.value().find("values");
        EXPECT_TRUE(values && !holds_non_finite(*values)) << where << "\n" << answer.substr(0, 2000);
        continue;
      }
      ++refused;
      EXPECT_EQ(outcome, "INVALID_INPUT") << where;
      // A refusal in generic words must name the input changed; the long
      // lists change every list of the request at once, and any of them
      // may be the one named.
      bool named = !generic_refusal(message) || names_symbol(message, p.input->symbol);
      if (p.what.ends_with("10000 items"))
        for (const CapabilityInput& in : cap.inputs)
          if (in.type == "vector") named = named || names_symbol(message, in.symbol);
      EXPECT_TRUE(named) << where;
    }
  }
  EXPECT_GT(solved, 0);
  EXPECT_GT(refused, 0);
}

// Requests at the ends of the double range that once answered SOLVED with
// nulls or an internal error: each is refused, naming the input to change,
// quoting its value as written.
TEST(CivilExtremeInputs, ReportedRequestsAreRefusedByName) {
  const struct {
    const char* request;
    const char* symbol;
    const char* quoted;  // the value as the message shows it
  } rows[] = {
      {R"({"key": "unit_hydrograph_convolution", "inputs": {"excess": [1e308, 2.0, 0.8], "uh": [15.0, 5.0, 25.0, 6.3, 28.0, 40.0]}})",
       "excess", "1e+308"},
      {R"({"key": "unit_hydrograph_derivation", "inputs": {"dro": [1e308, 40.0, 70.0, 50.0, 20.0, 5.0], "excess": [2.0, 1.0]}})",
       "dro", "1e+308"},
      {R"({"key": "traverse_bowditch_adjustment", "inputs": {"az": [0, 120, 240], "d": [100, 100, 100], "N0": 1.7976931348623157e308}})",
       "N0", ""},
      {R"({"key": "alternate_depth_rectangular", "inputs": {"Q": 10, "b": 4, "y": 4e-301}})", "y", "4e-301"},
      {R"({"key": "broad_crested_weir_discharge", "inputs": {"Cd": 0.9, "b": 4, "H": 3e299}})", "H", "3e+299"},
      {R"({"key": "channel_froude_number", "inputs": {"Q": 10, "b": 5e-324, "y": 1}})", "b", "5e-324"},
      {R"({"key": "circular_channel_section", "inputs": {"D": 1e18, "y": 0.5}})", "D", "1e+18"},
      {R"({"key": "critical_depth_rectangular", "inputs": {"Q": 8e-300, "b": 3}})", "Q", "8e-300"},
      {R"({"key": "critical_depth_trapezoidal", "inputs": {"Q": 10, "b": 3e300, "z": 1.5}})", "b", "3e+300"},
      {R"({"key": "dupuit_flow_with_recharge", "inputs": {"K": 1e-4, "h1": 20, "h2": 15, "L": 5e-324, "W": 1e-8}})", "L",
       "5e-324"},
      {R"({"key": "falling_head_permeability", "inputs": {"d": 0.01, "D": 7.5e-302, "L": 0.1, "h1": 1, "h2": 0.5, "t": 600}})",
       "D", "7.5e-302"},
      {R"({"key": "normal_depth_rectangular", "inputs": {"Q": 10, "b": 1e300, "S": 0.001, "n": 0.013}})", "b", "1e+300"},
      {R"({"key":"scs_curve_number_runoff","inputs":{"P":1e309,"CN":70.0}})", "P", "1e309"},
      {R"({"key":"scs_curve_number_runoff","inputs":{"P":"1e309 mm","CN":70.0}})", "P", "1e309"},
  };
  for (const auto& row : rows) {
    JsonRead read = json_parse(solve_json(civil_model(), row.request));
    ASSERT_TRUE(read.ok()) << row.request;
    const std::string outcome = read.value().string_member("outcome");
    const std::string message = read.value().string_member("message");
    EXPECT_EQ(outcome, "INVALID_INPUT") << row.request;
    EXPECT_TRUE(names_symbol(message, row.symbol)) << row.request << "\n" << message;
    EXPECT_NE(message.find(row.quoted), std::string::npos) << row.request << "\n" << message;
    EXPECT_EQ(message.find("nan"), std::string::npos) << message;
  }
}

// A solve runs under its own work budget: a request that needs more work
// than it allows is refused at the budget, naming its longest list, and the
// thread's limit is unlimited again afterwards. A caller's tighter limit (a
// figure's re-solve) stays in force and is left as it was.
TEST(CivilExtremeInputs, EverySolveEndsWithinItsWorkBudget) {
  // Thiessen polygons of 10,000 gauges spread over the catchment.
  std::string gx = "[", gy = "[", rain = "[";
  for (int i = 0; i < 10000; ++i) {
    const char* sep = i ? ", " : "";
    gx += sep + std::to_string(0.05 + 0.1 * (i % 100) + 0.001 * (i % 7));
    gy += sep + std::to_string(0.05 + 0.1 * (i / 100) + 0.001 * (i % 5));
    rain += sep + std::to_string(10 + i % 40);
  }
  const std::string request = R"({"key": "thiessen_polygon_rainfall", "inputs": {"gx": )" + gx + "], \"gy\": " + gy +
                              "], \"rain\": " + rain + R"(], "bx": [0, 10, 10, 0], "by": [0, 0, 10, 10]}})";
  WorkBudget& budget = WorkBudget::current();
  const std::uint64_t before = budget.steps();
  JsonRead read = json_parse(solve_json(civil_model(), request));
  const std::uint64_t used = budget.steps() - before;
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().string_member("outcome"), "INVALID_INPUT");
  EXPECT_EQ(read.value().string_member("message"),
            "Areal rainfall by Thiessen polygons: with 10000 entries in gx, these inputs need "
            "more than 5000000 steps of work, more than one answer may take; give fewer entries.");
  EXPECT_GT(used, kSolveWorkSteps);
  EXPECT_LT(used, kSolveWorkSteps + kSolveWorkSteps / 10);
  EXPECT_EQ(budget.limit(), WorkBudget::kNoLimit);
  EXPECT_FALSE(budget.exhausted());

  // Under a caller's limit of 1000 steps the caller's limit decides, and the
  // caller sees its own exhausted budget.
  const std::uint64_t start = budget.steps();
  budget.set_limit(start + 1000);
  budget.clear_exhausted();
  read = json_parse(solve_json(civil_model(), request));
  EXPECT_EQ(budget.limit(), start + 1000);
  EXPECT_TRUE(budget.exhausted());
  EXPECT_LT(budget.steps() - start, 1100u);
  budget.clear_limit();
  budget.clear_exhausted();
  EXPECT_NE(read.value().string_member("outcome"), "SOLVED");
}

// The solve's work budget is far above what any documented request needs,
// so it refuses only requests far beyond them.
TEST(CivilExtremeInputs, DocumentedRequestsNeedUnderATenthOfTheWorkBudget) {
  const Model& model = civil_model();
  WorkBudget& budget = WorkBudget::current();
  int solved = 0;
  for (const JsonValue& form : model.forms) {
    const JsonValue* key = form.find("key");
    const JsonValue* inputs = form.find("inputs");
    if (!key || !inputs) continue;
    JsonValue request = JsonValue::object();
    request.set("key", *key);
    request.set("inputs", *inputs);
    const std::uint64_t before = budget.steps();
    const std::string answer = solve_json(model, json_write(request));
    const std::uint64_t used = budget.steps() - before;
    EXPECT_LT(used, kSolveWorkSteps / 10) << json_write(request);
    solved += answer.find("\"SOLVED\"") != std::string::npos;
  }
  EXPECT_GT(solved, 88);
}

}  // namespace
}  // namespace zu::civil

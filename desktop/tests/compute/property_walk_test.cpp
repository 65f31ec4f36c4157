//===- property_walk_test.cpp - Every capability at its documented inputs, one input at a time 100 times smaller and larger -===//
//
// The walk: every documented question the model solves, at its stated
// values and with one number input (or one list, every item) at a time made
// 100 times smaller and 100 times larger, computed as the window computes a
// page (the form's texts, the card, the explanation) and drawn as its
// figures are drawn. Each page must hold what no real channel, footing or
// card breaks:
//   - no SOLVED flow beyond the 100 m/s the Froude-number page refuses,
//     its velocities worked out here from the inputs and outputs (Q/(b y),
//     Q/A, the Manning and Chezy velocities, sqrt(2 g h), each pipe's
//     Q/(pi D^2/4)), and no allowable pressure above the ultimate one;
//   - no two values of one card side by side (one unit, or the plain
//     numbers) that differ written as one text;
//   - no level a levelling run adds up, nor a traverse's coordinate, shown
//     as a value smaller than the rounding of what it adds (n 2^-52 times
//     the largest of the readings, or of the legs and the datum);
//   - every number a figure states of a dimensioned input or output ("z =
//     8 m") followed by a unit;
//   - no character the window or the figure fonts do not draw, on the card,
//     in the explanation, in a figure's caption, title or SVG.
// CI walks a seeded sample; ZU_PROPERTY_WALK_ALL=1 walks all of it (run by
// hand before a change of the model's outputs, bounds or figures is
// committed). The counts are printed.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "compute/capability_form.h"
#include "compute/compute_bridge.h"
#include "data/model_card.h"
#include "support/drawn_glyphs.h"
#include "support/text_patterns.h"
#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/civil/model.h"
#include "zu/civil/model_data.h"
#include "zu/engine/solve.h"
#include "zu/engine/units.h"
#include "zu/figures/figure_request.h"

namespace zu::desktop {
namespace {

using testing::FigureGlyphs;
using testing::WindowGlyphs;

// [SECTION] The requests

struct WalkRequest {
  std::string key;
  JsonValue inputs;  // SI values, as the documented questions state them
};

std::optional<JsonValue> scaled(const JsonValue& v, double by) {
  auto one = [&](const JsonValue& n) { return JsonValue::number(float_repr(*json_finite_number(n) * by)); };
  if (v.is_number() && json_finite_number(v)) return one(v);
  if (!v.is_array() || v.items().empty()) return std::nullopt;
  std::vector<JsonValue> items;
  for (const JsonValue& n : v.items()) {
    if (!n.is_number() || !json_finite_number(n)) return std::nullopt;
    items.push_back(one(n));
  }
  return JsonValue::array(std::move(items));
}

std::vector<WalkRequest> walk_requests() {
  std::vector<WalkRequest> out;
  std::set<std::string> seen;
  auto add = [&](const std::string& key, const JsonValue& inputs) {
    if (seen.insert(key + json_write(inputs)).second) out.push_back({key, inputs});
  };
  const JsonValue model = json_parse(civil::civil_model_json()).value();
  for (const JsonValue& form : model.find("forms")->items()) {
    const JsonValue* inputs = form.find("inputs");
    if (inputs == nullptr || !inputs->is_object() || !form.find("key")) continue;
    const std::string key = form.string_member("key");
    add(key, *inputs);
    for (std::size_t i = 0; i < inputs->members().size(); ++i)
      for (const double by : {0.01, 100.0})
        if (const std::optional<JsonValue> v = scaled(inputs->members()[i].value, by)) {
          JsonValue changed = *inputs;
          changed.members()[i].value = *v;
          add(key, changed);
        }
  }
  return out;
}

// The page's form with the request's values typed in: a number in SI with
// its unit box set to the SI unit, a list's items joined by ", ".
std::optional<CapabilityForm> typed_form(const WalkRequest& r) {
  std::optional<CapabilityForm> form = capability_info(r.key);
  if (!form) return std::nullopt;
  for (FormField& f : form->fields) {
    const JsonValue* v = r.inputs.find(f.symbol);
    f.value.clear();
    if (v == nullptr) continue;
    if (v->is_number()) f.value = v->number_text();
    if (v->is_string()) f.value = v->as_string();
    if (v->is_array())
      for (const JsonValue& n : v->items()) f.value += (f.value.empty() ? "" : ", ") + n.number_text();
    f.unit = has_unit_box(f) ? f.si_unit : "";
  }
  return form;
}

// [SECTION] What no real case has

// The numbers of a page by symbol, its inputs' and its outputs', in SI.
using Numbers = std::map<std::string, std::vector<double>>;

void numbers_of(const std::string& name, const JsonValue& v, Numbers& out) {
  if (v.is_number())
    if (const std::optional<double> x = json_finite_number(v)) out[name] = {*x};
  if (v.is_array()) {
    std::vector<double> xs;
    for (const JsonValue& n : v.items())
      if (const std::optional<double> x = json_finite_number(n)) xs.push_back(*x);
    if (xs.size() == v.items().size()) out[name] = xs;
  }
}

double one(const Numbers& n, const std::string& name) {
  const auto it = n.find(name);
  return it == n.end() || it->second.size() != 1 ? NAN : it->second.front();
}

constexpr double kPi = 3.141592653589793;
constexpr double kG = 9.81;

// Each pipe's mean velocity, its flow over the area of its diameter in mm.
std::vector<double> pipe_velocities(const Numbers& n) {
  std::vector<double> out;
  const auto flows = n.find("flows"), d = n.find("D");
  if (flows == n.end() || d == n.end() || flows->second.size() != d->second.size()) return {NAN};
  for (std::size_t i = 0; i < flows->second.size(); ++i)
    out.push_back(std::fabs(flows->second[i]) / (kPi / 4 * std::pow(d->second[i] / 1000, 2)));
  return out;
}

// The mean velocities a page's values say the water runs at, worked out
// from the flow and its section.
const std::map<std::string, std::function<std::vector<double>(const Numbers&)>>& velocities() {
  static const std::map<std::string, std::function<std::vector<double>(const Numbers&)>> table = {
      {"channel_froude_number", [](const Numbers& n) { return std::vector{one(n, "Q") / (one(n, "b") * one(n, "y"))}; }},
      {"alternate_depth_rectangular",
       [](const Numbers& n) {
         const double q = one(n, "Q") / one(n, "b");
         return std::vector{q / one(n, "y"), q / one(n, "y_alt"), q / one(n, "yc")};
       }},
      {"hydraulic_jump_rectangular",
       [](const Numbers& n) {
         const double q = one(n, "Q") / one(n, "b");
         return std::vector{q / one(n, "y1"), q / one(n, "y2")};
       }},
      {"gradually_varied_flow_length",
       [](const Numbers& n) {
         const double q = one(n, "Q") / one(n, "b");
         return std::vector{q / one(n, "y1"), q / one(n, "y2"), q / one(n, "yn"), q / one(n, "yc")};
       }},
      {"critical_depth_rectangular", [](const Numbers& n) { return std::vector{one(n, "Q") / (one(n, "b") * one(n, "yc"))}; }},
      {"critical_depth_trapezoidal", [](const Numbers& n) { return std::vector{one(n, "Q") / one(n, "Ac")}; }},
      {"critical_depth_circular", [](const Numbers& n) { return std::vector{one(n, "Q") / one(n, "Ac")}; }},
      {"normal_depth_rectangular", [](const Numbers& n) { return std::vector{one(n, "Q") / (one(n, "b") * one(n, "yn"))}; }},
      {"normal_depth_trapezoidal", [](const Numbers& n) { return std::vector{one(n, "Q") / one(n, "A")}; }},
      {"manning_rectangular_discharge", [](const Numbers& n) { return std::vector{one(n, "Q") / (one(n, "b") * one(n, "y"))}; }},
      {"manning_trapezoidal_discharge", [](const Numbers& n) { return std::vector{one(n, "Q") / one(n, "A")}; }},
      {"manning_partially_full_pipe",
       [](const Numbers& n) {
         return std::vector{one(n, "Q") / one(n, "A"), one(n, "Q_full") / (kPi / 4 * std::pow(one(n, "D"), 2))};
       }},
      {"manning_velocity",
       [](const Numbers& n) { return std::vector{std::pow(one(n, "R"), 2.0 / 3) * std::sqrt(one(n, "S")) / one(n, "n")}; }},
      {"chezy_velocity", [](const Numbers& n) { return std::vector{one(n, "C") * std::sqrt(one(n, "R") * one(n, "S"))}; }},
      {"orifice_discharge", [](const Numbers& n) { return std::vector{std::sqrt(2 * kG * one(n, "h"))}; }},
      {"rectangular_weir_discharge", [](const Numbers& n) { return std::vector{one(n, "Q") / (one(n, "L_eff") * one(n, "H"))}; }},
      {"broad_crested_weir_discharge", [](const Numbers& n) { return std::vector{one(n, "Q") / (one(n, "b") * one(n, "yc"))}; }},
      {"v_notch_weir_discharge",
       [](const Numbers& n) {
         return std::vector{one(n, "Q") / (std::pow(one(n, "H"), 2) * std::tan(one(n, "theta") * kPi / 360))};
       }},
      {"hazen_williams_head_loss", [](const Numbers& n) { return std::vector{one(n, "Q") / (kPi / 4 * std::pow(one(n, "D"), 2))}; }},
      {"hazen_williams_flow", [](const Numbers& n) { return std::vector{one(n, "Q") / (kPi / 4 * std::pow(one(n, "D"), 2))}; }},
      {"parallel_pipes_hazen_williams", pipe_velocities},
      {"three_reservoir_problem", pipe_velocities},
      {"hardy_cross_network", pipe_velocities},
  };
  return table;
}

// The outputs a procedure adds up from given values, with those values.
const std::map<std::string, std::map<std::string, std::vector<std::string>>>& sums() {
  static const std::map<std::string, std::map<std::string, std::vector<std::string>>> table = {
      {"levelling_rise_and_fall",
       {{"RL", {"RL0", "readings"}}, {"last_RL", {"RL0", "readings"}}, {"check", {"readings"}}}},
      // A station's coordinate adds departures no longer than its legs.
      {"traverse_bowditch_adjustment",
       {{"E", {"E0", "d"}}, {"N", {"N0", "d"}}, {"misclosure_E", {"d"}}, {"misclosure_N", {"d"}}}},
  };
  return table;
}

// A card text's numbers: a list's items between its brackets, or itself.
std::vector<std::string> shown_numbers(const std::string& text) {
  if (!text.starts_with("[") || !text.ends_with("]")) return {text};
  std::vector<std::string> out;
  const std::string inner = text.substr(1, text.size() - 2);
  for (std::size_t at = 0; at <= inner.size();) {
    const std::size_t comma = inner.find(", ", at);
    out.push_back(inner.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 2;
  }
  return out;
}

// The character data of an SVG document, entities read.
std::vector<std::string> svg_texts(const std::string& svg) {
  std::vector<std::string> out;
  for (std::size_t close = svg.find('>'); close != std::string::npos; close = svg.find('>', close + 1)) {
    const std::size_t open = svg.find('<', close);
    if (open == std::string::npos) break;
    const std::string raw = svg.substr(close + 1, open - close - 1);
    if (raw.find_first_not_of(" \n\t") == std::string::npos) continue;
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        text += raw[i];
        continue;
      }
      const std::size_t end = raw.find(';', i);
      const std::string entity = raw.substr(i + 1, end - i - 1);
      text += entity == "amp" ? "&" : entity == "lt" ? "<" : entity == "gt" ? ">" : entity == "quot" ? "\"" : "'";
      i = end;
    }
    out.push_back(text);
  }
  return out;
}

struct Counts {
  std::size_t requests = 0, solved = 0, refused = 0, beyond = 0, flows = 0, pressures = 0, card_values = 0, sums = 0,
              figures = 0, texts = 0, stated = 0, characters = 0;
};

// [SECTION] The checks of one page

class Walk {
 public:
  void page(const WalkRequest& w) {
    const std::string where = w.key + " at " + json_write(w.inputs);
    ++counts.requests;
    const std::optional<CapabilityForm> form = typed_form(w);
    if (!form) return fault(where, "no form");
    const ComputeResult r = compute_request(built_in_models().front(), *form);
    if (r.outcome == Outcome::InternalError) fault(where, "INTERNAL_ERROR: " + r.message);
    drawn(where + " message", r.message);
    if (!r.solved) {
      ++counts.refused;
      // Refused for a value beyond what its quantity (or one it implies) can be.
      if (r.message.find("where no real value lies") != std::string::npos) ++counts.beyond;
      return;
    }
    ++counts.solved;
    const Capability* cap = find_capability(civil::civil_model().procedures, w.key);
    Numbers numbers;
    for (const JsonMember& m : w.inputs.members()) numbers_of(m.key, m.value, numbers);
    Numbers outputs;
    for (const ComputeValue& v : r.values)
      if (const JsonRead raw = json_parse(v.raw); raw.ok()) numbers_of(v.name, raw.value(), outputs);
    for (const auto& [name, xs] : outputs) numbers[name] = xs;
    physics(where, w.key, numbers);
    const std::map<std::string, double> roundings = sum_roundings(w.key, numbers);
    card(where, r, roundings);
    rounding(where, numbers, r, roundings);
    drawn(where + " equation", r.equation);
    if (r.explanation) drawn(where + " explanation", *r.explanation);
    figures(where, r, *cap);
  }

  void physics(const std::string& where, const std::string& key, const Numbers& n) {
    if (const auto it = velocities().find(key); it != velocities().end()) {
      ++counts.flows;
      for (const double v : it->second(n))
        if (!(v <= 100 * (1 + 1e-9)))
          fault(where, "SOLVED with the water at " + float_repr(v) + " m/s, where the Froude-number page refuses 100");
    }
    if (n.contains("qa") && n.contains("qu")) {
      ++counts.pressures;
      if (!(one(n, "qa") <= one(n, "qu") * (1 + 1e-12)))
        fault(where, "an allowable pressure of " + float_repr(one(n, "qa")) + " Pa above the ultimate " +
                         float_repr(one(n, "qu")));
    }
  }

  // The rounding of the terms of each sum of the page: their count times
  // 2^-52 times the largest of them.
  static std::map<std::string, double> sum_roundings(const std::string& key, const Numbers& n) {
    std::map<std::string, double> out;
    const auto table = sums().find(key);
    if (table == sums().end()) return out;
    for (const auto& [output, terms] : table->second) {
      double largest = 0;
      std::size_t count = 0;
      for (const std::string& t : terms)
        if (const auto it = n.find(t); it != n.end())
          for (const double x : it->second) {
            largest = std::max(largest, std::fabs(x));
            ++count;
          }
      out[output] = static_cast<double>(count) * 0x1p-52 * largest;
    }
    return out;
  }

  // Two numbers side by side on the card, of one unit or both plain, that
  // differ (a sum's value inside its rounding is 0): two texts.
  void card(const std::string& where, const ComputeResult& r, const std::map<std::string, double>& roundings) {
    std::map<std::string, std::map<std::string, double>> groups;  // unit -> text -> value
    for (const ComputeValue& v : r.values) {
      drawn(where + " card " + v.name, v.text + " " + v.unit + " " + v.meaning);
      const JsonRead raw = json_parse(v.raw);
      if (!raw.ok()) continue;
      std::vector<double> xs;
      if (raw.value().is_number()) xs.push_back(*json_finite_number(raw.value()));
      if (raw.value().is_array())
        for (const JsonValue& item : raw.value().items())
          if (item.is_number()) xs.push_back(*json_finite_number(item));
      if (xs.empty()) continue;
      const std::vector<std::string> texts = shown_numbers(v.text);
      if (texts.size() != xs.size()) continue;  // a list holding more than numbers
      if (const auto it = roundings.find(v.name); it != roundings.end())
        for (double& x : xs)
          if (std::fabs(x) <= it->second) x = 0;
      for (std::size_t i = 0; i < xs.size(); ++i) {
        ++counts.card_values;
        const auto [at, fresh] = groups[v.unit].emplace(texts[i], xs[i]);
        if (!fresh && at->second != xs[i])
          fault(where, float_repr(at->second) + " and " + float_repr(xs[i]) + " both shown as " + texts[i] +
                           (v.unit.empty() ? "" : " " + v.unit));
      }
    }
  }

  // A sum's value no larger than the rounding of its terms reads 0 on the
  // card, and no figure writes a number that small but 0.
  void rounding(const std::string& where, const Numbers& n, const ComputeResult& r,
                const std::map<std::string, double>& roundings) {
    for (const auto& [output, rounding] : roundings) {
      smallest_[where] = std::max(smallest_[where], rounding);
      for (const ComputeValue& v : r.values) {
        if (v.name != output) continue;
        const std::vector<std::string> texts = shown_numbers(v.text);
        const auto xs = n.find(output);
        if (xs == n.end() || texts.size() != xs->second.size()) continue;
        for (std::size_t i = 0; i < texts.size(); ++i) {
          ++counts.sums;
          if (std::fabs(xs->second[i]) <= rounding && texts[i] != "0")
            fault(where, output + " shows " + texts[i] + " for " + float_repr(xs->second[i]) +
                             ", inside the rounding of its terms (" + float_repr(rounding) + ")");
        }
      }
    }
  }

  void figures(const std::string& where, const ComputeResult& r, const Capability& cap) {
    // Without the figures' time window, so that every figure is drawn.
    JsonValue request = json_parse(r.request).value();
    request.set("clock", JsonValue::boolean(false));
    const JsonRead list = json_parse(figures::figure_request(civil::civil_model(), json_write(request)));
    if (!list.ok() || !list.value().is_array()) return fault(where, "no figure list");
    // The symbols of dimensioned inputs and outputs: a number stated of one
    // carries a unit.
    std::set<std::string> dimensioned;
    for (const CapabilityInput& in : cap.inputs)
      if (const std::string u = unit_of_kind(civil::civil_model(), in.kind); !u.empty() && u != "1") dimensioned.insert(in.symbol);
    for (const CapabilityOutput& out : cap.outputs)
      if (const std::string u = unit_of_kind(civil::civil_model(), out.kind); !u.empty() && u != "1") dimensioned.insert(out.symbol);
    for (const JsonValue& f : list.value().items()) {
      ++counts.figures;
      const std::string slug = f.string_member("slug") + " of " + where;
      std::vector<std::string> texts = {f.string_member("caption"), f.string_member("title")};
      drawn(slug + " caption", texts[0]);
      drawn(slug + " title", texts[1]);
      for (const std::string& t : svg_texts(f.string_member("svg"))) {
        texts.push_back(t);
        ++counts.texts;
        for (const char32_t c : figure_glyphs_.undrawn(t))
          fault(slug, testing::code_point(c) + " in the figure's text \"" + t + "\"");
      }
      for (const std::string& t : texts) {
        stated_units(slug, t, dimensioned);
        tiny_numbers(slug, t, where);
      }
    }
  }

  // "name = number" of a dimensioned input or output, then its unit.
  void stated_units(const std::string& where, const std::string& text, const std::set<std::string>& dimensioned) {
    for (std::size_t at = text.find(" = "); at != std::string::npos; at = text.find(" = ", at + 1)) {
      std::size_t start = at;
      while (start > 0 && (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '_' ||
                           text[start - 1] == '[' || text[start - 1] == ']'))
        --start;
      std::string name = text.substr(start, at - start);
      if (const std::size_t bracket = name.find('['); bracket != std::string::npos) name.resize(bracket);
      // The second term of a ratio ("y2 / y1 = 8.438") is no quantity stated.
      const std::string_view before = std::string_view(text).substr(0, start);
      if (before.ends_with("/") || before.ends_with("/ ")) continue;
      if (!dimensioned.contains(name)) continue;
      const std::size_t number = at + 3;
      std::size_t length = leading_number_length(std::string_view(text).substr(number));
      if (length == 0) continue;  // a list in brackets, or a word
      // A run of numbers ("s = 5, 6, 7, 8 m") takes its unit after the last.
      while (number + length + 2 < text.size() && text.compare(number + length, 2, ", ") == 0)
        if (const std::size_t more = leading_number_length(std::string_view(text).substr(number + length + 2)); more > 0)
          length += 2 + more;
        else
          break;
      ++counts.stated;
      std::string unit;
      // A text cut short after the number says nothing of its unit.
      const std::string_view after = std::string_view(text).substr(number + length);
      if (after.starts_with(" ...") || after.starts_with(" \u2026") || after.starts_with("\u2026")) continue;
      if (number + length < text.size() && text[number + length] == ' ') {
        const std::size_t end = text.find_first_of(" ,;:)]", number + length + 1);
        unit = text.substr(number + length + 1, end == std::string::npos ? std::string::npos : end - number - length - 1);
        while (!unit.empty() && unit.back() == '.') unit.pop_back();
      }
      if (unit.empty() || !parse_quantity(unit).ok())
        fault(where, "\"" + text.substr(start, number + length - start) + "\" without its unit in \"" + text + "\"");
    }
  }

  // No number a figure writes lies inside the rounding of a sum's terms but 0.
  void tiny_numbers(const std::string& slug, const std::string& text, const std::string& where) {
    const auto it = smallest_.find(where);
    if (it == smallest_.end()) return;
    for (std::size_t i = 0; i < text.size();) {
      const bool starts = i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '.');
      const std::size_t length = starts ? leading_number_length(std::string_view(text).substr(i)) : 0;
      if (length == 0) {
        ++i;
        continue;
      }
      const std::optional<double> x = parse_float_text(std::string_view(text).substr(i, length));
      if (x && *x != 0 && std::fabs(*x) <= it->second)
        fault(slug, "writes " + text.substr(i, length) + ", inside the rounding of the levels' terms");
      i += length;
    }
  }

  void drawn(const std::string& where, const std::string& text) {
    counts.characters += text.size();
    for (const char32_t c : window_glyphs_.undrawn(text))
      fault(where, testing::code_point(c) + " the window does not draw, in \"" + text + "\"");
  }

  void fault(const std::string& where, const std::string& what) { faults.push_back(where + ": " + what); }

  Counts counts;
  std::vector<std::string> faults;

 private:
  WindowGlyphs window_glyphs_;
  FigureGlyphs figure_glyphs_;
  std::map<std::string, double> smallest_;  // a page's largest rounding of a sum's terms
};

TEST(PropertyWalk, NoPageHoldsWhatNoRealCaseHas) {
  const std::vector<WalkRequest> requests = walk_requests();
  const char* all_env = std::getenv("ZU_PROPERTY_WALK_ALL");
  const bool all = all_env && std::string_view(all_env) == "1";
  // CI walks a seeded twelfth (a thirty-sixth under the sanitizers), the
  // documented inputs of the levelling run among them.
#if defined(ZU_SANITIZED_BUILD)
  constexpr std::uint64_t kOneIn = 36;
#else
  constexpr std::uint64_t kOneIn = 12;
#endif
  std::mt19937_64 rng(20270164);
  Walk walk;
  for (const WalkRequest& r : requests)
    if (all || rng() % kOneIn == 0) walk.page(r);
  EXPECT_GE(requests.size(), 1000u);
  EXPECT_GE(walk.counts.solved, all ? 800u : 20u);
  for (const std::string& f : walk.faults) ADD_FAILURE() << f;
  const Counts& c = walk.counts;
  std::printf("property walk: %zu of %zu pages (%zu solved, %zu refused, %zu of them beyond a quantity's bounds); %zu "
              "flows and %zu footings judged, %zu card values, %zu sums, %zu figures with %zu SVG texts, %zu values "
              "stated with a unit, %zu bytes of text drawn; %zu faults\n",
              c.requests, requests.size(), c.solved, c.refused, c.beyond, c.flows, c.pressures, c.card_values, c.sums,
              c.figures, c.texts, c.stated, c.characters, walk.faults.size());
}

// The levelling run of the documented readings from RL0 = 0.58 m, whose
// second level doubles leave at -1.1e-16, a square traverse whose second
// station lies -3.1e-15 m east of its first, and the pages once seen wrong:
// each page of the walk held to the same checks.
TEST(PropertyWalk, TheCasesOnceSeenWrong) {
  Walk walk;
  const std::vector<WalkRequest> cases = {
      {"levelling_rise_and_fall",
       json_parse(R"({"RL0":0.58,"readings":[1.525,2.105,1.64,0.985,2.32],"sights":"BS, IS, FS, BS, FS"})").value()},
      {"kling_gupta_efficiency",
       json_parse(R"({"obs":[12.0,30.0,55.0,41.0,22.0,15.0],"sim":[12.0000012,30.000003000000003,55.0000055,)"
                  R"(41.000004100000005,22.0000022,15.000001500000002]})")
           .value()},
      {"thiessen_polygon_rainfall",
       json_parse(R"({"bx":[0.0,10.0,10.0,0.0],"by":[0.0,0.0,10.0,10.0],"gx":[2.0,8.0,5.0],"gy":[2.0,3.0,9.0],)"
                  R"("rain":[45.0,45.0001,45.0002]})")
           .value()},
      {"effective_stress_at_depth", json_parse(R"({"H":[3.0,5.0],"gam":[17.5,19.5],"z":7.99999,"zw":3.0})").value()},
      {"traverse_bowditch_adjustment",
       json_parse(R"({"az":[0.0,90.0,180.0,270.0],"d":[100.0,100.0,100.0,100.0],"E0":0.0,"N0":0.0})").value()},
  };
  for (const WalkRequest& r : cases) walk.page(r);
  EXPECT_EQ(walk.counts.solved, cases.size());
  for (const std::string& f : walk.faults) ADD_FAILURE() << f;
}

} // namespace
} // namespace zu::desktop

//===- page_walk.cpp - One capability page held to what no real case breaks --===//

#include "support/page_walk.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>

#include "data/model_card.h"
#include "support/site_physics.h"
#include "support/svg_texts.h"
#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/civil/model.h"
#include "zu/engine/solve.h"
#include "zu/engine/units.h"
#include "zu/figures/figure_request.h"

namespace zu::desktop::testing {

// Scales a number, or a list in which every item is a finite number, and writes the products back
// with float_repr. A list is scaled whole or not at all: one text or non-finite item gives
// nullopt, as do an empty list and any value that is neither a number nor a list.
std::optional<JsonValue> scaled(const JsonValue& v, double by) {
  // This dereferences json_finite_number without looking, so both callers below test the value
  // first.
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


// The page's form with the request's values typed in: a number in SI with
// its unit box set to the SI unit, a list's items joined by ", ".
std::optional<CapabilityForm> typed_form(const WalkRequest& r) {
  // An unknown key has no form, and page() turns the nullopt into a "no form" fault.
  std::optional<CapabilityForm> form = capability_info(r.key);
  if (!form) return std::nullopt;
  for (FormField& f : form->fields) {
    const JsonValue* v = r.inputs.find(f.symbol);
    // Whatever value the form came with is dropped, so a symbol missing from the request goes in
    // blank and not with a value the request never gave.
    f.value.clear();
    if (v == nullptr) continue;
    if (v->is_number()) f.value = v->number_text();
    if (v->is_string()) f.value = v->as_string();
    if (v->is_array())
      for (const JsonValue& n : v->items()) f.value += (f.value.empty() ? "" : ", ") + n.number_text();
    // With the SI unit selected, the request's SI numbers need no conversion before they are
    // typed. A field without a unit box gets an empty unit.
    f.unit = has_unit_box(f) ? f.si_unit : "";
  }
  return form;
}


namespace {

// The numbers of a page by symbol, its inputs' and its outputs', in SI.
using Numbers = std::map<std::string, std::vector<double>>;

// A plain number is stored as a list of one, so scalars and lists share one map. Anything else
// leaves `out` as it was, and a later call with the same name replaces the earlier entry.
void numbers_of(const std::string& name, const JsonValue& v, Numbers& out) {
  if (v.is_number())
    if (const std::optional<double> x = json_finite_number(v)) out[name] = {*x};
  if (v.is_array()) {
    std::vector<double> xs;
    for (const JsonValue& n : v.items())
      if (const std::optional<double> x = json_finite_number(n)) xs.push_back(*x);
    // A list counts only if all its items were finite numbers: [1, "a"] gives one number for two
    // items and is not stored. A shortened list would pair values with the wrong items later. An
    // empty list is stored as empty.
    if (xs.size() == v.items().size()) out[name] = xs;
  }
}

// NAN stands for a missing name and for a list that does not hold exactly one number. It carries
// through the arithmetic of the velocity table and fails the comparisons in physics(), so an
// absent value shows up as a fault instead of passing unnoticed.
double one(const Numbers& n, const std::string& name) {
  const auto it = n.find(name);
  return it == n.end() || it->second.size() != 1 ? NAN : it->second.front();
}

constexpr double kPi = 3.141592653589793;
// Only the orifice row uses this, for sqrt(2 g h). The 100 m/s limit in physics() is therefore
// reached at a head of about 509.7 m.
constexpr double kG = 9.81;

// Each pipe's mean velocity, its flow over the area of its diameter in mm.
std::vector<double> pipe_velocities(const Numbers& n) {
  std::vector<double> out;
  const auto flows = n.find("flows"), d = n.find("D");
  // Flows and diameters are paired by index, so lists of different lengths cannot be matched. The
  // single NAN returned then makes physics() report the page.
  if (flows == n.end() || d == n.end() || flows->second.size() != d->second.size()) return {NAN};
  // The sign of a flow only gives its direction, so its size is taken. For example, 0.05 m^3/s
  // through 200 mm has an area of pi/4 * 0.2^2 = 0.0314 m^2 and runs at about 1.59 m/s.
  for (std::size_t i = 0; i < flows->second.size(); ++i)
    out.push_back(std::fabs(flows->second[i]) / (kPi / 4 * std::pow(d->second[i] / 1000, 2)));
  return out;
}

// The mean velocities a page's values say the water runs at, worked out
// from the flow and its section.
const std::map<std::string, std::function<std::vector<double>(const Numbers&)>>& velocities() {
  // Each row maps a procedure key to a function of the merged inputs and outputs, and may return
  // several velocities, each judged on its own. The symbols must match the page's names exactly,
  // since a misspelt one reads as NAN and faults every solved page of that key. A key without a
  // row is not judged for velocity.
  static const std::map<std::string, std::function<std::vector<double>(const Numbers&)>> table = {
      {"channel_froude_number", [](const Numbers& n) { return std::vector{one(n, "Q") / (one(n, "b") * one(n, "y"))}; }},
      {"alternate_depth_rectangular",
       [](const Numbers& n) {
         // In a rectangular section the velocity is the flow per unit width over the depth. With Q
         // = 6, b = 3 and y = 0.5, q is 2 and the water runs at 4 m/s. The alternate and critical
         // depths carry the same q, so they are judged too.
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
         // All four depths are needed: the two ends of the reach, the normal depth and the
         // critical depth. A page that gave no single number for one of them would yield NAN here
         // and be reported.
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
         // Two velocities are judged: the partly full flow over its wetted area, and the full-bore
         // discharge over the whole circle.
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
         // The notch's area is H^2 tan(theta/2), and theta * pi / 360 is half of an angle in
         // degrees, in radians. At 90 degrees the tangent is 1 and the area is H^2.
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
  // The table maps procedure to output to the symbols whose sizes bound its terms. sum_roundings()
  // uses only how many values those symbols hold and the largest of them, so a symbol may stand in
  // for terms it bounds from above. page() also uses the table to tell sums from outputs a figure
  // may write however small.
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
  // A text without both brackets is returned whole, so a scalar is compared in the same way as a
  // list of one.
  if (!text.starts_with("[") || !text.ends_with("]")) return {text};
  std::vector<std::string> out;
  const std::string inner = text.substr(1, text.size() - 2);
  // The `<=` lets an empty rest through once, so "[]" gives one empty text and not an empty list.
  // Callers compare the count with the number of values before pairing them.
  for (std::size_t at = 0; at <= inner.size();) {
    const std::size_t comma = inner.find(", ", at);
    out.push_back(inner.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) break;
    at = comma + 2;
  }
  return out;
}



// The input a number at `at` is stated of: the symbol before "<symbol> =
// " (or "<symbol>[2] = ") just ahead of it, or ahead of the list of numbers
// it belongs to; empty for any other number.
std::string stated_input(const std::string& text, std::size_t at) {
  // The search runs backwards from the number, so the nearest equals sign decides. Only numbers
  // joined by ", " may lie between the two.
  const std::size_t equals = text.rfind(" = ", at);
  if (equals == std::string::npos || equals + 3 > at) return {};
  // In "s = 5.0, 6.0 m" the walk starts at 5.0, steps over it and its comma, and lands on 6.0,
  // which therefore belongs to s. In "s = 5 m, 6.0" the unit follows the 5, the walk stops, and
  // 6.0 is stated of nothing.
  for (std::size_t i = equals + 3; i < at;) {
    const std::size_t n = leading_number_length(std::string_view(text).substr(i));
    if (n == 0 || text.compare(i + n, 2, ", ") != 0) return {};
    i += n + 2;
  }
  std::size_t end = equals;
  // An index is cut off before the name is read, so "D[2] = " yields D, the symbol as the
  // capability lists it.
  if (end > 0 && text[end - 1] == ']') {
    const std::size_t open = text.rfind('[', end);
    if (open == std::string::npos) return {};
    end = open;
  }
  std::size_t start = end;
  while (start > 0 && (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '_')) --start;
  return text.substr(start, end - start);
}

// The value of an attribute of one SVG tag.
std::string attribute(const std::string& tag, const std::string& name) {
  // The leading space makes the whole name match: looking for x does not find the end of "dx". A
  // missing attribute gives an empty text.
  const std::size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return {};
  const std::size_t from = at + name.size() + 3;
  return tag.substr(from, tag.find('"', from) - from);
}

// The tick texts of each axis of a figure: those of the x axis share their
// line, those of the y axis their right end.
std::map<std::string, std::vector<std::string>> axis_ticks(const std::string& svg) {
  std::map<std::string, std::vector<std::string>> out;
  const std::string open = "<text class=\"zup-t\"";
  for (std::size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
    // The tag ends at the first '>', and the tick's text runs from there to the closing tag. An
    // unfinished element ends the scan with the ticks gathered so far.
    const std::size_t close = svg.find('>', at);
    const std::size_t end = svg.find("</text>", close);
    if (close == std::string::npos || end == std::string::npos) break;
    const std::string tag = svg.substr(at, close - at);
    const std::string anchor = attribute(tag, "text-anchor");
    // The shared coordinate is the map's key, so right-aligned ticks with x="40" gather under
    // "x=40" and all others under their y. ticks() prints this key to show which axis failed.
    const std::string axis = anchor == "end" ? "x=" + attribute(tag, "x") : "y=" + attribute(tag, "y");
    out[axis].push_back(svg.substr(close + 1, end - close - 1));
  }
  return out;
}

// The rounding of the terms of each sum of the page: their count times
// 2^-52 times the largest of them.
std::map<std::string, double> sum_roundings(const std::string& key, const Numbers& n) {
  std::map<std::string, double> out;
  const auto table = sums().find(key);
  if (table == sums().end()) return out;
  for (const auto& [output, terms] : table->second) {
    double largest = 0;
    std::size_t count = 0;
    // Terms the page did not give are passed over. With a start level of 100 and nine smaller
    // readings there are ten terms, and the bound is 10 * 2^-52 * 100, about 2.2e-13.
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

} // namespace

// Runs one request through the solver as a filled-in form and hands the result to each check. The
// message and the site are judged for refusals too; the rest needs a solved page. The order
// matters near the end: own_values_ and smallest_ must be filled before figures(), because
// tiny_numbers() reads both.
void PageWalk::page(const WalkRequest& w) {
  // This text names the page in every fault and is also the key of smallest_ and own_values_, so
  // the same string must reach rounding() and figures().
  const std::string where = w.key + " at " + json_write(w.inputs);
  ++counts.requests;
  const std::optional<CapabilityForm> form = typed_form(w);
  if (!form) return fault(where, "no form");
  const ComputeResult r = compute_request(built_in_models().front(), *form);
  // An internal error is recorded without leaving, so the message and the site are still checked.
  if (r.outcome == Outcome::InternalError) fault(where, "INTERNAL_ERROR: " + r.message);
  drawn(where + " message", r.message);
  site(where, w, r);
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
  // Outputs are laid over the inputs, so where both carry a symbol the checks see the computed
  // value. `outputs` stays separate because own_values_ must hold outputs only.
  for (const auto& [name, xs] : outputs) numbers[name] = xs;
  physics(where, w.key, numbers);
  const std::map<std::string, double> roundings = sum_roundings(w.key, numbers);
  // The page's outputs no sum forms (a traverse's area of tiny
  // coordinates): a figure writes them however small they are.
  const auto table = sums().find(w.key);
  for (const auto& [name, xs] : outputs)
    if (table == sums().end() || !table->second.contains(name))
      own_values_[where].insert(own_values_[where].end(), xs.begin(), xs.end());
  card(where, r, roundings);
  for (const ComputeValue& v : r.values)
    for (const std::string& n : shown_numbers(v.text))
      if (n == "-0") fault(where, v.name + " shown as -0 on the card");
  // This call sets the page's threshold in smallest_. If it came after figures(), tiny_numbers()
  // would find no entry and check nothing.
  rounding(where, numbers, r, roundings);
  drawn(where + " equation", r.equation);
  if (r.explanation) drawn(where + " explanation", *r.explanation);
  figures(where, r, *cap);
}

void PageWalk::physics(const std::string& where, const std::string& key, const Numbers& n) {
  // The comparison below is written as "not at most", so NAN counts as a fault, which a plain
  // "greater than" would let through. The factor 1 + 1e-9 allows for rounding of a velocity that
  // is exactly at the limit.
  if (const auto it = velocities().find(key); it != velocities().end()) {
    ++counts.flows;
    for (const double v : it->second(n))
      if (!(v <= 100 * (1 + 1e-9)))
        fault(where, "SOLVED with the water at " + float_repr(v) + " m/s, where the Froude-number page refuses 100");
  }
  // The test goes by symbols and not by key, so any page that has both pressures is judged. The
  // relative slack of 1e-12 lets equal pressures differ by rounding.
  if (n.contains("qa") && n.contains("qu")) {
    ++counts.pressures;
    if (!(one(n, "qa") <= one(n, "qu") * (1 + 1e-12)))
      fault(where, "an allowable pressure of " + float_repr(one(n, "qa")) + " Pa above the ultimate " +
                       float_repr(one(n, "qu")));
  }
}

// Two numbers side by side on the card, of one unit or both plain, that
// differ (a sum's value inside its rounding is 0): two texts.
void PageWalk::card(const std::string& where, const ComputeResult& r, const std::map<std::string, double>& roundings) {
  // Grouping by unit keeps "5" m apart from "5" kPa. Values without a unit form a group of their
  // own under the empty text.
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
    // Texts and values are paired by index from here on, so their counts must agree.
    if (texts.size() != xs.size()) continue;  // a list holding more than numbers
    // Values inside the rounding become exactly 0 first. Otherwise 1e-17 and -3e-17, both rightly
    // shown as "0", would be reported as two different numbers sharing a text.
    if (const auto it = roundings.find(v.name); it != roundings.end())
      for (double& x : xs)
        if (std::fabs(x) <= it->second) x = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      ++counts.card_values;
      // emplace keeps the first value seen for a text, and later ones are compared with it. Thus
      // 1.2341 and 1.2342 both shown as "1.234" m are a fault, while the same value shown twice is
      // not.
      const auto [at, fresh] = groups[v.unit].emplace(texts[i], xs[i]);
      if (!fresh && at->second != xs[i])
        fault(where, float_repr(at->second) + " and " + float_repr(xs[i]) + " both shown as " + texts[i] +
                         (v.unit.empty() ? "" : " " + v.unit));
    }
  }
}

// A sum's value no larger than the rounding of its terms reads 0 on the
// card, and no figure writes a number that small but 0.
void PageWalk::rounding(const std::string& where, const Numbers& n, const ComputeResult& r,
              const std::map<std::string, double>& roundings) {
  for (const auto& [output, rounding] : roundings) {
    // Despite the name, the largest rounding of the page's sums is kept: 2e-13 and 4e-15 leave
    // 2e-13. A number in a figure's text does not say which sum it came from, so tiny_numbers()
    // needs one threshold for them all.
    smallest_[where] = std::max(smallest_[where], rounding);
    for (const ComputeValue& v : r.values) {
      if (v.name != output) continue;
      const std::vector<std::string> texts = shown_numbers(v.text);
      const auto xs = n.find(output);
      if (xs == n.end() || texts.size() != xs->second.size()) continue;
      for (std::size_t i = 0; i < texts.size(); ++i) {
        ++counts.sums;
        // The text must be exactly "0"; forms such as "0.0" or "-0" fail as well. The value is the
        // unrounded one read from the raw result, not the one on the card.
        if (std::fabs(xs->second[i]) <= rounding && texts[i] != "0")
          fault(where, output + " shows " + texts[i] + " for " + float_repr(xs->second[i]) +
                           ", inside the rounding of its terms (" + float_repr(rounding) + ")");
      }
    }
  }
}

void PageWalk::figures(const std::string& where, const ComputeResult& r, const Capability& cap) {
  // Without the figures' time window, so that every figure is drawn.
  JsonValue request = json_parse(r.request).value();
  request.set("clock", JsonValue::boolean(false));
  const JsonRead list = json_parse(figures::figure_request(civil::civil_model(), json_write(request)));
  if (!list.ok() || !list.value().is_array()) return fault(where, "no figure list");
  // The symbols of dimensioned inputs and outputs: a number stated of one
  // carries a unit.
  std::set<std::string> dimensioned;
  // An empty unit or "1" marks a dimensionless kind, and such symbols stay out of the set so that
  // stated_units() asks no unit of them.
  for (const CapabilityInput& in : cap.inputs)
    if (const std::string u = unit_of_kind(civil::civil_model(), in.kind); !u.empty() && u != "1") dimensioned.insert(in.symbol);
  for (const CapabilityOutput& out : cap.outputs)
    if (const std::string u = unit_of_kind(civil::civil_model(), out.kind); !u.empty() && u != "1") dimensioned.insert(out.symbol);
  for (const JsonValue& f : list.value().items()) {
    ++counts.figures;
    const std::string slug = f.string_member("slug") + " of " + where;
    // The caption and title are held to the window's fonts and the SVG's texts to the figure
    // fonts, but all of them then go through the same three checks of wording.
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
      typed_forms(slug, t, cap);
    }
    // The ticks are read from the SVG itself, since svg_texts() hands over bare texts and the axes
    // are told apart by position.
    ticks(slug, f.string_member("svg"));
  }
}

// "name = number" of a dimensioned input or output, then its unit.
void PageWalk::stated_units(const std::string& where, const std::string& text, const std::set<std::string>& dimensioned) {
  // The scan moves on by one character after each match, so every statement in a text is looked
  // at, not just the first.
  for (std::size_t at = text.find(" = "); at != std::string::npos; at = text.find(" = ", at + 1)) {
    std::size_t start = at;
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '_' ||
                         text[start - 1] == '[' || text[start - 1] == ']'))
      --start;
    std::string name = text.substr(start, at - start);
    // "D[2]" is looked up as D, since the set holds plain symbols.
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
      // The unit runs to the next space or closing punctuation: "y1 = 0.5 m, y2" gives "m". A full
      // stop is not among the delimiters, so "2 m^3/s." keeps its stop until the loop below strips
      // it.
      unit = text.substr(number + length + 1, end == std::string::npos ? std::string::npos : end - number - length - 1);
      // A text shortened right after its unit ("m^3/s…").
      if (unit.ends_with("\u2026")) unit.resize(unit.size() - 3);
      while (!unit.empty() && unit.back() == '.') unit.pop_back();
    }
    // The word after the number must parse as a unit, so a number followed by ordinary prose fails
    // just as one followed by nothing does.
    if (unit.empty() || !parse_quantity(unit).ok())
      fault(where, "\"" + text.substr(start, number + length - start) + "\" without its unit in \"" + text + "\"");
  }
}

// No number a figure writes lies inside the rounding of a sum's terms but 0.
void PageWalk::tiny_numbers(const std::string& slug, const std::string& text, const std::string& where) {
  // `where` finds the page's threshold and `slug` names the figure in the fault. Pages without
  // sums have no entry and are left alone.
  const auto it = smallest_.find(where);
  if (it == smallest_.end()) return;
  for (std::size_t i = 0; i < text.size();) {
    // A number may not start inside a word or after a dot, so the 2 of "y2" is not taken for a
    // value.
    const bool starts = i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '.');
    const std::size_t length = starts ? leading_number_length(std::string_view(text).substr(i)) : 0;
    if (length == 0) {
      ++i;
      continue;
    }
    const std::optional<double> x = parse_float_text(std::string_view(text).substr(i, length));
    const std::vector<double>& own = own_values_[where];
    // Figures print rounded values, so a number within 0.1% of one of the page's own outputs is
    // taken to be that output. An output of 3.14159e-15 written as 3.142e-15 differs by about
    // 0.013% and is accepted, though it lies below the threshold.
    const bool an_output =
        x && std::any_of(own.begin(), own.end(), [&](double v) { return std::fabs(*x - v) <= 1e-3 * std::fabs(v); });
    if (x && *x != 0 && std::fabs(*x) <= it->second && !an_output)
      fault(slug, "writes " + text.substr(i, length) + ", inside the rounding of the levels' terms");
    // The whole number is skipped, so its later digits are not read again as a smaller number.
    i += length;
  }
}

void PageWalk::drawn(const std::string& where, const std::string& text) {
  // This counts bytes of UTF-8, not characters, which is why walk_summary() reports bytes.
  counts.characters += text.size();
  for (const char32_t c : window_glyphs_.undrawn(text))
    fault(where, testing::code_point(c) + " the window does not draw, in \"" + text + "\"");
}

// Faults are gathered and the walk goes on, so one run can show several faults of one page.
void PageWalk::fault(const std::string& where, const std::string& what) { faults.push_back(where + ": " + what); }


void PageWalk::site(const std::string& where, const WalkRequest& w, const ComputeResult& r) {
  SiteNumbers in;
  // Only the inputs are judged, so the verdict on the site does not depend on what the solver
  // computed from them.
  for (const JsonMember& m : w.inputs.members()) numbers_of(m.key, m.value, in);
  const SiteJudgement s = judge_site(w.key, in);
  // This phrase is the same one page() counts by, and both depend on the solver's wording. If the
  // message changes, both places must follow, or refusals for bounds go unrecognised.
  const bool beyond = !r.solved && r.message.find("where no real value lies") != std::string::npos;
  if (s.verdict != SiteVerdict::Unknown) ++counts.sites;
  if (r.solved && s.verdict == SiteVerdict::NotReal)
    fault(where, "SOLVED with " + s.why + ", which no site has");
  // A documented site refused for its bounds is reported here and again by the last check, which
  // also catches documented sites refused for any other reason. An Unknown verdict alone raises no
  // fault.
  if (beyond && (w.real || s.verdict == SiteVerdict::Real)) {
    ++counts.false_refusals;
    fault(where, "a site that can be refused for its bounds: " + r.message);
  }
  if (w.real && !r.solved) fault(where, "a documented site refused: " + r.message);
}

void PageWalk::typed_forms(const std::string& slug, const std::string& text, const Capability& cap) {
  // A unit's exponent is the unit's own ("m^3/s", "m^0.5/s"), never a
  // typed form of it ("m^3.0/s"), whatever the echo holds.
  for (std::size_t at = text.find('^'); at != std::string::npos; at = text.find('^', at + 1)) {
    const std::string exponent = text.substr(at + 1, leading_number_length(std::string_view(text).substr(at + 1)));
    // Looking for the dot first also protects back(), since a '^' with no number after it gives an
    // empty exponent. "3.0" is a fault; "0.5" and "10" are not.
    if (exponent.find('.') != std::string::npos && exponent.back() == '0')
      fault(slug, "a unit's exponent written \"^" + exponent + "\" in \"" + text + "\"");
  }
  if (const std::size_t at = text.find("1:0"); at != std::string::npos) {
    const std::size_t after = at + 3;
    if (after >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[after])) || text[after] == '.' ||
                                  text[after] == 'e'))
      fault(slug, "an exact closure written \"1:0\" in \"" + text + "\"");
    else if (text.compare(after, 2, ".0") == 0)
      fault(slug, "an exact closure written \"1:0.0\" in \"" + text + "\"");
  }
  // Past the inputs' echo every number is the figure's own: a typed form
  // ("5.0", "300.0") only where an input is stated, and never "-0".
  const std::string own = text.substr(0, text.find(" Your inputs: "));
  for (std::size_t i = 0; i < own.size();) {
    const bool starts = i == 0 || !(std::isalnum(static_cast<unsigned char>(own[i - 1])) || own[i - 1] == '.' ||
                                    own[i - 1] == '_');
    const std::size_t length = starts ? leading_number_length(std::string_view(own).substr(i)) : 0;
    if (length == 0) {
      ++i;
      continue;
    }
    const std::string number = own.substr(i, length);
    // The exponent is cut off before the last digit is tested, so the 0 of "2.5e10" does not
    // count, while "1.0e5" is still seen as a typed form.
    const std::string mantissa = number.substr(0, number.find_first_of("eE"));
    if (number == "-0") fault(slug, "a zero written \"-0\" in \"" + text + "\"");
    if (mantissa.find('.') != std::string::npos && mantissa.back() == '0') {
      ++counts.typed_numbers;
      // A trailing zero is allowed only in a number stated of an input: "R = 0.80 m" passes where
      // R is an input, and the same form given to an output is a fault.
      const std::string name = stated_input(own, i);
      const bool input = std::any_of(cap.inputs.begin(), cap.inputs.end(),
                                     [&](const CapabilityInput& in) { return in.symbol == name; });
      if (!input) fault(slug, "\"" + number + "\", a typed form, written where no input is stated, in \"" + text + "\"");
    }
    i += length;
  }
}

void PageWalk::ticks(const std::string& slug, const std::string& svg) {
  for (const auto& [axis, texts] : axis_ticks(svg)) {
    std::vector<double> values;
    for (const std::string& t : texts)
      if (const std::optional<double> v = parse_float_text(t); v && leading_number_length(t) == t.size())
        values.push_back(*v);
    // A key of words, or a lone tick, has no form to share.
    if (values.size() != texts.size() || values.size() < 2) continue;
    ++counts.axes;
    bool one_form = false;
    // One count of significant digits must reproduce every tick's text from its value; it is not
    // enough that each tick fits some count of its own. The search stops at 17 because that many
    // digits tell any two doubles apart.
    for (unsigned digits = 1; digits <= 17 && !one_form; ++digits) {
      one_form = true;
      for (std::size_t k = 0; k < texts.size() && one_form; ++k) one_form = format_sig(digits, values[k]) == texts[k];
    }
    if (!one_form) {
      std::string list;
      for (const std::string& t : texts) list += (list.empty() ? "" : ", ") + t;
      fault(slug, "the ticks of one axis in more than one form: " + list + " (" + axis + ")");
    }
  }
}

// `of` is the number of pages the caller set out to walk, so a partial walk can be seen from the
// summary.
std::string walk_summary(const WalkCounts& c, std::size_t of, std::size_t faults) {
  char line[1024];
  // snprintf cuts a line too long for the buffer and still ends it with a null. The arguments must
  // stay in the order of the placeholders, and each must be a size_t to match %zu.
  std::snprintf(line, sizeof line,
                "%zu of %zu pages (%zu solved, %zu refused, %zu of them beyond a quantity's bounds); %zu sites judged "
                "by their physics, %zu refusals of a site that can be; %zu flows and %zu footings judged, %zu card "
                "values, %zu sums, %zu figures with %zu SVG texts, %zu values stated with a unit, %zu numbers in a "
                "typed form, %zu axes, %zu bytes of text drawn; %zu faults",
                c.requests, of, c.solved, c.refused, c.beyond, c.sites, c.false_refusals, c.flows, c.pressures,
                c.card_values, c.sums, c.figures, c.texts, c.stated, c.typed_numbers, c.axes, c.characters, faults);
  return line;
}

} // namespace zu::desktop::testing

//===- civil_far_inputs_test.cpp - Every capability at inputs far from its examples --===//
//
// Every capability at inputs far from its documented ones: each number
// input of its first solved documented question scaled by 0.01, 0.1, 3,
// 10 and 100 in turn, its lists at 1, 2, 13, 40, 160 and 640 items, and
// its coordinates (eastings, levels, chainages) moved by 1e5, 1e6 and 1e7.
// Each answer is either a refusal or SOLVED with every output inside the
// bounds its data declares and every two values of one list, of one unit
// or both plain, that differ written differently on the card. Each figure of a solved
// answer writes a value of the answer as the card does (or in more digits
// where the card's text would read as another value it writes), keeps its
// axis titles off their ticks, its texts clear of every frame line and of
// every marker, and each number of its key nearer its own mark than any
// other.
//
// The geometry is the test's own, as in the anchors test: texts measured
// with the fonts the window draws them in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "civil_documented_questions.h"
#include "civil_figure_walk.h"
#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/civil/model.h"
#include "zu/engine/explain.h"
#include "zu/engine/model.h"
#include "zu/engine/solve_json.h"
#include "zu/figures/figure_request.h"

namespace zu::civil {
namespace {

using figures::testing::SvgElement;
using figures::testing::svg_elements;
using testing::Box;
using testing::number;
using testing::number_list;
using testing::resampled;
using testing::text_box;

// [SECTION] The requests

std::vector<std::string> far_requests() {
  std::vector<std::string> out;
  std::set<std::string> seen, keys;
  auto add = [&](const std::string& key, const JsonValue& inputs) { testing::add_request(key, inputs, seen, out); };
  for (const testing::DocumentedQuestion& q : testing::solved_documented_questions()) {
    if (!q.inputs->is_object() || !keys.insert(q.key).second) continue;
    const JsonValue& given = *q.inputs;
    // Each number input, or list, scaled on its own.
    for (std::size_t i = 0; i < given.members().size(); ++i)
      for (const double by : {0.01, 0.1, 3.0, 10.0, 100.0})
        if (const std::optional<JsonValue> v = testing::scaled_input(given.members()[i].value, by)) {
          JsonValue inputs = given;
          inputs.members()[i].value = *v;
          add(q.key, inputs);
        }
    // The longest lists together, from one item to 640.
    std::size_t longest = 0;
    for (const JsonMember& m : given.members())
      if (number_list(m.value)) longest = std::max(longest, m.value.items().size());
    if (longest > 0)
      for (const std::size_t items : {1, 2, 13, 40, 160, 640}) {
        JsonValue inputs = given;
        for (JsonMember& m : inputs.members())
          if (number_list(m.value) && m.value.items().size() == longest) m.value = resampled(m.value, items);
        add(q.key, inputs);
      }
    // The coordinates moved together far from their datum.
    for (const double by : {1e5, 1e6, 1e7})
      if (const std::optional<JsonValue> inputs = testing::moved_coordinates(q.key, given, by)) add(q.key, *inputs);
  }
  return out;
}

// [SECTION] What the card writes

// Every number of a value: itself, or a list's items.
std::vector<double> numbers_in(const JsonValue& v) {
  std::vector<double> out;
  if (v.is_number()) out.push_back(std::stod(v.number_text()));
  if (v.is_array())
    for (const JsonValue& item : v.items())
      if (item.is_number()) out.push_back(std::stod(item.number_text()));
  return out;
}

// A card text's numbers: a list's items between its brackets, or itself.
std::vector<std::string> shown_numbers(const std::string& text) {
  if (!text.starts_with("[")) return {text};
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

struct CardNumber {
  double value;
  std::string text;  // as the card writes it, without the unit
  std::string unit;  // "" for a plain number
};

struct Counts {
  std::size_t requests = 0, solved = 0, refused = 0, figures = 0, texts = 0, checked_values = 0, keyed = 0;
};

// The answer's faults; the card's numbers by output symbol for the figures.
std::map<std::string, std::vector<CardNumber>> check_answer(const std::string& where, const JsonValue& answer,
                                                            std::vector<std::string>& faults) {
  std::map<std::string, std::vector<CardNumber>> card;
  const std::string key = answer.string_member("solved_for");
  const Capability* cap = nullptr;
  for (const Capability& c : civil_model().procedures)
    if (c.name == answer.string_member("name")) cap = &c;
  if (cap == nullptr) {
    faults.push_back(where + ": no capability named in the answer");
    return card;
  }
  const JsonValue* values = answer.find("values");
  if (values == nullptr || !values->is_array()) return card;
  // Inside its bounds, a bound that names another value at that value (an
  // input's or a single output's; one the answer lacks bounds nothing).
  std::map<std::string, double> named;
  if (const JsonValue* si = answer.find("si"); si && si->is_array())
    for (const JsonValue& pair : si->items()) named[pair.items()[0].as_string()] = std::stod(pair.items()[1].number_text());
  for (const JsonValue& row : values->items())
    if (row.items()[1].is_number()) named[row.items()[0].as_string()] = std::stod(row.items()[1].number_text());
  auto bound = [&](const std::optional<Bound>& b) -> std::optional<double> {
    if (!b) return std::nullopt;
    if (b->symbol.empty()) return b->value;
    const auto it = named.find(b->symbol);
    return it == named.end() ? std::nullopt : std::optional<double>(it->second);
  };
  for (const JsonValue& row : values->items()) {
    const std::string& name = row.items()[0].as_string();
    for (const CapabilityOutput& out : cap->outputs) {
      if (out.symbol != name || !out.bounds) continue;
      for (const double x : numbers_in(row.items()[1])) {
        const OutputBounds& b = *out.bounds;
        const std::optional<double> min = bound(b.min), max = bound(b.max), above = bound(b.above), below = bound(b.below);
        const bool outside = (min && x < *min) || (max && x > *max) || (above && !(x > *above)) || (below && !(x < *below));
        if (outside) faults.push_back(where + ": " + name + " = " + float_repr(x) + " is outside its bounds");
      }
    }
  }
  // Told apart on the card: two numbers of one list, of one unit, or both
  // plain, that differ never read alike.
  std::vector<DisplayEntry> entries;
  for (const JsonValue& row : values->items())
    entries.push_back({&row.items()[1], row.items()[2].as_string(), row.items()[0].as_string()});
  const std::vector<std::optional<std::string>> texts = display_values(entries);
  std::map<std::string, std::map<std::string, double>> by_unit;  // unit (or name): text -> value
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const JsonValue& v = values->items()[i].items()[1];
    if (!texts[i] || !(v.is_number() || number_list(v))) continue;
    const std::vector<double> xs = numbers_in(v);
    const std::vector<std::string> shown = shown_numbers(*texts[i]);
    if (shown.size() != xs.size()) {
      faults.push_back(where + ": the card writes " + std::string(entries[i].name) + " as " + *texts[i]);
      continue;
    }
    const std::string unit = entries[i].unit == "1" ? "" : std::string(entries[i].unit);
    // The plain numbers of a card are one group, whatever their names.
    const std::string& group = unit;
    for (std::size_t k = 0; k < xs.size(); ++k) {
      card[std::string(entries[i].name)].push_back({xs[k], shown[k], unit});
      const auto [at, fresh] = by_unit[group].emplace(shown[k], xs[k]);
      if (!fresh && at->second != xs[k])
        faults.push_back(where + ": " + float_repr(at->second) + " and " + float_repr(xs[k]) + " both read " + shown[k]);
    }
  }
  return card;
}

// [SECTION] Figure geometry

bool meet(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

double box_gap(const Box& a, const Box& b) {
  const double dx = std::max({a.x0 - b.x1, 0.0, b.x0 - a.x1});
  const double dy = std::max({a.y0 - b.y1, 0.0, b.y0 - a.y1});
  return std::hypot(dx, dy);
}

std::optional<Box> rect_of(const SvgElement& e) {
  const auto x = number(e.attr("x")), y = number(e.attr("y")), w = number(e.attr("width")),
             h = number(e.attr("height"));
  if (!x || !y || !w || !h) return std::nullopt;
  return Box{*x, *y, *x + *w, *y + *h};
}

std::optional<Box> anchor_box(const SvgElement& e) {
  std::istringstream in(e.attr("data-anchor"));
  std::string kind;
  Box b;
  if (!(in >> kind >> b.x0 >> b.y0 >> b.x1 >> b.y1)) return std::nullopt;
  return b;
}

// A marker: a dot or ring of a point (a circle up to 8 px across the
// radius) or a small closed shape (a water-surface triangle), as its box.
std::optional<Box> marker_box(const SvgElement& e) {
  if (e.name == "circle") {
    const auto cx = number(e.attr("cx")), cy = number(e.attr("cy")), r = number(e.attr("r"));
    if (cx && cy && r && *r > 0 && *r <= 8) return Box{*cx - *r, *cy - *r, *cx + *r, *cy + *r};
    return std::nullopt;
  }
  if (e.name != "path") return std::nullopt;
  const std::string d = e.attr("d");
  if (d.empty() || d.back() != 'Z' || d.find_first_of("ACQSTHVacqsthv") != std::string::npos) return std::nullopt;
  static const std::regex kPoint(R"((-?[0-9.]+),(-?[0-9.]+))");
  Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (auto it = std::sregex_iterator(d.begin(), d.end(), kPoint); it != std::sregex_iterator(); ++it) {
    const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
    b = Box{std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
  }
  if (!(b.x1 - b.x0 <= 16 && b.y1 - b.y0 <= 16)) return std::nullopt;
  return b;
}

// "name = value unit" in a text: the name as a word, the number, and the
// unit up to a blank, comma, semicolon or closing bracket.
struct Stated {
  std::string name, number, unit;
};
std::vector<Stated> stated_values(const std::string& text) {
  static const std::regex kStated(R"((?:^|[\s(\[,;:])([A-Za-z_][A-Za-z0-9_]*) = (-?[0-9]+(?:\.[0-9]+)?(?:e[-+][0-9]+)?)(?: ([^\s,;)\]]+))?)");
  std::vector<Stated> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kStated); it != std::sregex_iterator(); ++it) {
    std::string unit = (*it)[3];
    if (unit.size() > 1 && unit.back() == '.') unit.pop_back();  // a sentence's full stop
    out.push_back({(*it)[1], (*it)[2], unit});
  }
  return out;
}

// A value of the answer written in its own unit by the figure must read as
// the card writes it.
void check_stated(const std::string& where, const std::string& text,
                  const std::map<std::string, std::vector<CardNumber>>& card, Counts& counts,
                  std::vector<std::string>& faults) {
  for (const Stated& s : stated_values(text)) {
    const auto it = card.find(s.name);
    if (it == card.end()) continue;
    const double x = std::stod(s.number);
    for (const CardNumber& c : it->second) {
      // The value itself in its own unit (a plain number before any word):
      // four digits of it at least.
      if (!c.unit.empty() && s.unit != c.unit) continue;
      if (!(std::fabs(x - c.value) <= 5e-4 * std::fabs(c.value))) continue;
      ++counts.checked_values;
      // As the card, or in more digits where the card's text would read as
      // another value the figure writes.
      const bool more = testing::shown_digits(s.number) > testing::shown_digits(c.text) &&
                        testing::reads_back(s.number, c.value);
      if (s.number != c.text && !more)
        faults.push_back(where + ": \"" + text + "\" writes " + s.name + " as " + s.number + ", the card as " + c.text);
      break;
    }
  }
}

void check_figure(const std::string& where, const JsonValue& figure,
                  const std::map<std::string, std::vector<CardNumber>>& card, Counts& counts,
                  std::vector<std::string>& faults) {
  const std::vector<SvgElement> doc = svg_elements(figure.find("svg")->as_string());
  if (doc.empty()) {
    faults.push_back(where + ": not read");
    return;
  }
  check_stated(where, figure.string_member("caption"), card, counts, faults);
  std::vector<Box> frames, markers;
  struct Placed {
    const SvgElement* e;
    Box box;
    bool backed;
  };
  std::vector<Placed> texts;
  bool backing = false;
  for (const SvgElement& e : doc) {
    if (e.name == "rect" && e.attr("class") == "zup-f")
      if (const auto b = rect_of(e)) frames.push_back(*b);
    if (const auto m = marker_box(e)) markers.push_back(*m);
    if (e.name == "rect" && e.attr("class") == "zup-lb") backing = true;
    if (e.name != "text" || e.text.empty()) continue;
    ++counts.texts;
    if (const auto b = text_box(e)) texts.push_back({&e, *b, backing});
    backing = false;
    check_stated(where, e.text, card, counts, faults);
  }
  for (const Placed& p : texts) {
    const std::string cls = p.e->attr("class");
    // An axis title clear of every tick text.
    if (cls == "zup-l")
      for (const Placed& q : texts)
        if (q.e->attr("class") == "zup-t" && meet(p.box, q.box))
          faults.push_back(where + ": the axis title \"" + p.e->text + "\" over the tick \"" + q.e->text + "\"");
    // Clear of every frame line: inside by a pixel, or outside by one (less
    // the rounding of a coordinate written to a tenth).
    constexpr double kClear = 0.95;
    for (const Box& f : frames) {
      const bool inside = p.box.x0 >= f.x0 + kClear && p.box.x1 <= f.x1 - kClear && p.box.y0 >= f.y0 + kClear &&
                          p.box.y1 <= f.y1 - kClear;
      const bool outside = p.box.x1 <= f.x0 - kClear || p.box.x0 >= f.x1 + kClear || p.box.y1 <= f.y0 - kClear ||
                           p.box.y0 >= f.y1 + kClear;
      if (!inside && !outside) faults.push_back(where + ": \"" + p.e->text + "\" touches a frame line");
    }
    // No marker over it, unless it stands on its backing.
    if (!p.backed) {
      const Box core{p.box.x0 + 0.5, p.box.y0 + 0.5, p.box.x1 - 0.5, p.box.y1 - 0.5};
      for (const Box& m : markers)
        if (meet(core, m)) {
          faults.push_back(where + ": a marker covers \"" + p.e->text + "\"");
          break;
        }
    }
    // A key's number at a mark stands nearer its own mark than any other,
    // or is joined to it by a leader.
    if (!p.e->attr("data-key").empty() && !p.e->attr("data-anchor").empty() && p.e->attr("data-leader") != "1") {
      ++counts.keyed;
      const std::optional<Box> own = anchor_box(*p.e);
      if (!own) continue;
      const double d = box_gap(*own, p.box);
      for (const Box& m : markers) {
        const bool same = std::fabs((m.x0 + m.x1) - (own->x0 + own->x1)) < 1 && std::fabs((m.y0 + m.y1) - (own->y0 + own->y1)) < 1;
        if (!same && box_gap(m, p.box) < d - 0.5) {
          faults.push_back(where + ": key " + p.e->attr("data-key") + " stands nearer another mark than its own");
          break;
        }
      }
    }
  }
}

// [SECTION] The walk

constexpr std::size_t kParts = 8;

class CivilFarInputs : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CivilFarInputs, EveryCapabilityHoldsFarFromItsExamples) {
  static const std::vector<std::string> requests = far_requests();
#if defined(ZU_SANITIZED_BUILD)
  // Every sixth request under the sanitizers: the same rules, a sixth of
  // the time.
  constexpr std::size_t kStride = 6;
#else
  constexpr std::size_t kStride = 1;
#endif
  Counts counts;
  std::vector<std::string> faults;
  for (std::size_t r = GetParam() * kStride; r < requests.size(); r += kParts * kStride) {
    const std::string& request = requests[r];
    ++counts.requests;
    const JsonRead answer = json_parse(solve_json(civil_model(), request));
    ASSERT_TRUE(answer.ok()) << request;
    const std::string outcome = answer.value().string_member("outcome");
    const std::string inputs = json_write(*json_parse(request).value().find("inputs"));
    const std::string where = json_parse(request).value().string_member("key") + " at " + inputs;
    if (outcome == "INTERNAL_ERROR") faults.push_back(where + ": " + answer.value().string_member("message"));
    if (outcome != "SOLVED") {
      ++counts.refused;
      continue;
    }
    ++counts.solved;
    const auto card = check_answer(where, answer.value(), faults);
    const JsonRead list = json_parse(figures::figure_request(civil_model(), request));
    ASSERT_TRUE(list.ok() && list.value().is_array()) << request;
    for (const JsonValue& f : list.value().items()) {
      ++counts.figures;
      check_figure(f.string_member("slug") + " of " + where, f, card, counts, faults);
    }
  }
  // At least 3,000 figures over the parts (a sixth of them under the
  // sanitizers).
  EXPECT_GE(counts.figures, 3000 / kParts / kStride);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  std::printf("far inputs part %zu: %zu requests (%zu solved, %zu refused), %zu figures, %zu texts, %zu values "
              "checked against the card, %zu key numbers\n",
              GetParam(), counts.requests, counts.solved, counts.refused, counts.figures, counts.texts,
              counts.checked_values, counts.keyed);
}

INSTANTIATE_TEST_SUITE_P(Parts, CivilFarInputs, ::testing::Range<std::size_t>(0, kParts));

// [SECTION] The cases once seen wrong

// One request's card numbers and figures, every figure held to the walk's
// checks.
struct Page {
  std::map<std::string, std::vector<CardNumber>> card;
  std::vector<JsonValue> figures;
};
Page checked_page(const std::string& key, const std::string& inputs) {
  const std::string request = R"({"key":")" + key + R"(","inputs":)" + inputs + R"(,"target":null,"clock":false})";
  const JsonRead answer = json_parse(solve_json(civil_model(), request));
  EXPECT_EQ(answer.value().string_member("outcome"), "SOLVED") << request;
  Page page;
  std::vector<std::string> faults;
  Counts counts;
  page.card = check_answer(key, answer.value(), faults);
  const JsonRead list = json_parse(figures::figure_request(civil_model(), request));
  if (list.ok() && list.value().is_array()) page.figures = list.value().items();
  for (const JsonValue& f : page.figures) check_figure(f.string_member("slug"), f, page.card, counts, faults);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  return page;
}

std::vector<std::string> card_texts(const Page& page, const std::string& name) {
  std::vector<std::string> out;
  for (const CardNumber& c : page.card.at(name)) out.push_back(c.text);
  return out;
}

// A traverse far from its datum tells its stations apart to the
// centimetre; a vertical curve at 1e9 m its three elevations, its profile
// drawn on an axis of steps from 1e9; readings of micrometres their
// levels (the card's texts as tests/base/data/distinct_digits_expected.py
// finds them for these values).
TEST(CivilFarInputsCases, ValuesToldApartAndDrawn) {
  const Page traverse = checked_page(
      "traverse_bowditch_adjustment",
      R"({"az":[45.0,135.01,225.0,315.0],"d":[100.0,100.02,99.98,100.0],"E0":512345.678,"N0":5123456.789})");
  EXPECT_EQ(card_texts(traverse, "N"), (std::vector<std::string>{"5123456.79", "5.12353e+06", "5123456.77", "5.12339e+06"}));
  const Page curve = checked_page("vertical_parabolic_curve",
                                  R"({"L":200.0,"PVI":1500.0,"elev_PVI":1e9,"g1":0.03,"g2":-0.02,"x":1450.0})");
  EXPECT_EQ(card_texts(curve, "elev"), std::vector<std::string>{"999999998"});
  EXPECT_EQ(card_texts(curve, "elev_turn"), std::vector<std::string>{"999999999"});
  EXPECT_EQ(card_texts(curve, "elev_BVC"), std::vector<std::string>{"999999997"});
  bool offset_axis = false;
  for (const JsonValue& f : curve.figures)
    offset_axis = offset_axis || f.string_member("svg").find("+1e+09 m)") != std::string::npos;
  EXPECT_TRUE(offset_axis);
  const Page levels = checked_page(
      "levelling_rise_and_fall",
      R"({"RL0":100.0,"readings":[1.525e-06,2.105e-06,1.64e-06,9.85e-07,2.32e-06],"sights":"BS, IS, FS, BS, FS"})");
  EXPECT_EQ(card_texts(levels, "RL"), (std::vector<std::string>{"100", "99.9999994", "99.9999999", "99.9999986"}));
}

// The water surface's marker keeps off the label of the dashed level, and
// the diameter of a circular conduit is dimensioned under it, its label on
// the dimension.
TEST(CivilFarInputsCases, MarkersAndAnchors) {
  (void)checked_page("critical_depth_trapezoidal", R"({"Q":0.15,"b":3.0,"z":2.0})");
  const Page circular = checked_page("critical_depth_circular", R"({"Q":0.5,"D":1.0})");
  bool anchored = false;
  for (const JsonValue& f : circular.figures)
    for (const SvgElement& e : svg_elements(f.string_member("svg")))
      if (e.name == "text" && e.text.starts_with("D = ")) anchored = anchor_box(e).has_value();
  EXPECT_TRUE(anchored);
}

} // namespace
} // namespace zu::civil

//===- civil_figure_numbers_test.cpp - No figure writes two values as one text --===//
//
// Every number a figure writes (a caption's list, a point's or a bar's
// label, a key's entry, a range's two ends, a tick, an answer's value as
// its card writes it) is told from every other value of that figure: no
// two values that differ share one text, each text reads back as its value
// within the rounding of the last place it writes, and no number stands in
// a figure's texts that the figure's rule did not write. The cases once
// seen wrong are checked text by text; the walk asks every capability at
// inputs scaled by 0.01 to 100 and at its places on a datum (eastings,
// levels, chainages) moved by 1e5 to 1e9 and below zero. CI asks a seeded
// sample of the walk; ZU_FIGURE_NUMBERS_ALL=1 asks all of it.
//
// What a figure writes for each value is read through the figure engine's
// log of every finished figure's numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "civil_documented_questions.h"
#include "civil_figure_walk.h"
#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/civil/model.h"
#include "zu/engine/explain.h"
#include "zu/engine/solve_json.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/figure_request.h"

namespace zu::civil {
namespace {

using figures::WrittenNumber;
using figures::testing::SvgElement;
using figures::testing::svg_elements;
using testing::reads_back;

// [SECTION] What each figure writes

std::map<std::string, std::vector<WrittenNumber>>& logged() {
  static std::map<std::string, std::vector<WrittenNumber>> numbers;
  return numbers;
}

void log_numbers(std::string_view slug, std::span<const WrittenNumber> numbers) {
  logged()[std::string(slug)] = std::vector<WrittenNumber>(numbers.begin(), numbers.end());
}

// A solved request's answer, its figures and what each writes.
struct Page {
  JsonValue answer;
  std::vector<JsonValue> figures;
  std::map<std::string, std::vector<WrittenNumber>> numbers;  // by slug
};

std::optional<Page> page_of(const std::string& request) {
  const JsonRead answer = json_parse(solve_json(civil_model(), request));
  if (!answer.ok() || answer.value().string_member("outcome") != "SOLVED") return std::nullopt;
  logged().clear();
  figures::set_figure_number_log(&log_numbers);
  const JsonRead list = json_parse(figures::figure_request(civil_model(), request));
  figures::set_figure_number_log(nullptr);
  Page page{answer.value(), {}, logged()};
  if (list.ok() && list.value().is_array()) page.figures = list.value().items();
  return page;
}

std::string request_of(const std::string& key, const std::string& inputs) {
  return R"({"key":")" + key + R"(","inputs":)" + inputs + R"(,"target":null,"clock":false})";
}

// The card's text of every number of the answer.
std::set<std::string> card_texts(const JsonValue& answer) {
  std::set<std::string> out;
  const JsonValue* values = answer.find("values");
  if (values == nullptr || !values->is_array()) return out;
  std::vector<DisplayEntry> entries;
  for (const JsonValue& row : values->items())
    entries.push_back({&row.items()[1], row.items()[2].as_string(), row.items()[0].as_string()});
  for (const std::vector<std::string>& texts : display_numbers(entries)) out.insert(texts.begin(), texts.end());
  return out;
}

// [SECTION] The checks

// Values a figure writes as one: the engine's own measure of the last
// digits two ways of working one quantity out leave apart.
bool one_value(double a, double b) {
  return a == b || (std::isnan(a) && std::isnan(b)) ||
         (std::isfinite(a) && std::isfinite(b) && std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b)));
}

struct Counts {
  std::size_t requests = 0, solved = 0, figures = 0, values = 0, texts = 0, longer = 0, numbers_read = 0;
  std::size_t alike_in_four = 0;  // values four digits would have written as another value of the figure
};

// What the figure's rule wrote: no text for two values, each text its
// value's, one text for a value wherever the rule wrote it.
void check_written(const std::string& where, const std::vector<WrittenNumber>& numbers, Counts& counts,
                   std::vector<std::string>& faults) {
  std::map<std::string, double> by_text;
  std::map<double, std::string> free_text;
  std::map<std::string, std::vector<double>> in_four;
  for (const WrittenNumber& w : numbers) in_four[w.kept ? w.text : format_sig(4, w.value)].push_back(w.value);
  for (const auto& [text, values] : in_four)
    for (double v : values)
      counts.alike_in_four += std::any_of(values.begin(), values.end(), [&](double o) { return !one_value(o, v); }) ? 1 : 0;
  for (const WrittenNumber& w : numbers) {
    ++counts.values;
    if (testing::shown_digits(w.text) > 4) ++counts.longer;
    const auto [at, fresh] = by_text.emplace(w.text, w.value);
    if (!fresh && !one_value(at->second, w.value))
      faults.push_back(where + ": " + float_repr(at->second) + " and " + float_repr(w.value) + " both read " + w.text);
    if (!reads_back(w.text, w.value))
      faults.push_back(where + ": " + w.text + " does not read back as " + float_repr(w.value));
    if (w.kept) continue;
    const auto [same, first] = free_text.emplace(w.value, w.text);
    if (!first && same->second != w.text)
      faults.push_back(where + ": " + float_repr(w.value) + " reads " + same->second + " and " + w.text);
  }
}

// Every number in the figure's own texts (its inputs' echo aside) that is
// no whole number of a few digits, the rule wrote or the card did: a text
// written past the rule would stand out here. Ticks and the scale of an
// axis are the axis's own.
void check_no_other_numbers(const std::string& where, const JsonValue& figure, const std::set<std::string>& written,
                            Counts& counts, std::vector<std::string>& faults) {
  static const std::regex kNumber(R"(-?[0-9]+(\.[0-9]+)?(e[-+][0-9]+)?)");
  // A number inside a word, a unit's power, a step from an axis's offset
  // ("+0.5", "\u22120.5") or the exponent of its scale is none of the
  // figure's values.
  auto inside = [](const std::string& text, std::size_t at) {
    if (at == 0) return false;
    const char c = text[at - 1];
    const bool minus = at >= 3 && text.compare(at - 3, 3, "\u2212") == 0;
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '^' || c == '+' || minus;
  };
  auto scan = [&](const std::string& text) {
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kNumber); it != std::sregex_iterator(); ++it) {
      const std::string n = it->str();
      const auto at = static_cast<std::size_t>(it->position());
      const std::size_t end = at + n.size();
      if (inside(text, at) || (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')))
        continue;
      const bool plain_integer = n.find_first_of(".e") == std::string::npos;
      if (plain_integer && n.size() < 5) continue;
      ++counts.numbers_read;
      if (!written.contains(n)) faults.push_back(where + ": \"" + n + "\" in \"" + text + "\" is no number the figure wrote");
    }
  };
  std::string caption = figure.string_member("caption");
  if (const std::size_t inputs = caption.find(" Your inputs: "); inputs != std::string::npos) caption.resize(inputs);
  scan(caption);
  scan(figure.string_member("title"));
  for (const SvgElement& e : svg_elements(figure.string_member("svg"))) {
    if (e.name != "text" || e.attr("class") == "zup-t") continue;
    ++counts.texts;
    scan(e.text);
  }
}

void check_page(const std::string& where, const Page& page, Counts& counts, std::vector<std::string>& faults) {
  const std::set<std::string> card = card_texts(page.answer);
  for (const JsonValue& f : page.figures) {
    ++counts.figures;
    const std::string slug = f.string_member("slug");
    const auto numbers = page.numbers.find(slug);
    std::set<std::string> written = card;
    if (numbers != page.numbers.end()) {
      check_written(slug + " of " + where, numbers->second, counts, faults);
      for (const WrittenNumber& w : numbers->second) written.insert(w.text);
    }
    check_no_other_numbers(slug + " of " + where, f, written, counts, faults);
  }
}

// [SECTION] The cases once seen wrong

const JsonValue* figure_named(const Page& page, const std::string& slug) {
  for (const JsonValue& f : page.figures)
    if (f.string_member("slug") == slug) return &f;
  return nullptr;
}

std::vector<double> answer_numbers(const Page& page, const std::string& name) {
  std::vector<double> out;
  for (const JsonValue& row : page.answer.find("values")->items()) {
    if (row.items()[0].as_string() != name) continue;
    const JsonValue& v = row.items()[1];
    for (const JsonValue& n : v.is_array() ? v.items() : std::vector<JsonValue>{v}) out.push_back(std::stod(n.number_text()));
  }
  return out;
}

// Texts that each read back as their own value, apart where the values
// differ.
void expect_told_apart(const std::string& what, const std::vector<std::string>& texts, const std::vector<double>& values) {
  ASSERT_EQ(texts.size(), values.size()) << what;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    EXPECT_TRUE(reads_back(texts[i], values[i])) << what << ": " << texts[i] << " for " << float_repr(values[i]);
    for (std::size_t j = 0; j < i; ++j)
      if (values[i] != values[j]) EXPECT_NE(texts[i], texts[j]) << what;
  }
}

Page checked_page(const std::string& key, const std::string& inputs) {
  const std::optional<Page> page = page_of(request_of(key, inputs));
  EXPECT_TRUE(page) << key << " at " << inputs;
  if (!page) return {};
  Counts counts;
  std::vector<std::string> faults;
  check_page(key, *page, counts, faults);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  return *page;
}

// A traverse in a projected grid: the enlarged figure's caption lists its
// four stations, each coordinate told from the others.
TEST(CivilFigureNumbersCases, ATraverseInAProjectedGrid) {
  const Page page = checked_page("traverse_bowditch_adjustment",
                                 R"({"az":[45.0,135.01,225.0,315.0],"d":[100.0,100.02,99.98,100.0],"E0":500000.0,"N0":9000000.0})");
  const JsonValue* f = figure_named(page, "traverse-bowditch-adjustment-path");
  ASSERT_TRUE(f);
  const std::string caption = f->string_member("caption");
  static const std::regex kStation(R"(([0-9]+): \(([^,]+), ([^)]+)\))");
  std::vector<std::string> e, n;
  for (auto it = std::sregex_iterator(caption.begin(), caption.end(), kStation); it != std::sregex_iterator(); ++it) {
    e.push_back((*it)[2]);
    n.push_back((*it)[3]);
  }
  expect_told_apart("eastings in \"" + caption + "\"", e, answer_numbers(page, "E"));
  expect_told_apart("northings in \"" + caption + "\"", n, answer_numbers(page, "N"));
}

// A vertical curve with its PVI at station 9,000,000 m: the BVC and the
// turning point a few metres apart.
TEST(CivilFigureNumbersCases, AVerticalCurveAtAFarStation) {
  const Page page = checked_page("vertical_parabolic_curve",
                                 R"({"L":200.0,"PVI":9000000.0,"elev_PVI":120.0,"g1":0.03,"g2":-0.02,"x":8999950.0})");
  const JsonValue* f = figure_named(page, "vertical-parabolic-curve-profile");
  ASSERT_TRUE(f);
  const std::string caption = f->string_member("caption");
  static const std::regex kMarked(R"(BVC (\S+) m \(elevation \S+ m\), the turning point (\S+) m at)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(caption, m, kMarked)) << caption;
  expect_told_apart(caption, {m[1], m[2]}, {answer_numbers(page, "BVC").at(0), answer_numbers(page, "x_turn").at(0)});
}

// Levelling from RL 1e9 m and 9e6 m: the axis steps from its offset, and
// each point's label is its own level.
TEST(CivilFigureNumbersCases, LevellingFromAFarBenchmark) {
  for (const char* rl0 : {"1000000000.0", "9000000.0"}) {
    const Page page = checked_page(
        "levelling_rise_and_fall",
        std::string(R"({"RL0":)") + rl0 + R"(,"readings":[1.525,2.105,1.64,0.985,2.32],"sights":"BS, IS, FS, BS, FS"})");
    const JsonValue* f = figure_named(page, "levelling-rise-and-fall-profile");
    ASSERT_TRUE(f) << rl0;
    std::vector<std::string> labels;
    bool offset = false;
    for (const SvgElement& e : svg_elements(f->string_member("svg"))) {
      if (e.name == "text" && e.attr("class") == "zup-vt") labels.push_back(e.text);
      offset = offset || (e.name == "text" && e.text.find("(+" + std::string(rl0[0] == '1' ? "1e+09" : "9e+06") + " m)") !=
                                                  std::string::npos);
    }
    expect_told_apart(std::string("the levels from ") + rl0, labels, answer_numbers(page, "RL"));
    EXPECT_TRUE(offset) << "the axis of levels from " << rl0 << " steps from its offset";
  }
}

// A well field at x = 500,000 m: the two wells' parts 2.8205 and 2.82051
// in the list of entries, and the map's range its own two ends.
TEST(CivilFigureNumbersCases, AWellFieldFarFromItsDatum) {
  const Page page = checked_page(
      "well_field_drawdown",
      R"({"Qs":[2000.0,2000.007],"S":0.0003,"T":0.004629629629629629,"t":432000.0,"wx":[500000.0,500200.0],"wy":[9000000.0,9000000.0],"x0":500100.0,"y0":9000050.0})");
  const std::vector<double> parts = answer_numbers(page, "parts");
  bool listed = false;
  for (const JsonValue& f : page.figures) {
    static const std::regex kEntries(R"(\(2 entries: ([^,]+), ([^) ]+) m\))");
    const std::string caption = f.string_member("caption");
    std::smatch m;
    if (!std::regex_search(caption, m, kEntries)) continue;
    listed = true;
    expect_told_apart(caption, {m[1], m[2]}, parts);
  }
  EXPECT_TRUE(listed);
  const JsonValue* map = figure_named(page, "well-field-drawdown-map");
  ASSERT_TRUE(map);
  const std::string caption = map->string_member("caption");
  static const std::regex kRange(R"(over x from (\S+) to (\S+) m and y from (\S+) to (\S+) m)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(caption, m, kRange)) << caption;
  EXPECT_NE(m[1].str(), m[2].str()) << caption;
  EXPECT_NE(m[3].str(), m[4].str()) << caption;
}

// A value the user typed reads as typed in every text of a figure ("your z
// = 7.99999 m" beside "Your inputs: z = 7.99999 m", never "8 m"; the
// second gauge's 45.0000045 mm wherever it is written), and a figure's
// values carry the unit of the axis they are drawn on ("strip: 1694 kPa",
// data/figure_units_expected.py).
TEST(CivilFigureNumbersCases, TypedInputsAndUnits) {
  const Page terzaghi = checked_page(
      "terzaghi_bearing_capacity",
      R"({"c":"20 kPa","gam":"18 kN/m^3","B":"2 m","Df":"1.5 m","Nc":"37.16","Nq":"22.46","Ngamma":"19.13","shape":"square"})");
  bool choices = false;
  for (const JsonValue& f : terzaghi.figures)
    if (f.string_member("caption").find("for every choice of shape") != std::string::npos) {
      choices = true;
      EXPECT_NE(f.string_member("caption").find("strip: 1694 kPa; square: 1848 kPa; circular: 1779 kPa."),
                std::string::npos)
          << f.string_member("caption");
    }
  EXPECT_TRUE(choices);
  // Every text of every figure: each "name = number" of a typed input writes it as typed.
  auto expect_as_typed = [](const Page& page, const std::string& name, const std::string& typed, std::size_t least) {
    static const std::regex kStated(R"(([A-Za-z_]+(?:\[[0-9]+\])?) = (-?[0-9][0-9.e+-]*))");
    std::size_t seen = 0;
    for (const JsonValue& f : page.figures) {
      std::vector<std::string> texts = {f.string_member("caption"), f.string_member("title")};
      for (const SvgElement& e : svg_elements(f.string_member("svg")))
        if (e.name == "text") texts.push_back(e.text);
      for (const std::string& t : texts)
        for (auto it = std::sregex_iterator(t.begin(), t.end(), kStated); it != std::sregex_iterator(); ++it)
          if ((*it)[1] == name) {
            ++seen;
            EXPECT_EQ((*it)[2].str(), typed) << f.string_member("slug") << ": " << t;
          }
    }
    EXPECT_GE(seen, least) << name;
  };
  const Page stress = checked_page("effective_stress_at_depth",
                                   R"({"H":"3, 5","gam":"17.5, 19.5","z":"7.99999 m","zw":"3 m"})");
  expect_as_typed(stress, "z", "7.99999", 3);
  const Page thiessen = checked_page(
      "thiessen_polygon_rainfall",
      R"({"bx":"0, 10, 10, 0","by":"0, 0, 10, 10","gx":"2, 8, 5","gy":"2, 3, 9","rain":"45, 45.0000045, 45.000009"})");
  expect_as_typed(thiessen, "rain[2]", "45.0000045", 0);
  const JsonValue* map = figure_named(thiessen, "thiessen-polygon-rainfall-map");
  ASSERT_TRUE(map);
  EXPECT_NE(map->string_member("caption").find("rainfall [45, 45.0000045, 45.000009] mm"), std::string::npos)
      << map->string_member("caption");
}

// [SECTION] The walk

// Every solved documented question's inputs, each number input scaled on
// its own, and its places on a datum moved far from it.
std::vector<std::string> walk_requests() {
  std::vector<std::string> out;
  std::set<std::string> seen, keys;
  for (const testing::DocumentedQuestion& q : testing::solved_documented_questions()) {
    if (!q.inputs->is_object() || !keys.insert(q.key).second) continue;
    const JsonValue& given = *q.inputs;
    testing::add_request(q.key, given, seen, out);
    for (std::size_t i = 0; i < given.members().size(); ++i)
      for (const double by : {0.01, 0.03, 0.1, 0.3, 3.0, 10.0, 30.0, 100.0})
        if (const std::optional<JsonValue> v = testing::scaled_input(given.members()[i].value, by)) {
          JsonValue inputs = given;
          inputs.members()[i].value = *v;
          testing::add_request(q.key, inputs, seen, out);
        }
    for (const double by : {1e5, 1e6, 1e7, 1e8, 1e9, -1e3, -1e5, -1e7, -1e9})
      if (const std::optional<JsonValue> inputs = testing::moved_coordinates(q.key, given, by))
        testing::add_request(q.key, *inputs, seen, out);
  }
  return out;
}

TEST(CivilFigureNumbers, EveryFigureTellsItsValuesApart) {
  const std::vector<std::string> requests = walk_requests();
  const char* all_env = std::getenv("ZU_FIGURE_NUMBERS_ALL");
  const bool all = all_env && std::string_view(all_env) == "1";
  // CI asks a seeded sample: a quarter of the requests of places on a
  // datum, a fortieth of the rest (a third of that under the sanitizers).
#if defined(ZU_SANITIZED_BUILD)
  constexpr std::uint64_t kThinner = 3;
#else
  constexpr std::uint64_t kThinner = 1;
#endif
  std::vector<std::string> asked;
  std::mt19937_64 rng(20261218);
  for (const std::string& r : requests) {
    const std::string key = json_parse(r).value().string_member("key");
    const bool far = testing::coordinates().contains(key);
    const bool sampled = (far && rng() % 4 == 0) || rng() % 40 == 0;
    if (all || (sampled && rng() % kThinner == 0)) asked.push_back(r);
  }
  Counts counts;
  std::vector<std::string> faults;
  for (const std::string& request : asked) {
    ++counts.requests;
    const std::optional<Page> page = page_of(request);
    if (!page) continue;
    ++counts.solved;
    check_page(json_write(*json_parse(request).value().find("key")) + " at " +
                   json_write(*json_parse(request).value().find("inputs")),
               *page, counts, faults);
  }
  EXPECT_GE(counts.figures, all ? 2000u : 40u / kThinner);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  std::printf("figure numbers: %zu of %zu requests (%zu solved), %zu figures, %zu values written (%zu in more than "
              "four digits, %zu that four digits would write as another value), %zu texts, %zu numbers read, %zu "
              "faults\n",
              counts.requests, requests.size(), counts.solved, counts.figures, counts.values, counts.longer,
              counts.alike_in_four, counts.texts, counts.numbers_read, faults.size());
}

} // namespace
} // namespace zu::civil

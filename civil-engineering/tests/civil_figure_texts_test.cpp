//===- civil_figure_texts_test.cpp - Tests of figure texts: fit, overlap, units, contrast --===//
//
// Every figure of the first SOLVED documented question of every capability,
// in both themes, as the window draws it: each text measured with the fonts
// it is drawn in must lie inside the figure and either inside a plot frame or
// clear of it (never across the frame line), no text may write its unit
// twice, and each text's colour, from the style sheet as the theme resolves
// it, must stand at least 4.5:1 against what lies under it (WCAG relative
// luminance): the figure panel and any filled box or disc drawn below it.
// No two texts of a figure (with their backings) may meet, no text, title or
// caption may write a unit twice, every axis of a quantity with a unit must
// name it, and Pa or N axes are drawn in kPa or kN once their ticks would
// take the exponent form. Round every SOLVED documented question, with each
// numeric input halved and doubled, no text lies outside its figure or
// across a frame line, over another text, a legend entry or a point, and
// no unit is written twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "civil_documented_questions.h"
#include "civil_figure_walk.h"
#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/civil/model.h"
#include "zu/engine/solve_json.h"
#include "zu/figures/figure_request.h"
#include "zu/figures/text_metrics.h"

namespace zu::civil {
namespace {

using figures::testing::SvgElement;
using figures::testing::svg_elements;
using testing::Box;
using testing::number;
using testing::text_box;

// The panel each theme draws figures on, and the rewrite the window's
// rasteriser makes to a document for the dark theme.
constexpr const char* kLightPanel = "#f7f5f1";
constexpr const char* kDarkPanel = "#1c1c26";

std::string themed(std::string svg, bool dark) {
  if (!dark) return svg;
  const std::pair<const char*, const char*> swaps[] = {
      {"#85828f", "#b4b1bf"}, {"#7f7c8a", "#b9b6c4"}, {"#8a8794", "#a19eac"}};
  for (const auto& [from, to] : swaps)
    for (std::size_t at = svg.find(from); at != std::string::npos; at = svg.find(from, at + 7)) svg.replace(at, 7, to);
  return svg;
}

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

std::optional<Rgba> colour(std::string_view hex) {
  if (hex.size() != 7 && hex.size() != 9) return std::nullopt;
  if (hex[0] != '#') return std::nullopt;
  auto byte = [&](std::size_t i) { return std::stoi(std::string(hex.substr(i, 2)), nullptr, 16) / 255.0; };
  return Rgba{byte(1), byte(3), byte(5), hex.size() == 9 ? byte(7) : 1.0};
}

Rgba over(const Rgba& top, double opacity, const Rgba& under) {
  const double a = top.a * opacity;
  return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}

double luminance(const Rgba& c) {
  auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(const Rgba& a, const Rgba& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Fills by class as the document's own style sheet gives them: plain class
// rules, then the rules that hold under the root's theme attribute.
std::map<std::string, std::string> class_fills(const std::vector<SvgElement>& doc) {
  std::string sheet, ink;
  for (const SvgElement& e : doc) {
    if (e.name == "style") sheet = e.text;
    if (e.name == "svg") ink = e.attr("data-theme-ink");
  }
  std::map<std::string, std::string> plain, themed_fill;
  for (std::size_t at = 0; at < sheet.size();) {
    const std::size_t open = sheet.find('{', at);
    const std::size_t close = sheet.find('}', open);
    if (open == std::string::npos || close == std::string::npos) break;
    const std::string selectors = sheet.substr(at, open - at);
    const std::string decls = sheet.substr(open + 1, close - open - 1);
    at = close + 1;
    const std::size_t f = decls.find("fill:");
    if (f == std::string::npos || (f > 0 && decls[f - 1] != ';')) continue;
    const std::string fill = decls.substr(f + 5, decls.find(';', f) == std::string::npos ? std::string::npos
                                                                                          : decls.find(';', f) - f - 5);
    std::size_t from = 0;
    while (from <= selectors.size()) {
      std::size_t comma = selectors.find(',', from);
      if (comma == std::string::npos) comma = selectors.size();
      const std::string s = selectors.substr(from, comma - from);
      from = comma + 1;
      static const std::regex kThemed(R"re(\.zup\[data-theme-ink="([^"]+)"\] \.([a-z0-9-]+))re");
      std::smatch m;
      if (std::regex_match(s, m, kThemed)) {
        if (m[1] == ink) themed_fill[m[2]] = fill;
      } else if (s.size() > 1 && s[0] == '.') {
        plain[s.substr(1)] = fill;
      }
    }
  }
  for (const auto& [k, v] : themed_fill) plain[k] = v;
  return plain;
}

// The plot frames of a figure (its "zup-f" rectangles): no text may cross
// one of their lines.
std::vector<Box> plot_frames(const std::vector<SvgElement>& doc) {
  std::vector<Box> frames;
  for (const SvgElement& e : doc)
    if (e.name == "rect" && e.attr("class") == "zup-f") {
      const double x = *number(e.attr("x")), y = *number(e.attr("y"));
      frames.push_back({x, y, x + *number(e.attr("width")), y + *number(e.attr("height"))});
    }
  return frames;
}

bool inside(const Box& in, const Box& out, double slack) {
  return in.x0 >= out.x0 - slack && in.x1 <= out.x1 + slack && in.y0 >= out.y0 - slack && in.y1 <= out.y1 + slack;
}

bool apart(const Box& a, const Box& b, double slack) {
  return a.x1 <= b.x0 + slack || b.x1 <= a.x0 + slack || a.y1 <= b.y0 + slack || b.y1 <= a.y0 + slack;
}

// What lies under a point: the panel, then every filled box and disc drawn
// before the text that covers it.
Rgba ground(const std::vector<SvgElement>& doc, std::size_t upto, double px, double py,
            const std::map<std::string, std::string>& fills, const Rgba& panel) {
  Rgba c = panel;
  for (std::size_t i = 0; i < upto; ++i) {
    const SvgElement& e = doc[i];
    bool covers = false;
    if (e.name == "rect") {
      const auto x = number(e.attr("x")), y = number(e.attr("y")), w = number(e.attr("width")),
                 h = number(e.attr("height"));
      covers = x && y && w && h && px >= *x && px <= *x + *w && py >= *y && py <= *y + *h;
    } else if (e.name == "circle") {
      const auto cx = number(e.attr("cx")), cy = number(e.attr("cy")), r = number(e.attr("r"));
      covers = cx && cy && r && std::hypot(px - *cx, py - *cy) <= *r;
    }
    if (!covers) continue;
    const auto f = fills.find(e.attr("class"));
    if (f == fills.end()) continue;
    const std::optional<Rgba> fill = colour(f->second);
    if (!fill) continue;
    c = over(*fill, number(e.attr("fill-opacity")).value_or(1.0), c);
  }
  return c;
}

struct Question {
  std::string key;
  std::string request;
};

// The first SOLVED documented question of every capability key.
std::vector<Question> first_questions() {
  std::vector<Question> out;
  std::set<std::string> seen;
  for (const testing::DocumentedQuestion& q : testing::solved_documented_questions()) {
    if (!seen.insert(q.key).second) continue;
    out.push_back({q.key, testing::documented_request(q, testing::RequestClock::Off)});
  }
  return out;
}

struct Figure {
  std::string key;
  std::string slug;
  std::string title;
  std::string caption;
  std::string svg;
};

std::vector<Figure> figures_of(const Question& q) {
  solve_json(civil_model(), q.request);  // fills the thread's answer cache
  std::vector<Figure> out;
  const JsonRead list = json_parse(figures::figure_request(civil_model(), q.request));
  if (!list.ok() || !list.value().is_array()) return out;
  for (const JsonValue& f : list.value().items())
    out.push_back({q.key, f.find("slug")->as_string(), f.find("title")->as_string(), f.find("caption")->as_string(),
                   f.find("svg")->as_string()});
  return out;
}

// Every figure of the first questions, drawn once for all the tests here.
const std::vector<Figure>& all_figures() {
  static const std::vector<Figure> figures = [] {
    std::vector<Figure> out;
    for (const Question& q : first_questions())
      for (Figure& f : figures_of(q)) out.push_back(std::move(f));
    return out;
  }();
  return figures;
}

TEST(CivilFigureTexts, EveryTextFitsReadsOnceAndStandsOut) {
  std::size_t figures_seen = 0, texts_seen = 0;
  std::vector<std::string> faults;
  static const std::regex kTwice(R"(\(([^()]+)\) \(\1\))");
  for (const Figure& f : all_figures()) {
    ++figures_seen;
    for (const bool dark : {false, true}) {
      const std::vector<SvgElement> doc = svg_elements(themed(f.svg, dark));
      ASSERT_FALSE(doc.empty()) << f.slug;
      const std::map<std::string, std::string> fills = class_fills(doc);
      const Rgba panel = *colour(dark ? kDarkPanel : kLightPanel);
      const double height = number(doc.front().attr("height")).value_or(340);
      const Box figure{0, 0, 520, height};
      const std::vector<Box> frames = plot_frames(doc);
      const std::string where = f.slug + (dark ? " (dark)" : " (light)") + ": ";
      for (std::size_t i = 0; i < doc.size(); ++i) {
        const SvgElement& e = doc[i];
        if (e.name != "text" || e.text.empty()) continue;
        if (!dark) ++texts_seen;
        const std::optional<Box> b = text_box(e);
        if (!b) {
          faults.push_back(where + "no box for \"" + e.text + "\"");
          continue;
        }
        if (!inside(*b, figure, 0.5)) faults.push_back(where + "outside the figure: \"" + e.text + "\"");
        for (const Box& fr : frames)
          if (!inside(*b, fr, 1) && !apart(*b, fr, 1))
            faults.push_back(where + "across the frame line: \"" + e.text + "\"");
        if (!dark && std::regex_search(e.text, kTwice)) faults.push_back(where + "unit twice: \"" + e.text + "\"");
        const auto fill = fills.find(e.attr("class"));
        const std::optional<Rgba> ink = fill == fills.end() ? colour("#000000") : colour(fill->second);
        if (!ink) {
          faults.push_back(where + "no colour for \"" + e.text + "\"");
          continue;
        }
        const Rgba under = ground(doc, i, (b->x0 + b->x1) / 2, (b->y0 + b->y1) / 2, fills, panel);
        const double ratio = contrast(over(*ink, 1, under), under);
        if (ratio < 4.5)
          faults.push_back(where + "contrast " + std::to_string(ratio) + " for \"" + e.text + "\" (" +
                           e.attr("class") + ")");
      }
    }
  }
  EXPECT_GT(figures_seen, 100u);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  RecordProperty("figures", static_cast<int>(figures_seen));
  RecordProperty("texts", static_cast<int>(texts_seen));
}

// A text as another text must keep clear of it: its measured box joined with
// the backing drawn just before it, when it has one.
struct Placed {
  std::string text;
  Box box;
  bool turned = false;  // a quarter left: its lines stack along x
};

Box joined(const Box& a, const Box& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

std::vector<Placed> placed_texts(const std::vector<SvgElement>& doc) {
  std::vector<Placed> out;
  std::optional<Box> backing;
  for (const SvgElement& e : doc) {
    if (e.name == "rect" && e.attr("class") == "zup-lb") {
      const auto x = number(e.attr("x")), y = number(e.attr("y")), w = number(e.attr("width")),
                 h = number(e.attr("height"));
      if (x && y && w && h) backing = Box{*x, *y, *x + *w, *y + *h};
      continue;
    }
    if (e.name != "text" || e.text.empty()) continue;
    const std::optional<Box> b = text_box(e);
    if (!b) continue;  // the test above reports it
    out.push_back({e.text, backing ? joined(*b, *backing) : *b, !e.attr("transform").empty()});
    backing.reset();
  }
  return out;
}

// Two texts closer than this, measured box to measured box, read as one:
// side by side, a blank of the smallest figure text apart; one line above
// the other, a pixel between them. Two texts turned a quarter left stack
// their lines along x.
constexpr double kSideGap = 4;
constexpr double kLineGap = 1;

bool clear_of(const Placed& p, const Placed& q) {
  const Box &a = p.box, &b = q.box;
  const bool turned = p.turned && q.turned;
  const double gx = turned ? kLineGap : kSideGap, gy = turned ? kSideGap : kLineGap;
  return a.x1 + gx <= b.x0 || b.x1 + gx <= a.x0 || a.y1 + gy <= b.y0 || b.y1 + gy <= a.y0;
}

// Every text of a figure against every other text of it, backings included.
// The window draws a figure at any width with unhinted font metrics, as
// librsvg lays text out, so boxes apart in the view box stay apart at every
// scale; the dark theme changes colours only, and is walked all the same.
TEST(CivilFigureTexts, NoTextOverAnother) {
  std::vector<std::string> faults;
  std::size_t figures_seen = 0;
  for (const Figure& f : all_figures()) {
    ++figures_seen;
    for (const bool dark : {false, true}) {
      const std::vector<Placed> texts = placed_texts(svg_elements(themed(f.svg, dark)));
      for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
          if (!clear_of(texts[i], texts[j]))
            faults.push_back(f.slug + (dark ? " (dark)" : " (light)") + ": \"" + texts[i].text + "\" meets \"" +
                             texts[j].text + "\"");
    }
  }
  EXPECT_GE(figures_seen, 249u);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// The unit a text writes twice: a group in brackets repeated, whole or as
// its first word ("(mm) (mm)", "(m^3/s per cm) (m^3/s)"), or a quantity's
// own bracketed label inside another's ("D10 (D10 (mm))"); the empty text
// when there is none.
std::string repeated_unit(const std::string& text) {
  static const std::regex kTwice(R"(\(([^()\s]+)( [^()]*)?\) \(\1\))");
  static const std::regex kNested(R"((\S+) \(\1 \([^()]+\)\))");
  // Two unit groups back to back, in two spellings: "(m^(1/2)/s) (m^0.5/s)".
  static const std::regex kTwoSpellings(R"(\((?:[^()]|\([^()]*\))*[\^/](?:[^()]|\([^()]*\))*\) \((?:[^()]|\([^()]*\))*[\^/](?:[^()]|\([^()]*\))*\))");
  std::smatch m;
  if (std::regex_search(text, m, kTwice) || std::regex_search(text, m, kNested) ||
      std::regex_search(text, m, kTwoSpellings))
    return m[0];
  return "";
}

TEST(CivilFigureTexts, RepeatedUnitsAreFound) {
  EXPECT_EQ(repeated_unit("D10 (mm) (mm)"), "(mm) (mm)");
  EXPECT_EQ(repeated_unit("Ordinates (m^3/s per cm) (m^3/s)"), "(m^3/s per cm) (m^3/s)");
  EXPECT_EQ(repeated_unit("D10 (D10 (mm)) = 0.1061"), "D10 (D10 (mm))");
  EXPECT_EQ(repeated_unit("x (m) and y (m)"), "");
  EXPECT_EQ(repeated_unit("t_days (time (days))"), "");
  EXPECT_EQ(repeated_unit("D10, effective size (mm)"), "");
  EXPECT_EQ(repeated_unit("Q (m\u00b3/s) at h (m)"), "");
  EXPECT_EQ(repeated_unit("Chezy coefficient (m^(1/2)/s) (m^0.5/s)"), "(m^(1/2)/s) (m^0.5/s)");
  EXPECT_EQ(repeated_unit("Ordinates (m^3/s per cm) (m^3/s)"), "(m^3/s per cm) (m^3/s)");
  EXPECT_EQ(repeated_unit("Flow (m^3/s), entry 2 (m)"), "");
}

// No text of a figure, its title or its caption writes one unit twice.
TEST(CivilFigureTexts, NoUnitWrittenTwice) {
  std::vector<std::string> faults;
  for (const Figure& f : all_figures()) {
    std::vector<std::string> texts{f.title, f.caption};
    for (const SvgElement& e : svg_elements(f.svg))
      if (e.name == "text") texts.push_back(e.text);
    for (const std::string& t : texts)
      if (const std::string twice = repeated_unit(t); !twice.empty())
        faults.push_back(f.slug + ": " + twice + " in \"" + t + "\"");
  }
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// Axis titles that name no quantity with a unit: categories, counts,
// several dimensionless quantities on one value axis, and annual peaks in
// whatever unit they were given.
const std::set<std::string> kNoQuantityTitles = {"Entry", "Pipe", "Station", "Interval", "interval", "Gauge",
                                                 "Well", "number of blows", "Value", "annual peak"};

// The title of a dimensionless quantity of the capability: its symbol, or
// the start of its meaning (the title may close with ", entry N", and be cut).
bool names_dimensionless(const std::string& key, std::string title) {
  static const std::regex kEntry(R"(, entry [0-9]+$)");
  title = std::regex_replace(title, kEntry, "");
  for (const char* cut : {"\u2026", "..."})
    if (title.ends_with(cut)) title.resize(title.size() - std::string(cut).size());
  auto lower = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const Model& model = civil_model();
  const Capability* cap = find_capability(model.procedures, key);
  if (!cap || title.empty()) return false;
  // A kind the model names without declaring it still has a unit (Horton's
  // decay constant, 1/s); only "number" and the declared "1" have none.
  auto dimensionless = [&](const std::string& kind) {
    const auto k = model.kinds.find(kind);
    return kind == "number" || kind.empty() || (k != model.kinds.end() && (k->second.unit == "1" || k->second.unit.empty()));
  };
  auto matches = [&](const std::string& symbol, const std::string& meaning) {
    const std::string t = lower(title), m = lower(meaning);
    return title == symbol || title.starts_with(symbol + ", ") || (!m.empty() && (m.starts_with(t) || t.starts_with(m)));
  };
  for (const CapabilityInput& in : cap->inputs)
    if (dimensionless(in.kind) && matches(in.symbol, in.meaning)) return true;
  for (const CapabilityOutput& out : cap->outputs)
    if (dimensionless(out.kind) && matches(out.symbol, out.meaning)) return true;
  return false;
}

// Every axis title names the unit of its quantity in brackets, unless the
// quantity has none.
TEST(CivilFigureTexts, EveryAxisNamesItsUnit) {
  static const std::regex kUnit(R"(\([^()]+\))");
  std::vector<std::string> faults;
  for (const Figure& f : all_figures()) {
    // A title in two lines is two texts one after the other.
    std::vector<std::string> titles;
    const SvgElement* last = nullptr;
    for (const SvgElement& e : svg_elements(f.svg)) {
      if (e.name != "text") continue;
      const bool title = e.attr("class") == "zup-l" && !e.text.empty();
      const bool turned = !e.attr("transform").empty();
      if (title && last && turned == !last->attr("transform").empty() && (turned || e.attr("x") == last->attr("x")))
        titles.back() += " " + e.text;
      else if (title)
        titles.push_back(e.text);
      last = title ? &e : nullptr;
    }
    for (const std::string& t : titles)
      if (!std::regex_search(t, kUnit) && !kNoQuantityTitles.count(t) && !names_dimensionless(f.key, t))
        faults.push_back(f.slug + ": \"" + t + "\"");
  }
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// [SECTION] Every text whole

// Every text of a figure with its title and caption, as drawn.
std::vector<std::string> texts_of(const Figure& f, bool dark) {
  std::vector<std::string> out{f.title, f.caption};
  for (const SvgElement& e : svg_elements(themed(f.svg, dark)))
    if (e.name == "text" && !e.text.empty()) out.push_back(e.text);
  return out;
}

std::vector<std::string> words_of(std::string_view text) {
  static const std::regex kWord(R"([A-Za-z][A-Za-z0-9'-]*)");
  std::vector<std::string> out;
  const std::string t(text);
  for (auto it = std::sregex_iterator(t.begin(), t.end(), kWord); it != std::sregex_iterator(); ++it) {
    std::string w = it->str();
    for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    out.push_back(std::move(w));
  }
  return out;
}

bool shortened(std::string_view t) { return t.find("\u2026") != std::string_view::npos || t.find("...") != std::string_view::npos; }

// The words a whole text may end with before the mark of a shortened text:
// those of the model's own descriptions and of every figure text not
// shortened.
const std::set<std::string>& whole_words() {
  static const std::set<std::string> words = [] {
    std::set<std::string> out;
    auto add = [&](std::string_view t) {
      for (std::string& w : words_of(t)) out.insert(std::move(w));
    };
    const Model& model = civil_model();
    for (const Capability& c : model.procedures) {
      add(c.name);
      for (const CapabilityInput& in : c.inputs) {
        add(in.meaning);
        add(in.symbol);
        for (const std::string& choice : in.choices) add(choice);
      }
      for (const CapabilityOutput& out_ : c.outputs) {
        add(out_.meaning);
        add(out_.symbol);
      }
    }
    for (const Figure& f : all_figures())
      for (const std::string& t : texts_of(f, false))
        if (!shortened(t)) add(t);
    return out;
  }();
  return words;
}

// Why a text reads cut inside a word, a number or a unit; empty when it
// does not. A shortened text is marked "…" or "..." after the last whole
// word it keeps: a digit, point or comma just before the mark (no blank
// between) is a number cut, a bracket left open a unit or a group cut, and
// a last word the model and the whole texts never write a word cut.
std::string cut_inside(const std::string& text) {
  for (const std::string_view mark : {std::string_view("\u2026"), std::string_view("...")}) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + mark.size())) {
      const std::string before = text.substr(0, at);
      if (before.empty() || before.ends_with(", ")) continue;  // a list's further items left out
      const char last = before.back();
      if ((last >= '0' && last <= '9') || last == '.' || last == ',' || last == '^' || last == '/' || last == '-')
        return "a number or unit cut";
      if (std::count(before.begin(), before.end(), '(') > std::count(before.begin(), before.end(), ')') &&
          text.find(')', at) == std::string::npos)
        return "a bracket group cut";
      static const std::regex kLastWord(R"(([A-Za-z][A-Za-z0-9'-]*)$)");
      std::smatch m;
      if (std::regex_search(before, m, kLastWord)) {
        const std::vector<std::string> w = words_of(m[1].str());
        if (!w.empty() && !whole_words().count(w.front())) return "a word cut (\"" + m[1].str() + "\")";
      }
    }
  }
  return "";
}

TEST(CivilFigureTexts, CutInsideIsFound) {
  EXPECT_EQ(cut_inside("uh = [-0.5028, 11.05, 25.\u2026"), "a number or unit cut");
  EXPECT_EQ(cut_inside("loops = 2;  C0 = 0\u2026"), "a number or unit cut");
  EXPECT_EQ(cut_inside("Acceptable risk of exceedance (fraction, or % in..."), "a bracket group cut");
  EXPECT_EQ(cut_inside("Flow regime: subcritical, critical or supercrit... over y and b"), "a word cut (\"supercrit\")");
  EXPECT_EQ(cut_inside("outflow = [10, 10.95, 21.83, 42.96, ...] m^3/s"), "");
  EXPECT_EQ(cut_inside("Distance from section 1 to section 2\u2026 as channel width varies"), "a number or unit cut");
  EXPECT_EQ(cut_inside("Distance from section 1 to section 2 \u2026 as channel width varies"), "");
  EXPECT_EQ(cut_inside("uh = [-0.5028, 11.05, \u2026"), "");
  EXPECT_EQ(cut_inside("outflow (9 entries: 10, 10.95, ...). Your inputs"), "");
}

// No text of any figure, in either theme, reads cut inside a word, a number
// or a unit.
TEST(CivilFigureTexts, NoTextCutInsideAWordNumberOrUnit) {
  std::vector<std::string> faults;
  std::size_t figures_seen = 0;
  for (const Figure& f : all_figures()) {
    ++figures_seen;
    for (const bool dark : {false, true})
      for (const std::string& t : texts_of(f, dark))
        if (const std::string why = cut_inside(t); !why.empty())
          faults.push_back(f.slug + (dark ? " (dark)" : " (light)") + ": " + why + " in \"" + t + "\"");
  }
  EXPECT_GE(figures_seen, 249u);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// The notes the model's meanings carry for whoever enters a value (how to
// write it in a question or a form, what a blank gives, its sign, order,
// count or range) say nothing about a figure's values.
TEST(CivilFigureTexts, NoNoteForEnteringAValue) {
  static const char* const kNotes[] = {"in a question", "e.g.",           "(stated",       "(default",
                                       "default)",      "(optional",      "negative for",  "positive from its",
                                       "positive toward x", "positive downstream", "in pipe order", "one per pipe",
                                       "whole years",   "any unit",       "(three)",       "(0 to 1)",
                                       "(30 to 100)",   "in reading order", "same unit and order"};
  std::vector<std::string> faults;
  for (const Figure& f : all_figures())
    for (const bool dark : {false, true})
      for (const std::string& t : texts_of(f, dark))
        for (const char* note : kNotes)
          if (t.find(note) != std::string::npos)
            faults.push_back(f.slug + (dark ? " (dark)" : " (light)") + ": \"" + note + "\" in \"" + t + "\"");
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// Units are written one way across the figures, in the plain form of the
// model's kinds ("m^3/s", "kg*m^-3"): no superscript digit or minus after a
// unit's letter.
TEST(CivilFigureTexts, UnitsWrittenOneWay) {
  static const std::regex kSuperscript("[A-Za-z](\u00b2|\u00b3|\u2074|\u207b)");
  std::vector<std::string> faults;
  std::size_t caret = 0;
  for (const Figure& f : all_figures())
    for (const bool dark : {false, true})
      for (const std::string& t : texts_of(f, dark)) {
        if (std::regex_search(t, kSuperscript))
          faults.push_back(f.slug + (dark ? " (dark)" : " (light)") + ": \"" + t + "\"");
        caret += t.find("m^") != std::string::npos ? 1 : 0;
      }
  EXPECT_GT(caret, 100u);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// A banner over an axis in kPa, kN or kN/m^3 gives its values in that unit,
// not in Pa, N or N/m^3.
TEST(CivilFigureTexts, BannerInTheUnitOfItsAxis) {
  static const std::regex kBase(R"([0-9] (Pa|N|N/m\^3)([ ;,)]|$))");
  std::vector<std::string> faults;
  for (const Figure& f : all_figures()) {
    const std::vector<SvgElement> doc = svg_elements(f.svg);
    bool kilo = false;
    for (const SvgElement& e : doc)
      if (e.name == "text" && e.attr("class") == "zup-l")
        kilo = kilo || e.text.ends_with("(kPa)") || e.text.ends_with("(kN)") || e.text.ends_with("(kN/m^3)");
    if (!kilo) continue;
    for (const SvgElement& e : doc)
      if (e.name == "text" && e.attr("class") == "zup-mt" && std::regex_search(e.text, kBase))
        faults.push_back(f.slug + ": \"" + e.text + "\"");
  }
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// A figure with an axis in Pa, N or N/m³ writes no tick of 10^4 or more in
// the exponent form: such an axis is drawn in kPa or kN instead, as the
// civil figures' own stresses are.
TEST(CivilFigureTexts, LargeStressesAndForcesInKilo) {
  static const std::regex kBase(R"(\((Pa|N|N/m\^3|N/m\^2)\)$)");
  static const std::regex kLargeTick(R"(^-?[0-9.]+e\+[0-9]+$)");
  std::vector<std::string> faults;
  std::size_t kilo_axes = 0;
  for (const Figure& f : all_figures()) {
    const std::vector<SvgElement> doc = svg_elements(f.svg);
    bool base = false;
    for (const SvgElement& e : doc) {
      if (e.name != "text" || e.attr("class") != "zup-l") continue;
      base = base || std::regex_search(e.text, kBase);
      kilo_axes += e.text.ends_with("(kPa)") || e.text.ends_with("(kN/m^3)") ? 1 : 0;
    }
    if (!base) continue;
    for (const SvgElement& e : doc)
      if (e.name == "text" && e.attr("class") == "zup-t" && std::regex_match(e.text, kLargeTick))
        faults.push_back(f.slug + ": tick \"" + e.text + "\"");
  }
  EXPECT_GT(kilo_axes, 0u);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// [SECTION] Numbers that read as themselves

// The unit a quantity of the capability is counted in: its kind's, empty for
// a plain number, a dimensionless kind and a symbol the capability does not
// have ("h[2]" is h).
std::string unit_of_symbol(const std::string& key, std::string symbol) {
  if (const std::size_t bracket = symbol.find('['); bracket != std::string::npos) symbol.resize(bracket);
  const Model& model = civil_model();
  const Capability* cap = find_capability(model.procedures, key);
  if (cap == nullptr) return "";
  auto unit_of_kind = [&](const std::string& kind) -> std::string {
    const auto k = model.kinds.find(kind);
    if (k == model.kinds.end() || k->second.unit == "1") return "";
    return k->second.unit;
  };
  for (const CapabilityInput& in : cap->inputs)
    if (in.symbol == symbol) return unit_of_kind(in.kind);
  for (const CapabilityOutput& out : cap->outputs)
    if (out.symbol == symbol) return unit_of_kind(out.kind);
  return "";
}

// "sym = number" of a quantity with a unit that no unit follows; the empty
// text when every such value carries one. A unit is the word after one
// blank unless it is a word of the sentence.
std::string value_without_unit(const std::string& key, const std::string& text) {
  static const std::regex kValue(R"(([A-Za-z_][A-Za-z0-9_]*(\[[0-9]+\])?) = (-?[0-9][0-9.]*(e[-+]?[0-9]+)?)(\S*)( \S+)?)");
  static const std::set<std::string> kWords = {"at", "and", "gives", "for", "in", "of", "is", "with", "to", "from",
                                               "on", "or", "the", "a", "when", "by", "as", "than"};
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kValue); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (unit_of_symbol(key, m[1].str()).empty()) continue;
    // The divisor of a ratio ("y2 / y1 = 8.438", "Vw/V = 0.25") is no value.
    const std::string before = text.substr(0, static_cast<std::size_t>(m.position(0)));
    if (before.ends_with("/") || before.ends_with("/ ")) continue;
    if (!m[5].str().empty()) continue;  // "30°", "2.5%": a unit right after the number
    const std::string next = m[6].matched ? m[6].str().substr(1) : "";
    if (next.empty() || kWords.count(next) || next.starts_with("(") || next == ";") return m[0].str();
  }
  return "";
}

TEST(CivilFigureTexts, ValueWithoutUnitIsFound) {
  EXPECT_EQ(value_without_unit("theis_drawdown", "s = 2.519 at Q = 0.02894"), "s = 2.519 at");
  EXPECT_EQ(value_without_unit("theis_drawdown", "s = 2.519 m at Q = 0.02894"), "Q = 0.02894");
  EXPECT_EQ(value_without_unit("theis_drawdown", "s = 2.519 m at Q = 0.02894 m^3/s"), "");
  EXPECT_EQ(value_without_unit("theis_drawdown", "u = 0.001 and S = 0.0002"), "");
  EXPECT_EQ(value_without_unit("soil_phase_from_lab_masses", "V = 0.25"), "V = 0.25");
  EXPECT_EQ(value_without_unit("soil_phase_from_lab_masses", "Vw/V = 0.25"), "");
}

// Every value a figure draws of a quantity with a unit names that unit: a
// marker's "Q = 11.72 at y = 1.5" reads as a count.
TEST(CivilFigureTexts, EveryDrawnValueCarriesItsUnit) {
  std::vector<std::string> faults;
  for (const Figure& f : all_figures())
    for (const SvgElement& e : svg_elements(f.svg))
      if (e.name == "text" && !e.text.empty())
        if (const std::string bare = value_without_unit(f.key, e.text); !bare.empty())
          faults.push_back(f.slug + ": \"" + bare + "\" in \"" + e.text + "\"");
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// A figure whose axis is in kPa, kN or kN/m^3 writes its values in that unit
// everywhere, its caption included (all but the sentence that gives the
// answer in SI units on purpose); and no figure writes a stress or force of
// 10^4 or more in the exponent form ("sigma_base = 3.6e+04 Pa").
TEST(CivilFigureTexts, CaptionsAndHeadlinesInTheUnitOfTheChart) {
  static const std::regex kBase(R"([0-9] (Pa|N|N/m\^2|N/m\^3)([ ;,.)]|$))");
  static const std::regex kLarge(R"([0-9]e\+[0-9]+ (Pa|N|N/m\^2|N/m\^3)([ ;,.)]|$))");
  std::vector<std::string> faults;
  for (const Figure& f : all_figures()) {
    const std::vector<SvgElement> doc = svg_elements(f.svg);
    bool kilo = false;
    std::vector<std::string> texts;
    for (const SvgElement& e : doc) {
      if (e.name != "text") continue;
      kilo = kilo || (e.attr("class") == "zup-l" &&
                      (e.text.ends_with("(kPa)") || e.text.ends_with("(kN)") || e.text.ends_with("(kN/m^3)")));
      texts.push_back(e.text);
    }
    std::string caption = f.caption.substr(0, f.caption.find(" Your inputs:"));
    if (const std::size_t si = caption.find(" In SI units:"); si != std::string::npos)
      caption.erase(si, caption.find('.', caption.find(" = ", si)) == std::string::npos ? std::string::npos
                                                                                        : caption.find(". ", si) - si);
    texts.push_back(caption);
    for (const std::string& t : texts)
      if ((kilo && std::regex_search(t, kBase)) || std::regex_search(t, kLarge))
        faults.push_back(f.slug + ": \"" + t + "\"");
  }
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// A drawdown is a depth below the initial level: an axis that calls itself
// drawdown counts down as positive, so its ticks never go negative while the
// figure marks a positive drawdown (an axis of levels says so instead).
TEST(CivilFigureTexts, DrawdownAxisSignAgreesWithTheMarker) {
  static const std::regex kDrawdown("[Dd]rawdown");
  std::vector<std::string> faults;
  std::size_t drawdown_axes = 0;
  for (const Figure& f : all_figures()) {
    const std::vector<SvgElement> doc = svg_elements(f.svg);
    bool drawdown_y = false;
    for (const SvgElement& e : doc)
      if (e.name == "text" && e.attr("class") == "zup-l" && !e.attr("transform").empty() &&
          std::regex_search(e.text, kDrawdown))
        drawdown_y = true;
    if (!drawdown_y) continue;
    ++drawdown_axes;
    for (const SvgElement& e : doc)
      if (e.name == "text" && e.attr("class") == "zup-t" && e.attr("text-anchor") == "end" &&
          (e.text.starts_with("-") || e.text.starts_with("\u2212")))
        faults.push_back(f.slug + ": drawdown tick \"" + e.text + "\"");
  }
  EXPECT_GT(drawdown_axes, 0u);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// The model starts a meaning with a capital only for a proper name
// (Manning, Horton, Froude): no title, caption or text writes it in lower
// case.
TEST(CivilFigureTexts, ProperNamesAsTheModelWritesThem) {
  std::set<std::string> names;
  static const std::regex kName(R"(^([A-Z][a-z]+)(-[A-Z][a-z]+)?\b)");
  const Model& model = civil_model();
  auto add = [&](const std::string& meaning) {
    std::smatch m;
    if (std::regex_search(meaning, m, kName)) names.insert(m[1].str());
  };
  for (const Capability& c : model.procedures) {
    for (const CapabilityInput& in : c.inputs) add(in.meaning);
    for (const CapabilityOutput& out : c.outputs) add(out.meaning);
  }
  EXPECT_TRUE(names.count("Manning") && names.count("Horton"));
  // Each name's pattern made once: made again for every text, they took
  // most of the test's time.
  std::vector<std::pair<std::string, std::regex>> lower_names;
  for (const std::string& name : names) {
    std::string lower = name;
    lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
    lower_names.emplace_back(lower, std::regex("(^|[^A-Za-z_])" + lower + "([^A-Za-z_]|$)"));
  }
  std::vector<std::string> faults;
  for (const Figure& f : all_figures())
    for (const std::string& t : texts_of(f, false))
      for (const auto& [lower, pattern] : lower_names)
        if (std::regex_search(t, pattern)) faults.push_back(f.slug + ": \"" + lower + "\" in \"" + t + "\"");
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// [SECTION] Every documented input and a sweep round it

// A request for every SOLVED documented question and, round each, the same
// question with one numeric input (a number, or every number of a list)
// halved or doubled: the figures must read cleanly at inputs other than the
// documented ones. Requests that do not solve draw no figure and add none.
std::vector<std::string> swept_requests() {
  std::vector<std::string> out;
  std::set<std::string> seen;
  auto add = [&](const std::string& key, const JsonValue& inputs) { testing::add_request(key, inputs, seen, out); };
  for (const testing::DocumentedQuestion& q : testing::solved_documented_questions()) {
    if (!q.inputs->is_object()) continue;
    add(q.key, *q.inputs);
    for (std::size_t i = 0; i < q.inputs->members().size(); ++i)
      for (const double by : {0.5, 2.0}) {
        const std::optional<JsonValue> v = testing::scaled_input(q.inputs->members()[i].value, by);
        if (!v) continue;
        JsonValue inputs = *q.inputs;
        inputs.members()[i].value = *v;
        add(q.key, inputs);
      }
  }
  return out;
}

// A legend entry: its swatch and its text as one box, so that an entry
// kept clear of the next entry's text but touching its swatch is caught.
std::vector<Placed> legend_entries(const std::vector<SvgElement>& doc) {
  std::vector<Placed> out;
  for (std::size_t i = 0; i + 1 < doc.size(); ++i) {
    const SvgElement &s = doc[i], &t = doc[i + 1];
    if (t.name != "text" || t.attr("class") != "zup-lt" || t.text.empty()) continue;
    std::optional<Box> swatch;
    if (s.name == "rect" && s.attr("class") != "zup-lb") {
      const auto x = number(s.attr("x")), y = number(s.attr("y")), w = number(s.attr("width")),
                 h = number(s.attr("height"));
      if (x && y && w && h && *w <= 16 && *h <= 14) swatch = Box{*x, *y, *x + *w, *y + *h};
    } else if (s.name == "path") {
      static const std::regex kShort(R"(M([-0-9.]+),([-0-9.]+) L([-0-9.]+),([-0-9.]+))");
      std::smatch m;
      const std::string d = s.attr("d");
      if (std::regex_match(d, m, kShort) && m[2] == m[4]) {
        const double x0 = std::stod(m[1]), x1 = std::stod(m[3]), y = std::stod(m[2]);
        if (x1 > x0 && x1 - x0 <= 24) swatch = Box{x0, y - 1, x1, y + 1};
      }
    }
    const std::optional<Box> b = text_box(t);
    if (!swatch || !b || swatch->x1 > b->x0 || b->x0 - swatch->x1 > 12) continue;
    out.push_back({t.text, joined(*swatch, *b), false});
  }
  return out;
}

struct SweepCounts {
  std::size_t requests = 0, figures = 0, texts = 0, outside = 0, overlaps = 0, twice = 0, over_points = 0;
};

// The faults of one figure's texts: outside the figure or across a frame
// line, meeting another text or legend entry, a unit written twice.
void check_placement(const std::string& slug, const std::string& title, const std::string& caption,
                     const std::string& svg, SweepCounts& counts, std::vector<std::string>& faults) {
  const std::vector<SvgElement> doc = svg_elements(svg);
  if (doc.empty()) {
    faults.push_back(slug + ": not read");
    return;
  }
  const double height = number(doc.front().attr("height")).value_or(340);
  const Box figure{0, 0, 520, height};
  const std::vector<Box> frames = plot_frames(doc);
  std::vector<std::string> texts{title, caption};
  for (const SvgElement& e : doc) {
    if (e.name != "text" || e.text.empty()) continue;
    ++counts.texts;
    texts.push_back(e.text);
    const std::optional<Box> b = text_box(e);
    bool out = !b || !inside(*b, figure, 0.5);
    for (const Box& fr : frames) out = out || (b && !inside(*b, fr, 1) && !apart(*b, fr, 1));
    if (out) {
      ++counts.outside;
      faults.push_back(slug + ": outside or across a frame line: \"" + e.text + "\"");
    }
  }
  for (const std::string& t : texts)
    if (const std::string twice = repeated_unit(t); !twice.empty()) {
      ++counts.twice;
      faults.push_back(slug + ": " + twice + " in \"" + t + "\"");
    }
  std::vector<Placed> placed = placed_texts(doc);
  const std::vector<Placed> entries = legend_entries(doc);
  // A text over a point's marker or dot hides the point it names.
  for (const SvgElement& e : doc) {
    const std::string cls = e.attr("class");
    if (e.name != "circle" || !(cls == "zup-m" || cls == "zup-kd" || cls.starts_with("zup-d"))) continue;
    const auto cx = number(e.attr("cx")), cy = number(e.attr("cy")), r = number(e.attr("r"));
    if (!cx || !cy || !r || *r < 3.5 || *r > 6.5) continue;
    const Box dot{*cx - *r + 1, *cy - *r + 1, *cx + *r - 1, *cy + *r - 1};
    for (const Placed& p : placed)
      if (!apart(p.box, dot, 0)) {
        ++counts.over_points;
        faults.push_back(slug + ": \"" + p.text + "\" over a point");
      }
  }
  for (std::size_t i = 0; i < placed.size(); ++i)
    for (std::size_t j = i + 1; j < placed.size(); ++j)
      if (!clear_of(placed[i], placed[j])) {
        ++counts.overlaps;
        faults.push_back(slug + ": \"" + placed[i].text + "\" meets \"" + placed[j].text + "\"");
      }
  for (const Placed& entry : entries)
    for (const Placed& p : placed)
      if (p.text != entry.text && !clear_of(entry, p)) {
        ++counts.overlaps;
        faults.push_back(slug + ": legend entry \"" + entry.text + "\" meets \"" + p.text + "\"");
      }
}

TEST(CivilFigureTexts, LegendEntriesAndRepeatsAreFound) {
  const std::string touching =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"520\" height=\"340\">"
      "<rect class=\"zup-b\" x=\"100\" y=\"28\" width=\"12\" height=\"10\"/>"
      "<text class=\"zup-lt\" x=\"116\" y=\"37\">mean</text>"
      "<rect class=\"zup-b2\" x=\"146\" y=\"28\" width=\"12\" height=\"10\"/>"
      "<text class=\"zup-lt\" x=\"162\" y=\"37\">std</text></svg>";
  SweepCounts counts;
  std::vector<std::string> faults;
  check_placement("touching", "", "", touching, counts, faults);
  EXPECT_EQ(counts.overlaps, 1u);
  const std::string apart_enough =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"520\" height=\"340\">"
      "<rect class=\"zup-b\" x=\"100\" y=\"28\" width=\"12\" height=\"10\"/>"
      "<text class=\"zup-lt\" x=\"116\" y=\"37\">mean</text>"
      "<rect class=\"zup-b2\" x=\"170\" y=\"28\" width=\"12\" height=\"10\"/>"
      "<text class=\"zup-lt\" x=\"186\" y=\"37\">std</text>"
      "<text class=\"zup-lt\" x=\"600\" y=\"37\">P = 0.1429</text></svg>";
  counts = {};
  check_placement("apart", "", "Chezy coefficient (m^(1/2)/s) (m^(1/2)/s)", apart_enough, counts, faults);
  EXPECT_EQ(counts.overlaps, 0u);
  EXPECT_EQ(counts.outside, 1u);
  EXPECT_EQ(counts.twice, 1u);
}

// Every figure of every SOLVED documented question and of the sweep round
// it: no text outside its figure or across a frame line, none meeting
// another text or a legend entry, no unit written twice. The requests are
// walked in four parts, so that the test binary's shards share them.
constexpr std::size_t kSweepParts = 4;

class CivilFigureSweep : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CivilFigureSweep, EveryInputReadsCleanly) {
  static const std::vector<std::string> requests = swept_requests();
  SweepCounts counts;
  std::vector<std::string> faults;
  counts.requests = testing::walk_figures(requests, GetParam(), kSweepParts, [&](const std::string& where, const JsonValue& f) {
    ++counts.figures;
    check_placement(where, f.find("title")->as_string(), f.find("caption")->as_string(), f.find("svg")->as_string(),
                    counts, faults);
  });
  EXPECT_GT(counts.figures, 496u / kSweepParts);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  RecordProperty("requests", static_cast<int>(counts.requests));
  RecordProperty("figures", static_cast<int>(counts.figures));
  std::printf(
      "sweep part %zu: %zu requests, %zu figures, %zu texts; %zu outside, %zu overlaps, %zu over points, %zu units "
      "twice\n",
      GetParam(), counts.requests, counts.figures, counts.texts, counts.outside, counts.overlaps, counts.over_points,
      counts.twice);
}

INSTANTIATE_TEST_SUITE_P(Parts, CivilFigureSweep, ::testing::Range<std::size_t>(0, kSweepParts));

} // namespace
} // namespace zu::civil

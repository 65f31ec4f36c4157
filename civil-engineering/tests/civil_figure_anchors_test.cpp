//===- civil_figure_anchors_test.cpp - Every label stays with what it names --===//
//
// Every figure of every SOLVED documented question, and of variants round
// each (every numeric input, or every number of a list, scaled by 0.05,
// 0.3, 3 and 20 in turn; the lists of a question at 1, 2, 12, 13 and 40
// items, and at 12 and 40 items a hundred-thousandth apart),
// drawn as the window draws it. Each label that names a bar, point, box,
// area or line (its data-anchor) must stand where it reads as that one's:
// within reach of its point or line, over or inside its bar, inside its box
// or area, or joined to it by a leader line that crosses no text and no
// other leader, or numbered at its mark with its entry in the key under the
// figure; when moved, nearer its own bar, point or line than any other
// label's of that kind; and over no other label's bar, mark or box. No two texts may meet,
// no text may leave its figure or cross a frame line, no curve may run
// through a text that stands on no backing, a bar's value on its bar
// stands on a backing no wider than the bar, and the tick texts of an axis
// must read as distinct numbers.
//
// The geometry here is the test's own: the anchors' rules as the figures'
// readers see them, not the placement pass's code.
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
#include "civil_figure_case.h"
#include "civil_figure_walk.h"
#include "figures/figures.h"
#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/base/text.h"
#include "zu/civil/model.h"
#include "zu/engine/model.h"
#include "zu/engine/solve_json.h"
#include "zu/figures/figure_request.h"
#include "zu/figures/text_metrics.h"

namespace zu::civil {
namespace {

using figures::testing::SvgElement;
using figures::testing::svg_elements;
using testing::Box;
using testing::number;
using testing::number_list;
using testing::resampled;
using testing::text_box;

// How far a label may stand from its point, line or bar end; a label
// joined by a leader, from its anchor.
constexpr double kReach = 24;
constexpr double kLeaderReach = 150;

std::optional<Box> rect_of(const SvgElement& e) {
  const auto x = number(e.attr("x")), y = number(e.attr("y")), w = number(e.attr("width")),
             h = number(e.attr("height"));
  if (!x || !y || !w || !h) return std::nullopt;
  return Box{*x, *y, *x + *w, *y + *h};
}

bool meet(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

bool inside(const Box& in, const Box& out, double slack) {
  return in.x0 >= out.x0 - slack && in.x1 <= out.x1 + slack && in.y0 >= out.y0 - slack && in.y1 <= out.y1 + slack;
}

double box_gap(const Box& a, const Box& b) {
  const double dx = std::max({a.x0 - b.x1, 0.0, b.x0 - a.x1});
  const double dy = std::max({a.y0 - b.y1, 0.0, b.y0 - a.y1});
  return std::hypot(dx, dy);
}

// The distance from a segment to a box, sampled every half pixel.
double segment_gap(const Box& seg, const Box& b) {
  const double len = std::hypot(seg.x1 - seg.x0, seg.y1 - seg.y0);
  const int steps = static_cast<int>(std::min(len * 2, 8000.0)) + 1;
  double best = INFINITY;
  for (int k = 0; k <= steps; ++k) {
    const double t = static_cast<double>(k) / steps;
    const double x = seg.x0 + t * (seg.x1 - seg.x0), y = seg.y0 + t * (seg.y1 - seg.y0);
    best = std::min(best, box_gap(b, Box{x, y, x, y}));
  }
  return best;
}

struct Anchor {
  std::string kind;
  Box box;
};

std::optional<Anchor> anchor_of(const SvgElement& e) {
  std::istringstream in(e.attr("data-anchor"));
  Anchor a;
  if (!(in >> a.kind >> a.box.x0 >> a.box.y0 >> a.box.x1 >> a.box.y1)) return std::nullopt;
  return a;
}

double gap_to(const Anchor& a, const Box& label) {
  return a.kind == "line" ? segment_gap(a.box, label) : box_gap(a.box, label);
}

// Why a label does not read as its anchor's, by the anchor's rule; empty
// when it does.
std::string misread(const Anchor& a, const Box& label) {
  const double gap = gap_to(a, label);
  if (a.kind == "bar") {
    const double mid = (label.x0 + label.x1) / 2;
    if (mid < a.box.x0 - 1 || mid > a.box.x1 + 1) return "not over its bar";
    return gap <= kReach ? "" : "too far from its bar";
  }
  if (a.kind == "point") {
    const double cx = (a.box.x0 + a.box.x1) / 2, cy = (a.box.y0 + a.box.y1) / 2;
    const double r = std::max((a.box.x1 - a.box.x0) / 2 - 1, 0.0);
    if (label.x0 <= cx + r && cx - r <= label.x1 && label.y0 <= cy + r && cy - r <= label.y1) return "over its point";
    return gap <= kReach ? "" : "too far from its point";
  }
  if (a.kind == "box") return inside(label, a.box, 0.5) ? "" : "outside its box";
  if (a.kind == "area") return inside(label, a.box, 1) ? "" : "outside its area";
  if (a.kind == "line") return gap <= kReach ? "" : "too far from its line";
  return "an anchor of no known kind";
}

// A leader from the label's box to its anchor: a "zup-ld" path drawn
// before the text, starting on the label and ending on the anchor.
bool joined_by_leader(const std::vector<SvgElement>& doc, std::size_t text_at, const Anchor& a, const Box& label) {
  for (std::size_t i = text_at; i-- > 0 && i + 3 >= text_at;) {
    const SvgElement& e = doc[i];
    if (e.name != "path" || e.attr("class") != "zup-ld") continue;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (std::sscanf(e.attr("d").c_str(), "M%lf,%lf L%lf,%lf", &x0, &y0, &x1, &y1) != 4) return false;
    const Box start{x0, y0, x0, y0}, end{x1, y1, x1, y1};
    return box_gap(label, start) <= 1 && gap_to(a, end) <= 1;
  }
  return false;
}

// The value of an attribute in a start tag; empty when it has none.
std::string tag_attr(const std::string& tag, const std::string& name) {
  const std::size_t at = tag.find(" " + name + "=\"");
  if (at == std::string::npos) return "";
  const std::size_t from = at + name.size() + 3;
  return tag.substr(from, tag.find('"', from) - from);
}

// The points along every curve and sketch line, every 2 px; of a curve in a
// clipped group only those inside the clip's rectangle (the rest is not
// drawn).
std::vector<std::pair<double, double>> curve_points(const std::string& svg) {
  std::vector<std::pair<double, double>> out;
  static const std::regex kPoint(R"(([ML])\s*(-?[0-9.]+),(-?[0-9.]+))");
  std::optional<Box> defined;
  std::vector<std::optional<Box>> groups;
  bool defining = false;
  for (std::size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
    const std::string tag = svg.substr(at, svg.find('>', at) + 1 - at);
    if (tag.starts_with("<clipPath")) defining = true;
    if (tag.starts_with("</clipPath")) defining = false;
    if (defining && tag.starts_with("<rect")) {
      const auto x = number(tag_attr(tag, "x")), y = number(tag_attr(tag, "y")), w = number(tag_attr(tag, "width")),
                 h = number(tag_attr(tag, "height"));
      if (x && y && w && h) defined = Box{*x, *y, *x + *w, *y + *h};
    }
    if (tag.starts_with("<g") && !tag.ends_with("/>"))
      groups.push_back(!tag_attr(tag, "clip-path").empty() ? defined : (groups.empty() ? std::nullopt : groups.back()));
    if (tag.starts_with("</g") && !groups.empty()) groups.pop_back();
    if (!tag.starts_with("<path")) continue;
    const std::string cls = tag_attr(tag, "class");
    if (!(cls.starts_with("zup-c") || cls == "zup-k")) continue;
    const std::optional<Box> clip = groups.empty() ? std::nullopt : groups.back();
    const std::string d = tag_attr(tag, "d");
    if (d.find_first_of("ACQSTHVZacqsthvz") != std::string::npos) continue;  // arcs and curves: no labels ride them
    std::optional<std::pair<double, double>> last;
    for (auto it = std::sregex_iterator(d.begin(), d.end(), kPoint); it != std::sregex_iterator(); ++it) {
      const double x = std::stod((*it)[2]), y = std::stod((*it)[3]);
      if ((*it)[1] == "L" && last) {
        const int steps = static_cast<int>(std::min(std::hypot(x - last->first, y - last->second) / 2, 4000.0)) + 1;
        for (int k = 0; k <= steps; ++k) {
          const double px = last->first + (x - last->first) * k / steps, py = last->second + (y - last->second) * k / steps;
          if (!clip || (px >= clip->x0 && px <= clip->x1 && py >= clip->y0 && py <= clip->y1)) out.emplace_back(px, py);
        }
      }
      last = std::pair{x, y};
    }
  }
  return out;
}

struct Counts {
  std::size_t requests = 0, figures = 0, texts = 0, labels = 0, moved = 0, leaders = 0, keyed = 0, left_out = 0;
  double farthest = 0;
  std::string farthest_where;
};

// The leaders of a figure, each its segment.
std::vector<Box> leader_segments(const std::vector<SvgElement>& doc) {
  std::vector<Box> out;
  for (const SvgElement& e : doc) {
    if (e.name != "path" || e.attr("class") != "zup-ld") continue;
    Box s;
    if (std::sscanf(e.attr("d").c_str(), "M%lf,%lf L%lf,%lf", &s.x0, &s.y0, &s.x1, &s.y1) == 4) out.push_back(s);
  }
  return out;
}

// Whether two segments meet, touching included (the test's own geometry).
bool segments_cross(const Box& u, const Box& v) {
  auto side = [](double ax, double ay, double bx, double by, double cx, double cy) {
    const double d = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    return d > 1e-9 ? 1 : d < -1e-9 ? -1 : 0;
  };
  const int d1 = side(v.x0, v.y0, v.x1, v.y1, u.x0, u.y0), d2 = side(v.x0, v.y0, v.x1, v.y1, u.x1, u.y1);
  const int d3 = side(u.x0, u.y0, u.x1, u.y1, v.x0, v.y0), d4 = side(u.x0, u.y0, u.x1, u.y1, v.x1, v.y1);
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  auto within = [](const Box& s, double x, double y) {
    return std::min(s.x0, s.x1) <= x && x <= std::max(s.x0, s.x1) && std::min(s.y0, s.y1) <= y && y <= std::max(s.y0, s.y1);
  };
  return (d1 == 0 && within(v, u.x0, u.y0)) || (d2 == 0 && within(v, u.x1, u.y1)) ||
         (d3 == 0 && within(u, v.x0, v.y0)) || (d4 == 0 && within(u, v.x1, v.y1));
}

// The faults of one figure.
void check_figure(const std::string& where, const std::string& svg, Counts& counts, std::vector<std::string>& faults) {
  const std::vector<SvgElement> doc = svg_elements(svg);
  if (doc.empty()) {
    faults.push_back(where + ": not read");
    return;
  }
  const double height = number(doc.front().attr("height")).value_or(340);
  const Box figure{0, 0, 520, height};
  std::vector<Box> frames;
  for (const SvgElement& e : doc)
    if (e.name == "rect" && e.attr("class") == "zup-f")
      if (const auto b = rect_of(e)) frames.push_back(*b);
  const std::vector<std::pair<double, double>> curve = curve_points(svg);

  struct Placed {
    std::string text;
    Box box;            // with its backing
    Box glyphs;
    bool turned = false, backed = false;
    std::optional<Anchor> anchor;
    std::size_t at = 0;
  };
  std::vector<Placed> placed;
  std::optional<Box> backing;
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> ticks;  // axis: its tick texts
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const SvgElement& e = doc[i];
    if (e.name == "rect" && e.attr("class") == "zup-lb") {
      backing = rect_of(e);
      continue;
    }
    if (e.name != "text" || e.text.empty()) continue;
    ++counts.texts;
    const std::optional<Box> b = text_box(e);
    if (!b) {
      faults.push_back(where + ": no box for \"" + e.text + "\"");
      continue;
    }
    Placed p{e.text, *b, *b, !e.attr("transform").empty(), backing.has_value(), anchor_of(e), i};
    // A bar's value on a backing over its bar keeps the backing inside the
    // bar's width: a wider one hides where the bar ends.
    if (backing && p.anchor && p.anchor->kind == "bar" && meet(*backing, p.anchor->box) &&
        (backing->x0 < p.anchor->box.x0 - 0.05 || backing->x1 > p.anchor->box.x1 + 0.05))
      faults.push_back(where + ": the backing of \"" + e.text + "\" is wider than its bar");
    if (backing)
      p.box = Box{std::min(b->x0, backing->x0), std::min(b->y0, backing->y0), std::max(b->x1, backing->x1),
                  std::max(b->y1, backing->y1)};
    backing.reset();
    placed.push_back(p);
    if (e.attr("class") == "zup-t")
      ticks[e.attr("text-anchor") == "end" ? std::pair{std::string("y"), e.attr("x")}
                                           : std::pair{std::string("x"), e.attr("y")}]
          .push_back(e.text);
  }

  for (const Placed& p : placed) {
    // Inside the figure, and inside a frame or clear of it.
    bool out = !inside(p.glyphs, figure, 0.5);
    const Box core{p.glyphs.x0 + 1, p.glyphs.y0 + 1, p.glyphs.x1 - 1, p.glyphs.y1 - 1};
    for (const Box& f : frames) out = out || (!inside(p.glyphs, f, 1) && meet(core, f));
    if (out) faults.push_back(where + ": outside or across a frame line: \"" + p.text + "\"");
    // No curve through an unbacked text.
    if (!p.backed && !p.turned)
      for (const auto& [x, y] : curve)
        if (x > p.glyphs.x0 + 0.5 && x < p.glyphs.x1 - 0.5 && y > p.glyphs.y0 + 0.5 && y < p.glyphs.y1 - 0.5) {
          faults.push_back(where + ": a line runs through \"" + p.text + "\"");
          break;
        }
    if (!p.anchor) continue;
    ++counts.labels;
    const Anchor& a = *p.anchor;
    // Where it reads as its anchor's, or joined to it.
    const std::string why = misread(a, p.glyphs);
    const bool led = doc[p.at].attr("data-leader") == "1";
    if (led) {
      ++counts.leaders;
      if (!joined_by_leader(doc, p.at, a, p.glyphs) || gap_to(a, p.glyphs) > kLeaderReach)
        faults.push_back(where + ": \"" + p.text + "\" has no leader to its anchor");
    } else if (!why.empty()) {
      faults.push_back(where + ": \"" + p.text + "\" " + why);
    } else if (const double g = gap_to(a, p.glyphs); g > counts.farthest) {
      counts.farthest = g;
      counts.farthest_where = where + ": \"" + p.text + "\"";
    }
    // Over no other label's bar, mark or box.
    for (const Placed& q : placed)
      if (&q != &p && q.anchor && q.anchor->kind != "line" && q.anchor->kind != "area") {
        const Box& c = q.anchor->box;
        const bool over = c.x0 == c.x1 ? (p.glyphs.x0 < c.x0 && c.x0 < p.glyphs.x1 && p.glyphs.y0 < c.y0 && c.y0 < p.glyphs.y1)
                                       : meet(p.glyphs, c);
        // Two labels may name one shape (a node's name inside it, its value
        // beside it).
        const bool same = std::fabs(c.x0 - a.box.x0) < 0.05 && std::fabs(c.y0 - a.box.y0) < 0.05 &&
                          std::fabs(c.x1 - a.box.x1) < 0.05 && std::fabs(c.y1 - a.box.y1) < 0.05;
        if (over && !same) faults.push_back(where + ": \"" + p.text + "\" over the anchor of \"" + q.text + "\"");
      }
  }
  // No leader crosses a text (its own label's it only starts on) or
  // another leader.
  const std::vector<Box> leaders = leader_segments(doc);
  for (std::size_t i = 0; i < leaders.size(); ++i) {
    for (std::size_t j = i + 1; j < leaders.size(); ++j)
      if (segments_cross(leaders[i], leaders[j])) faults.push_back(where + ": two leaders cross");
    for (const Placed& p : placed) {
      const Box& g = p.glyphs;
      const bool starts_here = box_gap(g, Box{leaders[i].x0, leaders[i].y0, leaders[i].x0, leaders[i].y0}) <= 1;
      if (!starts_here && segment_gap(leaders[i], Box{g.x0 + 0.5, g.y0 + 0.5, g.x1 - 0.5, g.y1 - 0.5}) == 0)
        faults.push_back(where + ": a leader crosses \"" + p.text + "\"");
    }
  }
  // A moved label stands nearer its own bar, point or line than any other
  // label's of that kind: no label moves to read as its neighbour's.
  for (const Placed& p : placed) {
    if (!p.anchor || doc[p.at].attr("data-moved") != "1") continue;
    ++counts.moved;
    const Anchor& a = *p.anchor;
    if (a.kind != "bar" && a.kind != "point" && a.kind != "line") continue;
    const double own = gap_to(a, p.glyphs);
    for (const Placed& q : placed)
      if (q.anchor && q.anchor->kind == a.kind && box_gap(q.anchor->box, a.box) > 0.05 &&
          gap_to(*q.anchor, p.glyphs) < own - 0.5) {
        faults.push_back(where + ": \"" + p.text + "\" stands nearer the " + a.kind + " of \"" + q.text + "\"");
        break;
      }
  }
  // A key's number at a mark has its entry under the figure, and the other
  // way round.
  std::map<std::string, int> keys;
  for (const Placed& p : placed) {
    const std::string key = doc[p.at].attr("data-key");
    if (key.empty()) continue;
    keys[key] += p.anchor ? 1 : 2;
    if (!p.anchor) ++counts.keyed;
  }
  for (const auto& [key, seen] : keys)
    if (seen != 1 + 2 + 2) faults.push_back(where + ": key " + key + " without its number or its entry");
  // No two texts meet: side by side 4 px apart, one line over the other 1 px.
  for (std::size_t i = 0; i < placed.size(); ++i)
    for (std::size_t j = i + 1; j < placed.size(); ++j) {
      const Box &a = placed[i].box, &b = placed[j].box;
      const bool turned = placed[i].turned && placed[j].turned;
      const double gx = turned ? 1 : 4, gy = turned ? 4 : 1;
      if (!(a.x1 + gx <= b.x0 || b.x1 + gx <= a.x0 || a.y1 + gy <= b.y0 || b.y1 + gy <= a.y0))
        faults.push_back(where + ": \"" + placed[i].text + "\" meets \"" + placed[j].text + "\"");
    }
  // Every axis's tick texts distinct.
  for (const auto& [axis, texts] : ticks) {
    const std::set<std::string> distinct(texts.begin(), texts.end());
    if (distinct.size() != texts.size())
      faults.push_back(where + ": " + axis.first + " ticks repeat a text: " + join(texts, " | "));
  }
}

// [SECTION] The requests: every documented input and the variants round it

// m items a hundred-thousandth of the first apart, from the first on
// (100, 100.001, 100.002, ...).
JsonValue nearly_equal(const JsonValue& list, std::size_t m) {
  const double first = std::stod(list.items().front().number_text());
  const double step = 1e-5 * (first == 0 ? 1.0 : std::fabs(first));
  std::vector<JsonValue> out;
  for (std::size_t i = 0; i < m; ++i) out.push_back(JsonValue::number(float_repr(first + step * static_cast<double>(i))));
  return JsonValue::array(std::move(out));
}


std::vector<std::string> variant_requests() {
  std::vector<std::string> out;
  std::set<std::string> seen;
  auto add = [&](const std::string& key, const JsonValue& inputs) { testing::add_request(key, inputs, seen, out); };
  for (const testing::DocumentedQuestion& q : testing::solved_documented_questions()) {
    if (!q.inputs->is_object()) continue;
    const JsonValue& given = *q.inputs;
    add(q.key, given);
    for (std::size_t i = 0; i < given.members().size(); ++i)
      for (const double by : {0.05, 0.3, 3.0, 20.0})
        if (const std::optional<JsonValue> v = testing::scaled_input(given.members()[i].value, by)) {
          JsonValue inputs = given;
          inputs.members()[i].value = *v;
          add(q.key, inputs);
        }
    // The longest lists of the question, together, at 1, 2, 12, 13 and 40
    // items, and at 12 and 40 nearly equal items.
    std::size_t longest = 0;
    for (const JsonMember& m : given.members())
      if (number_list(m.value)) longest = std::max(longest, m.value.items().size());
    if (longest == 0) continue;
    // Under the sanitizers 13 and 40 items and 12 nearly equal ones are
    // left to the list figures' own test below.
#if defined(ZU_SANITIZED_BUILD)
    const std::vector<std::size_t> lengths = {1, 2, 12}, nearly = {40};
#else
    const std::vector<std::size_t> lengths = {1, 2, 12, 13, 40}, nearly = {12, 40};
#endif
    for (const std::size_t items : lengths) {
      JsonValue inputs = given;
      for (JsonMember& m : inputs.members())
        if (number_list(m.value) && m.value.items().size() == longest) m.value = resampled(m.value, items);
      add(q.key, inputs);
    }
    for (const std::size_t items : nearly) {
      JsonValue inputs = given;
      for (JsonMember& m : inputs.members())
        if (number_list(m.value) && m.value.items().size() == longest) m.value = nearly_equal(m.value, items);
      add(q.key, inputs);
    }
  }
  return out;
}


// [SECTION] The cases once seen wrong, each a figure of its own

// The figures of one request, solved first so that the answer is cached.
std::vector<JsonValue> page(const std::string& key, const std::string& inputs) {
  const std::string request = R"({"key":")" + key + R"(","inputs":)" + inputs + R"(,"target":null,"clock":false})";
  const JsonRead answer = json_parse(solve_json(civil_model(), request));
  EXPECT_TRUE(answer.ok() && answer.value().string_member("outcome") == "SOLVED") << request;
  JsonRead list = json_parse(figures::figure_request(civil_model(), request));
  if (!list.ok() || !list.value().is_array()) return {};
  return list.value().items();
}

const JsonValue* figure_titled(const std::vector<JsonValue>& figures, const std::string& title) {
  for (const JsonValue& f : figures)
    if (f.find("title")->as_string() == title) return &f;
  return nullptr;
}

struct Label {
  std::string text;
  Box glyphs;
  std::optional<Anchor> anchor;
  bool led = false;
};

std::vector<Label> labels_of(const std::vector<SvgElement>& doc, const std::string& cls) {
  std::vector<Label> out;
  for (const SvgElement& e : doc) {
    if (e.name != "text" || e.attr("class") != cls) continue;
    if (const std::optional<Box> b = text_box(e)) out.push_back({e.text, *b, anchor_of(e), e.attr("data-leader") == "1"});
  }
  return out;
}

// The routed outflow's bars, documented and at 20 times the inflows: every
// bar carries its own value, over or inside it (figure_labels_expected.py).
TEST(CivilFigureLabels, EveryOutflowBarCarriesItsOwnValue) {
  const std::vector<std::pair<double, std::vector<std::string>>> cases = {
      {1, {"10", "10.95", "21.83", "42.96", "45.84", "42.63", "36.71", "29.8", "22.51"}},
      {20, {"200", "219", "436.6", "859.2", "916.7", "852.6", "734.2", "596", "450.3"}}};
  for (const auto& [scale, expected] : cases) {
    std::string inflow;
    for (double v : {10.0, 30.0, 68.0, 50.0, 40.0, 31.0, 23.0, 15.0, 10.0})
      inflow += (inflow.empty() ? "" : ",") + float_repr(v * scale);
    const std::vector<JsonValue> figures =
        page("muskingum_routing", R"({"K":43200.0,"X":0.2,"dt":21600.0,"inflow":[)" + inflow + "]}");
    const JsonValue* f = figure_titled(figures, "The computed outflow ordinates");
    ASSERT_TRUE(f) << scale;
    const std::vector<SvgElement> doc = svg_elements(f->find("svg")->as_string());
    std::vector<Box> bars;
    for (const SvgElement& e : doc)
      if (e.name == "rect" && e.attr("class") == "zup-b") bars.push_back(*rect_of(e));
    ASSERT_EQ(bars.size(), expected.size());
    const std::vector<Label> values = labels_of(doc, "zup-bt");
    for (std::size_t i = 0; i < bars.size(); ++i) {
      std::vector<std::string> over;
      for (const Label& v : values) {
        const double mid = (v.glyphs.x0 + v.glyphs.x1) / 2;
        if (mid >= bars[i].x0 && mid <= bars[i].x1 && box_gap(v.glyphs, bars[i]) <= kReach) over.push_back(v.text);
      }
      EXPECT_EQ(over, std::vector<std::string>{expected[i]}) << "bar " << i + 1 << " at " << scale << " times";
    }
  }
}

// A 3 x 3 grid of nodes joined by 12 pipes: every node's label inside its
// own box, its demand as entered; every flow beside its own pipe and over
// no box.
TEST(CivilFigureLabels, TwelvePipeGridKeepsNodesInTheirBoxes) {
  const std::vector<JsonValue> figures = page(
      "hardy_cross_network",
      R"({"pipes":"1-2, 2-3, 4-5, 5-6, 7-8, 8-9, 1-4, 2-5, 3-6, 4-7, 5-8, 6-9",)"
      R"("L":[500,500,500,500,500,500,400,400,400,400,400,400],"D":[300,250,250,200,200,150,300,250,200,250,200,150],)"
      R"("C":[120,120,120,120,120,120,120,120,120,120,120,120],"demands":[0,0.03,0.02,0.03,0.04,0.02,0.02,0.03,0.02]})");
  const JsonValue* f = figure_titled(figures, "Flows in a looped pipe network");
  ASSERT_TRUE(f);
  const std::vector<SvgElement> doc = svg_elements(f->find("svg")->as_string());
  std::vector<Box> boxes;
  for (const SvgElement& e : doc)
    if (e.name == "rect" && (e.attr("class") == "zup-b2" || e.attr("class") == "zup-b3")) boxes.push_back(*rect_of(e));
  ASSERT_EQ(boxes.size(), 9u);
  const std::vector<Label> nodes = labels_of(doc, "zup-bt");
  ASSERT_EQ(nodes.size(), 9u);
  const std::vector<std::string> demand = {"source", "30 L/s", "20 L/s", "30 L/s", "40 L/s",
                                           "20 L/s", "20 L/s", "30 L/s", "20 L/s"};
  std::set<std::string> written;
  for (const Label& n : nodes) {
    ASSERT_TRUE(n.anchor && n.anchor->kind == "box") << n.text;
    bool in_own = false;
    for (const Box& b : boxes) in_own = in_own || (inside(n.glyphs, b, 0.5) && std::fabs(b.x0 - n.anchor->box.x0) < 0.1);
    EXPECT_TRUE(in_own) << n.text;
    written.insert(n.text);
  }
  // The demand in the box, or (a crowded box holds the name alone) beside it.
  const std::vector<Label> light = labels_of(doc, "zup-lt");
  for (std::size_t k = 0; k < 9; ++k) {
    const std::string full = std::to_string(k + 1) + ": " + demand[k];
    bool beside = false;
    for (const Label& l : light) beside = beside || (l.text == demand[k] && written.count(std::to_string(k + 1)));
    EXPECT_TRUE(written.count(full) || beside) << full;
  }
  std::size_t flows = 0;
  for (const Label& l : light) {
    if (!l.text.ends_with(" L/s") || !l.anchor || l.anchor->kind != "line") continue;
    ++flows;
    EXPECT_TRUE(l.led || segment_gap(l.anchor->box, l.glyphs) <= kReach) << l.text;
    for (const Box& b : boxes) EXPECT_FALSE(meet(l.glyphs, b)) << l.text << " over a node's box";
  }
  EXPECT_EQ(flows, 12u);
}

// Each pipe's row under the three reservoirs keeps its own length and
// diameter: with L = 2000, 1500, 2500 m and D = 4, 3, 3.5 mm the rows of
// pipes 2 and 3 once swapped theirs.
TEST(CivilFigureLabels, EachPipesRowKeepsItsOwnValues) {
  const std::vector<JsonValue> figures = page(
      "three_reservoir_problem", R"({"z":[120,90,40],"L":[2000,1500,2500],"D":[4,3,3.5],"C":[120,120,120]})");
  const JsonValue* f = figure_titled(figures, "Three-reservoir problem: junction head and flows");
  ASSERT_TRUE(f);
  const std::vector<SvgElement> doc = svg_elements(f->find("svg")->as_string());
  const std::vector<std::string> dims = {"2000 m, \u00D84 mm", "1500 m, \u00D83 mm", "2500 m, \u00D83.5 mm"};
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string pipe = "pipe " + std::to_string(k + 1) + " (R" + std::to_string(k + 1) + "): ";
    const SvgElement* flow = nullptr;
    const SvgElement* dim = nullptr;
    for (const SvgElement& e : doc) {
      if (e.name == "text" && e.text.starts_with(pipe)) flow = &e;
      if (e.name == "text" && e.text == dims[k]) dim = &e;
    }
    ASSERT_TRUE(flow && dim) << pipe;
    EXPECT_EQ(flow->attr("y"), dim->attr("y")) << pipe << " and " << dims[k];
    const std::optional<Box> a = text_box(*flow), b = text_box(*dim);
    ASSERT_TRUE(a && b);
    EXPECT_GE(b->x0, a->x1 + 4) << dims[k] << " after " << flow->text;
  }
}

// Twelve wells: every well's label beside its own well or joined to it,
// over no well.
TEST(CivilFigureLabels, TwelveWellsEachLabelledByItsOwnMark) {
  const std::vector<JsonValue> figures = page(
      "well_field_drawdown",
      R"({"Qs":[2000,1500,1200,1000,800,600,2000,1500,1200,1000,800,15],"S":0.0003,"T":0.004629629629629629,)"
      R"("t":432000.0,"wx":[0,100,200,300,0,100,200,300,0,100,200,300],"wy":[0,0,0,0,100,100,100,100,200,200,200,200],)"
      R"("x0":150.0,"y0":50.0})");
  const JsonValue* f = figure_titled(figures, "Well field: superposed drawdown map");
  ASSERT_TRUE(f);
  const std::vector<SvgElement> doc = svg_elements(f->find("svg")->as_string());
  std::vector<Box> wells;
  for (const SvgElement& e : doc)
    if (e.name == "circle" && e.attr("class") == "zup-kd" && e.attr("r") == "5") {
      const double cx = *number(e.attr("cx")), cy = *number(e.attr("cy"));
      wells.push_back({cx - 5, cy - 5, cx + 5, cy + 5});
    }
  ASSERT_EQ(wells.size(), 12u);
  std::size_t labelled = 0;
  for (const Label& l : labels_of(doc, "zup-lt")) {
    if (!l.text.starts_with("Q = ")) continue;
    ++labelled;
    ASSERT_TRUE(l.anchor) << l.text;
    EXPECT_TRUE(l.led || misread(*l.anchor, l.glyphs).empty()) << l.text;
    for (const Box& w : wells) EXPECT_FALSE(meet(l.glyphs, w)) << l.text << " over a well";
  }
  EXPECT_EQ(labelled, 12u);
}

// Twelve annual peaks: every "P = " beside its own point, in rank order
// (figure_labels_expected.py).
TEST(CivilFigureLabels, TwelvePeaksEachBesideItsPoint) {
  const std::vector<JsonValue> figures =
      page("weibull_plotting_positions", R"({"peaks":[12.5,18.2,9.7,22.1,15.3,11.0,19.8,14.1,16.6,10.4,21.0,13.3]})");
  const JsonValue* f = figure_titled(figures, "Weibull plotting positions of annual peaks");
  ASSERT_TRUE(f);
  const std::vector<SvgElement> doc = svg_elements(f->find("svg")->as_string());
  std::vector<Box> dots;
  for (const SvgElement& e : doc)
    if (e.name == "circle" && e.attr("class") == "zup-d") {
      const double cx = *number(e.attr("cx")), cy = *number(e.attr("cy"));
      dots.push_back({cx - 5, cy - 5, cx + 5, cy + 5});
    }
  // As the answer card writes them (figure_labels_expected.py).
  const std::vector<std::string> p = {"0.0769231", "0.153846", "0.230769", "0.307692", "0.384615", "0.461538",
                                      "0.538462",  "0.615385", "0.692308", "0.769231", "0.846154", "0.923077"};
  ASSERT_EQ(dots.size(), p.size());
  std::vector<Label> labels;
  for (const Label& l : labels_of(doc, "zup-vt"))
    if (l.text.starts_with("P = ")) labels.push_back(l);
  ASSERT_EQ(labels.size(), p.size());
  for (std::size_t i = 0; i < p.size(); ++i) {
    EXPECT_EQ(labels[i].text, "P = " + p[i]);
    EXPECT_TRUE(labels[i].led || box_gap(labels[i].glyphs, dots[i]) <= kReach) << labels[i].text;
    for (const Box& d : dots) EXPECT_FALSE(meet(labels[i].glyphs, Box{d.x0 + 1, d.y0 + 1, d.x1 - 1, d.y1 - 1}));
  }
}

// From two peaks to 640, spread as the golden ratio's multiples spread
// them, crowded towards the largest (a logarithm's growth), and forty drawn
// at random once: the labels read down the figure in the order of their
// points, each beside its own point, over no point, and nearer its own than
// any other labelled one.
TEST(CivilFigureLabels, PeakLabelsReadDownInRankOrder) {
  auto spread = [](int n, double (*at)(int i, int n)) {
    std::string out;
    for (int i = 1; i <= n; ++i) {
      char one[32];
      std::snprintf(one, sizeof one, "%s%.1f", i > 1 ? "," : "", at(i, n));
      out += one;
    }
    return out;
  };
  auto golden = [](int i, int) { return 100 + 800 * std::fmod(i * 0.6180339887498949, 1.0); };
  auto logarithm = [](int i, int) { return 100 + 50 * std::log(static_cast<double>(i)); };
  // The peaks, and how many of them are labelled: every one up to twelve,
  // past that one in every k, twelve at most.
  const struct {
    std::string peaks;
    std::size_t labelled;
  } cases[] = {
      {spread(2, golden), 2},
      {spread(13, golden), 7},
      {spread(40, golden), 10},
      {spread(160, golden), 12},
      {spread(640, golden), 12},
      {spread(13, logarithm), 7},
      {"481.1,611.3,220.5,607.9,794.4,518.5,693.0,637.1,151.2,706.6,572.9,341.0,124.8,792.4,478.2,675.1,803.1,671.3,"
       "836.9,416.0,740.7,455.7,848.5,803.1,178.0,208.8,273.6,872.4,448.9,601.3,340.8,505.8,408.7,380.7,568.1,567.4,"
       "823.4,645.6,843.2,785.1",
       10},
  };
  for (const auto& c : cases) {
    const std::string& peaks = c.peaks;
    const std::size_t n = static_cast<std::size_t>(std::count(peaks.begin(), peaks.end(), ',') + 1);
    SCOPED_TRACE(std::to_string(n) + " peaks from " + peaks.substr(0, 24));
    const std::vector<JsonValue> figures = page("weibull_plotting_positions", R"({"peaks":[)" + peaks + "]}");
    const JsonValue* f = figure_titled(figures, "Weibull plotting positions of annual peaks");
    ASSERT_TRUE(f);
    const std::vector<SvgElement> doc = svg_elements(f->find("svg")->as_string());
    std::vector<Box> dots;
    for (const SvgElement& e : doc)
      if (e.name == "circle" && e.attr("class") == "zup-d") {
        const double cx = *number(e.attr("cx")), cy = *number(e.attr("cy"));
        dots.push_back({cx - 5, cy - 5, cx + 5, cy + 5});
      }
    ASSERT_EQ(dots.size(), n);
    std::vector<Label> labels;
    for (const Label& l : labels_of(doc, "zup-vt"))
      if (l.text.starts_with("P = ")) labels.push_back(l);
    ASSERT_EQ(labels.size(), c.labelled);
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const Label& l = labels[i];
      EXPECT_FALSE(l.led) << l.text;
      ASSERT_TRUE(l.anchor) << l.text;
      const Box own = l.anchor->box;
      EXPECT_LE(box_gap(l.glyphs, own), kReach) << l.text;
      for (const Box& d : dots) EXPECT_FALSE(meet(l.glyphs, Box{d.x0 + 1, d.y0 + 1, d.x1 - 1, d.y1 - 1})) << l.text;
      for (const Label& other : labels)
        EXPECT_GE(box_gap(l.glyphs, other.anchor->box) + 0.5, box_gap(l.glyphs, own)) << l.text << " by " << other.text;
      if (i > 0) EXPECT_GE(l.glyphs.y0, labels[i - 1].glyphs.y0) << l.text << " above " << labels[i - 1].text;
    }
  }
}

// The number in a swatch's class ("zup-c3", "zup-d3": 3; "zup-c": 1).
int series_of(const std::string& cls) {
  const std::string digits = cls.substr(cls.find_last_not_of("0123456789") + 1);
  return digits.empty() ? 1 : std::stoi(digits);
}

// Each stress in one colour on every figure of the page: the profile's
// legend and the sweeps' legends give u and σ′ the same series.
TEST(CivilFigureLabels, OneColourPerStressAcrossThePage) {
  const std::vector<JsonValue> figures =
      page("effective_stress_at_depth", R"({"H":[3.0,5.0],"gam":[17.5,19.5],"z":8.0,"zw":3.0})");
  std::map<std::string, std::set<int>> colours;  // quantity: the series it is drawn as
  const std::map<std::string, std::string> quantity = {{"pore pressure u", "u"}, {"u", "u"},
                                                       {"effective \u03C3\u2032", "sigma_eff"}, {"sigma_eff", "sigma_eff"},
                                                       {"total \u03C3", "sigma"}, {"sigma", "sigma"}};
  for (const JsonValue& f : figures) {
    const std::vector<SvgElement> doc = svg_elements(f.find("svg")->as_string());
    for (std::size_t i = 0; i + 1 < doc.size(); ++i)
      if (doc[i + 1].name == "text" && quantity.count(doc[i + 1].text) &&
          (doc[i].name == "path" || doc[i].name == "rect"))
        colours[quantity.at(doc[i + 1].text)].insert(series_of(doc[i].attr("class")));
  }
  ASSERT_EQ(colours.size(), 3u);
  for (const auto& [name, series] : colours) EXPECT_EQ(series.size(), 1u) << name;
}

// Horton at 20 times its rates: every axis's ticks read as distinct
// numbers, none over the axis title.
TEST(CivilFigureLabels, HortonTicksAtTwentyTimesTheRates) {
  const std::vector<JsonValue> figures =
      page("horton_infiltration", R"({"f0":0.0004166666666666667,"fc":5.555555555555555e-05,"k":0.0011111111111111111,"t":3600.0})");
  ASSERT_FALSE(figures.empty());
  for (const JsonValue& f : figures) {
    Counts counts;
    std::vector<std::string> faults;
    check_figure(f.find("slug")->as_string(), f.find("svg")->as_string(), counts, faults);
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
  }
}

// A design life's map at a risk of 1e-6, far left of the map's range: the
// input's ring held inside the frame with its note, over no tick.
TEST(CivilFigureLabels, AMarkerOffTheMapStaysInsideWithANote) {
  const std::vector<JsonValue> figures = page("design_return_period_for_risk", R"({"R":1e-06,"n":50})");
  ASSERT_FALSE(figures.empty());
  const std::vector<SvgElement> doc = svg_elements(figures.front().find("svg")->as_string());
  bool ring = false, note = false;
  for (const SvgElement& e : doc) {
    if (e.name == "circle" && e.attr("class") == "zup-k" && e.attr("r") == "8") {
      ring = true;
      const double cx = *number(e.attr("cx")), cy = *number(e.attr("cy"));
      EXPECT_TRUE(inside(Box{cx - 8, cy - 8, cx + 8, cy + 8}, Box{96, 44, 504, 278}, 0)) << cx << ", " << cy;
      for (const SvgElement& t : doc) {
        if (t.name == "text" && t.attr("class") == "zup-t") {
          EXPECT_FALSE(meet(*text_box(t), Box{cx - 8, cy - 8, cx + 8, cy + 8})) << t.text;
        }
      }
    }
    note = note || (e.name == "text" && e.text == "your input lies outside the map");
  }
  EXPECT_TRUE(ring);
  EXPECT_TRUE(note);
}

// Two heads that differ are never written alike: h2 = 0.999999 m beside
// h1 = 1 m.
TEST(CivilFigureLabels, DifferentValuesNeverReadAlike) {
  const std::vector<JsonValue> figures = page(
      "falling_head_permeability", R"({"D":0.075,"L":0.15,"d":0.01,"h1":1.0,"h2":0.999999,"t":600.0})");
  std::set<std::string> texts;
  for (const JsonValue& f : figures)
    for (const SvgElement& e : svg_elements(f.find("svg")->as_string()))
      if (e.name == "text") texts.insert(e.text);
  bool h1 = false, h2 = false;
  for (const std::string& t : texts) {
    h1 = h1 || t.ends_with("h1 = 1 m");
    h2 = h2 || t.ends_with("h2 = 0.999999 m");
    EXPECT_FALSE(t.ends_with("h2 = 1 m")) << t;
  }
  EXPECT_TRUE(h1 && h2);
}

// [SECTION] Every item of a list drawn, at every length

// How a list figure's items are drawn: elements of one name and class, a
// path only when it has at least `points` points (a curve, not a legend's
// swatch), a circle only of radius `r` when given.
struct ItemMarks {
  const char* element;
  const char* cls;
  std::size_t points = 0;
  const char* r = nullptr;
};

std::size_t count_marks(const std::vector<SvgElement>& doc, const ItemMarks& m) {
  return static_cast<std::size_t>(std::count_if(doc.begin(), doc.end(), [&](const SvgElement& e) {
    if (e.name != m.element || e.attr("class") != m.cls || (m.r && e.attr("r") != m.r)) return false;
    const std::string d = e.attr("d");
    return m.points == 0 || static_cast<std::size_t>(std::count(d.begin(), d.end(), ',')) >= m.points;
  }));
}

// The list figures: the capability, the lists given together (the first
// documented question's, resampled), the figure and how many marks n
// items draw.
struct ListFigure {
  const char* key;
  std::vector<std::string> lists;
  const char* slug;
  ItemMarks marks;
  std::size_t (*drawn)(std::size_t n) = [](std::size_t n) { return n; };
};

const std::vector<ListFigure>& list_figures() {
  static const std::vector<ListFigure> table = {
      {"cooper_jacob_analysis", {"times", "drawdowns"}, "cooper-jacob-analysis-fit", {"circle", "zup-d2"}},
      {"direct_shear_strength_parameters", {"sigma", "tau"}, "direct-shear-strength-parameters-fit", {"circle", "zup-d2"}},
      {"liquid_limit_flow_curve", {"blows", "w"}, "liquid-limit-flow-curve-fit", {"circle", "zup-d2"}},
      {"triaxial_strength_parameters", {"s3", "s1"}, "triaxial-strength-parameters-mohr", {"path", "zup-c", 4}},
      {"weibull_plotting_positions", {"peaks"}, "weibull-plotting-positions-frequency", {"circle", "zup-d", 0, "5"}},
      {"well_field_drawdown", {"wx", "wy", "Qs"}, "well-field-drawdown-map", {"circle", "zup-kd", 0, "5"}},
      {"thiessen_polygon_rainfall", {"gx", "gy", "rain"}, "thiessen-polygon-rainfall-map", {"circle", "zup-kd", 0, "4.5"}},
      {"muskingum_routing", {"inflow"}, "muskingum-routing-hydrograph", {"rect", "zup-b4"}},
      {"phi_index", {"rain"}, "phi-index-hyetograph", {"rect", "zup-b4"}},
      {"traverse_bowditch_adjustment", {"az", "d"}, "traverse-bowditch-adjustment-path", {"circle", "zup-d", 0, "4.5"}},
      {"area_from_offsets", {"offsets"}, "area-from-offsets-diagram", {"path", "zup-c4"}},
      {"effective_stress_at_depth", {"H", "gam"}, "effective-stress-at-depth-profile", {"rect", "zup-ka"},
       [](std::size_t n) { return (n + 1) / 2; }},  // every other layer shaded
      {"three_reservoir_problem", {"z", "L", "D", "C"}, "three-reservoir-problem-network", {"rect", "zup-s3"}},
  };
  return table;
}

// Whether every bracketed list of a caption that gives `values` (each item
// within its four digits' rounding of the value in its place) writes them
// each differently, as they differ.
bool given_lists_apart(const std::string& caption, const std::vector<double>& values) {
  for (std::size_t open = caption.find('['); open != std::string::npos; open = caption.find('[', open + 1)) {
    const std::size_t close = caption.find(']', open);
    if (close == std::string::npos) break;
    std::vector<std::string> items;
    const std::string rest = caption.substr(open + 1, close - open - 1);
    for (std::size_t at = 0;;) {
      const std::size_t comma = rest.find(", ", at);
      items.push_back(rest.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      if (comma == std::string::npos) break;
      at = comma + 2;
    }
    if (items.size() != values.size()) continue;
    bool gives = true;
    for (std::size_t i = 0; i < items.size() && gives; ++i) {
      const std::optional<double> v = number(items[i]);
      gives = v && std::fabs(*v - values[i]) <= 5e-4 * std::fabs(values[i]) + 1e-300;
    }
    if (gives && std::set<std::string>(items.begin(), items.end()).size() != items.size()) return false;
  }
  return true;
}

// The longest list the solve takes, by doubling from 40: the input's own
// bound when it declares one; here at most `ceiling` items.
std::size_t longest_solved(const std::string& key, const JsonValue& given, const std::vector<std::string>& lists,
                           std::size_t ceiling) {
  const Capability* cap = find_capability(civil_model().procedures, key);
  for (const CapabilityInput& in : cap ? cap->inputs : std::vector<CapabilityInput>{})
    if (in.max_length && std::find(lists.begin(), lists.end(), in.symbol) != lists.end())
      return static_cast<std::size_t>(*in.max_length);
  std::size_t best = 0;
  for (std::size_t n = 40; n <= ceiling; n *= 2) {
    JsonValue inputs = given;
    for (JsonMember& m : inputs.members())
      if (std::find(lists.begin(), lists.end(), m.key) != lists.end()) m.value = resampled(m.value, n);
    const std::string request = R"({"key":")" + key + R"(","inputs":)" + json_write(inputs) + R"(,"target":null,"clock":false})";
    const JsonRead answer = json_parse(solve_json(civil_model(), request));
    if (!answer.ok() || answer.value().string_member("outcome") != "SOLVED") break;
    best = n;
  }
  return best;
}

// Every list figure draws each item of its lists at 1, 2, 12, 13 and 40
// items, 40 nearly equal ones and the longest the solve takes (the
// input's bound, or up to 640 items; 160 under the sanitizers): a mark
// for each, and every figure of the page clean by the checks above. A
// figure a list's length rules out is not drawn at all, never in part.
TEST(CivilFigureLists, EveryItemOfAListIsDrawn) {
#if defined(ZU_SANITIZED_BUILD)
  // Under the sanitizers only the longest lists' pages are checked whole
  // here; every length's list figure is still counted.
  constexpr std::size_t kCeiling = 160;
  constexpr bool kCheckEveryLength = false;
#else
  constexpr std::size_t kCeiling = 640;
  constexpr bool kCheckEveryLength = true;
#endif
  Counts counts;
  std::vector<std::string> faults;
  std::size_t figures = 0, items = 0, lengths = 0;
  for (const ListFigure& lf : list_figures()) {
    const testing::DocumentedQuestion* q = nullptr;
    static const std::vector<testing::DocumentedQuestion> documented = testing::solved_documented_questions();
    for (const testing::DocumentedQuestion& d : documented)
      if (d.key == lf.key && d.inputs->is_object() && !q) q = &d;
    ASSERT_TRUE(q) << lf.key;
    const JsonValue& given = *q->inputs;
    const std::size_t longest = longest_solved(lf.key, given, lf.lists, kCeiling);
    std::vector<std::pair<std::size_t, bool>> cases;  // items, nearly equal
    for (const std::size_t n : {std::size_t{1}, std::size_t{2}, std::size_t{12}, std::size_t{13}, std::size_t{40}, longest})
      cases.emplace_back(n, false);
    cases.emplace_back(40, true);
    for (const auto& [n, near] : cases) {
      if (n == 0) continue;
      JsonValue inputs = given;
      for (JsonMember& m : inputs.members())
        if (std::find(lf.lists.begin(), lf.lists.end(), m.key) != lf.lists.end())
          m.value = near ? nearly_equal(m.value, n) : resampled(m.value, n);
      const std::string request = R"({"key":")" + std::string(lf.key) + R"(","inputs":)" + json_write(inputs) +
                                  R"(,"target":null,"clock":false})";
      const JsonRead answer = json_parse(solve_json(civil_model(), request));
      if (!answer.ok() || answer.value().string_member("outcome") != "SOLVED") continue;
      ++lengths;
      const std::string where = std::string(lf.key) + " at " + std::to_string(n) + (near ? " nearly equal" : "") + " items";
      // Every figure of the page, the generic ones too, clean; under the
      // sanitizers only the model's own at the other lengths.
      std::vector<figures::Figure> page;
      if (kCheckEveryLength || n == longest) {
        const JsonRead list = json_parse(figures::figure_request(civil_model(), request));
        ASSERT_TRUE(list.ok() && list.value().is_array()) << request;
        for (const JsonValue& f : list.value().items()) {
          ++figures;
          check_figure(f.find("slug")->as_string() + " of " + where, f.find("svg")->as_string(), counts, faults);
          page.push_back(figures::Figure{f.find("slug")->as_string(), "", "", f.find("svg")->as_string(),
                                         f.find("caption")->as_string()});
        }
      } else {
        testing::FigureCase drawn_case(lf.key, read_solve_request(json_parse(request).value()).inputs);
        page = model_figures(drawn_case.ctx);
      }
      bool found = false;
      for (const figures::Figure& f : page) {
        if (f.slug != lf.slug) continue;
        found = true;
        const std::size_t drawn = count_marks(svg_elements(f.svg), lf.marks);
        items += drawn;
        EXPECT_EQ(drawn, lf.drawn(n)) << lf.slug << " of " << where;
        // Values a hundred-thousandth apart are written apart in the
        // caption's lists, as the ticks tell them apart.
        if (near)
          for (const JsonMember& m : inputs.members())
            if (std::find(lf.lists.begin(), lf.lists.end(), m.key) != lf.lists.end()) {
              std::vector<double> values;
              for (const JsonValue& v : m.value.items()) values.push_back(std::stod(v.number_text()));
              EXPECT_TRUE(given_lists_apart(f.caption, values)) << m.key << " of " << where;
            }
      }
      EXPECT_TRUE(found) << lf.slug << " not drawn at " << where;
    }
  }
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  std::printf("lists: %zu list figures at %zu lengths, %zu figures, %zu items drawn, %zu labels (%zu moved, %zu with "
              "leaders, %zu in a key)\n",
              list_figures().size(), lengths, figures, items, counts.labels, counts.moved, counts.leaders, counts.keyed);
}

constexpr std::size_t kParts = 8;

class CivilFigureAnchors : public ::testing::TestWithParam<std::size_t> {};

TEST_P(CivilFigureAnchors, EveryLabelStaysWithWhatItNames) {
  static const std::vector<std::string> requests = variant_requests();
  Counts counts;
  std::vector<std::string> faults;
  counts.requests = testing::walk_figures(requests, GetParam(), kParts, [&](const std::string& where, const JsonValue& f) {
    ++counts.figures;
    check_figure(where, f.find("svg")->as_string(), counts, faults);
  });
  EXPECT_GT(counts.figures, 1000u / kParts);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  std::printf("anchors part %zu: %zu requests, %zu figures, %zu texts, %zu labels (%zu moved, %zu with leaders, %zu in "
              "a key); farthest %.1f px (%s)\n",
              GetParam(), counts.requests, counts.figures, counts.texts, counts.labels, counts.moved, counts.leaders,
              counts.keyed, counts.farthest, counts.farthest_where.c_str());
}

INSTANTIATE_TEST_SUITE_P(Parts, CivilFigureAnchors, ::testing::Range<std::size_t>(0, kParts));

} // namespace
} // namespace zu::civil

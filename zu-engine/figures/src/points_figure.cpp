//===- points_figure.cpp - Points and vectors in the plane ----------------===//

#include "zu/figures/points_figure.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "zu/base/json.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"
#include "zu/figures/bar_chart.h"
#include "zu/figures/figure_numbers.h"
#include "zu/figures/line_chart.h"
#include "zu/figures/plane_frame.h"
#include "zu/figures/plot_area.h"
#include "zu/figures/primitives.h"
#include "zu/figures/input_coerce.h"
#include "zu/figures/svg.h"
#include "zu/figures/text_metrics.h"
#include "zu/figures/values.h"

namespace zu::figures {

namespace {

constexpr std::size_t kFewestPoints = 3;
constexpr std::size_t kMostPoints = 400;
// Applies to matrix inputs only; square_sets puts no such limit on the answer's matrices, where
// kSquaresDrawn caps the drawing instead.
constexpr std::size_t kSquareSetRows = 20;
constexpr std::size_t kSquaresDrawn = 40;
constexpr std::size_t kMostVectors = 5;
// Must not exceed the length of kPointClass, because the legend in points_mode indexes that array
// without wrapping.
constexpr std::size_t kLegendLabels = 4;
constexpr double kTiny = 1e-300;

const char* const kPointClass[] = {"zup-d", "zup-d2", "zup-d3", "zup-d4"};
// Segment and tip classes are picked with the same index, so the two arrays must stay equally long
// and in matching order.
const char* const kAnswerSegment[] = {"zup-c", "zup-c2", "zup-c3"};
const char* const kAnswerTip[] = {"zup-d", "zup-d2", "zup-d3"};

struct Point {
  double x = 0;
  double y = 0;
};

struct VectorRecord {
  std::string name;
  Point tip;
  bool from_answer = false;
};

struct PointSet {
  std::string name;
  std::vector<Point> points;
};

// The callers check the width of the first row only, so this copes with uneven rows: a missing
// entry becomes 0 and entries past the second are dropped.
std::vector<Point> rows_as_points(const std::vector<std::vector<double>>& rows) {
  std::vector<Point> out;
  out.reserve(rows.size());
  for (const std::vector<double>& r : rows) out.push_back(Point{r.size() > 0 ? r[0] : 0, r.size() > 1 ? r[1] : 0});
  return out;
}

std::string fmt4(double x) { return figure_number(x); }

std::string pair_text(double x, double y) { return "(" + fmt4(x) + ", " + fmt4(y) + ")"; }

// What one walk over the given inputs finds.
struct Gathered {
  std::vector<VectorRecord> vectors;
  std::optional<PointSet> points;
};

// Walks the given inputs once, in their order, and skips those that have no spec or don't fit it.
// What it finds decides the mode: a point set leads to points_mode, otherwise the vectors alone go
// to vectors_mode.
Gathered gather(const AnswerFacts& facts) {
  Gathered g;
  for (const GivenInput& in : facts.given) {
    const InputSpec* spec = find_input_spec(facts.input_specs, in.first);
    if (spec == nullptr) continue;
    const std::optional<TypedValue> t = coerce_by_spec(*spec, in.second);
    if (!t) continue;
    if (const auto* v = std::get_if<TypedValue::Vector>(&t->v)) {
      if (v->values.size() == 2) g.vectors.push_back(VectorRecord{in.first, Point{v->values[0], v->values[1]}, false});
    } else if (const auto* m = std::get_if<TypedValue::Matrix>(&t->v)) {
      // The first matrix that fits wins; a later one can still appear as squares through
      // square_sets. Emptiness is tested before front() is called.
      if (!g.points && !m->rows.empty() && m->rows.front().size() == 2 && m->rows.size() >= kFewestPoints &&
          m->rows.size() <= kMostPoints)
        g.points = PointSet{in.first, rows_as_points(m->rows)};
    }
  }
  return g;
}

struct ClassLabels {
  std::string name;
  std::vector<std::string> labels;
};

// Points mode: a label per point from the answer, else from
// a vector input of that length.
std::optional<ClassLabels> class_labels(const AnswerFacts& facts, std::size_t n) {
  // Outputs are tried before inputs, and the first array with exactly n items, each a number or a
  // string, is taken. One item of another kind rules out the whole array, so the labels always
  // match the points one to one.
  for (const OutputEntry& e : facts.outputs) {
    if (!e.value.is_json() || !e.value.json().is_array()) continue;
    const std::vector<JsonValue>& items = e.value.json().items();
    if (items.size() != n || !std::all_of(items.begin(), items.end(), [](const JsonValue& v) {
          return v.is_number() || v.is_string();
        }))
      continue;
    ClassLabels c;
    c.name = e.name;
    for (const JsonValue& v : items) {
      if (v.is_string()) {
        c.labels.push_back(v.as_string());
        continue;
      }
      // Numbers become labels in their printed form, so two values that print alike share one
      // label and one colour. A number that doesn't convert to a finite double is labelled as 0.
      const std::optional<double> x = json_number_to_double(v.number_text());
      c.labels.push_back(fmt4(x && std::isfinite(*x) ? *x : 0.0));
    }
    return c;
  }
  for (const GivenInput& in : facts.given) {
    const InputSpec* spec = find_input_spec(facts.input_specs, in.first);
    if (spec == nullptr) continue;
    const std::optional<TypedValue> t = coerce_by_spec(*spec, in.second);
    const auto* v = t ? std::get_if<TypedValue::Vector>(&t->v) : nullptr;
    // The point set has at least 3 rows, so a two-number vector such as w can't be mistaken for
    // labels here.
    if (v == nullptr || v->values.size() != n) continue;
    return ClassLabels{in.first, sig4_texts(v->values)};
  }
  return std::nullopt;
}

// Points mode: further two-column sets from the answer, then
// from short matrix inputs.
std::vector<PointSet> square_sets(const AnswerFacts& facts, const std::string& points_name) {
  // Answer sets come first, then inputs in given order; this order also fixes the drawing order
  // and the order of the caption's sentences.
  std::vector<PointSet> sets;
  for (const OutputEntry& e : facts.outputs) {
    const std::optional<std::vector<std::vector<double>>> rows = matrix_rows(e.value);
    if (rows && rows->front().size() == 2) sets.push_back(PointSet{e.name, rows_as_points(*rows)});
  }
  for (const GivenInput& in : facts.given) {
    // The main point set may itself be short enough to qualify, and would otherwise be drawn again
    // as squares.
    if (in.first == points_name) continue;
    const InputSpec* spec = find_input_spec(facts.input_specs, in.first);
    if (spec == nullptr) continue;
    const std::optional<TypedValue> t = coerce_by_spec(*spec, in.second);
    const auto* m = t ? std::get_if<TypedValue::Matrix>(&t->v) : nullptr;
    if (m != nullptr && !m->rows.empty() && m->rows.front().size() == 2 && m->rows.size() <= kSquareSetRows)
      sets.push_back(PointSet{in.first, rows_as_points(m->rows)});
  }
  return sets;
}

// Points mode: the number b as typed.
std::optional<double> offset_b(const AnswerFacts& facts) {
  // Only the first input named b counts: if its text can't be read as a number, the search ends
  // without a value and no line is drawn. Only the numeric value is used, not the unit.
  for (const GivenInput& in : facts.given) {
    if (in.first != "b") continue;
    const std::optional<std::string> text = engine_value_text(in.second);
    if (!text) return std::nullopt;
    const std::optional<NumberAndUnit> n = number_and_unit(*text);
    if (!n) return std::nullopt;
    return n->value;
  }
  return std::nullopt;
}

// The dashed line w.x + b = 0 across the window.
std::string separating_line(const PlaneFrame& f, const VectorRecord& w, double b0) {
  // Solves w1*x + w2*y + b0 = 0 at the left and right edges of the window. With w = (1, 2), b0 =
  // -4 and x from 0 to 4, the ends are (0, 2) and (4, 0). The ends may lie far above or below the
  // window; the clip group opened by the caller cuts them off.
  const double w1 = w.tip.x;
  const double w2 = w.tip.y;
  Point a;
  Point c;
  if (std::fabs(w2) > kTiny) {
    a = Point{f.x.lo, -(w1 * f.x.lo + b0) / w2};
    c = Point{f.x.hi, -(w1 * f.x.hi + b0) / w2};
  } else {
    // With w2 practically zero the line is upright: w = (2, 0) and b0 = -6 give x = 3 from bottom
    // to top. The caller must have checked that w1 or w2 exceeds kTiny, or this would divide by
    // zero.
    a = Point{-b0 / w1, f.y.lo};
    c = Point{-b0 / w1, f.y.hi};
  }
  return "<line class=\"zup-c4\" stroke-dasharray=\"6 4\" x1=\"" + fixed1(f.px(a.x)) + "\" y1=\"" +
         fixed1(f.py(a.y)) + "\" x2=\"" + fixed1(f.px(c.x)) + "\" y2=\"" + fixed1(f.py(c.y)) + "\"/>";
}

// The points (coloured by their labels), the squares and the stars; the
// distinct labels in order of first use, for the legend.
std::vector<std::string> draw_marks(std::string& body, const PlaneFrame& f, const PointSet& pts,
                                    const std::optional<ClassLabels>& labels, const std::vector<PointSet>& squares,
                                    const std::vector<const VectorRecord*>& stars) {
  std::vector<std::string> distinct;
  for (std::size_t i = 0; i < pts.points.size(); ++i) {
    const char* cls = kPointClass[0];
    if (labels) {
      // Relies on class_labels having returned exactly one label per point.
      const std::string& l = labels->labels[i];
      auto it = std::find(distinct.begin(), distinct.end(), l);
      // The iterator is reassigned because the insertion may reallocate the vector and invalidate
      // the old one.
      if (it == distinct.end()) it = distinct.insert(distinct.end(), l);
      // The colour follows the label's place in order of first use. The fifth distinct label has
      // index 4 and wraps to the first colour again, which is why the legend is dropped beyond
      // four labels.
      cls = kPointClass[static_cast<std::size_t>(it - distinct.begin()) % 4];
    }
    body += std::string("<circle class=\"") + cls + "\" cx=\"" + fixed1(f.px(pts.points[i].x)) + "\" cy=\"" +
            fixed1(f.py(pts.points[i].y)) + "\" r=\"5\"/>";
  }
  // The limit counts per set, not over all sets together. Taking 6 px off both coordinates centres
  // the 12 px box on its point.
  for (const PointSet& s : squares)
    for (std::size_t i = 0; i < s.points.size() && i < kSquaresDrawn; ++i)
      body += "<rect class=\"zup-k\" x=\"" + fixed1(f.px(s.points[i].x) - 6) + "\" y=\"" +
              fixed1(f.py(s.points[i].y) - 6) + "\" width=\"12\" height=\"12\"/>";
  for (const VectorRecord* s : stars) {
    const double X = f.px(s->tip.x);
    const double Y = f.py(s->tip.y);
    auto pt = [](double x, double y) { return fixed1(x) + "," + fixed1(y); };
    // The five tips are joined in skipping order (top, lower right, left, right, lower left), so
    // the closed line crosses itself into a star. Listing them around the rim would give a plain
    // pentagon.
    body += "<path class=\"zup-m\" d=\"M" + pt(X, Y - 9) + " L" + pt(X + 8, Y + 6) + " L" + pt(X - 8, Y - 3) + " L" +
            pt(X + 8, Y - 3) + " L" + pt(X - 8, Y + 6) + " Z\"/>";
  }
  return distinct;
}

// Collects labels, squares, line and stars first, because the window must be known before anything
// can be placed. Once a point set exists this mode always yields a draft; labels, squares, line
// and stars are each optional.
std::optional<FigureDraft> points_mode(const AnswerFacts& facts, const PointSet& pts,
                                       const std::vector<VectorRecord>& vectors) {
  const std::size_t n = pts.points.size();
  const std::optional<ClassLabels> labels = class_labels(facts, n);
  const std::vector<PointSet> squares = square_sets(facts, pts.name);
  // The vector named w is set apart as the normal of the separating line, while each other
  // two-number vector becomes a star. The pointers kept here and in stars refer into the caller's
  // vectors, which must not change while they are in use.
  const VectorRecord* w = nullptr;
  for (const VectorRecord& v : vectors)
    if (v.name == "w") {
      w = &v;
      break;
    }
  const std::optional<double> b = w ? offset_b(facts) : std::nullopt;
  std::vector<const VectorRecord*> stars;
  for (const VectorRecord& v : vectors)
    if (v.name != "w") stars.push_back(&v);

  // The window over everything drawn as a mark.
  std::vector<double> xs;
  std::vector<double> ys;
  auto take = [&](const Point& p) {
    xs.push_back(p.x);
    ys.push_back(p.y);
  };
  // Only marks shape the window. The w vector is left out because it gives a direction rather than
  // a place, and the line is fitted to whatever window results.
  for (const Point& p : pts.points) take(p);
  for (const PointSet& s : squares)
    for (const Point& p : s.points) take(p);
  for (const VectorRecord* s : stars) take(s->tip);
  const PlaneFrame f = equal_scale_frame(xs, ys);

  // The body.
  std::string body;
  plot_axes(body, f.x, f.y, "First column", "Second column", facts.answer_label);
  // The group opened here is closed by the </g> below. Marks and line go inside it so that they
  // stop at the plot's edge; axes and legend stay outside it.
  body += plot_area_clip_open();
  // A w too small to point anywhere gives no line.
  const bool line = w && b && (std::fabs(w->tip.y) > kTiny || std::fabs(w->tip.x) > kTiny);
  if (line) body += separating_line(f, *w, b.value_or(0));
  const std::vector<std::string> distinct = draw_marks(body, f, pts, labels, squares, stars);
  body += "</g>";
  if (labels && !distinct.empty() && distinct.size() <= kLegendLabels) {
    std::vector<Swatch> swatches;
    // The legend's k picks the same class as the points got, since distinct keeps the order of
    // first use and has at most four entries here.
    for (std::size_t k = 0; k < distinct.size(); ++k)
      swatches.push_back(Swatch{labels->name + " " + distinct[k], kPointClass[k]});
    legend_swatches(body, swatches);
  }

  // Title and caption.
  const std::string title = "The points of " + pts.name + " in the plane";
  std::string caption = "The " + std::to_string(n) + " rows of " + pts.name +
                        " as points (first column across, second up)";
  if (labels) caption += ", coloured by " + labels->name;
  caption += ".";
  // Gives the full size of each set, which can be larger than the number of squares drawn.
  for (const PointSet& s : squares)
    caption += " Squares: " + s.name + " (" + std::to_string(s.points.size()) + " points).";
  for (const VectorRecord* s : stars) caption += " Star: " + s->name + " = " + pair_text(s->tip.x, s->tip.y) + ".";
  // The sentence tells of a line only where one is drawn.
  if (line) caption += " Line: where w.x + b = 0.";
  return FigureDraft{title, body, caption};
}

// The vectors to draw, chosen in place: the answer's two-number lists join
// the given vectors, those of another unit than the first answer vector's
// leave, zero vectors are set aside by name. False unless at least two
// remain, one of them an answer.
bool choose_vectors(const AnswerFacts& facts, std::vector<VectorRecord>& records, std::vector<std::string>& zeros) {
  // The answer's two-number lists.
  for (const OutputEntry& e : facts.outputs) {
    // Answers are appended after the given vectors, so records holds inputs first and answers
    // last; the later filters keep that order.
    if (!e.value.is_json() || !e.value.json().is_array() || e.value.json().items().size() != 2) continue;
    const std::optional<std::vector<double>> xy = numbers_of(e.value.json().items());
    if (xy) records.push_back(VectorRecord{e.name, Point{(*xy)[0], (*xy)[1]}, true});
  }
  // Only vectors of the first answer vector's unit.
  const auto first_answer = std::find_if(records.begin(), records.end(), [](const VectorRecord& r) {
    return r.from_answer;
  });
  if (first_answer == records.end()) return false;
  // The unit is copied before any erasing, because erase_if shifts the records and first_answer
  // can't be used afterwards.
  std::string reference;
  for (const OutputEntry& e : facts.outputs)
    if (e.name == first_answer->name) {
      reference = e.unit;
      break;
    }
  // Vectors share one pair of axes, so lengths in different units couldn't be compared. The
  // reference vector itself passes, since has_unit looks up its name in the same way as the loop
  // above.
  std::erase_if(records, [&](const VectorRecord& r) { return !has_unit(facts, reference, r.name, r.from_answer); });
  // Zero vectors are named, not drawn.
  std::erase_if(records, [&](const VectorRecord& r) {
    // Runs after the unit filter, so a zero vector of another unit isn't named in the caption. The
    // predicate is called once per record, so each name is noted once.
    const bool zero = r.tip.x == 0 && r.tip.y == 0;
    if (zero) zeros.push_back(r.name);
    return zero;
  });
  // At least two, one of them an answer. Of more than five the answer's
  // are kept first, so that the vectors the caption calls bold are drawn.
  const std::size_t answers = static_cast<std::size_t>(
      std::count_if(records.begin(), records.end(), [](const VectorRecord& r) { return r.from_answer; }));
  // Counted after both filters, since the only answer vector may have been zero and gone by now.
  if (records.size() < 2 || answers == 0) return false;
  if (records.size() > kMostVectors) {
    // Shares out the five places: with 4 inputs and 3 answers, all 3 answers and the first 2
    // inputs stay; with 1 input and 6 answers, the first 5 answers stay and no input does.
    std::size_t inputs_kept = kMostVectors - std::min(answers, kMostVectors);
    std::size_t answers_kept = kMostVectors - inputs_kept;
    std::vector<VectorRecord> kept;
    for (VectorRecord& r : records) {
      std::size_t& room = r.from_answer ? answers_kept : inputs_kept;
      if (room == 0) continue;
      --room;
      kept.push_back(std::move(r));
    }
    records = std::move(kept);
  }
  return true;
}

// Takes the records by value because choose_vectors adds to and removes from them. When that
// refuses, there is no figure at all.
std::optional<FigureDraft> vectors_mode(const AnswerFacts& facts, std::vector<VectorRecord> records) {
  std::vector<std::string> zeros;
  if (!choose_vectors(facts, records, zeros)) return std::nullopt;

  // The window over the tips and the origin.
  std::vector<double> xs = {0};
  // The lists start with 0 so that the origin, where each arrow begins, lies inside the window
  // even if all the tips are far to one side.
  std::vector<double> ys = {0};
  for (const VectorRecord& r : records) {
    xs.push_back(r.tip.x);
    ys.push_back(r.tip.y);
  }
  const PlaneFrame f = equal_scale_frame(xs, ys);
  const double X0 = f.px(0);
  const double Y0 = f.py(0);

  // The body.
  std::string body;
  plot_axes(body, f.x, f.y, "First entry", "Second entry", facts.answer_label);
  std::vector<std::string> items;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const VectorRecord& r = records[i];
    const double X = f.px(r.tip.x);
    const double Y = f.py(r.tip.y);
    const std::string text = r.name + " " + pair_text(r.tip.x, r.tip.y);
    const double w = measured_width(text, "zup-bt");
    // The label goes right of the tip if it ends by 516 px, otherwise left of it. With X = 450 and
    // w = 80 the right end would be 537, so the text ends at 443 instead. The max keeps a long
    // text from starting left of 4 px: X = 60 and w = 470 put its end at 474.
    const bool start = X + 7 + w <= 516;
    const double tx = start ? X + 7 : std::max(X - 7, w + 4);
    // The index counts all the records, inputs included, so after two inputs the first answer gets
    // the third colour. The label's baseline is held at 16 px or lower on the page, so a tip near
    // the top keeps its text in view.
    body += std::string("<line class=\"") + (r.from_answer ? kAnswerSegment[i % 3] : "zup-c4") + "\" x1=\"" +
            fixed1(X0) + "\" y1=\"" + fixed1(Y0) + "\" x2=\"" + fixed1(X) + "\" y2=\"" + fixed1(Y) +
            "\"/><circle class=\"" + (r.from_answer ? kAnswerTip[i % 3] : "zup-d4") + "\" cx=\"" + fixed1(X) +
            "\" cy=\"" + fixed1(Y) + "\" r=\"4.5\"/><text class=\"zup-bt\" x=\"" + fixed1(tx) + "\" y=\"" +
            fixed1(std::max(Y - 7, 16.0)) + "\" text-anchor=\"" + (start ? "start" : "end") + "\">" +
            xml_escape(text) + "</text>";
    items.push_back(r.name + " = " + pair_text(r.tip.x, r.tip.y));
  }

  // Caption, naming the zero vectors that are not drawn.
  std::string caption = "Each vector drawn from the origin: " + join(items, ", ") + " (answers drawn bold).";
  if (!zeros.empty()) caption += " Zero (not drawn): " + join(zeros, ", ") + ".";
  return FigureDraft{"The vectors in the plane", body, caption};
}

} // namespace

// Formats through the same function as class_labels uses for answer numbers, so labels look alike
// whichever source they come from.
std::vector<std::string> sig4_texts(std::span<const double> numbers) {
  std::vector<std::string> out;
  out.reserve(numbers.size());
  for (const double x : numbers) out.push_back(fmt4(x));
  return out;
}

// For an output the first entry with that name decides; an unknown output name, or an input
// without a spec, counts as not having the unit.
bool has_unit(const AnswerFacts& facts, std::string_view unit, std::string_view name, bool is_output) {
  if (is_output) {
    for (const OutputEntry& e : facts.outputs)
      if (e.name == name) return e.unit == unit;
    return false;
  }
  const InputSpec* spec = find_input_spec(facts.input_specs, name);
  return spec != nullptr && spec->unit == unit;
}

// Chooses the figure: none if a given input has the type edges, the point plot if gather found a
// point set, otherwise the vector plot, which may still decline.
std::optional<FigureDraft> points_figure(const AnswerFacts& facts) {
  // An edges input belongs to the graph figure.
  for (const GivenInput& in : facts.given)
    for (const InputSpec& s : facts.input_specs)
      if (s.type == "edges" && s.symbol == in.first) return std::nullopt;
  Gathered g = gather(facts);
  if (g.points) return points_mode(facts, *g.points, g.vectors);
  // The vectors can be moved out because g isn't used again, while points_mode above only borrows
  // them.
  return vectors_mode(facts, std::move(g.vectors));
}

} // namespace zu::figures

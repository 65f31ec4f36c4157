//===- civil_figure_walk.h - What the figure-text tests share: boxes and the walk -===//
//
// The civil figure-text tests measure texts as the window draws them and
// walk many requests: a text's measured box, a number read from an
// attribute, one input scaled, a list resampled to another length, the
// places on a datum moved far from it, a request built from a key and
// inputs, the digits a number's text shows and whether it reads back as a
// value, and the walk over one part of a list of requests (each solved
// first, then every figure of it handed on with its slug and inputs).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "figures/svg_check.h"
#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/civil/model.h"
#include "zu/engine/solve_json.h"
#include "zu/figures/figure_request.h"
#include "zu/figures/text_metrics.h"

namespace zu::civil::testing {

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

inline std::optional<double> number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str()) return std::nullopt;
  return v;
}

// The measured box of a text element: its advance along the run, from 0.76
// of the size above the baseline to 0.24 below; a text turned a quarter
// left runs up the page.
inline std::optional<Box> text_box(const figures::testing::SvgElement& e) {
  figures::TextStyle style = figures::text_style_of_class(e.attr("class"));
  if (const auto s = number(e.attr("font-size"))) style.size = *s;
  const double w = figures::measured_width(e.text, style);
  const std::string anchor = e.attr("text-anchor");
  auto run = [&](double p) {
    return anchor == "end" ? std::pair{p - w, p} : anchor == "middle" ? std::pair{p - w / 2, p + w / 2} : std::pair{p, p + w};
  };
  const std::string tr = e.attr("transform");
  if (!tr.empty()) {
    static const std::regex kTurn(R"(translate\(\s*([-0-9.]+)\s*,\s*([-0-9.]+)\s*\)\s*rotate\(-90\))");
    std::smatch m;
    if (!std::regex_match(tr, m, kTurn)) return std::nullopt;
    const double tx = std::stod(m[1]), ty = std::stod(m[2]);
    const auto [a, b] = run(0);
    return Box{tx - 0.76 * style.size, ty - b, tx + 0.24 * style.size, ty - a};
  }
  const auto x = number(e.attr("x")), y = number(e.attr("y"));
  if (!x || !y) return std::nullopt;
  const auto [a, b] = run(*x);
  return Box{a, *y - 0.76 * style.size, b, *y + 0.24 * style.size};
}

// A number, or every number of a list, times `by`; nothing for any other
// value.
inline std::optional<JsonValue> scaled_input(const JsonValue& v, double by) {
  auto one = [&](const JsonValue& n) { return JsonValue::number(float_repr(std::stod(n.number_text()) * by)); };
  if (v.is_number()) return one(v);
  if (!v.is_array() || v.items().empty()) return std::nullopt;
  std::vector<JsonValue> items;
  for (const JsonValue& n : v.items()) {
    if (!n.is_number()) return std::nullopt;
    items.push_back(one(n));
  }
  return JsonValue::array(std::move(items));
}

// Whether a value is a list of numbers, one at least.
inline bool number_list(const JsonValue& v) {
  return v.is_array() && !v.items().empty() &&
         std::all_of(v.items().begin(), v.items().end(), [](const JsonValue& n) { return n.is_number(); });
}

// A list of numbers stretched or shrunk to m items, by straight lines
// between its items: its first item alone, its ends, or m points along it.
inline JsonValue resampled(const JsonValue& list, std::size_t m) {
  std::vector<double> xs;
  for (const JsonValue& n : list.items()) xs.push_back(std::stod(n.number_text()));
  std::vector<JsonValue> out;
  for (std::size_t i = 0; i < m; ++i) {
    double v = xs.front();
    if (m > 1 && xs.size() > 1) {
      const double t = static_cast<double>(i) * static_cast<double>(xs.size() - 1) / static_cast<double>(m - 1);
      const std::size_t k = std::min(static_cast<std::size_t>(t), xs.size() - 2);
      v = xs[k] + (t - static_cast<double>(k)) * (xs[k + 1] - xs[k]);
    }
    out.push_back(JsonValue::number(float_repr(v)));
  }
  return JsonValue::array(std::move(out));
}

// The inputs of a capability that are places on a common datum (eastings,
// levels, chainages, coordinates): moved together, far from zero.
inline const std::map<std::string, std::vector<std::string>>& coordinates() {
  static const std::map<std::string, std::vector<std::string>> table = {
      {"horizontal_circular_curve", {"PI"}},
      {"levelling_rise_and_fall", {"RL0"}},
      {"thiessen_polygon_rainfall", {"gx", "gy", "bx", "by"}},
      {"three_reservoir_problem", {"z"}},
      {"traverse_bowditch_adjustment", {"E0", "N0"}},
      {"vertical_parabolic_curve", {"PVI", "x", "elev_PVI"}},
      {"well_field_drawdown", {"wx", "wy", "x0", "y0"}},
  };
  return table;
}

// A number, or every number of a list, plus `by`.
inline std::optional<JsonValue> shifted_input(const JsonValue& v, double by) {
  auto one = [&](const JsonValue& n) { return JsonValue::number(float_repr(std::stod(n.number_text()) + by)); };
  if (v.is_number()) return one(v);
  if (!number_list(v)) return std::nullopt;
  std::vector<JsonValue> items;
  for (const JsonValue& n : v.items()) items.push_back(one(n));
  return JsonValue::array(std::move(items));
}

// The inputs with the capability's places on a datum moved by `by` (one
// left out counts from 0); nothing for a capability that has none.
inline std::optional<JsonValue> moved_coordinates(const std::string& key, const JsonValue& given, double by) {
  const auto moved = coordinates().find(key);
  if (moved == coordinates().end()) return std::nullopt;
  JsonValue inputs = given;
  for (const std::string& symbol : moved->second) {
    const JsonValue* v = inputs.find(symbol);
    const std::optional<JsonValue> far = v ? shifted_input(*v, by) : shifted_input(JsonValue::number("0.0"), by);
    if (far) inputs.set(symbol, *far);
  }
  return inputs;
}

// The significant digits a number's text shows ("0.0250" 3, "1.2e+05" 2,
// "1000" 1).
inline int shown_digits(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return std::max<int>(static_cast<int>(digits.size()), 1);
}

// Half a unit of the last place a number's text writes ("2.35" 0.005,
// "1.2e+05" 5000, "1200" 0.5).
inline double half_unit(const std::string& text) {
  const std::size_t e = text.find_first_of("eE");
  const std::string mantissa = text.substr(0, e);
  const std::size_t point = mantissa.find('.');
  const int places = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  const int exponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
  return 0.5 * std::pow(10.0, exponent - places);
}

// Whether a number's text reads back as `value` within the rounding of
// the last place it writes (and the last digits of a double's arithmetic).
inline bool reads_back(const std::string& text, double value) {
  char* end = nullptr;
  const double x = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0') return false;
  return std::fabs(x - value) <= half_unit(text) * (1 + 1e-9) + 1e-12 * std::fabs(value);
}

// Adds the request {key, inputs, null target, no clock} to `out` unless
// `seen` holds it already.
inline void add_request(const std::string& key, const JsonValue& inputs, std::set<std::string>& seen,
                        std::vector<std::string>& out) {
  JsonValue request = JsonValue::object();
  request.set("key", JsonValue::string(key));
  request.set("inputs", inputs);
  request.set("target", JsonValue::null());
  request.set("clock", JsonValue::boolean(false));
  std::string text = json_write(request);
  if (seen.insert(text).second) out.push_back(std::move(text));
}

// Every `parts`-th request from `part` on that solves: each figure of it,
// named "{slug} at {inputs}". Returns how many requests solved.
inline std::size_t walk_figures(const std::vector<std::string>& requests, std::size_t part, std::size_t parts,
                                const std::function<void(const std::string& where, const JsonValue& figure)>& each) {
  std::size_t solved = 0;
  for (std::size_t r = part; r < requests.size(); r += parts) {
    const std::string& request = requests[r];
    const JsonRead answer = json_parse(solve_json(civil_model(), request));
    if (!answer.ok() || answer.value().string_member("outcome") != "SOLVED") continue;
    ++solved;
    const JsonRead list = json_parse(figures::figure_request(civil_model(), request));
    if (!list.ok() || !list.value().is_array()) continue;
    const std::string inputs = json_write(*json_parse(request).value().find("inputs"));
    for (const JsonValue& f : list.value().items()) each(f.find("slug")->as_string() + " at " + inputs, f);
  }
  return solved;
}

} // namespace zu::civil::testing

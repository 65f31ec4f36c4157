//===- figure_request.cpp - The figure engine's entry from the window side --===//

#include "zu/figures/figure_request.h"

#include <charconv>
#include <cmath>
#include <exception>

#include "zu/base/text.h"
#include "zu/engine/solve_json.h"
#include "zu/engine/value.h"

namespace zu::figures {

namespace {

// A malformed element still yields an entry, so it uses up one of the places the caller counts.
// Anything but an array gives an empty name with a default value, a lone name gets JSON null as
// its value, and items past the second are ignored.
GivenInput read_pair(const JsonValue& element) {
  if (!element.is_array()) return {std::string(), EngineValue()};
  const std::vector<JsonValue>& items = element.items();
  std::string name = !items.empty() && items[0].is_string() ? items[0].as_string() : std::string();
  return {std::move(name), json_to_engine_value(items.size() > 1 ? items[1] : JsonValue::null())};
}

// Digits only, no sign, fraction or exponent, within 64 bits.
std::optional<std::uint64_t> plain_whole_number(const JsonValue& v) {
  if (!v.is_number()) return std::nullopt;
  const std::string& t = v.number_text();
  if (t.empty()) return std::nullopt;
  // This loop turns away "-5", "2.0" and "1e3", while "007" passes and reads as 7.
  for (char c : t)
    if (!is_ascii_digit(c)) return std::nullopt;
  std::uint64_t n = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  // Digits alone can still be too large: 18446744073709551616 is one past the 64-bit range, so
  // from_chars reports an error and no number is returned.
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return n;
}

std::optional<double> positive_finite(const JsonValue& v) {
  if (!v.is_number()) return std::nullopt;
  const std::optional<double> x = json_number_to_double(v.number_text());
  // Zero is refused along with negatives, so a returned limit is always above 0.
  if (!x || !std::isfinite(*x) || !(*x > 0)) return std::nullopt;
  return x;
}

} // namespace

// Reading never rejects a request: a member of the wrong type is passed over or leaves its limit
// without a value.
FigureRequest read_figure_request(const JsonValue& request) {
  FigureRequest r;
  // Set before the object check, so that even a request that is not an object carries the default
  // clock; only a boolean "clock" member replaces it below.
  r.limits.clock = default_figure_clock();
  if (!request.is_object()) return r;
  if (const JsonValue* key = request.find("key"); key && key->is_string()) r.key = key->as_string();
  if (const JsonValue* inputs = request.find("inputs")) {
    if (inputs->is_object()) {
      for (const JsonMember& m : inputs->members()) {
        // Inputs beyond the limit are dropped without an error, and the earliest ones are kept.
        if (r.inputs.size() == kFigureRequestInputs) break;
        r.inputs.emplace_back(m.key, json_to_engine_value(m.value));
      }
    } else if (inputs->is_array()) {
      for (const JsonValue& element : inputs->items()) {
        if (r.inputs.size() == kFigureRequestInputs) break;
        r.inputs.push_back(read_pair(element));
      }
    }
  }
  if (const JsonValue* target = request.find("target"); target && target->is_string()) r.target = target->as_string();
  if (const JsonValue* budget = request.find("budget")) r.limits.budget = plain_whole_number(*budget);
  if (const JsonValue* ms = request.find("ms")) r.limits.ms = positive_finite(*ms);
  if (const JsonValue* clock = request.find("clock"); clock && clock->is_bool()) r.limits.clock = clock->as_bool();
  return r;
}

std::string figure_request(const Model& model, std::string_view text) {
  try {
    JsonRead parsed = json_parse(text);
    if (!parsed.ok()) return "[]";
    FigureRequest request = read_figure_request(parsed.value());

    // The compute on this thread keyed its answer by the same three members
    // as written, so another member order or number text misses on purpose.
    std::optional<CachedAnswer> cached;
    // The key is built from the parsed JSON, since the FigureRequest no longer holds the number
    // texts of its limits. The answer is moved out of the local entry, and on a miss `cached`
    // stays empty.
    if (std::optional<AnswerCache::Entry> hit = AnswerCache::current().find(answer_cache_key(parsed.value())))
      cached = CachedAnswer{std::move(hit->answer), hit->steps};

    const std::vector<Figure> figures =
        choose_figures(model, request.key, request.inputs, request.target, request.limits, std::move(cached));
    return figures_json(figures);
  } catch (const std::exception&) {
    // Out of memory while building or writing the list: no figures.
    return "[]";
  }
}

} // namespace zu::figures

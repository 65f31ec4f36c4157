//===- binder.cpp - Placing the values a question states on a capability's inputs --===//

#include "zu/reader/binder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <variant>

#include "char_class.h"
#include "statement_shape.h"
#include "statement_words.h"
#include "zu/base/num.h"
#include "zu/base/utf8.h"
#include "zu/runtime/messages.h"
#include "zu/reader/assignment.h"
#include "zu/reader/context.h"
#include "zu/reader/word_lists.h"
#include "zu/reader/word_sets.h"
#include "zu/reader/words.h"

namespace zu {

const QuantityKind* unit_kind_of(const Model& model, const CapabilityInput& input) {
  const auto it = model.kinds.find(input.kind);
  if (it == model.kinds.end() || is_dimensionless(it->second.dimension)) return nullptr;
  return &it->second;
}

std::size_t list_depth(const JsonValue& value) {
  std::size_t depth = 0;
  const JsonValue* v = &value;
  while (v->is_array()) {
    ++depth;
    if (v->items().empty()) break;
    v = &v->items().front();
  }
  return depth;
}

namespace {

bool raw_is(const std::span<const Token> tokens, std::size_t i, std::string_view raw) {
  return i < tokens.size() && tokens[i].raw == raw;
}

bool fits_list_type(std::size_t depth, std::string_view type) {
  return type == "vector" ? depth == 1 : depth == 2;  // "matrix" and "edges"
}

// The unit a pure number or a list is counted in, as the model names it.
std::optional<Unit> counted_unit(const InputReading& reading) {
  if (reading.counted_unit.empty()) return std::nullopt;
  auto parsed = parse_quantity(reading.counted_unit);
  return parsed.ok() ? std::optional<Unit>(parsed.value()) : std::nullopt;
}

// A value's number in SI: a float, an int, or a text "{number} {unit}".
std::optional<double> si_number(const EngineValue& v) {
  if (v.is_float()) return v.as_float();
  if (v.is_int()) return static_cast<double>(v.as_int());
  if (!v.is_text()) return std::nullopt;
  const std::string& t = v.as_text();
  const std::size_t space = t.find(' ');
  if (space == std::string::npos) return std::nullopt;
  const std::optional<double> x = parse_float_text(t.substr(0, space));
  const auto unit = parse_quantity(t.substr(space + 1));
  if (!x || !unit.ok()) return std::nullopt;
  return *x * unit.value().scale + unit.value().offset;
}

// The same value however written: "3 m" and "300 cm", lists item by item.
bool same_value(const EngineValue& a, const EngineValue& b) {
  if (a == b) return true;
  const std::optional<double> x = si_number(a);
  const std::optional<double> y = si_number(b);
  if (x && y) return numbers_match(*x, *y);
  return a.is_json() && b.is_json() && lists_equal(a.json(), b.json());
}

constexpr const char* kRatioDoubt = "{} is written as a ratio that does not say which part is horizontal";
constexpr const char* kRateDoubt = "{} needs a unit, for example 1/h or 1/s";
constexpr const char* kListUnitDoubt = "the list of {} is written in a unit that is not the one it is counted in";
// The weight of the first word after a value and its unit.
constexpr float kFirstWordAfter = 1.5f;
// Beyond 2^53 a double holds no longer every whole number.
constexpr double kExactWholeLimit = 9007199254740992.0;

bool is_per_time(const Dimension& d) {
  Dimension rate;
  rate.exp[static_cast<std::size_t>(BaseDim::Time)] = {-1, 1};
  return d == rate;
}

class Binder {
 public:
  Binder(const Model& model, const QuestionIndex& index, const Capability& capability, std::span<const Token> tokens,
         std::vector<UnplacedValue> unplaced)
      : model_(model),
        index_(index),
        capability_(capability),
        tokens_(tokens),
        shape_(tokens, capability, index),
        unplaced_(std::move(unplaced)) {
    state_.key = capability.key;
    state_.consumed.assign(tokens.size(), false);
  }

  StatedValues run() && {
    leave_unplaced();
    statements();
    lists();
    free_numbers();
    unplace_restated();
    choices();
    return std::move(state_);
  }

 private:
  // The input a statement's symbol names. A symbol written in the input's
  // own case wins: with inputs d and D, "D = 75 mm" is the D.
  const CapabilityInput* statement_input(const Token& t) const {
    for (const CapabilityInput& in : capability_.inputs)
      if (in.symbol == t.raw) return &in;
    for (const CapabilityInput& in : capability_.inputs)
      if (lower_text(in.symbol) == t.text) return &in;
    // "φ = 30°", "γ = 18 kN/m^3": the letter of the symbol's name.
    if (const std::optional<std::string_view> greek = greek_letter_name(t.text))
      for (const CapabilityInput& in : capability_.inputs) {
        const std::string lower = lower_text(in.symbol);
        if (lower == *greek || greek_name_of_symbol(lower) == *greek) return &in;
      }
    return nullptr;
  }

  void bind(const std::string& symbol, EngineValue value) { state_.bindings.insert_or_assign(symbol, std::move(value)); }

  InputReading reading(const CapabilityInput& input) const { return input_reading_of(model_, capability_, input); }

  // A rate written as a plain number: its unit of time is not said.
  bool needs_rate_unit(const CapabilityInput& input, const std::optional<UnitReading>& unit) const {
    return reading(input).rate && (!unit || is_dimensionless(unit->unit.dimension));
  }

  // The value of a number written with `unit` (and a "%" after it when
  // `percent`) on a pure-number input: the number as written; divided by
  // 100 for a percent, unless the input is counted in percent; an angle or
  // a time in the unit the input counts in (degrees, years); a rate per
  // hour or minute as per second where the input is a rate. None when the
  // unit does not belong there: a stated value is never silently read in
  // another unit.
  std::optional<double> pure_number(const CapabilityInput& input, double x, const std::optional<UnitReading>& unit,
                                    bool percent) const {
    const InputReading r = reading(input);
    if (percent) return r.percent ? x : x / 100.0;
    if (!unit) return x;
    if (is_dimensionless(unit->unit.dimension)) {
      // "0.8 m/km", "0.5 ‰", "500 ppm": a pure number with its scale.
      const double si = x * unit->unit.scale;
      if (r.percent) return si * 100.0;
      if (const std::optional<Unit> counted = counted_unit(r); counted && is_dimensionless(counted->dimension))
        return si / counted->scale;
      return si;
    }
    if (const std::optional<Unit> counted = counted_unit(r);
        counted && same_dimension(counted->dimension, unit->unit.dimension))
      return x * (unit->unit.scale / counted->scale);
    if (is_per_time(unit->unit.dimension) && r.rate) return x * unit->unit.scale;
    return std::nullopt;
  }

  static bool is_percent(const std::optional<UnitReading>& unit) { return unit && unit->unit_text == "%"; }

  // A whole number the engine reads exactly: a double holds every whole
  // number only up to 2^53, and the solve path refuses one beyond.
  static bool whole_in_reach(double x) { return std::fabs(x) <= kExactWholeLimit; }

  std::optional<EngineValue> too_large_whole(const CapabilityInput& input, std::size_t v) {
    state_.doubt.push_back(fill(fill("{} is written as {}, not a whole number the engine reads exactly", input.symbol),
                                tokens_[v].raw));
    doubted_.push_back(v);
    return std::nullopt;
  }

  // A value whose unit takes it beyond the numbers a double holds ("1e308
  // radians" in degrees) is no value the engine could compute with.
  static bool in_si_range(double x, const UnitReading& unit) {
    return std::isfinite(x * unit.unit.scale + unit.unit.offset);
  }

  std::optional<EngineValue> beyond_range(const std::string& symbol, std::size_t v) {
    state_.doubt.push_back(fill(fill("{} is written as {}, beyond the numbers the engine computes with", symbol),
                                tokens_[v].raw));
    doubted_.push_back(v);
    return std::nullopt;
  }

  // The last token of a value the reader cannot read whole, with the unit
  // written after it: the 1 of "4k 1/h" is no value of its own.
  std::size_t unread_end(const UnreadNumber& bad) const {
    const std::optional<UnitReading> unit = read_unit_after(tokens_, tokens_.size(), bad.last);
    return bad.last + (unit ? unit->token_count : 0);
  }

  bool doubted(std::size_t v) const { return std::find(doubted_.begin(), doubted_.end(), v) != doubted_.end(); }

  bool unreadable_unit(std::size_t v, const std::optional<UnitReading>& unit) const {
    return unreadable_unit_after(tokens_, tokens_.size(), v, unit);
  }

  // -- Ratios: "3:1", "1.5H : 1V", "1V:1.5H", "1 in 50", "1 on 2", "1/500".

  enum class RatioMark : unsigned char { colon, in_words, slash };

  struct Ratio {
    double a = 0.0;
    double b = 0.0;
    char first = 0;   // 'h' or 'v' naming the first part, 0 when unsaid
    char second = 0;  // the same for the second part
    RatioMark mark = RatioMark::colon;
    std::size_t last = 0;  // its last token
  };

  // "h" or "v" naming a part of a ratio at `at` ("horizontal" or "vertical"
  // in words): a letter written right after its number, or after a space
  // when `spaced_ok`.
  char part_letter(std::size_t at, bool spaced_ok) const {
    if (at >= tokens_.size() || tokens_[at].kind != TokenKind::word) return 0;
    const std::string& w = tokens_[at].text;
    if (w == "horizontal" || w == "vertical") return tokens_[at].spaced ? w[0] : 0;
    if (tokens_[at].spaced && !spaced_ok) return 0;
    return w == "h" ? 'h' : w == "v" ? 'v' : 0;
  }

  // The ratio whose first number is at `n`: "a:b"; "a in b" and "a on b"
  // with blanks around the word; "a/b" written without any. A number after
  // "in", "on" or "/" with a unit of its own ("1 in 100 years") is no part
  // of a ratio.
  std::optional<Ratio> ratio_at(std::size_t n) const {
    std::size_t k = n + 1;
    // Letters after a space must come in pairs: "1.5 H : 1 V" is a ratio,
    // while in "3 H: 2 m" the H names the next statement.
    const char first = part_letter(k, true);
    const bool first_spaced = first && tokens_[k].spaced;
    if (first) ++k;
    if (k >= tokens_.size()) return std::nullopt;
    Ratio r;
    const Token& mark = tokens_[k];
    if (mark.raw == ":") {
      r.mark = RatioMark::colon;
    } else if (mark.kind == TokenKind::word && (mark.text == "in" || mark.text == "on") && mark.spaced) {
      r.mark = RatioMark::in_words;
      // "1 in every 500"; without its parts named, "in" is a ratio of 1
      // only ("0.001 in 1955" is none).
      if (mark.text == "in" && k + 1 < tokens_.size() && tokens_[k + 1].text == "every") ++k;
      if (mark.text == "in" && !first && tokens_[n].value != 1.0) return std::nullopt;
    } else if (mark.kind == TokenKind::word && (mark.text == "per" || mark.text == "over") && mark.spaced && !first &&
               tokens_[n].value == 1.0) {
      r.mark = RatioMark::in_words;  // "1 per 20", "1 over 3333"
    } else if (mark.kind == TokenKind::word && mark.text == "to" && mark.spaced && first) {
      // "2 horizontal to 1 vertical": the words fix the order, so both
      // parts must be named.
      r.mark = RatioMark::in_words;
      if (!part_letter(k + 2, true)) return std::nullopt;
    } else if (mark.raw == "/" && !first && !mark.spaced) {
      r.mark = RatioMark::slash;
    } else {
      return std::nullopt;
    }
    ++k;
    if (k >= tokens_.size() || tokens_[k].kind != TokenKind::number || state_.consumed[k]) return std::nullopt;
    if (r.mark == RatioMark::in_words && !tokens_[k].spaced) return std::nullopt;
    if (r.mark == RatioMark::slash && tokens_[k].spaced) return std::nullopt;
    r.a = tokens_[n].value;
    r.b = tokens_[k].value;
    if (std::isnan(r.a) || std::isnan(r.b)) return std::nullopt;  // a number not read whole
    r.first = first;
    r.last = k;
    const char second = part_letter(k + 1, true);
    if (second) r.last = k + 1;
    if (r.mark == RatioMark::colon) {
      if (first_spaced && !second) return std::nullopt;
      if (second && tokens_[k + 1].spaced && !first) return std::nullopt;
    } else if (!second) {
      const std::optional<UnitReading> unit = read_unit_after(tokens_, tokens_.size(), k);
      if (unit && !is_dimensionless(unit->unit.dimension)) return std::nullopt;
      if (unreadable_unit(k, unit)) return std::nullopt;
    }
    r.second = second;
    return r;
  }

  // A ratio's number on an input: a side slope is horizontal per vertical,
  // with its parts named, or for "a:b" the horizontal first unless it reads
  // "1:1.5" (either way round); a slope is vertical per horizontal, "1 in
  // 50", "1:50" and "1/50" alike. None for any other input, and for a side
  // slope whose parts the words leave open (the ratio doubt).
  std::optional<double> ratio_value(const Ratio& r, const CapabilityInput& input) const {
    if (unit_kind_of(model_, input) || !is_number_input_type(input.type)) return std::nullopt;
    const InputReading how = reading(input);
    const bool named = (r.first || r.second) && r.first != r.second;
    const bool unnamed = !r.first && !r.second;
    const bool first_vertical = r.first == 'v' || r.second == 'h';
    double x = std::numeric_limits<double>::quiet_NaN();
    if (how.side_slope) {
      if (named)
        x = first_vertical ? r.b / r.a : r.a / r.b;
      else if (r.mark == RatioMark::colon && unnamed && !(r.a == 1.0 && r.b != 1.0))
        x = r.a / r.b;
    } else if (how.slope) {
      if (named || unnamed) x = !named || first_vertical ? r.a / r.b : r.b / r.a;
    }
    if (!std::isfinite(x)) return std::nullopt;
    return x;
  }

  // Whether a ratio may stand for this input at all: a side slope takes
  // any (doubted when its parts are left open), a slope one it can read.
  bool ratio_fits(const Ratio& r, const CapabilityInput& input) const {
    if (unit_kind_of(model_, input) || !is_number_input_type(input.type)) return false;
    return reading(input).side_slope || ratio_value(r, input).has_value();
  }

  WordSet bound_symbols() const {
    WordSet out;
    for (const auto& [symbol, value] : state_.bindings) out.insert(symbol);
    return out;
  }

  // -- Values beside a word the capability does not follow: each taken
  // with its unit, counted unread and quoted as written, before any step
  // could place it.
  void leave_unplaced() {
    for (const UnplacedValue& u : unplaced_) {
      const std::size_t v = u.token;
      if (v >= tokens_.size() || state_.consumed[v]) continue;
      const std::optional<UnitReading> unit =
          tokens_[v].kind == TokenKind::number ? read_unit_after(tokens_, tokens_.size(), v) : std::nullopt;
      std::string written = tokens_[v].raw;
      state_.consumed[v] = true;
      for (std::size_t k = 1; unit && k <= unit->token_count; ++k) {
        if (tokens_[v + k].spaced) written += ' ';
        written += tokens_[v + k].raw;
        state_.consumed[v + k] = true;
      }
      state_.doubt.push_back(
          fill(fill("{} is written beside '{}', which this capability does not mention", written), u.word));
      ++state_.unread;
      // "time = 3 h See [..]": still a statement of the time, which no
      // other value of the time may then pass for the only one.
      if (const CapabilityInput* named = named_best_before(v)) unreadable_.try_emplace(named->symbol, written);
    }
  }

  bool left_unplaced(std::size_t v) const {
    return std::any_of(unplaced_.begin(), unplaced_.end(), [&](const UnplacedValue& u) { return u.token == v; });
  }

  // -- Statements: symbol, "=" or ":", value.

  void statements() {
    for (std::size_t i = 0; i + 2 < tokens_.size(); ++i) {
      const Token& name = tokens_[i];
      if (name.kind != TokenKind::word || !(tokens_[i + 1].raw == "=" || tokens_[i + 1].raw == ":")) continue;
      // The H of "1.5H : 1V" names a part of a ratio, not an input.
      if (i > 0 && tokens_[i - 1].kind == TokenKind::number && ratio_at(i - 1)) continue;
      // The m of "2 m = 7" is the unit of the value before it.
      if (shape_.unit_of_value_before(i)) continue;
      const std::size_t v = i + 2;
      const CapabilityInput* input = statement_input(name);
      if (left_unplaced(v)) {
        note_unreadable(input, v);
        continue;
      }
      if (!input) {
        // A value stated for another capability's input, unless the words
        // with its symbol name one of this capability's ("point x = 100 m"
        // is x0's): that statement is read as one in words.
        if (index_.known_symbols.contains(name.text) && !names_an_input(v) &&
            (tokens_[v].kind == TokenKind::number || tokens_[v].kind == TokenKind::list)) {
          // A list, or a run of numbers ("x = 0, 10, 10 and 0"), is unread
          // whole, and still takes its place among the lists.
          const std::vector<std::size_t> run =
              tokens_[v].kind == TokenKind::number ? number_run(v) : std::vector<std::size_t>{v};
          for (std::size_t k : run) state_.consumed[k] = true;
          if (tokens_[v].kind == TokenKind::list || run.size() >= 2) foreign_lists_.push_back(v);
          ++state_.unread;
        }
        continue;
      }
      const std::size_t last = value_last(v);
      // "tank d = 2 m": the symbol with a word of another quantity's name.
      if (is_value_token(tokens_[v]) && shape_.name_before(v).kind == NameRead::Kind::other) {
        const std::size_t end = tokens_[v].kind == TokenKind::number ? value_end_with_unit(v) : v;
        doubt_another_quantity(v, end);
        for (std::size_t k = v; k <= end; ++k) state_.consumed[k] = true;
        if (tokens_[v].kind == TokenKind::list) foreign_lists_.push_back(v);
        ++state_.unread;
        continue;
      }
      // "saturated thickness at r1 = 18.2 m": the symbol is a word of
      // another input's whole name.
      // So is one written after a name it points back from ("the drawdowns
      // at those times = [..]").
      if (const NameRead named = shape_.name_before(v);
          named.kind == NameRead::Kind::input && ((named.first < i && (named.whole >= 2 || named.place)) || named.last < i))
        input = &capability_.inputs[named.inputs.front()];
      std::optional<EngineValue> value = statement_value(*input, v);
      if (!value) {
        // A run of numbers of a list input is read with the lists.
        if (!is_list_input_type(input->type)) note_unreadable(input, v);
        continue;
      }
      state_.consumed[i] = state_.consumed[i + 1] = true;
      for (std::size_t k = v; k <= last; ++k) state_.consumed[k] = true;
      if (another_question(i)) {
        state_.doubt.push_back(fill("{} is written among values this capability does not take",
                                    shape_.written(i, last)));
        ++state_.unread;
        continue;
      }
      if (const std::optional<Stray> stray = shape_.stray_after(last)) {
        doubt_stray_after(v, last, *stray);
        note_unreadable(input, v);
        ++state_.unread;
        continue;
      }
      // "The drain's b = 2 m", "b = 10% of n": a word the input does not
      // account for keeps the value off it.
      if (const std::optional<Stray> word = shape_.unaccounted(v, last, declared(*input))) {
        // (What it is stated for first, where that names another quantity.)
        if (!doubt_another_quantity(v, last)) doubt_unaccounted(v, last, *word, input->symbol);
        // "ignore t = 4 h": a word that turns it around leaves the input's
        // other value unread too; so does one after the value ("L = 1500 m
        // PVI ..."), where the statement is still the input's by its name.
        if (changes_meaning(tokens_[word->first].text) || word->first > last) note_unreadable(input, v);
        ++state_.unread;
        continue;
      }
      state_input(*input, std::move(*value), shape_.written(v, last));
    }
  }

  // Whether the statement at `at` stands in a sentence about another
  // question: two statements or more there name nothing of this
  // capability, and none names an input by its words ("Also, the Manning
  // discharge for b = 3 m, y = 1 m and n = 0.025": that n is Manning's).
  bool another_question(std::size_t at) const {
    const auto sentence_end = [&](const Token& t) {
      return t.kind == TokenKind::symbol && (t.raw == "." || t.raw == "?" || t.raw == "!");
    };
    std::size_t first = at;
    while (first > 0 && !sentence_end(tokens_[first - 1])) --first;
    std::size_t foreign = 0;
    bool named = false;
    for (std::size_t k = first; k + 2 < tokens_.size() && !sentence_end(tokens_[k]); ++k) {
      const Token& t = tokens_[k];
      const bool stated = t.kind == TokenKind::word && (tokens_[k + 1].raw == "=" || tokens_[k + 1].raw == ":") &&
                          (tokens_[k + 2].kind == TokenKind::number || tokens_[k + 2].kind == TokenKind::list);
      if (!stated || statement_input(t)) continue;  // a symbol of this capability
      if (aside(value_last(k + 2))) continue;         // "top width: 7 m (for reference)"
      if (shape_.names_any(t)) {
        named = true;
      } else {
        ++foreign;
      }
    }
    return foreign >= 2 && !named;
  }

  // Whether a note in brackets right after `last` sets the value aside,
  // beside the question ("(for reference)", "(info)").
  bool aside(std::size_t last) const {
    if (last + 2 >= tokens_.size() || tokens_[last + 1].raw != "(" || tokens_[last + 1].line_start) return false;
    bool noted = false;
    for (std::size_t k = last + 2; k < tokens_.size() && !tokens_[k].line_start; ++k) {
      if (tokens_[k].raw == ")") return noted;
      if (tokens_[k].kind != TokenKind::word) return false;
      if (statement_words::one_of(tokens_[k].text, statement_words::kAsideNotes)) noted = true;
      else if (!is_stop_word(tokens_[k].text)) return false;
    }
    return false;
  }

  bool names_an_input(std::size_t v) const {
    for (const CapabilityInput& in : capability_.inputs)
      if (shape_.named_before(v, declared(in))) return true;
    return false;
  }

  static bool is_value_token(const Token& t) { return t.kind == TokenKind::number || t.kind == TokenKind::list; }

  // The last token of a number with its unit.
  std::size_t value_end_with_unit(std::size_t v) const {
    const std::optional<UnitReading> unit = read_unit_after(tokens_, tokens_.size(), v);
    return v + (unit ? unit->token_count : 0);
  }

  // The last token of the value a statement writes at `v`: its unit's, or
  // a ratio's second part.
  std::size_t value_last(std::size_t v) const {
    const Token& t = tokens_[v];
    if (t.kind == TokenKind::number)
      if (const std::optional<Ratio> ratio = ratio_at(v)) return ratio->last;
    if (t.kind != TokenKind::number && t.kind != TokenKind::list) return v;
    const std::optional<UnitReading> unit = read_unit_after(tokens_, tokens_.size(), v);
    return v + (unit ? unit->token_count : 0);
  }

  // A value followed by words that do not end a statement ("3 x w", "0.46
  // and 0.69", "1.12 m (sorry, ...", "3 m%") is no value of its input.
  void doubt_stray_after(std::size_t v, std::size_t last, const Stray& stray) {
    state_.doubt.push_back(fill(fill("{} is written before '{}', which this reader does not read as ending it",
                                     shape_.written(v, last)),
                                shape_.written(stray.first, stray.last)));
  }

  // A value whose name stands apart from it ("hydraulic radius increased by
  // 0.8 m", "n ≠ 0.013") is no value of that input.
  void doubt_stray_before(std::size_t v, std::size_t last, const Stray& stray) {
    state_.doubt.push_back(fill(fill("{} is written after '{}', which this reader does not read as stating it",
                                     shape_.written(v, last)),
                                shape_.written(stray.first, stray.last)));
  }

  // One value per input: a statement of an input already stated with
  // another value leaves it unplaced, with both values named.
  void state_input(const CapabilityInput& input, EngineValue value, std::string written) {
    const std::string& symbol = input.symbol;
    if (twice_.contains(symbol)) {
      ++state_.unread;
      return;
    }
    const auto bound = state_.bindings.find(symbol);
    if (bound == state_.bindings.end()) {
      bind(symbol, std::move(value));
      stated_[symbol] = std::move(written);
      return;
    }
    if (same_value(bound->second, value)) {
      state_.doubt.push_back(fill("{} is given twice", symbol));
      return;
    }
    state_twice(symbol, written);
    ++state_.unread;
  }

  // The input at `symbol`, bound by a statement, is written again with
  // `written`: both values are counted unread, and the input stays unplaced.
  void state_twice(const std::string& symbol, const std::string& written) {
    state_.doubt.push_back(fill("{} is given twice", symbol) + ": " + stated_[symbol] + " and " + written);
    state_.bindings.erase(symbol);
    twice_.insert(symbol);
    ++state_.unread;
  }

  std::optional<EngineValue> statement_value(const CapabilityInput& input, std::size_t v) {
    const Token& t = tokens_[v];
    const std::string& type = input.type;
    switch (t.kind) {
      case TokenKind::word: {
        if (type != "choice" && type != "text") return std::nullopt;
        const bool ends = v + 1 == tokens_.size() || tokens_[v + 1].text == "and" ||
                          raw_is(tokens_, v + 1, "!") || raw_is(tokens_, v + 1, ",") || raw_is(tokens_, v + 1, ".") ||
                          raw_is(tokens_, v + 1, ";") || raw_is(tokens_, v + 1, "?");
        if (ends) return EngineValue::text(t.raw);
        state_.doubt.push_back(fill("{} is written as an expression this reader does not read", input.symbol));
        return std::nullopt;
      }
      case TokenKind::number: {
        if (!is_number_input_type(type)) return std::nullopt;
        if (const std::optional<Ratio> ratio = ratio_at(v)) {
          if (!ratio_fits(*ratio, input)) {
            state_.doubt.push_back(fill("{} is written as an expression this reader does not read", input.symbol));
            return std::nullopt;
          }
          const std::optional<double> x = ratio_value(*ratio, input);
          if (!x) {
            state_.doubt.push_back(fill(kRatioDoubt, input.symbol));
            doubted_.push_back(v);
            return std::nullopt;
          }
          for (std::size_t k = v + 1; k <= ratio->last; ++k) state_.consumed[k] = true;
          return EngineValue::float_value(*x);
        }
        if (const std::optional<UnreadNumber> bad = unread_number(tokens_, tokens_.size(), v)) {
          state_.doubt.push_back(number_fault_doubt(tokens_, *bad));
          for (std::size_t k = v; k <= unread_end(*bad); ++k) state_.consumed[k] = true;
          doubted_.push_back(v);
          ++state_.unread;
          return std::nullopt;
        }
        const std::optional<UnitReading> unit = read_unit_after(tokens_, tokens_.size(), v);
        if (unreadable_unit(v, unit)) {
          state_.doubt.push_back(fill("{} is written with a unit this reader cannot read", input.symbol));
          doubted_.push_back(v);
          return std::nullopt;
        }
        if (const QuantityKind* kind = unit_kind_of(model_, input)) {
          if (!unit || !same_dimension(unit->unit.dimension, kind->dimension)) {
            state_.doubt.push_back(fill("{} needs a unit of its kind", input.symbol));
            return std::nullopt;
          }
          if (input.type == "integer" && !whole_in_reach(t.value)) return too_large_whole(input, v);
          if (!in_si_range(t.value, *unit)) return beyond_range(input.symbol, v);
          for (std::size_t k = 1; k <= unit->token_count; ++k) state_.consumed[v + k] = true;
          return EngineValue::text(t.raw + " " + unit->unit_text);
        }
        if (needs_rate_unit(input, unit)) {
          state_.doubt.push_back(fill(kRateDoubt, input.symbol));
          return std::nullopt;
        }
        const std::optional<double> x = pure_number(input, t.value, unit, is_percent(unit));
        if (x && !std::isfinite(*x)) return beyond_range(input.symbol, v);
        if (!x) {
          state_.doubt.push_back(fill("{} is a pure number, but a unit is written after it", input.symbol));
          return std::nullopt;
        }
        if (input.type == "integer" && !whole_in_reach(*x)) return too_large_whole(input, v);
        if (unit)
          for (std::size_t k = 1; k <= unit->token_count; ++k) state_.consumed[v + k] = true;
        return EngineValue::float_value(*x);
      }
      case TokenKind::list: {
        // A list on a number input is left to the list step's reading.
        if (is_number_input_type(type)) return std::nullopt;
        std::optional<JsonValue> list = read_list_value(t.raw);
        if (!list) return std::nullopt;
        std::optional<JsonValue> counted = list_in_counted_unit(ListCandidate{v, *list, v}, input);
        if (!counted) {
          state_.doubt.push_back(fill(kListUnitDoubt, input.symbol));
          state_.consumed[v] = true;
          ++state_.unread;
          return std::nullopt;
        }
        return EngineValue(std::move(*counted));
      }
      case TokenKind::symbol:
        return std::nullopt;
    }
    return std::nullopt;
  }

  // -- Lists: bracketed lists and runs of plain numbers.

  struct ListCandidate {
    std::size_t token = 0;
    JsonValue value;
    std::size_t last = 0;  // the list token, or the run's last number
    // False for a list written that does not read ("[1, 2 and 3]", "2 and
    // 4"): it still takes its place, so the lists after it never move up
    // into another input's.
    bool read = true;
  };

  // A list as its input counts it (the "in mm" of "pipe diameters in mm"):
  // written in that unit, or converted from another unit of the same
  // dimension ("[0.3, 0.25] m" is [300, 250]). None when the unit written
  // after it does not convert: a word that does not read ("120, 185, 240
  // square feet"), or another dimension. Never taken as if written in the
  // counted unit.
  std::optional<JsonValue> list_in_counted_unit(const ListCandidate& candidate, const CapabilityInput& input) const {
    const std::size_t next = candidate.last + 1;
    if (next >= tokens_.size()) return candidate.value;
    std::optional<UnitReading> written = read_unit_after(tokens_, tokens_.size(), candidate.last);
    if (written && shape_.unit_opens_name(next)) written.reset();
    if (!written) {
      const Token& t = tokens_[next];
      if (t.kind != TokenKind::word || names_next_statement(tokens_, tokens_.size(), next)) return candidate.value;
      if (is_stop_word(t.text) || t.text == "respectively" || t.text == "each") return candidate.value;
      // The words that end its statement ("[..] direct shear strength
      // parameters", "[..] interval 10 m") are no unit.
      if (!shape_.stray_after(candidate.last)) return candidate.value;
      return std::nullopt;
    }
    const InputReading how = reading(input);
    if (how.any_unit) return candidate.value;
    const std::optional<Unit> counted = counted_unit(how);
    if (!counted)
      return is_dimensionless(written->unit.dimension) && written->unit.scale == 1.0 ? std::optional(candidate.value)
                                                                                     : std::nullopt;
    if (!same_dimension(counted->dimension, written->unit.dimension) || counted->offset != 0.0 ||
        written->unit.offset != 0.0)
      return std::nullopt;
    if (numbers_match(counted->scale, written->unit.scale)) return candidate.value;
    return scaled_list(candidate.value, written->unit.scale / counted->scale);
  }

  // Every number of a list times `factor`; none when one is then no longer
  // the number written (0 or beyond the double range).
  static std::optional<JsonValue> scaled_list(const JsonValue& list, double factor) {
    if (list.is_number()) {
      const std::optional<double> x = json_number_to_double(list.number_text());
      if (!x) return std::nullopt;
      const double y = *x * factor;
      if (!std::isfinite(y) || (y == 0.0 && *x != 0.0)) return std::nullopt;
      return JsonValue::number(json_double_text(y));
    }
    if (!list.is_array()) return std::nullopt;
    std::vector<JsonValue> items;
    items.reserve(list.items().size());
    for (const JsonValue& item : list.items()) {
      std::optional<JsonValue> scaled = scaled_list(item, factor);
      if (!scaled) return std::nullopt;
      items.push_back(std::move(*scaled));
    }
    return JsonValue::array(std::move(items));
  }

  void bind_list(const ListCandidate& candidate, const CapabilityInput& input) {
    std::optional<JsonValue> counted = list_in_counted_unit(candidate, input);
    if (!counted) {
      state_.doubt.push_back(fill(kListUnitDoubt, input.symbol));
      ++state_.unread;
      return;
    }
    bind(input.symbol, EngineValue(std::move(*counted)));
  }

  void lists() {
    bool has_list_input = false;
    for (const CapabilityInput& in : capability_.inputs) has_list_input = has_list_input || is_list_input_type(in.type);
    std::vector<ListCandidate> candidates = read_lists(has_list_input);

    WordSet bound = bound_symbols();
    for (const std::string& symbol : lists_stated_twice(candidates)) bound.insert(symbol);
    std::vector<const CapabilityInput*> inputs;
    for (UnboundInputs it = unbound_list_inputs(capability_.inputs, bound); const CapabilityInput* in = it.next();)
      inputs.push_back(in);

    place_lists_in_turn(candidates, inputs);
    const bool all_read = std::all_of(candidates.begin(), candidates.end(), [](const ListCandidate& c) { return c.read; });
    if (all_read && candidates.size() >= 2 && inputs.size() >= 2 && place_lists_by_words(candidates, inputs)) return;
    place_lists_by_position(candidates, inputs);
  }

  // "the lengths and diameters are [..] m and [..] mm (respectively)": the
  // names joined before the link, in turn, name the lists joined after it.
  // Lists placed so leave the candidates, their inputs the inputs.
  // Whether only a unit, "and" or "," stands between two lists.
  bool joined(const ListCandidate& a, const ListCandidate& b) const {
    const std::optional<UnitReading> unit = read_unit_after(tokens_, tokens_.size(), a.last);
    std::size_t k = a.last + 1 + (unit ? unit->token_count : 0);
    bool mark = false;
    for (; k < b.token; ++k) {
      if (tokens_[k].line_start || !(tokens_[k].raw == "," || tokens_[k].text == "and")) return false;
      mark = true;
    }
    return mark && k == b.token;
  }

  void place_lists_in_turn(std::vector<ListCandidate>& candidates, std::vector<const CapabilityInput*>& inputs) {
    for (std::size_t start = 0; start < candidates.size();) {
      // The lists joined by "and" or "," from `start`.
      std::vector<std::size_t> group{start};
      while (group.back() + 1 < candidates.size() && joined(candidates[group.back()], candidates[group.back() + 1]))
        group.push_back(group.back() + 1);
      start = group.back() + 1;
      if (group.size() < 2) continue;
      const std::vector<NameRead> names = shape_.names_in_turn(candidates[group.front()].token, group.size());
      if (names.size() != group.size()) continue;
      std::vector<std::size_t> chosen;
      for (std::size_t n = 0; n < names.size(); ++n) {
        if (names[n].kind != NameRead::Kind::input || !candidates[group[n]].read) break;
        const CapabilityInput& in = capability_.inputs[names[n].inputs.front()];
        const auto at = std::find(inputs.begin(), inputs.end(), &in);
        if (at == inputs.end() || !fits_list_type(list_depth(candidates[group[n]].value), in.type) ||
            std::find(chosen.begin(), chosen.end(), static_cast<std::size_t>(at - inputs.begin())) != chosen.end())
          break;
        chosen.push_back(static_cast<std::size_t>(at - inputs.begin()));
      }
      if (chosen.size() != group.size()) continue;
      for (std::size_t n = 0; n < group.size(); ++n) bind_list(candidates[group[n]], *inputs[chosen[n]]);
      std::vector<const CapabilityInput*> left;
      for (std::size_t c = 0; c < inputs.size(); ++c)
        if (std::find(chosen.begin(), chosen.end(), c) == chosen.end()) left.push_back(inputs[c]);
      inputs = std::move(left);
      for (std::size_t n = group.size(); n-- > 0;) candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(group[n]));
      start = group.front();
    }
  }

  // One value per input, lists too: two lists whose names are one list
  // input's whole name ("conductivities = [..], conductivities = [..]")
  // leave it unplaced, unless they are the same list. Each keeps its place.
  WordSet lists_stated_twice(std::vector<ListCandidate>& candidates) {
    WordSet twice;
    for (std::size_t c = 0; c < capability_.inputs.size(); ++c) {
      const CapabilityInput& in = capability_.inputs[c];
      if (!is_list_input_type(in.type)) continue;
      std::vector<ListCandidate*> named;
      for (ListCandidate& candidate : candidates) {
        if (!candidate.read) continue;
        const std::optional<UnitReading> unit = read_unit_after(tokens_, tokens_.size(), candidate.last);
        const std::size_t last = shape_.value_last(candidate.last, unit);
        if (shape_.states_alone(candidate.token, last, c)) named.push_back(&candidate);
      }
      if (named.size() < 2) continue;
      const bool same = std::all_of(named.begin(), named.end(), [&](const ListCandidate* x) {
        return lists_equal(x->value, named.front()->value);
      });
      if (same) continue;
      std::string values = shape_.written(named.front()->token, named.front()->last);
      for (std::size_t k = 1; k < named.size(); ++k) values += " and " + shape_.written(named[k]->token, named[k]->last);
      state_.doubt.push_back(fill("{} is given twice", in.symbol) + ": " + values);
      for (ListCandidate* x : named) {
        x->read = false;
        ++state_.unread;
      }
      twice.insert(in.symbol);
      twice_.insert(in.symbol);
    }
    return twice;
  }

  // "thicknesses (3, 5) m, unit weights (17.5, 19.5)": a pair in brackets
  // that a list input's name states, with no other pair beside it, is that
  // list, no point; points come in runs ("at (0, 0), (10, 0) and (10,
  // 10)") or after a name of no list ("at the point (100, 50) m").
  bool list_named_alone(std::size_t t) const {
    constexpr std::size_t kBeside = 3;
    const auto pair_at = [&](std::size_t k) {
      return tokens_[k].kind == TokenKind::list && tokens_[k].raw.starts_with("(");
    };
    for (std::size_t k = t; k-- > 0 && t - k <= kBeside && tokens_[k].kind != TokenKind::number;)
      if (pair_at(k)) return false;
    for (std::size_t k = t + 1; k < tokens_.size() && k - t <= kBeside && tokens_[k].kind != TokenKind::number; ++k)
      if (pair_at(k)) return false;
    const NameRead name = shape_.name_before(t);
    return name.kind == NameRead::Kind::input && !name.inputs.empty() &&
           std::all_of(name.inputs.begin(), name.inputs.end(),
                       [&](std::size_t c) { return is_list_input_type(capability_.inputs[c].type); });
  }

  std::vector<ListCandidate> read_lists(bool has_list_input) {
    std::vector<ListCandidate> out;
    std::size_t pairs_written = 0;
    for (const Token& t : tokens_)
      if (t.kind == TokenKind::list && t.raw.starts_with("(")) ++pairs_written;
    for (std::size_t t = 0; t < tokens_.size();) {
      const Token& token = tokens_[t];
      if (state_.consumed[t]) {
        // A list stated for another capability's input, or left unplaced
        // beside a word, still takes its place.
        if (std::find(foreign_lists_.begin(), foreign_lists_.end(), t) != foreign_lists_.end() ||
            (token.kind == TokenKind::list && left_unplaced(t)))
          out.push_back({t, JsonValue(), t, false});
        ++t;
        continue;
      }
      if (token.kind == TokenKind::list) {
        const bool pair = token.raw.starts_with("(") && pairs_written >= 2 && !list_named_alone(t);
        if (pair) state_.doubt.push_back("points written as pairs are read only by a documented form");
        std::optional<JsonValue> value = read_list_value(token.raw);
        if (pair && value && value->is_array() && value->items().size() == 2 && list_depth(*value) == 1) {
          // A point's coordinates are no list of any one input's: its
          // numbers are unread, and it takes no list's place.
          state_.consumed[t] = true;
          ++state_.unread;
          ++t;
          continue;
        }
        if (value) {
          out.push_back({t, std::move(*value), t});
          read_as_stated(out.back());
        } else {
          state_.doubt.push_back("a list that is not a list of numbers");
          out.push_back({t, JsonValue(), t, false});
        }
        state_.consumed[t] = true;
        ++t;
      } else if (token.kind == TokenKind::number && has_list_input && !unread_number(tokens_, tokens_.size(), t)) {
        std::vector<std::size_t> run = number_run(t);
        if (run.size() < 3) {
          // Two numbers joined as a list's are never one, yet take its
          // place when a list's name stands before them.
          if (run.size() == 2 && names_a_list(t)) out.push_back({t, JsonValue(), run.back(), false});
          ++t;
          continue;
        }
        std::vector<JsonValue> items;
        items.reserve(run.size());
        for (std::size_t k : run) {
          items.push_back(engine_value_to_json(EngineValue::float_value(tokens_[k].value)));
          state_.consumed[k] = true;
        }
        out.push_back({t, JsonValue::array(std::move(items)), run.back()});
        read_as_stated(out.back());
        t = run.back() + 1;
      } else {
        ++t;
      }
    }
    return out;
  }

  // The last token of a list's name where the name follows it ("100, 90,
  // 70 % passing"); `last` where none does.
  std::size_t named_after(std::size_t t, std::size_t last) const {
    const NameRead name = shape_.name_of(t, last);
    return zu::names_an_input(name) && name.first > last ? name.last : last;
  }

  // Whether the name of a list input stands right before the value at `t`.
  bool names_a_list(std::size_t t) const {
    for (const CapabilityInput& in : capability_.inputs)
      if (is_list_input_type(in.type) && shape_.named_before(t, declared(in))) return true;
    return false;
  }

  // A list with words before or after it that no statement has ("normal
  // stresses ≠ [..]", "[..] and [..]") is no list of its input: it keeps
  // its place, unread, with a doubt quoting them. A list with no name
  // before it is placed by its position.
  void read_as_stated(ListCandidate& candidate) {
    const std::size_t t = candidate.token;
    const std::optional<UnitReading> unit = read_unit_after(tokens_, tokens_.size(), candidate.last);
    const std::size_t last = shape_.value_last(candidate.last, unit);
    // A list stated for another quantity, for a result, or for an input
    // that takes one value ("interval = [..]") is no list of a list input.
    if (doubt_another_quantity(t, last) || doubt_list_on_a_value(t, last)) {
      candidate.read = false;
      ++state_.unread;
      return;
    }
    std::optional<Stray> before;
    if (!shape_.unnamed(t) && !names_a_list(t)) before = shape_.stray_before(t);
    if (before) {
      doubt_stray_before(t, last, *before);
    } else if (unreadable_unit_after(tokens_, tokens_.size(), candidate.last, unit)) {
      return;  // the list's unit is doubted where it is placed
    } else if (const std::optional<Stray> after = shape_.stray_after(named_after(t, last))) {
      doubt_stray_after(t, last, *after);
    } else {
      return;
    }
    candidate.read = false;
    ++state_.unread;
  }

  // The numbers of "2, 4, 6 and 8" from the first: commas between them, and
  // an "and" before the last. "2, 4 and 6, 8" stops before the 6, since an
  // "and" followed by a comma and a number joins two lists rather than
  // ending one; "4, 9, 3 and 1, interval = 1 h" ends with the 1.
  std::vector<std::size_t> number_run(std::size_t first) const {
    std::vector<std::size_t> run{first};
    while (run.size() < LIST_ELEMENT_LIMIT) {
      std::size_t j = run.back() + 1;
      const bool comma = raw_is(tokens_, j, ",");
      if (comma) ++j;
      const bool joined_by_and = j < tokens_.size() && tokens_[j].text == "and";
      if (joined_by_and) {
        ++j;
        if (raw_is(tokens_, j + 1, ",") && j + 2 < tokens_.size() && tokens_[j + 2].kind == TokenKind::number) break;
      }
      if (!comma && !joined_by_and) break;
      if (j >= tokens_.size() || tokens_[j].kind != TokenKind::number || state_.consumed[j]) break;
      if (unread_number(tokens_, tokens_.size(), j)) break;  // never a list's item cut short
      run.push_back(j);
      if (joined_by_and) break;
    }
    return run;
  }

  // Every list placed by the words before it, or none (then false).
  bool place_lists_by_words(const std::vector<ListCandidate>& candidates,
                            const std::vector<const CapabilityInput*>& inputs) {
    std::vector<WordSet> words;
    for (const CapabilityInput* in : inputs) words.push_back(input_words(*in));
    std::vector<std::vector<float>> scores(candidates.size(), std::vector<float>(inputs.size(), 0.0f));
    bool any_positive = false;
    for (std::size_t r = 0; r < candidates.size(); ++r) {
      const std::size_t depth = list_depth(candidates[r].value);
      const std::vector<ContextWord> context = list_context(candidates[r]);
      for (std::size_t c = 0; c < inputs.size(); ++c) {
        if (!fits_list_type(depth, inputs[c]->type)) continue;
        scores[r][c] = context_score(context, words[c], index_.word_weight);
        any_positive = any_positive || scores[r][c] > 0.0f;
        // The words of its own name before the title's around it.
        if (scores[r][c] > 0.0f)
          scores[r][c] += static_cast<float>(shape_.name_hits(candidates[r].token, declared(*inputs[c]))) * 100.0f;
      }
    }
    const Assignment a = assign_values(scores, 1.25f);
    if (a.free_rows.empty() && a.pairs.size() == candidates.size()) {
      for (auto [r, c] : a.pairs) bind_list(candidates[r], *inputs[c]);
      return true;
    }
    if (any_positive) state_.doubt.push_back("which list is which is not clear from the words before them");
    return false;
  }

  // Whether a list's words name another list input better than this one:
  // "pumping rates = [2000, 1500]" are no well's x coordinates, and "shear
  // stresses [..]" no normal stresses, whatever their position.
  bool words_name_another(const ListCandidate& candidate, const CapabilityInput& at,
                          const std::vector<const CapabilityInput*>& inputs) const {
    const std::vector<ContextWord> context = list_context(candidate);
    const std::size_t depth = list_depth(candidate.value);
    // Its name's words, not the title's before them, say which is better.
    const std::size_t here = shape_.name_hits(candidate.token, declared(at));
    for (const CapabilityInput* in : inputs)
      if (in != &at && fits_list_type(depth, in->type) && shape_.name_hits(candidate.token, declared(*in)) > here)
        return true;
    if (here > 0 || context_score(context, input_words(at), index_.word_weight) > 0.0f) return false;
    for (const CapabilityInput* in : inputs)
      if (in != &at && context_score(context, input_words(*in), index_.word_weight) > 0.0f) return true;
    return false;
  }

  // The words around a list, its unit left out: the "m" of "[0.3, 0.25] m"
  // says nothing of which input it is.
  std::vector<ContextWord> list_context(const ListCandidate& candidate) const {
    const std::optional<UnitReading> unit = read_unit_after(tokens_, tokens_.size(), candidate.last);
    const std::size_t taken = candidate.last - candidate.token + (unit ? unit->token_count : 0);
    return context_words(tokens_, candidate.token, taken);
  }

  // The one input the words with a list name ("diameters [0.3, 0.25] m"),
  // among those it fits and not yet taken; none when the words name none.
  // `tie` when they name several alike.
  std::optional<std::size_t> named_list_input(const ListCandidate& candidate,
                                              const std::vector<const CapabilityInput*>& inputs,
                                              const std::vector<bool>& used, bool& tie) const {
    const std::vector<ContextWord> context = list_context(candidate);
    const std::size_t depth = list_depth(candidate.value);
    std::optional<std::size_t> best;
    float best_score = 0.0f;
    tie = false;
    for (std::size_t c = 0; c < inputs.size(); ++c) {
      if (used[c] || !fits_list_type(depth, inputs[c]->type)) continue;
      // The words of its own name first, then all the words around it.
      const float words = context_score(context, input_words(*inputs[c]), index_.word_weight);
      const std::size_t hits = shape_.name_hits(candidate.token, declared(*inputs[c]));
      if (!(words > 0.0f) && hits == 0) continue;
      const float s = static_cast<float>(hits) * 100.0f + words;
      if (s > best_score) {
        best = c;
        best_score = s;
        tie = false;
      } else if (s == best_score) {
        tie = true;
      }
    }
    return best;
  }

  // A list goes by position, unless its words name another input and none
  // of the one in its place: then it goes to the input its words name
  // ("diameters [0.3, 0.25] m" is D wherever L stands first), or nowhere
  // when they name several alike.
  // The one list input among `inputs` whose whole name, alone, states the
  // list.
  std::optional<std::size_t> named_by_whole_name(const ListCandidate& candidate,
                                                 const std::vector<const CapabilityInput*>& inputs) const {
    const std::optional<UnitReading> unit = read_unit_after(tokens_, tokens_.size(), candidate.last);
    const std::size_t last = shape_.value_last(candidate.last, unit);
    for (std::size_t c = 0; c < inputs.size(); ++c)
      if (shape_.states_alone(candidate.token, last, declared(*inputs[c]))) return c;
    return std::nullopt;
  }

  void place_lists_by_position(const std::vector<ListCandidate>& candidates,
                               const std::vector<const CapabilityInput*>& inputs) {
    std::vector<bool> used(inputs.size(), false);
    // A list named by one input's whole name is that input's, or no one's:
    // it takes that place, never the next one ("boundary x = [..]"),
    // wherever it stands among the lists.
    std::vector<std::optional<std::size_t>> named(candidates.size());
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      named[k] = named_by_whole_name(candidates[k], inputs);
      if (!named[k]) continue;
      const ListCandidate& candidate = candidates[k];
      const bool fits = fits_list_type(list_depth(candidate.value), inputs[*named[k]]->type);
      if (candidate.read && !used[*named[k]] && fits) {
        bind_list(candidate, *inputs[*named[k]]);
      } else if (candidate.read) {
        ++state_.unread;
      }
      used[*named[k]] = true;
    }
    std::size_t p = 0;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      const ListCandidate& candidate = candidates[k];
      if (named[k]) continue;
      if (!candidate.read) {
        while (p < inputs.size() && used[p]) ++p;
        if (p < inputs.size()) used[p++] = true;
        continue;
      }
      const std::size_t depth = list_depth(candidate.value);
      bool placed = false;
      while (p < inputs.size()) {
        if (used[p]) {
          ++p;
          continue;
        }
        const CapabilityInput& in = *inputs[p];
        if (fits_list_type(depth, in.type)) {
          if (words_name_another(candidate, in, inputs)) {
            bool tie = false;
            const std::optional<std::size_t> named = named_list_input(candidate, inputs, used, tie);
            if (named && !tie) {
              bind_list(candidate, *inputs[*named]);
              used[*named] = true;
              placed = true;
            }
            break;
          }
          bind_list(candidate, in);
          used[p] = true;
          ++p;
          placed = true;
          break;
        }
        if (in.required) break;  // a required input is never skipped
        ++p;
      }
      if (!placed) ++state_.unread;
    }
  }

  // -- Free numbers with their units.

  struct FreeNumber {
    std::size_t token = 0;
    std::size_t last = 0;  // the last token of the value: its unit's, or a ratio's
    std::optional<UnitReading> unit;
    bool percent = false;
    bool plain = true;
    bool unreadable = false;  // a unit follows that does not read: no input takes it
    std::optional<Ratio> ratio;  // "3:1", "1 in 50": one number, for a slope or a side slope only
    std::vector<ContextWord> context;
  };

  // Whether a free number is beyond the double range in SI or in the unit
  // some input of the capability counts it in.
  bool beyond_range_anywhere(const FreeNumber& f) const {
    const double x = tokens_[f.token].value;
    if (f.unit && !in_si_range(x, *f.unit)) return true;
    for (const CapabilityInput& in : capability_.inputs) {
      if (!is_number_input_type(in.type) || unit_kind_of(model_, in)) continue;
      const std::optional<double> y = pure_number(in, x, f.unit, f.percent);
      if (y && !std::isfinite(*y)) return true;
    }
    return false;
  }


  std::vector<FreeNumber> collect_free_numbers() {
    std::vector<FreeNumber> numbers;
    std::size_t unit_end = 0;  // past the last unit token read so far
    for (std::size_t n = 0; n < tokens_.size(); ++n) {
      if (tokens_[n].kind != TokenKind::number || state_.consumed[n]) continue;
      if (n > 0 && tokens_[n - 1].raw == "^") continue;  // an exponent, as in m^3
      if (n < unit_end) continue;                         // the 1 of "3 1/min"
      FreeNumber f;
      f.token = f.last = n;
      if ((f.ratio = ratio_at(n))) {
        f.plain = false;
        f.last = f.ratio->last;
        unit_end = f.ratio->last + 1;
        f.context = context_words(tokens_, n, f.ratio->last - n);
        numbers.push_back(std::move(f));
        continue;
      }
      if (const std::optional<UnreadNumber> bad = unread_number(tokens_, tokens_.size(), n)) {
        if (!doubted(n)) state_.doubt.push_back(number_fault_doubt(tokens_, *bad));
        const std::size_t end = unread_end(*bad);
        for (std::size_t k = bad->first; k <= end; ++k) state_.consumed[k] = true;
        unit_end = end + 1;
        ++state_.unread;
        continue;
      }
      read_free_unit(f);
      if (f.unit) unit_end = n + 1 + f.unit->token_count;
      numbers.push_back(std::move(f));
    }
    return numbers;
  }

  // The unit after a free number, whether it reads, and the words around it.
  void read_free_unit(FreeNumber& f) {
    const std::size_t n = f.token;
    f.unit = read_unit_after(tokens_, tokens_.size(), n);
    f.percent = is_percent(f.unit);
    f.plain = !f.unit || is_dimensionless(f.unit->unit.dimension);
    f.unreadable = unreadable_unit(n, f.unit);
    // Said once: a statement has named its input already.
    if (f.unreadable && !doubted(n))
      state_.doubt.push_back(fill("{} is written with a unit this reader cannot read",
                                  written_with_unit(tokens_, tokens_.size(), n, f.unit)));
    if (!f.unreadable && beyond_range_anywhere(f)) {
      if (!doubted(n)) state_.doubt.push_back(fill("{} is beyond the numbers the engine computes with", tokens_[n].raw));
      f.unreadable = true;
    }
    const std::size_t taken = f.unit ? f.unit->token_count : 0;
    f.last = n + taken;
    f.context = context_words(tokens_, n, taken);
    add_owner_words(n, f.context);
  }

  std::size_t declared(const CapabilityInput& in) const {
    return static_cast<std::size_t>(&in - capability_.inputs.data());
  }

  // The score of a free number on an input: its words' fit, only where it
  // is a statement of that input (named right before or right after it,
  // and nothing but the end of its statement after it).
  float stated_score(const FreeNumber& f, const CapabilityInput& in) const {
    if (!compatible(f, in) || !shape_.states(f.token, f.last, declared(in))) return 0.0f;
    if (const std::optional<Stray> word = shape_.unaccounted(f.token, f.last, declared(in))) {
      unaccounted_.try_emplace(f.token, *word, in.symbol);
      return 0.0f;
    }
    const float words = context_score(f.context, input_words(in), index_.word_weight);
    // "a 50 mm orifice": a value named by its thing alone is the thing's
    // diameter where it is round, and none of its quantities where it has
    // more than one of the value's kind.
    if (shape_.named_by_thing_only(f.token, f.last)) {
      if (shape_.sizes_thing(f.last, declared(in))) return std::max(words, 1.0f) + kFirstWordAfter;
      const auto rivals = std::count_if(capability_.inputs.begin(), capability_.inputs.end(), [&](const CapabilityInput& other) {
        return compatible(f, other) && shape_.states(f.token, f.last, declared(other));
      });
      if (rivals > 1) return 0.0f;
    }
    // A name read whole as this input's alone states it, whatever else its
    // words hold ("first distance").
    const float named = shape_.states_alone(f.token, f.last, declared(in)) ? std::max(words, 1.0f) : words;
    // "a 3 m wide channel": the word right after the value names the width
    // it measures, with that word's weight.
    return shape_.measured_by(f.last, declared(in)) ? named + kFirstWordAfter : named;
  }

  void free_numbers() {
    std::vector<FreeNumber> numbers = collect_free_numbers();
    WordSet bound = bound_symbols();
    for (const std::string& symbol : twice_) bound.insert(symbol);
    std::vector<const CapabilityInput*> inputs;
    std::vector<WordSet> input_word_sets;
    for (UnboundInputs it = unbound_number_inputs(capability_.inputs, bound); const CapabilityInput* in = it.next();) {
      inputs.push_back(in);
      input_word_sets.push_back(input_words(*in));
    }
    std::vector<std::vector<float>> scores(numbers.size(), std::vector<float>(inputs.size(), 0.0f));
    for (std::size_t r = 0; r < numbers.size(); ++r)
      for (std::size_t c = 0; c < inputs.size(); ++c) scores[r][c] = stated_score(numbers[r], *inputs[c]);

    std::vector<bool> explained(numbers.size(), false);
    settle_restatements(numbers, inputs, scores, explained);
    settle_duplicates(numbers, inputs, scores, explained);
    doubt_unstated(numbers, inputs, scores, explained);

    Assignment a = assign_values(scores, 1.5f);
    std::erase_if(a.free_rows, [&](std::size_t r) { return explained[r]; });
    place_lone_number(numbers, inputs, scores, a);
    place_lone_ratios(numbers, inputs, scores, a);
    doubt_results(numbers, inputs, input_word_sets, a);
    for (auto [r, c] : a.pairs) {
      // A side slope whose parts the words leave open is doubted, not
      // guessed either way round.
      if (numbers[r].ratio && !ratio_value(*numbers[r].ratio, *inputs[c])) {
        if (!doubted(numbers[r].token)) state_.doubt.push_back(fill(kRatioDoubt, inputs[c]->symbol));
        ++state_.unread;
        continue;
      }
      bind(inputs[c]->symbol, number_value(numbers[r], *inputs[c]));
    }
    state_.unread += a.free_rows.size();
  }

  // N4: a placed number whose words describe a result better than its input.
  void doubt_results(const std::vector<FreeNumber>& numbers, const std::vector<const CapabilityInput*>& inputs,
                     const std::vector<WordSet>& input_word_sets, const Assignment& a) {
    std::vector<WordSet> output_word_sets;
    for (const CapabilityOutput& o : capability_.outputs)
      output_word_sets.push_back(symbol_and_meaning_words(o.symbol, o.meaning));
    for (auto [r, c] : a.pairs) {
      const FreeNumber& f = numbers[r];
      // A name read whole has been weighed against the results' names.
      if (shape_.states_alone(f.token, f.last, declared(*inputs[c]))) continue;
      const float s = context_score(f.context, input_word_sets[c], index_.word_weight);
      for (const WordSet& words : output_word_sets) {
        if (s < context_score(f.context, words, index_.word_weight)) {
          state_.doubt.push_back(
              fill(fill("the words before {} describe a result, not {}", tokens_[f.token].raw), inputs[c]->symbol));
          break;
        }
      }
    }
  }

  static float row_best(const std::vector<float>& row) {
    float best = 0.0f;
    for (float s : row) best = std::max(best, s);
    return best;
  }

  // A free number stating an input a statement has stated already ("depth
  // = 4 m ... y = 0.5 m"): the same value is said again; another leaves
  // the input unplaced, both values named.
  void settle_restatements(const std::vector<FreeNumber>& numbers, const std::vector<const CapabilityInput*>& inputs,
                           std::vector<std::vector<float>>& scores, std::vector<bool>& explained) {
    for (std::size_t r = 0; r < numbers.size(); ++r) {
      for (const CapabilityInput& in : capability_.inputs) {
        if (!is_number_input_type(in.type) || !stated_.contains(in.symbol)) continue;
        // A tie with an input not stated yet is no clearer: the input
        // stated already is said again ("first head = 9.5 m, h1 = 20 m").
        if (!compatible(numbers[r], in) || !shape_.states(numbers[r].token, numbers[r].last, declared(in))) continue;
        const float s = stated_score(numbers[r], in);
        const std::size_t hits = shape_.name_hits(numbers[r].token, declared(in));
        if (!(s > 0.0f) && hits == 0) continue;
        if (s < row_best(scores[r]) && best_unbound_hits(numbers[r], inputs, scores[r]) >= hits) continue;
        std::fill(scores[r].begin(), scores[r].end(), 0.0f);
        const auto bound = state_.bindings.find(in.symbol);
        if (bound != state_.bindings.end() && same_value(bound->second, number_value(numbers[r], in))) {
          explained[r] = true;
        } else if (bound != state_.bindings.end()) {
          state_twice(in.symbol, shape_.written(numbers[r].token, numbers[r].last));
        }
        break;
      }
    }
  }

  // The most words of its name that name an input the row may still take;
  // `inputs` are the row's columns, fixed before any input was found stated
  // twice, so a column always names the input it was scored for.
  std::size_t best_unbound_hits(const FreeNumber& f, const std::vector<const CapabilityInput*>& inputs,
                                const std::vector<float>& row) const {
    std::size_t best = 0;
    for (std::size_t c = 0; c < inputs.size() && c < row.size(); ++c)
      if (row[c] > 0.0f) best = std::max(best, shape_.name_hits(f.token, declared(*inputs[c])));
    return best;
  }

  // The one input a row's words state best, strictly; none when no score is
  // positive or two are equal.
  static std::optional<std::size_t> best_column(const std::vector<float>& row) {
    std::optional<std::size_t> best;
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (!(row[c] > 0.0f)) continue;
      if (!best || row[c] > row[*best]) {
        best = c;
      } else if (row[c] == row[*best]) {
        return std::nullopt;
      }
    }
    return best;
  }

  // Two free numbers stating one input ("depth 0.4 m, ... depth 0.5 m"):
  // the same value said twice is one; two values leave it unplaced.
  void settle_duplicates(const std::vector<FreeNumber>& numbers, const std::vector<const CapabilityInput*>& inputs,
                         std::vector<std::vector<float>>& scores, std::vector<bool>& explained) {
    // A number said of something else: unplaced, with the doubt that says
    // of what ("25 mm is said of 'the service pipe's diameter', ...").
    const auto set_aside = [&](std::size_t r, std::string_view said, const std::string& rest) {
      std::fill(scores[r].begin(), scores[r].end(), 0.0f);
      const NameRead name = shape_.name_before(numbers[r].token);
      state_.doubt.push_back(shape_.written(numbers[r].token, numbers[r].last) + std::string(said) + " '" +
                             shape_.written(name.first, name.last) + "', " + rest);
      explained[r] = true;
      ++state_.unread;
    };
    for (std::size_t c = 0; c < inputs.size(); ++c) {
      std::vector<std::size_t> rows;
      for (std::size_t r = 0; r < numbers.size(); ++r)
        if (best_column(scores[r]) == c) rows.push_back(r);
      // "A 300 mm main [..] the service pipe's diameter is 25 mm [..] the
      // head loss in the main": a thing of the input's kind that a noun
      // says which one is, where the question names the input's thing by
      // another name the model gives it, is another of that kind.
      if (rows.size() == 1) {
        const std::size_t r = rows.front();
        if (shape_.thing_naming(numbers[r].token, declared(*inputs[c])) == StatementShape::ThingNaming::qualified &&
            shape_.thing_named_apart(numbers[r].token, declared(*inputs[c])))
          set_aside(r, " is said of", "another " + inputs[c]->thing + " than the one the question names");
      }
      if (rows.size() < 2) continue;
      // "The secondary compression index is 0.012 and the compression index
      // 0.3": where one statement names the input whole, another named by
      // part of that name only, which is whole for another quantity of the
      // model, states that quantity.
      const std::size_t at = declared(*inputs[c]);
      const auto is_short = [&](std::size_t r) { return shape_.named_short_of(numbers[r].token, at); };
      if (std::count_if(rows.begin(), rows.end(), is_short) + 1 == static_cast<std::ptrdiff_t>(rows.size()) &&
          shape_.name_before(numbers[*std::find_if_not(rows.begin(), rows.end(), is_short)].token).whole > 0) {
        for (std::size_t r : rows) {
          if (is_short(r))
            set_aside(r, " is stated for",
                      "another quantity than " + inputs[c]->symbol + ", which is named whole beside it");
        }
        continue;
      }
      // "The main's diameter is 250 mm [..] the service pipe's diameter is
      // 25 mm": where one statement names the input's thing by a name the
      // model gives it, the others naming a thing of that kind with a noun
      // that says which one are said of another.
      const auto naming = [&](std::size_t r) { return shape_.thing_naming(numbers[r].token, at); };
      const auto listed = std::count_if(rows.begin(), rows.end(),
                                        [&](std::size_t r) { return naming(r) == StatementShape::ThingNaming::listed; });
      const auto qualified = std::count_if(rows.begin(), rows.end(), [&](std::size_t r) {
        return naming(r) == StatementShape::ThingNaming::qualified;
      });
      if (listed == 1 && qualified + 1 == static_cast<std::ptrdiff_t>(rows.size())) {
        for (std::size_t r : rows) {
          if (naming(r) == StatementShape::ThingNaming::qualified)
            set_aside(r, " is said of",
                      "another " + inputs[c]->thing + " than the one " + inputs[c]->symbol + " is stated for");
        }
        continue;
      }
      const EngineValue first = number_value(numbers[rows.front()], *inputs[c]);
      const bool same = std::all_of(rows.begin(), rows.end(), [&](std::size_t r) {
        return same_value(first, number_value(numbers[r], *inputs[c]));
      });
      std::string values = shape_.written(numbers[rows.front()].token, numbers[rows.front()].last);
      for (std::size_t k = 1; k < rows.size(); ++k) {
        std::fill(scores[rows[k]].begin(), scores[rows[k]].end(), 0.0f);
        explained[rows[k]] = same;
        values += " and " + shape_.written(numbers[rows[k]].token, numbers[rows[k]].last);
      }
      if (same) continue;
      // Neither value goes to another input either.
      std::fill(scores[rows.front()].begin(), scores[rows.front()].end(), 0.0f);
      for (std::vector<float>& row : scores) row[c] = 0.0f;
      state_.doubt.push_back(fill("{} is given twice", inputs[c]->symbol) + ": " + values);
      twice_.insert(inputs[c]->symbol);
    }
  }

  // A number that states no input, though one is named before it or its
  // words name one ("hydraulic radius increased by 0.8 m", "n ≠ 0.013",
  // "width = 3 m%"): the doubt quotes what stands between.
  void doubt_unstated(const std::vector<FreeNumber>& numbers, const std::vector<const CapabilityInput*>& inputs,
                      const std::vector<std::vector<float>>& scores, const std::vector<bool>& explained) {
    for (std::size_t r = 0; r < numbers.size(); ++r) {
      const FreeNumber& f = numbers[r];
      if (explained[r] || row_best(scores[r]) > 0.0f || f.unreadable || doubted(f.token)) continue;
      // (What it is stated for first, where that names another quantity.)
      if (doubt_another_quantity(f.token, f.last)) continue;
      if (const auto word = unaccounted_.find(f.token); word != unaccounted_.end()) {
        doubt_unaccounted(f.token, f.last, word->second.first, word->second.second);
        if (changes_meaning(tokens_[word->second.first.first].text))
          for (const CapabilityInput& in : capability_.inputs)
            if (in.symbol == word->second.second) note_unreadable(&in, f.token);
        continue;
      }
      if (const std::optional<Stray> before = shape_.stray_before(f.token)) {
        doubt_stray_before(f.token, f.last, *before);
        continue;
      }
      const bool named = std::any_of(inputs.begin(), inputs.end(), [&](const CapabilityInput* in) {
        return compatible(f, *in) && context_score(f.context, input_words(*in), index_.word_weight) > 0.0f;
      });
      if (!named) continue;
      if (const std::optional<Stray> after = shape_.stray_after(f.last)) {
        doubt_stray_after(f.token, f.last, *after);
        note_unreadable(f);
      }
    }
  }

  // A value whose statement holds a word its input does not account for
  // ("The drain, whose width is 2 m, ...", "4 m from the left bank"): the
  // doubt names the word.
  void doubt_unaccounted(std::size_t v, std::size_t last, const Stray& word, const std::string& symbol) {
    state_.doubt.push_back(shape_.written(v, last) + " is said with '" + shape_.written(word.first, word.last) +
                           "', which no word of " + symbol + " accounts for");
  }

  // A value stated for another quantity ("tank diameter = 2 m") or for a
  // result ("critical depth = 0.86 m"): no input takes it, and the doubt
  // names what it is stated for.
  bool doubt_another_quantity(std::size_t v, std::size_t last) {
    const NameRead name = shape_.name_of(v, last);
    if (name.kind != NameRead::Kind::other && name.kind != NameRead::Kind::output) return false;
    const std::string value = shape_.written(v, last);
    const std::string named = shape_.written(name.first, name.last);
    if (name.kind == NameRead::Kind::other && name.thing) {
      state_.doubt.push_back(value + " is said of '" + named + "', which no input it could state belongs to");
      return true;
    }
    if (name.kind == NameRead::Kind::other) {
      state_.doubt.push_back(value + " is stated for '" + named + "', and '" + name.words +
                             "' names no input of this capability");
      return true;
    }
    if (name.kind == NameRead::Kind::output) {
      state_.doubt.push_back(value + " is stated for '" + named + "', the result " + name.words + ", not an input");
      return true;
    }
    return false;
  }

  // A list whose name is read whole as the name of inputs that take one
  // value each.
  bool doubt_list_on_a_value(std::size_t v, std::size_t last) {
    const NameRead name = shape_.name_of(v, last);
    if (name.kind != NameRead::Kind::input && name.kind != NameRead::Kind::inputs) return false;
    for (std::size_t c : name.inputs)
      if (!is_number_input_type(capability_.inputs[c].type)) return false;
    state_.doubt.push_back(shape_.written(v, last) + " is stated for '" + shape_.written(name.first, name.last) +
                           "', which takes one value, not a list");
    return true;
  }

  // A statement by symbol of a value that does not read ("z = 3
  // Exercise", "t = 3 h See").
  void note_unreadable(const CapabilityInput* input, std::size_t v) {
    if (!input || (tokens_[v].kind != TokenKind::number && tokens_[v].kind != TokenKind::list)) return;
    unreadable_.try_emplace(input->symbol, shape_.written(v, value_last(v)));
  }

  // The input a number whose statement does not read names alone, right
  // before it ("recharge = 300 mm/yr Question 26)").
  void note_unreadable(const FreeNumber& f) {
    const CapabilityInput* named = named_best_before(f.token);
    if (named && compatible(f, *named)) unreadable_.try_emplace(named->symbol, shape_.written(f.token, f.last));
  }

  // The one input whose name, right before the value at `v`, holds most
  // words of its own ("start northing" is N0's, not E0's); none on a tie.
  const CapabilityInput* named_best_before(std::size_t v) const {
    const CapabilityInput* best = nullptr;
    std::size_t most = 0;
    bool tie = false;
    for (const CapabilityInput& in : capability_.inputs) {
      if (!shape_.named_before(v, declared(in))) continue;
      const std::size_t hits = std::max<std::size_t>(1, shape_.name_hits(v, declared(in)));
      tie = hits == most || (tie && hits < most);
      if (hits > most) {
        best = &in;
        most = hits;
      }
    }
    return tie ? nullptr : best;
  }

  // An input placed by one statement and written again by another that
  // does not read keeps neither: the text gives it two values.
  void unplace_restated() {
    for (const auto& [symbol, written] : unreadable_) {
      const auto bound = state_.bindings.find(symbol);
      if (bound == state_.bindings.end()) continue;
      state_.doubt.push_back(fill("{} is given twice", symbol) + ": " + written +
                             " is written again where it does not read");
      state_.bindings.erase(bound);
      ++state_.unread;
    }
  }

  // "PVI at 1500 m with elevation 120 m": the 120 is the elevation of what
  // stands before "at", so its words join the words before the 120.
  void add_owner_words(std::size_t n, std::vector<ContextWord>& context) const {
    if (n < 4 || tokens_[n - 1].kind != TokenKind::word || tokens_[n - 2].text != "with") return;
    std::size_t s = n - 2;
    for (std::size_t back = 0; back <= UNIT_TOKEN_LIMIT && s > 0; ++back) {
      --s;
      if (tokens_[s].kind != TokenKind::number) continue;
      const std::optional<UnitReading> unit = read_unit_after(tokens_, tokens_.size(), s);
      if (s + 1 + (unit ? unit->token_count : 0) != n - 2) return;  // "with" follows the value and its unit only
      if (s < 2 || tokens_[s - 1].text != "at" || tokens_[s - 2].kind != TokenKind::word) return;
      for (std::string& form : hyphen_part_forms(without_apostrophes(tokens_[s - 2].text)))
        if (!is_stop_word(form)) context.push_back({std::move(form), 0.8f});
      return;
    }
  }

  bool compatible(const FreeNumber& f, const CapabilityInput& input) const {
    if (f.unreadable) return false;
    if (f.ratio) return ratio_fits(*f.ratio, input);
    if (const QuantityKind* kind = unit_kind_of(model_, input)) {
      if (!f.unit || !same_dimension(f.unit->unit.dimension, kind->dimension)) return false;
      const double x = tokens_[f.token].value;
      return input.type != "integer" || (x == std::trunc(x) && !f.percent && whole_in_reach(x));
    }
    if (needs_rate_unit(input, f.unit)) return false;
    const std::optional<double> x = pure_number(input, tokens_[f.token].value, f.unit, f.percent);
    if (!x || !std::isfinite(*x)) return false;
    // Whole in the unit the input counts in: "2 days" is no design life.
    return input.type != "integer" || (*x == std::trunc(*x) && !f.percent && whole_in_reach(*x));  // false for NaN
  }

  // One number left with no words for any input, and one required input
  // left whose meaning says nothing particular ("the number of values"):
  // the number is that input's, unless its words name a result.
  void place_lone_number(const std::vector<FreeNumber>& numbers, const std::vector<const CapabilityInput*>& inputs,
                         const std::vector<std::vector<float>>& scores, Assignment& a) const {
    if (a.free_rows.size() != 1) return;
    const std::size_t r = a.free_rows.front();
    std::optional<std::size_t> required;
    for (std::size_t c : a.free_columns) {
      if (!inputs[c]->required) continue;
      if (required) return;
      required = c;
    }
    if (!required) return;
    for (float s : scores[r])
      if (s != 0.0f) return;  // a NaN counts as a score
    const FreeNumber& f = numbers[r];
    if (f.unreadable || f.ratio) return;  // never a plain number
    if (shape_.name_of(f.token, f.last).names_something()) return;  // a name of its own
    // Words that name an input, or that stand where a statement has none,
    // are no lone number's.
    if (shape_.stray_before(f.token) || shape_.stray_after(f.last)) return;
    for (const CapabilityInput& in : capability_.inputs)
      if (context_score(f.context, input_words(in), index_.word_weight) > 0.0f) return;
    const CapabilityInput& c = *inputs[*required];
    if (unit_kind_of(model_, c)) return;
    const double x = tokens_[f.token].value;
    if (c.type == "integer" && !(x == std::trunc(x) && whole_in_reach(x))) return;
    if (f.unit && !is_dimensionless(f.unit->unit.dimension)) return;
    for (const std::string& w : content_words(c.meaning)) {
      const bool generic = is_generic_word(w) || w == "data" || w == "list" || w == "item" || utf8_length(w) == 1;
      if (!generic) return;
    }
    for (const CapabilityOutput& o : capability_.outputs) {
      WordSet words;
      for (std::string& w : content_words(o.meaning)) words.insert(std::move(w));
      if (context_score(f.context, words, index_.word_weight) > 0.0f) return;
    }
    a.pairs.emplace_back(r, *required);
    a.free_rows.clear();
    std::erase(a.free_columns, *required);
  }

  // A ratio with no name of its own ("a sewer laid at 1 in 300") where one
  // input left takes a ratio at all: a slope is the only quantity written
  // so.
  void place_lone_ratios(const std::vector<FreeNumber>& numbers, const std::vector<const CapabilityInput*>& inputs,
                         const std::vector<std::vector<float>>& scores, Assignment& a) const {
    std::vector<std::size_t> ratios;
    for (std::size_t r : a.free_rows)
      if (numbers[r].ratio && !numbers[r].unreadable) ratios.push_back(r);
    if (ratios.size() != 1) return;
    const std::size_t r = ratios.front();
    const FreeNumber& f = numbers[r];
    for (float x : scores[r])
      if (x != 0.0f) return;
    if (shape_.name_of(f.token, f.last).names_something() || shape_.stray_before(f.token) ||
        shape_.stray_after(f.last))
      return;
    std::optional<std::size_t> fits;
    for (std::size_t c : a.free_columns) {
      if (!ratio_fits(*f.ratio, *inputs[c]) || !ratio_value(*f.ratio, *inputs[c])) continue;
      if (fits) return;
      fits = c;
    }
    if (!fits) return;
    a.pairs.emplace_back(r, *fits);
    std::erase(a.free_rows, r);
    std::erase(a.free_columns, *fits);
  }

  EngineValue number_value(const FreeNumber& f, const CapabilityInput& input) const {
    const Token& t = tokens_[f.token];
    if (f.ratio) return EngineValue::float_value(ratio_value(*f.ratio, input).value_or(0.0));
    if (unit_kind_of(model_, input)) return EngineValue::text(t.raw + " " + f.unit->unit_text);
    const double x = pure_number(input, t.value, f.unit, f.percent).value_or(t.value);
    if (input.type == "integer") return EngineValue::int_value(saturating_i64(x));
    return EngineValue::float_value(x);
  }

  // -- Choices written as words anywhere in the question.

  void choices() {
    // The words of a unit after a number are no choice, read or not: the
    // square of "10 square feet" or of "10 square inches" is no footing's
    // shape.
    std::vector<Token> kept;
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      kept.push_back(tokens_[i]);
      if (tokens_[i].kind != TokenKind::number) continue;
      const std::optional<UnitReading> unit = read_unit_after(tokens_, tokens_.size(), i);
      if (const std::optional<std::size_t> end = unreadable_unit_end(tokens_, tokens_.size(), i, unit)) {
        i = *end;
      } else if (unit) {
        i += unit->token_count;
      }
    }
    const std::vector<std::string> words = question_words(kept);
    std::vector<std::string> forms;
    forms.reserve(words.size());
    for (const std::string& w : words) forms.push_back(normalize_word(w));
    const WordSet bound = bound_symbols();
    std::vector<const CapabilityInput*> inputs;
    for (UnboundInputs it = unbound_choice_inputs(capability_.inputs, bound); const CapabilityInput* in = it.next();)
      inputs.push_back(in);
    for (const CapabilityInput* in : inputs) {
      std::vector<const std::string*> matched;
      for (const std::string& choice : in->choices)
        if (occurs_as_run(phrase_words(choice), words)) matched.push_back(&choice);
      if (matched.empty())
        for (PhraseInWords it = find_phrase_in_words(in->choices, forms); const std::string* choice = it.next();)
          matched.push_back(choice);
      if (matched.size() == 1)
        bind(in->symbol, EngineValue::text(*matched.front()));
      else if (matched.size() > 1)
        state_.doubt.push_back(fill("several values of {} are written", in->symbol));
    }
  }

  const Model& model_;
  const QuestionIndex& index_;
  const Capability& capability_;
  std::span<const Token> tokens_;
  StatementShape shape_;
  StatedValues state_;
  std::vector<std::size_t> doubted_;  // numbers whose statement doubted how they are written
  // Free numbers a statement names an input for, with a word that input
  // does not account for: the first such word and the input.
  mutable std::unordered_map<std::size_t, std::pair<Stray, std::string>> unaccounted_;
  std::vector<std::size_t> foreign_lists_;  // lists stated for another capability's input
  std::vector<UnplacedValue> unplaced_;     // values beside a word the capability does not follow
  // The value each input's statement writes, as written: a second value
  // leaves the input unplaced.
  std::unordered_map<std::string, std::string> stated_;
  WordSet twice_;  // inputs stated with two values: never placed
  // Inputs with a statement of theirs that does not read ("t = 4 h In
  // 1980"): any other value of theirs is not the only one the text gives.
  std::unordered_map<std::string, std::string> unreadable_;
};

} // namespace

StatedValues bind_stated_values(const Model& model, const QuestionIndex& index, const Capability& capability,
                                std::span<const Token> tokens, std::span<const UnplacedValue> unplaced) {
  const WrittenForms forms = read_written_forms(tokens, &index);
  std::vector<UnplacedValue> beside;
  for (const UnplacedValue& u : unplaced)
    if (u.token < forms.origin.size()) beside.push_back({forms.origin[u.token], u.word});
  StatedValues stated = Binder(model, index, capability, forms.tokens, std::move(beside)).run();
  std::vector<bool> consumed(tokens.size(), false);
  for (std::size_t i = 0; i < tokens.size(); ++i) consumed[i] = stated.consumed[forms.origin[i]];
  stated.consumed = std::move(consumed);
  return stated;
}

} // namespace zu

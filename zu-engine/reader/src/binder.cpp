#include "zu/reader/binder.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <variant>

#include "char_class.h"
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

// "liquid limit in %", "percent passing": the number is kept as written.
// "(fraction, or % in a question)" is a fraction: the % is divided out.
bool measured_in_percent(const CapabilityInput& input) {
  const std::string m = lower_text(input.meaning);
  return m.find("percent") != std::string::npos || m.find("in %") != std::string::npos ||
         m.find("(%)") != std::string::npos;
}

// "friction angle (degrees)": a pure number counted in degrees.
bool measured_in_degrees(const CapabilityInput& input) {
  return lower_text(input.meaning).find("degrees") != std::string::npos;
}

bool is_angle(const Dimension& d) {
  Dimension angle;
  angle.exp[static_cast<std::size_t>(BaseDim::Angle)] = {1, 1};
  return d == angle;
}

bool is_per_time(const Dimension& d) {
  Dimension rate;
  rate.exp[static_cast<std::size_t>(BaseDim::Time)] = {-1, 1};
  return d == rate;
}

constexpr double kRadiansPerDegree = 0.017453292519943295;  // pi/180

class Binder {
 public:
  Binder(const Model& model, const QuestionIndex& index, const Capability& capability, std::span<const Token> tokens)
      : model_(model), index_(index), capability_(capability), tokens_(tokens) {
    state_.key = capability.key;
    state_.consumed.assign(tokens.size(), false);
  }

  StatedValues run() && {
    statements();
    lists();
    free_numbers();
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
    return nullptr;
  }

  void bind(const std::string& symbol, EngineValue value) { state_.bindings.insert_or_assign(symbol, std::move(value)); }

  // A pure-number input that the model's documented questions write as a
  // rate per unit of time ("4 1/h") and convert to SI: a rate per second.
  bool documented_rate(const CapabilityInput& input) const {
    for (const DocumentedQuestion& doc : index_.documented) {
      if (doc.key != capability_.key) continue;
      for (const DocumentedInput& in : doc.inputs) {
        if (in.symbol != input.symbol) continue;
        const auto* pos = std::get_if<input_source::position>(&in.source);
        const auto* form = pos ? std::get_if<value_form::converted>(&pos->form) : nullptr;
        if (!form) continue;
        const auto unit = parse_quantity(form->unit_text);
        if (unit.ok() && is_per_time(unit.value().dimension)) return true;
      }
    }
    return false;
  }

  // The value of a number written with `unit` (and a "%" after it when
  // `percent`) on a pure-number input: the number as written; divided by
  // 100 for a percent, unless the input is counted in percent; an angle in
  // the input's degrees; a rate per hour or minute as per second where the
  // input is a documented rate. None when the unit does not belong there:
  // a stated value is never silently read in another unit.
  std::optional<double> pure_number(const CapabilityInput& input, double x, const std::optional<UnitReading>& unit,
                                    bool percent) const {
    if (percent) return measured_in_percent(input) ? x : x / 100.0;
    if (!unit || is_dimensionless(unit->unit.dimension)) return x;
    if (is_angle(unit->unit.dimension) && measured_in_degrees(input)) return x * (unit->unit.scale / kRadiansPerDegree);
    if (is_per_time(unit->unit.dimension) && documented_rate(input)) return x * unit->unit.scale;
    return std::nullopt;
  }

  // "2 /week", "2 1/fortnight": a rate whose unit does not read.
  bool unreadable_rate_after(std::size_t v, const std::optional<UnitReading>& unit) const {
    return !unit && v + 1 < tokens_.size() && opens_per_unit(tokens_, tokens_.size(), v + 1);
  }

  WordSet bound_symbols() const {
    WordSet out;
    for (const auto& [symbol, value] : state_.bindings) out.insert(symbol);
    return out;
  }

  // -- Statements: symbol, "=" or ":", value.

  void statements() {
    for (std::size_t i = 0; i + 2 < tokens_.size(); ++i) {
      const Token& name = tokens_[i];
      if (name.kind != TokenKind::word || !(tokens_[i + 1].raw == "=" || tokens_[i + 1].raw == ":")) continue;
      const std::size_t v = i + 2;
      const CapabilityInput* input = statement_input(name);
      if (!input) {
        // A value stated for another capability's input.
        if (index_.known_symbols.contains(name.text) &&
            (tokens_[v].kind == TokenKind::number || tokens_[v].kind == TokenKind::list)) {
          state_.consumed[v] = true;
          ++state_.unread;
        }
        continue;
      }
      std::optional<EngineValue> value = statement_value(*input, v);
      if (!value) continue;
      if (state_.bindings.contains(input->symbol)) state_.doubt.push_back(fill("{} is given twice", input->symbol));
      bind(input->symbol, std::move(*value));
      state_.consumed[i] = state_.consumed[i + 1] = state_.consumed[v] = true;
    }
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
        const std::optional<UnitReading> unit = read_unit_after(tokens_, tokens_.size(), v);
        if (const QuantityKind* kind = unit_kind_of(model_, input)) {
          if (!unit || !same_dimension(unit->unit.dimension, kind->dimension)) {
            state_.doubt.push_back(fill("{} needs a unit of its kind", input.symbol));
            return std::nullopt;
          }
          for (std::size_t k = 1; k <= unit->token_count; ++k) state_.consumed[v + k] = true;
          return EngineValue::text(t.raw + " " + unit->unit_text);
        }
        if (unreadable_rate_after(v, unit)) {
          state_.doubt.push_back(fill("{} is written with a unit this reader cannot read", input.symbol));
          return std::nullopt;
        }
        const bool percent = raw_is(tokens_, v + 1, "%") && (!unit || unit->token_count == 1);
        const std::optional<double> x = pure_number(input, t.value, unit, percent);
        if (!x) {
          state_.doubt.push_back(fill("{} is a pure number, but a unit is written after it", input.symbol));
          return std::nullopt;
        }
        if (unit)
          for (std::size_t k = 1; k <= unit->token_count; ++k) state_.consumed[v + k] = true;
        return EngineValue::float_value(*x);
      }
      case TokenKind::list: {
        // A list on a number input is left to the list step's reading.
        if (is_number_input_type(type)) return std::nullopt;
        std::optional<JsonValue> list = read_list_value(t.raw);
        if (!list) return std::nullopt;
        if (!list_unit_fits(ListCandidate{v, *list, v}, input))
          state_.doubt.push_back(fill("the list of {} is written in a unit that is not the one it is counted in", input.symbol));
        return EngineValue(std::move(*list));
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
  };

  // The unit written after a list must be the one its input counts in (the
  // "in m^2" of "cross-section areas in m^2"): a list followed by a unit
  // word that does not read ("120, 185, 240 square feet"), or by another
  // unit, is never taken as if written in that unit.
  bool list_unit_fits(const ListCandidate& candidate, const CapabilityInput& input) const {
    const std::size_t next = candidate.last + 1;
    if (next >= tokens_.size()) return true;
    const std::optional<UnitReading> written = read_unit_after(tokens_, tokens_.size(), candidate.last);
    if (!written) {
      const Token& t = tokens_[next];
      if (t.kind != TokenKind::word || names_next_statement(tokens_, tokens_.size(), next)) return true;
      return is_stop_word(t.text) || t.text == "respectively" || t.text == "each";
    }
    const std::string meaning = lower_text(input.meaning);
    if (meaning.find("any unit") != std::string::npos) return true;
    const std::optional<Unit> counted = meaning_unit(input.meaning);
    if (!counted) return is_dimensionless(written->unit.dimension) && written->unit.scale == 1.0;
    return same_dimension(counted->dimension, written->unit.dimension) &&
           numbers_match(counted->scale, written->unit.scale) && counted->offset == written->unit.offset;
  }

  // The unit a list input's meaning counts in: the text after " in " up to
  // a blank or a comma ("layer thicknesses in m, in flow order").
  static std::optional<Unit> meaning_unit(std::string_view meaning) {
    for (std::size_t at = meaning.find(" in "); at != std::string_view::npos; at = meaning.find(" in ", at + 1)) {
      std::string_view rest = meaning.substr(at + 4);
      std::string_view word = rest.substr(0, rest.find_first_of(" ,;)"));
      // Units the meanings spell out in words.
      if (word == "minutes") word = "min";
      if (word == "hours") word = "h";
      if (word == "days") word = "day";
      if (word == "degrees") word = "deg";
      const auto unit = parse_quantity(word);
      if (unit.ok()) return unit.value();
    }
    return std::nullopt;
  }

  void bind_list(const ListCandidate& candidate, const CapabilityInput& input) {
    if (!list_unit_fits(candidate, input))
      state_.doubt.push_back(fill("the list of {} is written in a unit that is not the one it is counted in", input.symbol));
    bind(input.symbol, EngineValue(candidate.value));
  }

  void lists() {
    bool has_list_input = false;
    for (const CapabilityInput& in : capability_.inputs) has_list_input = has_list_input || is_list_input_type(in.type);
    std::vector<ListCandidate> candidates = read_lists(has_list_input);

    const WordSet bound = bound_symbols();
    std::vector<const CapabilityInput*> inputs;
    for (UnboundInputs it = unbound_list_inputs(capability_.inputs, bound); const CapabilityInput* in = it.next();)
      inputs.push_back(in);

    if (candidates.size() >= 2 && inputs.size() >= 2 && place_lists_by_words(candidates, inputs)) return;
    place_lists_by_position(candidates, inputs);
  }

  std::vector<ListCandidate> read_lists(bool has_list_input) {
    std::vector<ListCandidate> out;
    std::size_t pairs_written = 0;
    for (const Token& t : tokens_)
      if (t.kind == TokenKind::list && t.raw.starts_with("(")) ++pairs_written;
    for (std::size_t t = 0; t < tokens_.size();) {
      const Token& token = tokens_[t];
      if (state_.consumed[t]) {
        ++t;
        continue;
      }
      if (token.kind == TokenKind::list) {
        if (token.raw.starts_with("(") && pairs_written >= 2)
          state_.doubt.push_back("points written as pairs are read only by a documented form");
        if (std::optional<JsonValue> value = read_list_value(token.raw))
          out.push_back({t, std::move(*value), t});
        else
          state_.doubt.push_back("a list that is not a list of numbers");
        state_.consumed[t] = true;
        ++t;
      } else if (token.kind == TokenKind::number && has_list_input) {
        std::vector<std::size_t> run = number_run(t);
        if (run.size() < 3) {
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
        t = run.back() + 1;
      } else {
        ++t;
      }
    }
    return out;
  }

  // The numbers of "2, 4, 6 and 8" from the first: commas between them, and
  // an "and" before the last. "2, 4 and 6, 8" stops before the 6, since an
  // "and" followed by a comma joins two lists rather than ending one.
  std::vector<std::size_t> number_run(std::size_t first) const {
    std::vector<std::size_t> run{first};
    while (run.size() < LIST_ELEMENT_LIMIT) {
      std::size_t j = run.back() + 1;
      const bool comma = raw_is(tokens_, j, ",");
      if (comma) ++j;
      const bool joined_by_and = j < tokens_.size() && tokens_[j].text == "and";
      if (joined_by_and) {
        ++j;
        if (raw_is(tokens_, j + 1, ",")) break;
      }
      if (!comma && !joined_by_and) break;
      if (j >= tokens_.size() || tokens_[j].kind != TokenKind::number || state_.consumed[j]) break;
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
      const std::vector<ContextWord> context = context_words(tokens_, candidates[r].token, 0);
      for (std::size_t c = 0; c < inputs.size(); ++c) {
        if (!fits_list_type(depth, inputs[c]->type)) continue;
        scores[r][c] = context_score(context, words[c], index_.word_weight);
        any_positive = any_positive || scores[r][c] > 0.0f;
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

  void place_lists_by_position(const std::vector<ListCandidate>& candidates,
                               const std::vector<const CapabilityInput*>& inputs) {
    std::size_t p = 0;
    for (const ListCandidate& candidate : candidates) {
      const std::size_t depth = list_depth(candidate.value);
      bool placed = false;
      while (p < inputs.size()) {
        const CapabilityInput& in = *inputs[p];
        if (fits_list_type(depth, in.type)) {
          bind_list(candidate, in);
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
    std::optional<UnitReading> unit;
    bool percent = false;
    bool plain = true;
    bool unreadable = false;  // a unit follows that does not read: no input takes it
    std::vector<ContextWord> context;
  };

  void free_numbers() {
    std::vector<FreeNumber> numbers;
    std::size_t unit_end = 0;  // past the last unit token read so far
    for (std::size_t n = 0; n < tokens_.size(); ++n) {
      if (tokens_[n].kind != TokenKind::number || state_.consumed[n]) continue;
      if (n > 0 && tokens_[n - 1].raw == "^") continue;  // an exponent, as in m^3
      if (n < unit_end) continue;                         // the 1 of "3 1/min"
      FreeNumber f;
      f.token = n;
      f.unit = read_unit_after(tokens_, tokens_.size(), n);
      f.percent = raw_is(tokens_, n + 1, "%") && (!f.unit || f.unit->token_count == 1);
      f.plain = !f.unit || is_dimensionless(f.unit->unit.dimension);
      f.unreadable = unreadable_rate_after(n, f.unit);
      if (f.unit) unit_end = n + 1 + f.unit->token_count;
      const std::size_t taken = f.percent ? 1 : (f.unit ? f.unit->token_count : 0);
      f.context = context_words(tokens_, n, taken);
      numbers.push_back(std::move(f));
    }

    const WordSet bound = bound_symbols();
    std::vector<const CapabilityInput*> inputs;
    std::vector<WordSet> input_word_sets;
    for (UnboundInputs it = unbound_number_inputs(capability_.inputs, bound); const CapabilityInput* in = it.next();) {
      inputs.push_back(in);
      input_word_sets.push_back(input_words(*in));
    }

    std::vector<std::vector<float>> scores(numbers.size(), std::vector<float>(inputs.size(), 0.0f));
    for (std::size_t r = 0; r < numbers.size(); ++r)
      for (std::size_t c = 0; c < inputs.size(); ++c)
        if (compatible(numbers[r], *inputs[c]))
          scores[r][c] = context_score(numbers[r].context, input_word_sets[c], index_.word_weight);

    Assignment a = assign_values(scores, 1.5f);
    place_lone_number(numbers, inputs, scores, a);

    std::vector<WordSet> output_word_sets;
    for (const CapabilityOutput& o : capability_.outputs)
      output_word_sets.push_back(symbol_and_meaning_words(o.symbol, o.meaning));
    for (auto [r, c] : a.pairs) {
      const FreeNumber& f = numbers[r];
      const float s = context_score(f.context, input_word_sets[c], index_.word_weight);
      for (const WordSet& words : output_word_sets) {
        if (s < context_score(f.context, words, index_.word_weight)) {
          state_.doubt.push_back(
              fill(fill("the words before {} describe a result, not {}", tokens_[f.token].raw), inputs[c]->symbol));
          break;
        }
      }
    }
    for (auto [r, c] : a.pairs) bind(inputs[c]->symbol, number_value(numbers[r], *inputs[c]));
    state_.unread += a.free_rows.size();
  }

  bool compatible(const FreeNumber& f, const CapabilityInput& input) const {
    if (f.unreadable) return false;
    if (const QuantityKind* kind = unit_kind_of(model_, input)) {
      if (!f.unit || !same_dimension(f.unit->unit.dimension, kind->dimension)) return false;
    } else if (!pure_number(input, tokens_[f.token].value, f.unit, f.percent)) {
      return false;
    }
    if (input.type == "integer") {
      const double x = tokens_[f.token].value;
      return x == std::trunc(x) && !f.percent;  // false for NaN
    }
    return true;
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
    const CapabilityInput& c = *inputs[*required];
    if (unit_kind_of(model_, c)) return;
    const double x = tokens_[f.token].value;
    if (c.type == "integer" && !(x == std::trunc(x))) return;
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

  EngineValue number_value(const FreeNumber& f, const CapabilityInput& input) const {
    const Token& t = tokens_[f.token];
    if (unit_kind_of(model_, input)) return EngineValue::text(t.raw + " " + f.unit->unit_text);
    if (input.type == "integer") return EngineValue::int_value(saturating_i64(t.value));
    return EngineValue::float_value(pure_number(input, t.value, f.unit, f.percent).value_or(t.value));
  }

  // -- Choices written as words anywhere in the question.

  void choices() {
    const std::vector<std::string> words = question_words(tokens_);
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
  StatedValues state_;
};

} // namespace

StatedValues bind_stated_values(const Model& model, const QuestionIndex& index, const Capability& capability,
                                std::span<const Token> tokens) {
  return Binder(model, index, capability, tokens).run();
}

} // namespace zu

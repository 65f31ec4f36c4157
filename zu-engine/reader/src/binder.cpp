#include "zu/reader/binder.h"

#include <cmath>
#include <optional>
#include <string_view>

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
        if (unit && !is_dimensionless(unit->unit.dimension)) {
          state_.doubt.push_back(fill("{} is a pure number, but a unit is written after it", input.symbol));
          return std::nullopt;
        }
        if (raw_is(tokens_, v + 1, "%")) {
          state_.consumed[v + 1] = true;
          return EngineValue::float_value(t.value / 100.0);
        }
        return EngineValue::float_value(t.value);
      }
      case TokenKind::list: {
        // A list on a number input is left to the list step's reading.
        if (is_number_input_type(type)) return std::nullopt;
        std::optional<JsonValue> list = read_list_value(t.raw);
        if (!list) return std::nullopt;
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
  };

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
          out.push_back({t, std::move(*value)});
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
        out.push_back({t, JsonValue::array(std::move(items))});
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
      for (auto [r, c] : a.pairs) bind(inputs[c]->symbol, EngineValue(candidates[r].value));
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
          bind(in.symbol, EngineValue(candidate.value));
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
    std::vector<ContextWord> context;
  };

  void free_numbers() {
    std::vector<FreeNumber> numbers;
    for (std::size_t n = 0; n < tokens_.size(); ++n) {
      if (tokens_[n].kind != TokenKind::number || state_.consumed[n]) continue;
      if (n > 0 && tokens_[n - 1].raw == "^") continue;  // an exponent, as in m^3
      FreeNumber f;
      f.token = n;
      f.unit = read_unit_after(tokens_, tokens_.size(), n);
      f.percent = raw_is(tokens_, n + 1, "%");
      f.plain = !f.unit || is_dimensionless(f.unit->unit.dimension);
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
    if (const QuantityKind* kind = unit_kind_of(model_, input)) {
      if (!f.unit || !same_dimension(f.unit->unit.dimension, kind->dimension)) return false;
    } else if (!f.plain) {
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
    if (f.percent && lower_text(input.meaning).find("percent") == std::string::npos)
      return EngineValue::float_value(t.value / 100.0);
    if (input.type == "integer") return EngineValue::int_value(saturating_i64(t.value));
    return EngineValue::float_value(t.value);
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

//===- fuzz_checks.h - What every reader result must keep, for any text -------===//
//
// Shared by the fuzz test and the zu-reader-fuzz program. run() feeds one
// text through every reader step and returns the first broken property, or
// "" when all hold.
//
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "reader/fuzz_texts.h"
#include "zu/base/json.h"
#include "zu/base/utf8.h"
#include "zu/reader/binder.h"
#include "zu/reader/documented.h"
#include "zu/reader/phrases.h"
#include "zu/reader/tokens.h"
#include "zu/reader/word_sets.h"
#include "zu/reader/words.h"
#include "zu/reader/written_values.h"

namespace zu::test {

class ReaderFuzzChecks {
 public:
  ReaderFuzzChecks() {
    const char* forms[] = {
        R"({"q": "Flow for b = 2 m and y = 0.5 m", "outcome": "SOLVED", "key": "flow", "inputs": {"b": 2, "y": "0.5 m"}})",
        R"({"q": "levels [0, 2.5, 3.5] and [1, 2] at 50 %", "outcome": "SOLVED", "key": "k",
            "inputs": {"x": "0, 2.5, 3.5", "a": 2, "r": 0.5}})",
        R"({"q": "values [1, 2] and length 2 km", "outcome": "SOLVED", "key": "k", "inputs": {"v": [1, 2], "L": 2000}})",
        R"({"q": "Colour of the channel?", "outcome": "UNRECOGNIZED_FORMAT"})",
    };
    // One capability with an input of every type, for the binder.
    Dimension length;
    length.exp[1] = {1, 1};
    model_.kinds["length"] = {"length", "m", length, false};
    model_.kinds["ratio"] = {"ratio", "1", Dimension{}, false};
    Capability& cap = capability_;
    cap.key = "every_type";
    const char* types[][4] = {{"b", "length", "bottom width", "number"}, {"n", "ratio", "roughness", ""},
                              {"p", "ratio", "percent", "number"},       {"N", "", "number of values", "integer"},
                              {"x", "", "levels", "vector"},             {"M", "", "table", "matrix"},
                              {"E", "", "pipes", "edges"},               {"s", "", "shape", "choice"},
                              {"t", "", "label", "text"},                {"f", "", "flag", "boolean"}};
    for (auto& [symbol, kind, meaning, type] : types) {
      CapabilityInput in;
      in.symbol = symbol;
      in.kind = kind;
      in.meaning = meaning;
      in.type = type;
      in.required = symbol[0] != 'p';
      if (in.type == "choice") in.choices = {"square", "top width", "circle"};
      cap.inputs.push_back(std::move(in));
    }
    cap.outputs.push_back({"y", "length", "normal depth", std::nullopt});
    index_.known_symbols = {"q", "x", "z"};
    index_.word_weight = {{"width", 2.0f}, {"depth", 0.25f}};
    for (const char* f : forms) {
      JsonRead r = json_parse(f);
      if (!r.ok()) continue;
      if (auto d = load_documented_question(model_, r.value())) {
        docs_.push_back(std::move(*d));
        questions_.push_back(r.value().find("q")->as_string());
      }
    }
  }

  std::string run(const std::string& text, ReaderTextGenerator& gen) {
    const std::vector<Token> tokens = tokenize_question(text);
    if (std::string f = check_tokens(tokens); !f.empty()) return f;
    const CoreRange core = question_core(tokens);
    if (core.start > core.end || core.end > tokens.size()) return "core range outside the tokens";

    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].kind == TokenKind::number) {
        if (std::string f = check_unit(tokens, i); !f.empty()) return f;
      }
      if (tokens[i].kind == TokenKind::list) {
        if (std::string f = check_list(tokens[i].raw); !f.empty()) return f;
      }
    }
    // Counts and indexes out of range are answered, not read past.
    if (read_unit_after(tokens, tokens.size() + 5, tokens.size() + 3)) return "a unit past the end";
    if (read_unit_after(tokens, 0, 0)) return "a unit in no tokens";
    if (std::string f = check_list(text); !f.empty()) return f;
    if (std::string f = check_list("[" + text + "]"); !f.empty()) return f;

    for (const std::string& w : content_words(text))
      if (w.empty() || !is_well_formed_utf8(w)) return "an empty or ill-formed content word";
    (void)question_words(tokens);
    (void)sourced_content_words(text);
    (void)phrase_words(text);
    const std::vector<std::string> asked = asked_phrase(tokens);
    if (asked.size() > NOUN_PHRASE_HEAD_LIMIT) return "an asked phrase of more than eight words";
    const QuestionClause clause = question_clause(tokens);
    if (clause.verb > clause.end || clause.end > tokens.size()) return "a clause outside the tokens";

    if (std::string f = check_written_forms(tokens); !f.empty()) return f;
    if (std::string f = check_binding(tokens); !f.empty()) return f;
    return check_documented(text, gen);
  }

 private:
  static std::string check_tokens(const std::vector<Token>& tokens) {
    if (tokens.size() > QUESTION_TOKEN_LIMIT) return "more than 400 tokens";
    for (const Token& t : tokens) {
      if (t.raw.empty() || !is_well_formed_utf8(t.raw) || !is_well_formed_utf8(t.text)) return "an empty or ill-formed token";
      if (t.kind != TokenKind::number && !std::isnan(t.value)) return "a value on a token that is no number";
      if (t.kind == TokenKind::symbol && utf8_length(t.raw) != 1) return "a symbol of more than one character";
      if (t.kind == TokenKind::list && t.raw[0] != '[' && t.raw[0] != '(') return "a list that opens with no bracket";
      if (t.kind == TokenKind::number && t.raw.find_first_of("0123456789") == std::string::npos)
        return "a number without a digit";
    }
    return "";
  }

  static std::string check_unit(const std::vector<Token>& tokens, std::size_t index) {
    const std::optional<UnitReading> u = read_unit_after(tokens, tokens.size(), index);
    if (!u) return "";
    if (u->token_count < 1 || u->token_count > UNIT_TOKEN_LIMIT || index + u->token_count >= tokens.size())
      return "a unit of a wrong token count";
    std::string joined;
    for (std::size_t k = 1; k <= u->token_count; ++k) {
      const Token& t = tokens[index + k];
      // Words are read as the table's symbols ("hours" as "h"), a unit
      // named in several words as one ("cubic metres" as "m^3"), a rate in
      // words as a quotient ("per hour" as "/h"), and "h-1" as "h^-1".
      const bool piece_start = k == 1 || (joined.ends_with("/") && t.spaced);
      if (const std::optional<UnitPhrase> phrase =
              piece_start ? read_unit_phrase(tokens, index + u->token_count + 1, index + k) : std::nullopt) {
        const bool product = phrase->unit_text.find('*') != std::string::npos && k > 1;
        joined += product ? "(" + phrase->unit_text + ")" : phrase->unit_text;
        k += phrase->token_count - 1;
        continue;
      }
      const std::optional<std::string> symbol =
          t.kind == TokenKind::word ? unit_word_symbol(t.text) : std::nullopt;
      const bool rate_word = t.kind == TokenKind::word && (t.text == "per" || t.text == "a" || t.text == "an") &&
                             k < u->token_count && tokens[index + k + 1].spaced;
      if (rate_word)
        joined += "/";
      else if (symbol)
        joined += *symbol;
      else if (t.raw == "-" && tokens[index + k - 1].kind == TokenKind::word)
        joined += "^-";
      else
        joined += t.raw;
    }
    // A rate written "/h" is read as "1/h".
    if (joined.starts_with("/")) joined = "1" + joined;
    if (joined != u->unit_text) return "a unit text that is not its tokens";
    // The text is the one the engine reads, as the unit read.
    const auto again = parse_quantity(u->unit_text);
    if (!again.ok() || !(again.value().dimension == u->unit.dimension) || again.value().scale != u->unit.scale)
      return "a unit text that does not read as its unit";
    return "";
  }

  static std::string check_list(const std::string& text) {
    const std::optional<JsonValue> v = read_list_value(text);
    if (!v) return "";
    if (!v->is_array() || v->items().size() > LIST_ELEMENT_LIMIT) return "a list of a wrong shape";
    for (const JsonValue& e : v->items())
      if (!is_number_list(e, 0)) return "a list element that is no number list";
    (void)lists_equal(*v, *v);
    return "";
  }

  // Every token is held by one token of the written forms, in order, each
  // of them held but the ";" that ends a statement at a line break; a value
  // read from several tokens is its text's number.
  static std::string check_written_forms(const std::vector<Token>& tokens) {
    const WrittenForms forms = read_written_forms(tokens);
    std::size_t line_starts = 0;
    for (const Token& t : tokens) line_starts += t.line_start ? 1 : 0;
    if (forms.origin.size() != tokens.size() || forms.tokens.size() > tokens.size() + line_starts)
      return "written forms of other tokens";
    std::vector<bool> held(forms.tokens.size(), false);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (forms.origin[i] >= forms.tokens.size()) return "a token held by no written form";
      if (i > 0 && forms.origin[i] < forms.origin[i - 1]) return "written forms out of order";
      held[forms.origin[i]] = true;
    }
    for (std::size_t k = 0; k < held.size(); ++k) {
      if (!held[k] && !(forms.tokens[k].raw == ";" && k + 1 < held.size() && tokens[forms_first(forms, k + 1)].line_start))
        return "a written form that holds no token";
      const Token& t = forms.tokens[k];
      if (t.raw.empty() || !is_well_formed_utf8(t.raw)) return "an empty or ill-formed written form";
      if (t.kind == TokenKind::number && !std::isnan(t.value) && t.raw.find_first_of("0123456789") == std::string::npos)
        return "a number read without a digit";
    }
    return "";
  }

  // The first token given that the written form at k holds.
  static std::size_t forms_first(const WrittenForms& forms, std::size_t k) {
    for (std::size_t i = 0; i < forms.origin.size(); ++i)
      if (forms.origin[i] == k) return i;
    return 0;
  }

  // Every binding is on an input of the capability; every doubt is a text.
  std::string check_binding(const std::vector<Token>& tokens) const {
    const StatedValues s = bind_stated_values(model_, index_, capability_, tokens);
    if (s.consumed.size() != tokens.size()) return "consumed flags for other tokens";
    for (const auto& [symbol, value] : s.bindings) {
      bool known = false;
      for (const CapabilityInput& in : capability_.inputs) known = known || in.symbol == symbol;
      if (!known) return "a value bound to no input";
    }
    for (const std::string& d : s.doubt)
      if (d.empty() || !is_well_formed_utf8(d)) return "an empty or ill-formed doubt";
    if (s.unread > tokens.size()) return "more values unread than tokens";
    return "";
  }

  // A documented question's text with one stretch replaced by the random
  // text: most such questions keep the token count, so the template checks
  // and value readers run on odd tokens.
  std::string check_documented(const std::string& text, ReaderTextGenerator& gen) {
    if (docs_.empty()) return "";
    const std::size_t which = gen.below(docs_.size());
    const std::string& q = questions_[which];
    const std::size_t at = gen.below(q.size() + 1);
    const std::size_t len = gen.below(4);
    const std::string typed = q.substr(0, at) + text.substr(0, 24) + q.substr(std::min(q.size(), at + len));
    const std::vector<Token> core = core_tokens(typed);
    const auto read = read_documented_values(docs_[which], core, core.size());
    if (read && read->size() != docs_[which].inputs.size()) return "values read for other inputs";
    (void)same_documented_value(JsonValue::string(text), JsonValue::string(typed), false);
    return "";
  }

  Model model_;
  Capability capability_;
  QuestionIndex index_;
  std::vector<DocumentedQuestion> docs_;
  std::vector<std::string> questions_;
};

} // namespace zu::test

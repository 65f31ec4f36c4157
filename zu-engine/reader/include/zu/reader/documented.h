//===- documented.h - Documented questions and reading a question by one ------===//
//
// The model documents example questions (its "forms") with the outcome each
// must give and, for a solved one, the capability and every input's value.
// Loaded, a documented question is a template: its core tokens, and for each
// input either a fixed value or the token that writes it and the way it is
// written there. A typed question with the same tokens except at those
// positions reads by it, giving the values written there.
//
// A position is trusted only when exactly one input fits the token, its text
// occurs nowhere else in the question, and the form's checks (variants of
// the question with one value changed) confirm it: reading a check at that
// token must give the check's own documented value. Everything else keeps
// its documented value, whatever a question writes.
//
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "zu/base/json.h"
#include "zu/engine/model.h"
#include "zu/engine/value.h"
#include "zu/reader/tokens.h"

namespace zu {

// How a documented value is written at its token.
namespace value_form {
struct plain {           // the number itself; an integer when `integer`
  bool integer = false;
  bool operator==(const plain&) const = default;
};
struct percent {         // the number and "%": the number / 100
  bool operator==(const percent&) const = default;
};
struct with_unit {       // the number and its unit, kept as the text "{} {}"
  std::string unit_text; // may be empty: the number alone
  bool negated = false;
  bool operator==(const with_unit&) const = default;
};
struct converted {       // the number and its unit, converted to SI
  std::string unit_text;
  bool operator==(const converted&) const = default;
};
struct list_element {    // one element of a written list
  std::size_t index = 0;
  bool integer = false;
  bool operator==(const list_element&) const = default;
};
struct same_list {       // a list equal to the documented list, as JSON
  bool operator==(const same_list&) const = default;
};
struct list_text {       // a list equal to the documented list text, as text
  bool bracketed = false;
  bool operator==(const list_text&) const = default;
};
} // namespace value_form

using ValueForm = std::variant<value_form::plain, value_form::percent, value_form::with_unit, value_form::converted,
                               value_form::list_element, value_form::same_list, value_form::list_text>;

namespace input_source {
struct given {           // used unchanged, whatever the question says
  JsonValue value;
  bool operator==(const given&) const = default;
};
struct position {        // read from the token at `index`
  std::size_t index = 0;
  ValueForm form;
  bool operator==(const position&) const = default;
};
} // namespace input_source

struct DocumentedInput {
  std::string symbol;
  std::variant<input_source::given, input_source::position> source;
};

struct DocumentedQuestion {
  std::vector<Token> tokens;     // the core range of the form's question
  std::vector<bool> unit_marks;  // one a token: part of a documented value's unit
  // As written, even a text that names no outcome code (a keyless answer
  // repeats it); empty when the form has none.
  std::string outcome;
  std::string key;               // empty unless the outcome is SOLVED
  std::vector<DocumentedInput> inputs;  // in the form's order; empty unless SOLVED
  std::optional<std::string> target;
};

using ReadValue = std::pair<std::string, EngineValue>;

// Plain and list-element integers are read as integers up to this magnitude.
inline constexpr double INTEGER_LIMIT = 9e15;

// The values a typed question writes, read by a documented question, in the
// order of its inputs; absent when the question does not read by it. The
// tokens are the typed question's core range; `count` is their number.
std::optional<std::vector<ReadValue>> read_documented_values(const DocumentedQuestion& doc,
                                                             std::span<const Token> tokens, std::size_t count);

// A word token that must be written exactly as documented: no stop word,
// and shorter than 3 characters or with a capital after its first character
// ("b", "Gs", "CN", "LL", "FLOW").
bool is_symbol_like(const Token& token);

// The text without any White_Space character.
std::string strip_whitespace(std::string_view text);

// [SECTION] Loading

inline constexpr std::size_t CHECK_LIMIT = 32;
inline constexpr double SI_TOLERANCE = 1e-6;

// A form of the model's "forms" list as a documented question; absent for a
// form that cannot be used (no "q" text; a SOLVED form without a key or an
// "inputs" object; a form of one of the model's relations with an input that
// is neither tied to a token nor given an "si" number).
std::optional<DocumentedQuestion> load_documented_question(const Model& model, const JsonValue& form);

// Where a tied input sits and how it is written there.
struct TiedPosition {
  std::size_t index = 0;
  ValueForm form;
};
using PositionMap = std::unordered_map<std::string, TiedPosition>;
using SymbolSet = std::unordered_set<std::string>;

// The positions in [from, to) where the two lists' raw texts differ.
std::vector<std::size_t> differing_positions(std::span<const Token> a, std::span<const Token> b, std::size_t from,
                                             std::size_t to);

// The symbols tied to the token at `position`.
std::vector<std::string> entries_at_position(const PositionMap& map, std::size_t position);

// The symbols whose documented values differ between a form and one of its
// checks, or that only one of them has.
SymbolSet differing_inputs(const JsonValue& form_inputs, const JsonValue& check_inputs, bool relation_exists);

// Whether a check that changes only the token of `symbols` confirms them:
// each must be among the differing inputs, and reading the check's own
// question at its position must give the check's value.
bool check_confirms(const Model& model, const std::vector<std::string>& symbols, const SymbolSet& differing,
                    const PositionMap& map, std::string_view key, std::span<const Token> check_tokens,
                    const JsonValue& check_inputs, bool relation_exists);

// Documented values compared: with a relation, their "si" numbers within
// 1e-6 relative; otherwise numbers within 1e-6 relative, lists (as arrays
// or written as text) element by element, other texts token by token.
bool same_documented_value(const JsonValue& a, const JsonValue& b, bool relation_exists);

// JSON equality with object members in any order; numbers by their text.
bool json_equal(const JsonValue& a, const JsonValue& b);

// Two token lists of one length, position by position: finite numbers within
// 1e-9 relative, anything else by its raw text.
bool token_lists_equal(std::span<const Token> a, std::span<const Token> b);

} // namespace zu

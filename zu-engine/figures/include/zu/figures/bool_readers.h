//===- bool_readers.h - Truth-value assignments and boolean formulas in texts -===//
//
// Two lexical readers over the bytes of a text input: an assignment list
// ("a=1, b=true; C:F") and a boolean formula ("a and not b", "p -> q"). Both
// answer nothing for any text they do not accept and never report an error;
// the caller then treats the text as an ordinary text. The truth-table figure
// rewrites the texts through the byte spans returned here, and the sweep
// variables take no numbers out of a text that either reader accepts.
//
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zu::figures {

// One entry of an assignment list: the name as written and the byte span
// [value_start, value_end) of its value word in the text.
struct BoolAssignment {
  std::string name;
  std::size_t value_start = 0;
  std::size_t value_end = 0;

  friend bool operator==(const BoolAssignment&, const BoolAssignment&) = default;
};

// One occurrence of a formula variable: its byte span and its text.
struct VariableOccurrence {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string name;

  friend bool operator==(const VariableOccurrence&, const VariableOccurrence&) = default;
};

struct BoolFormulaScan {
  std::vector<std::string> variables;  // 1 to 6, ascending by bytes, case-sensitive
  std::vector<VariableOccurrence> occurrences;  // in text order
};

// 1 to 6 entries "name = word" or "name: word" between separators (white
// space, "," and ";"); the word, ASCII case-blind, is one of true, false, t,
// f, 1, 0. Nothing for an empty text, one over 400 bytes, a repeated name or
// anything else.
std::optional<std::vector<BoolAssignment>> parse_bool_assignments(std::string_view text);

// A text of operators (words such as and, xor, implies; signs such as &, |,
// ->, <=>, the logic signs of Unicode), parentheses, the constants 0, 1,
// true, false and variable names, with at least one operator and 1 to 6
// distinct variables. Only the words are read, not the grammar: "a b and" is
// accepted. Nothing for a text over 400 bytes or holding anything else.
std::optional<BoolFormulaScan> eval_bool_formula(std::string_view text);

} // namespace zu::figures

//===- statement_shape.h - The words that make a plain statement of a value --===//
//
// A value is placed only where it is read whole as a statement: its input's
// name, a link the reader knows as "is" (or none at all), the value with its
// unit, and the end of its clause. Each list here is closed: a word or a
// sign that is not on it, between the name and the value or between the
// value and the end, leaves the value unplaced, and the doubt quotes what
// stands there ("0.8 m is written after 'increased by' ..."). Positions are
// those of the written-form tokens, where each value is one token.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "zu/engine/model.h"
#include "zu/reader/index.h"
#include "zu/reader/tokens.h"
#include "zu/reader/word_sets.h"

namespace zu {

// The tokens [first, last] that stand where a statement has none.
struct Stray {
  std::size_t first = 0;
  std::size_t last = 0;
};

// The first token of the links written right before the token at `value`:
// "=", ":", "is", "are", "be", "of", "as", "at", "being", "equals", "equal
// to", "set to", "which is", "taken as", "to be", at most three in a row
// ("is equal to", "is taken as"); `value` itself when none is written.
std::size_t link_start(std::span<const Token> tokens, std::size_t value);

// The whole words "wide", "deep", "long", ...: a value before one is named
// by the measure it says ("3 m wide").
bool is_measure_word(std::string_view lower);

// Whether the word is one a plain statement is written with: a link, a
// word that ends a statement or opens the next ("and", "in a", "flows",
// "please"), a verb that orders an input set, a determiner, a measure word.
bool is_statement_word(std::string_view lower);

// The statements of one question read against one capability.
class StatementShape {
 public:
  // `index` gives the words the capability is written with (its name,
  // keywords, inputs, outputs and documented questions).
  StatementShape(std::span<const Token> tokens, const Capability& capability, const QuestionIndex& index);

  // Whether the token names the input at `input` (declared order): its
  // symbol, or a word of its meaning.
  bool names(const Token& t, std::size_t input) const;
  // Whether the word at `k` ends the unit of the value right before it
  // ("m" of "2 m = 7"): that value's, never a name.
  bool unit_of_value_before(std::size_t k) const;

  // Whether the token names any input of the capability.
  bool names_any(const Token& t) const;

  // Whether the input's name stands right before the value at `value`,
  // through the links only: "width 3 m", "the width is 3 m", "a width of 3
  // m", "take the width as 3 m", "the width of the channel is 3 m", "width
  // (b) = 3 m". A name of several words ends with words of the capability
  // ("stress increase", "C factors") and holds a word of the input's.
  bool named_before(std::size_t value, std::size_t input) const;

  // The last token of the input's name written right after a value whose
  // last token is `last` ("3 m wide channel", "250 mm pipe", "0.6 m of
  // head"), the value itself opening its phrase ("a 3 m wide channel");
  // none when it is not written so.
  std::optional<std::size_t> named_after(std::size_t value, std::size_t last, std::size_t input) const;

  // Whether the word right after `last` is a measure word of the input
  // ("wide" of a width).
  bool measured_by(std::size_t last, std::size_t input) const;

  // Whether the value from `value` to `last` is a statement of the input:
  // named before it with nothing after it but the end of its statement, or
  // named right after it, then the end.
  bool states(std::size_t value, std::size_t last, std::size_t input) const;

  // None when what follows the token at `last` ends a statement: the end
  // of the text, its line or its clause (",", ";", ".", "?", "!", a closing
  // bracket), "and" or "with" opening another statement, the name of the
  // next statement ("S = ..."), a measure word ("wide"), a phrase saying
  // where ("in a channel", "for the tank") or a verb of flow ("flows",
  // "carrying"). Otherwise the words and signs that stand there, up to the
  // end of the clause; and the value said again after a comma (", later 3
  // yr", ", or rather 5 m"), which ends nothing.
  std::optional<Stray> stray_after(std::size_t last) const;

  // As stray_after, for the name written after its value ("a 5 % risk"): a
  // phrase of place or time with its own number after it ends the
  // statement too ("over 20 years").
  std::optional<Stray> stray_after_name(std::size_t name_last) const;

  // The words and signs between the nearest name before the value at
  // `value` (a word of an input, or of the capability) and the value's
  // links ("increased by" of "hydraulic radius increased by 0.8 m", "≠" of
  // "R ≠ 0.8 m"); none when nothing stands there, or nothing is named
  // before it in its clause.
  std::optional<Stray> stray_before(std::size_t value) const;

  // How many words of the name right before `value` (through its links)
  // name the input: "shear stresses [..]" names tau by two, sigma by one.
  std::size_t name_hits(std::size_t value, std::size_t input) const;

  // Whether the token before `value`, through its links, opens a clause
  // ("with [..]", ", [..]", the start of the text): a value with no name.
  bool unnamed(std::size_t value) const;

  // The tokens [first, last] as written, a blank where the question has one.
  std::string written(std::size_t first, std::size_t last) const;

 private:
  bool capability_word(const Token& t) const;
  bool times_at(std::size_t k) const;
  bool unit_then_equals(std::size_t k) const;
  bool name_word(const Token& t) const;
  bool opens_phrase(std::size_t value) const;
  std::optional<std::size_t> name_after(std::size_t last, std::size_t input) const;
  std::size_t phrase_end(std::size_t at) const;
  std::optional<Stray> stray_after_conjunction(std::size_t k) const;
  std::optional<Stray> correction_after(std::size_t mark) const;
  bool says_again(std::size_t k) const;
  bool is_symbol(const Token& t) const;
  bool named_by_words(std::size_t at, std::size_t input) const;
  bool ordered_to(std::size_t at, std::size_t input) const;
  bool continues_order(std::size_t at) const;
  bool named_through_of(std::size_t at, std::size_t input) const;
  std::size_t clause_end(std::size_t from) const;
  std::size_t value_end(std::size_t j) const;

  std::span<const Token> tokens_;
  const Capability& capability_;
  const QuestionIndex& index_;
  std::vector<WordSet> input_words_;
  const IndexEntry* entry_ = nullptr;
};

} // namespace zu

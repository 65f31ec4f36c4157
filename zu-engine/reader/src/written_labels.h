//===- written_labels.h - Numbers that label something, and values not in digits --===//
//
// A number that labels something ("route 66", "Table 2.1", "borehole BH-3",
// a date, a time of day, a year after "in") is no value of any input: the
// written forms turn it into one word, which no step places and no count of
// unread values holds, since its label explains it. A value written in
// digits of another script ("٠٫٥") or in number words ("fifty years") is
// the user's, in a form this reader does not read: it becomes one number
// token that does not read, so that it is counted unread and quoted.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "zu/reader/index.h"
#include "zu/reader/tokens.h"

namespace zu {

// The last token of the label that begins at `at`: a date ("12/03/2024",
// "2024-03-12"), a time of day ("10:30 am", "14:30:00"), a year after
// "in" or "since" ("in 1955"), a code of capitals and digits ("BH-3"), or
// a number right after a noun that labels ("route 66", "figure 4") and is
// no word of any input of the model. None when no label begins there.
std::optional<std::size_t> label_end(std::span<const Token> tokens, std::size_t at, const QuestionIndex* index);

// The last token of a number written in digits of another script from
// `at` ("०.०५", "١٢٥٠"), with its marks between digits; none when the token
// at `at` is no such digit.
std::optional<std::size_t> foreign_digits_end(std::span<const Token> tokens, std::size_t at);

// The last token of a number written in words from `at` where a value is
// stated: after "=" or ":", after "is", "of", "be", "as" or "equals", or
// with a unit after it ("fifty years", "zero point zero five"). None
// elsewhere ("two end contractions" counts, it states no value).
std::optional<std::size_t> number_words_end(std::span<const Token> tokens, std::size_t at);

// Whether a number right after the noun (lower case) labels it: "Table
// 2.1", "route 66", "Example 7".
bool labels_number(std::string_view lower);

// Whether the word token is a number written in words ("fifty",
// "twenty-five", "hundred").
bool is_number_word(const Token& t);

// Whether a value as written is in number words ("fifty", "zero point
// five") or holds a digit of another script ("٠٫٥").
bool written_in_words(std::string_view written);
bool written_in_other_digits(std::string_view written);

} // namespace zu

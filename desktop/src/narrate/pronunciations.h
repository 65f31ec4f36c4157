//===- pronunciations.h - How written words of a narration are said -------===//
//
// A narration text is written for the eye ("12kN on 3 m"); the voice program
// reads unit symbols letter by letter. A script's pronunciations say each
// symbol as words, and spoken_form puts them in where a symbol stands as a
// word of its own or right after a number.
//
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zu/base/json.h"
#include "zu/base/text_result.h"

namespace zu::desktop::narrate {

// (written, spoken), longest written text first.
using Pronunciations = std::vector<std::pair<std::string, std::string>>;

// Reads [["kN", "kilonewtons"], ...] or {"kN": "kilonewtons", ...}. In the
// object form a member whose name starts with "_" is a remark, whatever its
// value. Pairs with an empty written text are dropped. The pairs are sorted
// stably: more characters first, then by the bytes of the written text, so
// that "kNm" is tried before "kN".
TextResult<Pronunciations> read_pronunciations(const JsonValue& value);

// The text with each written form replaced by its spoken form where it may
// stand for a word: at the start, after a character that is neither a
// letter nor a digit, or right after an ASCII digit ("12kN" becomes "12
// kilonewtons", with a space put in); and only where it ends the text or is
// followed by a character that is neither a letter nor a digit. Letters and
// digits are Unicode's (Alphabetic, and the numeric categories). The first
// pair in list order that fits wins; matching is case-sensitive.
std::string spoken_form(const Pronunciations& pronunciations, std::string_view text);

} // namespace zu::desktop::narrate

//===- documented_read.cpp - Reading a question's values by a documented question --===//

#include "zu/reader/documented.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <variant>

#include "char_class.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"
#include "zu/engine/units.h"
#include "zu/reader/word_lists.h"
#include "zu/reader/written_values.h"

namespace zu {

namespace {

// How many arrays the first elements nest: [1, 2] 1, [[1], [2]] 2, [] 1.
std::size_t list_depth(const JsonValue& v) {
  // Follows first elements only, so [1, [2]] counts 1 because the nested second element isn't
  // looked at. A value that is no array gives 0.
  std::size_t depth = 0;
  const JsonValue* at = &v;
  while (at->is_array()) {
    ++depth;
    if (at->items().empty()) break;
    at = &at->items().front();
  }
  return depth;
}

// A number read where the form documents an integer or a float.
std::optional<EngineValue> number_value(double x, bool integer) {
  // Stands before the float branch, which has no other test, so infinity and NaN are refused for
  // both kinds of number.
  if (!std::isfinite(x)) return std::nullopt;
  if (!integer) return EngineValue::float_value(x);
  // For an integer, 3.0 passes and becomes 3, while 3.5 is refused rather than rounded. The range
  // test must come before the cast, since converting a double that int64 can't hold is undefined
  // behaviour.
  if (x != std::floor(x) || std::fabs(x) > INTEGER_LIMIT) return std::nullopt;
  return EngineValue::int_value(static_cast<std::int64_t>(x));
}

// "-0.4" documented as the negation of what the question writes: "+0.4"
// gives "-0.4", "-0.4" gives "0.4".
std::string signed_number_text(std::string_view raw, bool negated) {
  std::string s;
  if (negated) {
    while (!raw.empty() && raw.front() == '+') raw.remove_prefix(1);
    s = "-";
  }
  s += raw;
  std::string out;
  // Two minus signs side by side cancel out. For a negated "-0.4" the text is "--0.4" here and
  // leaves as "0.4"; "---5" would leave as "-5".
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      ++i;
      continue;
    }
    out += s[i];
  }
  return out;
}

// The list's text without its outer brackets.
std::string list_inner_text(std::string_view raw) {
  // Works on code points after trimming, so one character goes from each end whatever its length
  // in bytes: " [1, 2] " gives "1, 2". Fewer than two characters give an empty text.
  const std::vector<char32_t> cs = decode_utf8(trim_white_space(raw));
  if (cs.size() < 2) return {};
  return encode_utf8(cs, 1, cs.size() - 1);
}

// Picks the reading by the form that the position holds. Number forms use the typed token's value
// or raw text, and list forms parse its raw text again. An empty result makes
// read_documented_values give up the whole question, not just this input.
std::optional<EngineValue> read_value(const DocumentedQuestion& doc, const input_source::position& pos,
                                      std::span<const Token> tokens) {
  if (pos.index >= tokens.size()) return std::nullopt;
  const Token& t = tokens[pos.index];
  using namespace value_form;
  if (const auto* f = std::get_if<plain>(&pos.form)) return number_value(t.value, f->integer);
  // A token value of 40 is read as 0.4.
  if (std::holds_alternative<percent>(pos.form)) return EngineValue::float_value(t.value / 100);
  if (const auto* f = std::get_if<with_unit>(&pos.form)) {
    // The number stays text, so its digits are kept as typed: raw "0.50" with unit text "m" gives
    // "0.50 m". Without a unit text the number stands alone.
    std::string number = signed_number_text(t.raw, f->negated);
    return EngineValue::text(f->unit_text.empty() ? number : number + " " + f->unit_text);
  }
  if (const auto* f = std::get_if<converted>(&pos.form)) {
    const auto parsed = parse_quantity(f->unit_text);
    if (!parsed.ok()) return std::nullopt;
    const Unit& unit = parsed.value();
    // The scale applies before the offset. With scale 1 and offset 273.15, a value of 20 becomes
    // 293.15.
    return EngineValue::float_value(t.value * unit.scale + unit.offset);
  }
  if (const auto* f = std::get_if<list_element>(&pos.form)) {
    const std::optional<JsonValue> list = read_list_value(t.raw);
    // The index counts from 0: in [3, 5] index 1 reads 5, and index 2 gives no value.
    if (!list || list->items().size() <= f->index) return std::nullopt;
    const JsonValue& e = list->items()[f->index];
    if (!e.is_number()) return std::nullopt;
    const std::optional<double> x = json_number_to_double(e.number_text());
    if (!x) return std::nullopt;
    return number_value(*x, f->integer);
  }
  // The documented token of a whole list must itself read, and the typed
  // list must nest as deep as it.
  if (pos.index >= doc.tokens.size() || doc.tokens[pos.index].kind != TokenKind::list) return std::nullopt;
  std::optional<JsonValue> typed = read_list_value(t.raw);
  const std::optional<JsonValue> documented = read_list_value(doc.tokens[pos.index].raw);
  // Depth is compared but length isn't: [1, 2, 3] may stand for a documented [4], while [1, 2] may
  // not stand for [[1], [2]].
  if (!typed || !documented || list_depth(*typed) != list_depth(*documented)) return std::nullopt;
  if (std::holds_alternative<same_list>(pos.form)) return EngineValue(std::move(*typed));
  const std::string inner = list_inner_text(t.raw);
  // Only list_text may be left at this point, as std::get throws for another form. A form added to
  // the variant needs its own branch above.
  return EngineValue::text(std::get<list_text>(pos.form).bracketed ? "[" + inner + "]" : inner);
}

// At a position that holds list elements: the typed list must be as long as
// the documented one, all numbers, and equal to it outside those elements.
bool list_elements_fit(const Token& d, const Token& t, const std::vector<std::size_t>& elements) {
  const std::optional<JsonValue> dl = read_list_value(d.raw);
  const std::optional<JsonValue> tl = read_list_value(t.raw);
  // Equal lengths also make it valid to index both lists with the same k below.
  if (!dl || !tl || dl->items().size() != tl->items().size()) return false;
  for (std::size_t k = 0; k < tl->items().size(); ++k) {
    if (!tl->items()[k].is_number()) return false;
    const bool read_here = std::find(elements.begin(), elements.end(), k) != elements.end();
    // With a documented [3, 5, 2] and only element 1 read, [3, 9, 2] fits, but [4, 9, 2] doesn't
    // because element 0 belongs to the question's fixed part.
    if (!read_here && !lists_equal(dl->items()[k], tl->items()[k])) return false;
  }
  return true;
}

// Compares a token that carries no value. Unit marks and symbol-like words on either side must
// match in raw text; other tokens match by kind and text.
bool fixed_tokens_fit(const Token& d, const Token& t, bool unit_mark) {
  const bool strict = unit_mark || is_symbol_like(d) || is_symbol_like(t);
  if (strict ? d.raw == t.raw : (d.kind == t.kind && d.text == t.text)) return true;
  // Two lists get a second chance that ignores white space, so "[1, 2]" fits "[1,2]".
  return d.kind == TokenKind::list && t.kind == TokenKind::list && strip_whitespace(d.text) == strip_whitespace(t.text);
}

} // namespace

// Works in two passes: the first holds the typed tokens against the documented ones, the second
// reads the values. A failure in either returns nothing, so a result has one value for each
// documented input, in the order of doc.inputs.
std::optional<std::vector<ReadValue>> read_documented_values(const DocumentedQuestion& doc,
                                                             std::span<const Token> tokens, std::size_t count) {
  // The typed tokens may run on past count, and the rest is ignored. This test keeps the indexing
  // of both token lists below in range.
  if (count != doc.tokens.size() || count > tokens.size()) return std::nullopt;
  // Which positions carry values, and which list elements each reads.
  std::vector<char> value_at(count, 0);
  // Several inputs may read elements of one list token, so their indexes are gathered by position
  // before the list is checked once.
  std::vector<std::vector<std::size_t>> elements_at(count);
  for (const DocumentedInput& in : doc.inputs) {
    const auto* pos = std::get_if<input_source::position>(&in.source);
    // A position out of range marks nothing here; read_value refuses it later, because it sees
    // only the first count tokens.
    if (!pos || pos->index >= count) continue;
    value_at[pos->index] = 1;
    if (const auto* e = std::get_if<value_form::list_element>(&pos->form)) elements_at[pos->index].push_back(e->index);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const Token& d = doc.tokens[i];
    const Token& t = tokens[i];
    if (value_at[i]) {
      // Where a value is read, the text may differ but the kind may not.
      if (d.kind != t.kind) return std::nullopt;
      if (!elements_at[i].empty() && !list_elements_fit(d, t, elements_at[i])) return std::nullopt;
      continue;
    }
    // unit_marks may be shorter than the token list; positions past its end count as unmarked.
    const bool unit_mark = i < doc.unit_marks.size() && doc.unit_marks[i];
    if (!fixed_tokens_fit(d, t, unit_mark)) return std::nullopt;
  }
  std::vector<ReadValue> out;
  out.reserve(doc.inputs.size());
  for (const DocumentedInput& in : doc.inputs) {
    if (const auto* g = std::get_if<input_source::given>(&in.source)) {
      out.emplace_back(in.symbol, json_to_engine_value(g->value));
      continue;
    }
    std::optional<EngineValue> v = read_value(doc, std::get<input_source::position>(in.source), tokens.first(count));
    if (!v) return std::nullopt;
    out.emplace_back(in.symbol, std::move(*v));
  }
  return out;
}

bool is_symbol_like(const Token& token) {
  if (token.kind != TokenKind::word || is_stop_word(token.text)) return false;
  std::size_t n = 0;
  bool capital_inside = false;
  for (std::size_t i = 0; i < token.raw.size();) {
    const char32_t c = utf8_next(token.raw, i);
    // The first character is passed over, so an ordinary capitalised word such as "Force" isn't
    // symbol-like, while "NaCl" is. Words of one or two characters count as symbols unless they
    // are stop words.
    if (n++ > 0 && is_upper_char(c)) capital_inside = true;
  }
  return n < 3 || capital_inside;
}

std::string strip_whitespace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t from = i;
    const char32_t c = utf8_next(text, i);
    // utf8_next has moved i past the character, so from and i bound its original bytes, which are
    // copied whole.
    if (!is_white_space(c)) out.append(text.substr(from, i - from));
  }
  return out;
}

} // namespace zu

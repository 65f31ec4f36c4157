//===- documented_load.cpp - Loading the documented questions and their checks --===//

#include "zu/reader/documented.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <variant>

#include "zu/base/text.h"
#include "zu/base/utf8.h"
#include "zu/engine/answer.h"
#include "zu/reader/written_values.h"

namespace zu {

namespace {

// Turns a documented question into its tokens plus, for each input, either the token position it
// is read from or a fixed value. load_documented_question lets FormLoader collect the ties between
// number or list tokens and the documented inputs, unique_ties drops contested ones, and the
// form's checks then confirm or refute the rest. The comparison functions decide whether two
// documented values agree. When the key names a relation, values are compared by their "si"
// numbers, otherwise by their JSON kind.
const Relation* find_relation(std::span<const Relation> relations, std::string_view key) {
  for (const Relation& r : relations)
    if (r.key == key) return &r;
  return nullptr;
}

// The "si" member of a relation's documented value, when a finite number.
std::optional<double> si_number(const JsonValue& v) {
  const JsonValue* si = v.find("si");
  return si ? json_finite_number(*si) : std::nullopt;
}

// A number text that reads as a signed or an unsigned 64-bit integer.
bool is_integer_text(std::string_view text) {
  if (json_number_to_i64(text)) return true;
  std::uint64_t u = 0;
  // Covers integers above the signed range, such as 9223372036854775808. from_chars stops at the
  // dot of "2.5", so the end test rejects text that is only partly read.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), u);
  return ec == std::errc() && end == text.data() + text.size();
}

// A text read as a list, or as the elements of one: "0, 2.5, 3.5".
std::optional<JsonValue> list_or_elements(std::string_view text) {
  if (std::optional<JsonValue> v = read_list_value(text)) return v;
  return read_list_value("[" + std::string(text) + "]");
}

// One possible way that an input is written at a token. The element is set only when the input is
// a single item of a list token, and stays empty when it is the whole token.
struct Tie {
  std::string symbol;
  std::size_t position;
  std::optional<std::size_t> element;
  ValueForm form;
};

// Keeps references and a span, so the model, relation and tokens must outlive it. A null relation
// means that the key names none, and values are then matched by their JSON kind.
class FormLoader {
 public:
  FormLoader(const Model& model, const Relation* relation, std::span<const Token> tokens)
      : model_(model), relation_(relation), tokens_(tokens) {}

  // Every way an input's documented value may be written at token p.
  void find_ties(std::size_t p, const std::string& symbol, const JsonValue& value, std::vector<Tie>& ties) const {
    const Token& t = tokens_[p];
    if (relation_) {
      if (t.kind == TokenKind::number) tie_si_value(p, symbol, value, ties);
      return;  // a list token ties to no relation symbol
    }
    using namespace value_form;
    if (t.kind == TokenKind::number && value.is_number()) {
      const std::optional<double> d = json_finite_number(value);
      if (!d) return;
      // The first spelling that fits wins, so a number token gives at most one tie per input: the
      // number itself, then a percentage ("5%" for 0.05), then a unit conversion. With a unit of
      // scale 1000 and offset 0, a written 5 ties to a documented 5000.
      if (numbers_match(t.value, *d)) {
        ties.push_back({symbol, p, std::nullopt, plain{is_integer_text(value.number_text())}});
      } else if (p + 1 < tokens_.size() && tokens_[p + 1].raw == "%" && numbers_match(t.value / 100, *d)) {
        ties.push_back({symbol, p, std::nullopt, percent{}});
      } else if (auto u = read_unit_after(tokens_, tokens_.size(), p);
                 u && numbers_match(t.value * u->unit.scale + u->unit.offset, *d)) {
        ties.push_back({symbol, p, std::nullopt, converted{u->unit_text}});
      }
    } else if (t.kind == TokenKind::number && value.is_string()) {
      // "0.4 m": the number must match the token and the rest must be the
      // unit written after it, byte for byte. The number is dropped by its
      // characters, not by the bytes of its token: a minus sign written as
      // U+2212 is three bytes in the text but one in the token.
      const std::vector<Token> written = tokenize_question(value.as_string());
      if (written.empty() || written[0].kind != TokenKind::number || !numbers_match(written[0].value, t.value)) return;
      std::string_view rest = trim_white_space(value.as_string());
      std::size_t at = 0;
      // For "−0.4 m" the token has four characters, so four characters (six bytes) are stepped
      // over and "m" remains after trimming.
      for (std::size_t n = utf8_length(written[0].raw); n > 0 && at < rest.size(); --n) utf8_next(rest, at);
      rest = trim_white_space(rest.substr(at));
      // A documented text that is only a number has no unit to compare and gives no tie.
      if (rest.empty()) return;
      const auto u = read_unit_after(tokens_, tokens_.size(), p);
      if (u && u->unit_text == rest) ties.push_back({symbol, p, std::nullopt, with_unit{std::string(rest), false}});
    } else if (t.kind == TokenKind::list && value.is_string()) {
      const std::optional<JsonValue> written = read_list_value(t.raw);
      const std::string_view text = trim_white_space(value.as_string());
      // The form records whether the documented text had brackets, since both "[1, 2]" and "1, 2"
      // can match the same list token.
      const bool bracketed = !text.empty() && text.front() == '[';
      const std::optional<JsonValue> documented =
          bracketed ? read_list_value(text) : read_list_value("[" + std::string(text) + "]");
      if (written && documented && lists_equal(*written, *documented))
        ties.push_back({symbol, p, std::nullopt, list_text{bracketed}});
    } else if (t.kind == TokenKind::list && value.is_array()) {
      const std::optional<JsonValue> written = read_list_value(t.raw);
      if (written && lists_equal(*written, value)) ties.push_back({symbol, p, std::nullopt, same_list{}});
    } else if (t.kind == TokenKind::list && value.is_number()) {
      const std::optional<double> d = json_finite_number(value);
      const std::optional<JsonValue> written = read_list_value(t.raw);
      if (!d || !written) return;
      const bool integer = is_integer_text(value.number_text());
      // Each equal element gives its own tie. For a documented 3 and the list [3, 3] that makes
      // two ties of one symbol, and unique_ties then drops both.
      for (std::size_t k = 0; k < written->items().size(); ++k) {
        const std::optional<double> e = json_finite_number(written->items()[k]);
        if (e && numbers_match(*e, *d)) ties.push_back({symbol, p, k, list_element{k, integer}});
      }
    }
  }

  // Whether the text of token p stands at another position of the question
  // too (exponents such as the 3 of "m^3" aside).
  bool repeated(std::size_t p) const {
    const Token& t = tokens_[p];
    for (std::size_t j = 0; j < tokens_.size(); ++j) {
      if (j == p || (j > 0 && tokens_[j - 1].raw == "^")) continue;
      const Token& o = tokens_[j];
      // Symbols are left out, so a second comma or question mark does not matter. In "2 m and 2 s"
      // either 2 counts as repeated, because nothing tells which one an input means.
      if (o.kind != TokenKind::symbol && o.kind == t.kind && o.text == t.text) return true;
    }
    return false;
  }

 private:
  // Compares in SI units, since a relation's documented value is its "si" number. Nothing is tied
  // when the relation lacks the symbol, the model lacks its kind, or that number is absent or not
  // finite.
  void tie_si_value(std::size_t p, const std::string& symbol, const JsonValue& value, std::vector<Tie>& ties) const {
    const RelationSymbol* rs = nullptr;
    for (const RelationSymbol& s : relation_->symbols) {
      if (s.name == symbol) {
        rs = &s;
        break;
      }
    }
    if (!rs) return;
    const auto kind = model_.kinds.find(rs->kind);
    if (kind == model_.kinds.end()) return;
    const std::optional<double> s = value.is_object() ? si_number(value) : std::nullopt;
    if (!s) return;
    const Token& t = tokens_[p];
    double v = 0;
    std::string unit_text;
    const auto u = read_unit_after(tokens_, tokens_.size(), p);
    // A unit counts only when its dimension fits the kind. Without a fitting unit the bare number
    // is used for a dimensionless kind, with the unit text left empty, and any other kind gets no
    // tie.
    if (u && same_dimension(u->unit.dimension, kind->second.dimension)) {
      v = to_si(t.value, u->unit, kind->second.difference);
      unit_text = u->unit_text;
    } else if (is_dimensionless(kind->second.dimension)) {
      v = t.value;
    } else {
      return;
    }
    if (numbers_match(v, *s)) {
      ties.push_back({symbol, p, std::nullopt, value_form::with_unit{unit_text, false}});
    } else if (numbers_match(-v, *s)) {
      // The question may state the magnitude of a negative value: a written 5 ties to a documented
      // -5, and the flag records the change of sign. Zero matches the branch above and is not
      // flagged.
      ties.push_back({symbol, p, std::nullopt, value_form::with_unit{unit_text, true}});
    }
  }

  const Model& model_;
  const Relation* relation_;
  std::span<const Token> tokens_;
};

// A tie is used only when nothing else competes for it: no other tie at its
// token (or its list element), no other tie of its symbol, and its token's
// text written nowhere else.
PositionMap unique_ties(const std::vector<Tie>& ties, const FormLoader& loader) {
  PositionMap map;
  for (const Tie& t : ties) {
    // Both counts include the tie itself, so 1 means that it has no competitor. Two inputs
    // documented as 5 that tie to the same 5 each count 2, and neither is kept.
    std::size_t same_place = 0, same_symbol = 0;
    for (const Tie& o : ties) {
      // Ties to different elements of one list do not compete, but a tie to the whole token
      // competes with each of its elements.
      if (o.position == t.position && (!o.element || !t.element || *o.element == *t.element)) ++same_place;
      if (o.symbol == t.symbol) ++same_symbol;
    }
    if (same_place == 1 && same_symbol == 1 && !loader.repeated(t.position))
      map.insert_or_assign(t.symbol, TiedPosition{t.position, t.form});
  }
  return map;
}

} // namespace

// Compares the raw text, so "2" and "2.0" differ. The range is cut to the shorter list and surplus
// tokens are not reported, which is why the caller compares the lengths first.
std::vector<std::size_t> differing_positions(std::span<const Token> a, std::span<const Token> b, std::size_t from,
                                             std::size_t to) {
  std::vector<std::size_t> out;
  to = std::min({to, a.size(), b.size()});
  for (std::size_t p = from; p < to; ++p)
    if (a[p].raw != b[p].raw) out.push_back(p);
  return out;
}

// Several symbols can share one position when each is tied to a different element of the same
// list.
std::vector<std::string> entries_at_position(const PositionMap& map, std::size_t position) {
  std::vector<std::string> out;
  for (const auto& [symbol, tied] : map)
    if (tied.index == position) out.push_back(symbol);
  return out;
}

// An input present on only one side counts as differing too. The second loop adds only names the
// form lacks, as the first has already compared the shared ones. If either side is not an object,
// the result is empty.
SymbolSet differing_inputs(const JsonValue& form_inputs, const JsonValue& check_inputs, bool relation_exists) {
  SymbolSet out;
  if (!form_inputs.is_object() || !check_inputs.is_object()) return out;
  for (const JsonMember& m : form_inputs.members()) {
    const JsonValue* other = check_inputs.find(m.key);
    if (!other || !same_documented_value(m.value, *other, relation_exists)) out.insert(m.key);
  }
  for (const JsonMember& m : check_inputs.members())
    if (!form_inputs.find(m.key)) out.insert(m.key);
  return out;
}

// Holds only if each symbol tied to the changed token has a new documented value and reading the
// check's token in the tied form gives that value. An empty symbol list would pass, so the caller
// skips positions without ties.
bool check_confirms(const Model& model, const std::vector<std::string>& symbols, const SymbolSet& differing,
                    const PositionMap& map, std::string_view key, std::span<const Token> check_tokens,
                    const JsonValue& check_inputs, bool relation_exists) {
  for (const std::string& symbol : symbols) {
    // The token changed but this input's documented value did not, so the input cannot come from
    // that token.
    if (!differing.contains(symbol)) return false;
    const auto tied = map.find(symbol);
    if (tied == map.end()) return false;
    // The check read by itself, with this one input at its position.
    DocumentedQuestion doc;
    doc.tokens.assign(check_tokens.begin(), check_tokens.end());
    doc.unit_marks.assign(doc.tokens.size(), false);
    doc.outcome = std::string(outcome_text(Outcome::Solved));
    doc.key = std::string(key);
    doc.inputs.push_back({symbol, input_source::position{tied->second.index, tied->second.form}});
    const auto read = read_documented_values(doc, check_tokens, check_tokens.size());
    if (!read || read->empty()) return false;
    const EngineValue& value = read->front().second;
    JsonValue compared;
    if (relation_exists) {
      const Relation* relation = find_relation(model.relations, key);
      const RelationSymbol* rs = nullptr;
      if (relation) {
        for (const RelationSymbol& s : relation->symbols) {
          if (s.name == symbol) {
            rs = &s;
            break;
          }
        }
      }
      const auto kind = rs ? model.kinds.find(rs->kind) : model.kinds.end();
      if (kind == model.kinds.end() || !value.is_text()) return false;
      // For a relation the value comes back as text and is read again as a number with an optional
      // unit. It is then converted and wrapped as an object with "si", the shape that
      // same_documented_value compares. Without a unit the number is taken as it stands.
      const std::vector<Token> written = tokenize_question(value.as_text());
      if (written.empty() || written[0].kind != TokenKind::number) return false;
      double x = written[0].value;
      if (const auto u = read_unit_after(written, written.size(), 0)) x = to_si(x, u->unit, kind->second.difference);
      compared = JsonValue::object();
      // JSON has no number for infinity or NaN, so such a result is stored as null.
      compared.set("si", std::isfinite(x) ? JsonValue::number(json_double_text(x)) : JsonValue::null());
    } else {
      compared = engine_value_to_json(value);
    }
    const JsonValue* documented = check_inputs.find(symbol);
    if (!documented || !same_documented_value(compared, *documented, relation_exists)) return false;
  }
  return true;
}

// For a relation both sides need a finite "si" number, and a missing one makes them unequal. List
// elements are compared with the flag off, because they are plain values and not objects with
// "si".
bool same_documented_value(const JsonValue& a, const JsonValue& b, bool relation_exists) {
  if (relation_exists) {
    const std::optional<double> x = a.is_object() ? si_number(a) : std::nullopt;
    const std::optional<double> y = b.is_object() ? si_number(b) : std::nullopt;
    return x && y && numbers_match(*x, *y, SI_TOLERANCE);
  }
  // Compares by value within SI_TOLERANCE, so 2 and 2.0 agree here, whereas json_equal compares
  // the number texts.
  if (a.is_number() && b.is_number()) {
    const std::optional<double> x = json_number_to_double(a.number_text());
    const std::optional<double> y = json_number_to_double(b.number_text());
    return x && y && numbers_match(*x, *y, SI_TOLERANCE);
  }
  if (a.is_string() && b.is_string()) {
    // Lists are tried first, so "0, 2.5" equals "[0, 2.5]". If either text is no list, both are
    // compared token by token, with numbers by value.
    const std::optional<JsonValue> la = list_or_elements(a.as_string());
    const std::optional<JsonValue> lb = list_or_elements(b.as_string());
    if (la && lb) return same_documented_value(*la, *lb, false);
    const std::vector<Token> ta = tokenize_question(a.as_string());
    const std::vector<Token> tb = tokenize_question(b.as_string());
    return ta.size() == tb.size() && token_lists_equal(ta, tb);
  }
  if ((a.is_string() && b.is_array()) || (a.is_array() && b.is_string())) {
    const JsonValue& text = a.is_string() ? a : b;
    const JsonValue& array = a.is_array() ? a : b;
    const std::optional<JsonValue> list = list_or_elements(text.as_string());
    return list && same_documented_value(*list, array, false);
  }
  if (a.is_array() && b.is_array()) {
    if (a.items().size() != b.items().size()) return false;
    for (std::size_t i = 0; i < a.items().size(); ++i)
      if (!same_documented_value(a.items()[i], b.items()[i], false)) return false;
    return true;
  }
  // What is left is compared exactly: booleans, nulls, objects and mixed pairs. A number against a
  // string is therefore unequal.
  return json_equal(a, b);
}

// Strict comparison: numbers are equal only when written alike, so 1 and 1.0 differ.
bool json_equal(const JsonValue& a, const JsonValue& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case JsonKind::Null: return true;
    case JsonKind::Bool: return a.as_bool() == b.as_bool();
    case JsonKind::Number: return a.number_text() == b.number_text();
    case JsonKind::String: return a.as_string() == b.as_string();
    case JsonKind::Array: {
      if (a.items().size() != b.items().size()) return false;
      for (std::size_t i = 0; i < a.items().size(); ++i)
        if (!json_equal(a.items()[i], b.items()[i])) return false;
      return true;
    }
    case JsonKind::Object: {
      // With equal member counts, looking up one side's keys in the other is enough, and the order
      // of members does not matter.
      if (a.members().size() != b.members().size()) return false;
      for (const JsonMember& m : a.members()) {
        const JsonValue* other = b.find(m.key);
        if (!other || !json_equal(m.value, *other)) return false;
      }
      return true;
    }
  }
  return false;
}

// Two number tokens may differ in spelling as long as their values match. All other pairs,
// including a number against another kind, need the same raw text.
bool token_lists_equal(std::span<const Token> a, std::span<const Token> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Token& x = a[i];
    const Token& y = b[i];
    if (x.kind == TokenKind::number && y.kind == TokenKind::number && numbers_match(x.value, y.value)) continue;
    if (x.raw != y.raw) return false;
  }
  return true;
}

// Returns nullopt when the question text is missing or, for a solved form, when the key or the
// inputs object is missing or an untied relation input has no finite "si". An unsolved form yields
// only its tokens and outcome.
std::optional<DocumentedQuestion> load_documented_question(const Model& model, const JsonValue& form) {
  const JsonValue* q = form.find("q");
  if (!q || !q->is_string()) return std::nullopt;
  DocumentedQuestion doc;
  doc.tokens = core_tokens(q->as_string());
  doc.unit_marks.assign(doc.tokens.size(), false);
  const JsonValue* outcome = form.find("outcome");
  doc.outcome = outcome && outcome->is_string() ? outcome->as_string() : std::string();
  // No key, inputs or target, whatever the form says.
  if (parse_outcome(doc.outcome) != Outcome::Solved) return doc;

  const JsonValue* key = form.find("key");
  const JsonValue* inputs = form.find("inputs");
  if (!key || !key->is_string() || key->as_string().empty() || !inputs || !inputs->is_object()) return std::nullopt;
  doc.key = key->as_string();
  const Relation* relation = find_relation(model.relations, doc.key);
  // A view into doc.tokens that the loader shares, so the token list must not change from here on.
  const std::span<const Token> tokens = doc.tokens;
  const FormLoader loader(model, relation, tokens);

  std::vector<Tie> ties;
  for (std::size_t p = 0; p < tokens.size(); ++p) {
    if (tokens[p].kind != TokenKind::number && tokens[p].kind != TokenKind::list) continue;
    if (p > 0 && tokens[p - 1].raw == "^") continue;  // an exponent, never a value
    for (const JsonMember& m : inputs->members()) loader.find_ties(p, m.key, m.value, ties);
  }
  PositionMap map = unique_ties(ties, loader);

  // A check that changes exactly one tied token confirms that token's inputs
  // when reading it gives the check's values, and refutes them otherwise.
  if (const JsonValue* checks = form.find("checks"); checks && checks->is_array()) {
    SymbolSet confirmed, refuted;
    const auto& list = checks->items();
    // The limit counts checks by their place in the list, so those skipped below use it up as
    // well.
    for (std::size_t c = 0; c < list.size() && c < CHECK_LIMIT; ++c) {
      const JsonValue* cq = list[c].find("q");
      const JsonValue* ci = list[c].find("inputs");
      if (!cq || !cq->is_string() || !ci || !ci->is_object()) continue;
      const std::vector<Token> check_tokens = core_tokens(cq->as_string());
      // Positions are compared one to one, which only works for token lists of equal length.
      if (check_tokens.size() != tokens.size()) continue;
      const std::vector<std::size_t> differ = differing_positions(tokens, check_tokens, 0, tokens.size());
      // With two or more changed tokens, a changed input could not be traced to one of them.
      if (differ.size() != 1) continue;
      const std::vector<std::string> at = entries_at_position(map, differ[0]);
      if (at.empty()) continue;
      const SymbolSet differing = differing_inputs(*inputs, *ci, relation != nullptr);
      // Equal sizes, together with each tied symbol being among the differing ones, mean that no
      // other input changed. If the token 5 becomes 7 and its input follows, the check confirms.
      // If a second, untied input changes as well, the sizes are 2 and 1 and the check refutes.
      const bool confirms = differing.size() == at.size() &&
                            check_confirms(model, at, differing, map, doc.key, check_tokens, *ci, relation != nullptr);
      (confirms ? confirmed : refuted).insert(at.begin(), at.end());
    }
    // Once a checks array exists, a tie needs at least one confirmation and no refutation. Ties
    // that no check tested are dropped too, so an empty array drops them all, while a form without
    // the array keeps its unique ties.
    std::erase_if(map, [&](const auto& entry) {
      return !confirmed.contains(entry.first) || refuted.contains(entry.first);
    });
  }

  // Inputs keep the order of the form. A tied one is stored as a position with its form, any other
  // as a fixed value.
  for (const JsonMember& m : inputs->members()) {
    if (const auto tied = map.find(m.key); tied != map.end()) {
      const TiedPosition& at = tied->second;
      std::string_view unit_text;
      if (const auto* f = std::get_if<value_form::with_unit>(&at.form)) unit_text = f->unit_text;
      if (const auto* f = std::get_if<value_form::converted>(&at.form)) unit_text = f->unit_text;
      if (!unit_text.empty()) {
        if (const auto u = read_unit_after(tokens, tokens.size(), at.index)) {
          // Marks the unit's tokens but not the number: with the number at 3 and a unit of two
          // tokens, 4 and 5 are marked.
          for (std::size_t k = at.index + 1; k <= at.index + u->token_count && k < tokens.size(); ++k)
            doc.unit_marks[k] = true;
        }
      }
      doc.inputs.push_back({m.key, input_source::position{at.index, at.form}});
    } else if (relation) {
      // An untied relation input must supply a finite "si" number as its fixed value, so without
      // one the whole question is rejected.
      const std::optional<double> si = m.value.is_object() ? si_number(m.value) : std::nullopt;
      if (!si) return std::nullopt;
      doc.inputs.push_back({m.key, input_source::given{*m.value.find("si")}});
    } else {
      doc.inputs.push_back({m.key, input_source::given{m.value}});
    }
  }
  // The target is optional, and one that is not a string is ignored without rejecting the
  // question.
  if (const JsonValue* target = form.find("target"); target && target->is_string()) doc.target = target->as_string();
  return doc;
}

} // namespace zu

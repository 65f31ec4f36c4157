//===- civil_reading_checks.h - Values a question reading carries, compared with the documented ones --===//
//
// The comparisons the reader's property tests share: a value as the reader
// writes it in SI, the same value however written, and the symbol each
// "= value" of a documented question states.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iostream>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "zu/base/json.h"
#include "zu/base/num.h"
#include "zu/civil/model.h"
#include "zu/engine/units.h"
#include "zu/reader/documented.h"
#include "zu/reader/index.h"
#include "zu/reader/read_question.h"
#include "zu/reader/tokens.h"
#include "zu/reader/written_values.h"

namespace civil_reading {

inline std::string member_text(const zu::JsonValue& o, std::string_view key) {
  const zu::JsonValue* v = o.find(key);
  if (!v) return "<absent>";
  return v->is_string() ? v->as_string() : zu::json_write(*v);
}

// The SI number of a value as the reader writes it: a number as it is, a
// text "75 mm/h" through the unit table.
inline std::optional<double> si_of(const zu::JsonValue& v) {
  if (v.is_number()) return std::stod(v.number_text());
  if (!v.is_string()) return std::nullopt;
  const std::string& t = v.as_string();
  const std::size_t space = t.find(' ');
  if (space == std::string::npos) return std::nullopt;
  const auto unit = zu::parse_quantity(t.substr(space + 1));
  if (!unit.ok()) return std::nullopt;
  // The number as the engine reads it, Python's digit groups ("1_0") too.
  const std::optional<double> x = zu::parse_float_text(t.substr(0, space));
  if (!x) return std::nullopt;
  return *x * unit.value().scale + unit.value().offset;
}

// Whether a value read from a question is the documented one: numbers and
// quantities within 1e-9 in SI, lists element by element, texts as written.
inline bool same_value(const zu::JsonValue& read, const zu::JsonValue& documented) {
  if (read.is_array() || documented.is_array()) return zu::lists_equal(read, documented);
  const std::optional<double> a = si_of(read);
  const std::optional<double> b = si_of(documented);
  if (a && b) return zu::numbers_match(*a, *b);
  return !a && !b && read.is_string() && documented.is_string() && read.as_string() == documented.as_string();
}

// The reading of a question on the civil model.
inline zu::JsonValue ask(const std::string& question) { return zu::read_question(zu::civil::civil_model(), question); }

// The value a reading placed on an input, or null.
inline const zu::JsonValue* placed(const zu::JsonValue& o, const std::string& symbol) {
  const zu::JsonValue* inputs = o.find("inputs");
  return inputs && inputs->is_object() ? inputs->find(symbol) : nullptr;
}

// A question and what its reading places on one input.
struct ReadCase {
  const char* question;
  const char* symbol;
  const char* read;   // the value as the reader writes it (JSON); null: left unplaced
  const char* doubt;  // a text of the message; "" for none asked
};

// Each case ends with the stated value on its input, or the input
// unplaced (and, where `unplaced_unsolved`, the question not SOLVED), and
// its message holds the case's doubt.
inline void expect_read(std::initializer_list<ReadCase> cases, bool unplaced_unsolved) {
  for (const ReadCase& c : cases) {
    const zu::JsonValue o = ask(c.question);
    const std::string message = member_text(o, "message");
    const zu::JsonValue* v = placed(o, c.symbol);
    if (!c.read) {
      EXPECT_EQ(v, nullptr) << c.question << "\n" << zu::json_write(o);
      if (unplaced_unsolved) EXPECT_NE(member_text(o, "outcome"), "SOLVED") << c.question << "\n" << zu::json_write(o);
    } else {
      ASSERT_NE(v, nullptr) << c.question << "\n" << message;
      const zu::JsonRead want = zu::json_parse(c.read);
      ASSERT_TRUE(want.ok()) << c.read;
      EXPECT_TRUE(same_value(*v, want.value())) << c.question << "\n" << zu::json_write(*v) << " read, " << c.read;
    }
    EXPECT_NE(message.find(c.doubt), std::string::npos) << c.question << "\n" << message;
  }
}

// The symbol each "= value" of a documented question states, by the token
// the documented form reads it from (an index into the whole question's
// tokens).
inline std::map<std::size_t, std::string> stated_symbols(const std::vector<zu::Token>& tokens) {
  std::map<std::size_t, std::string> out;
  const zu::CoreRange core = zu::question_core(tokens);
  const auto index = zu::question_index(zu::civil::civil_model());
  for (const zu::DocumentedQuestion& d : index->documented) {
    if (d.key.empty() || d.tokens.size() != core.end - core.start) continue;
    bool same = true;
    for (std::size_t k = 0; k < d.tokens.size() && same; ++k) same = d.tokens[k].raw == tokens[core.start + k].raw;
    if (!same) continue;
    for (const zu::DocumentedInput& in : d.inputs)
      if (const auto* p = std::get_if<zu::input_source::position>(&in.source)) out[core.start + p->index] = in.symbol;
    break;
  }
  return out;
}

// [SECTION] The tables the scripts beside the tests write

// Counts the values a reading on the capability `key` placed as `stated`
// says (numbers in SI), and writes every other one into `wrong`; false
// where the reading is of another capability.
inline bool placed_as_stated(const zu::JsonValue& o, const char* key, const zu::JsonValue& stated, std::size_t& right,
                             std::string& wrong) {
  const zu::JsonValue* inputs = o.find("inputs");
  if (member_text(o, "capability") != key || !inputs || !inputs->is_object()) return false;
  for (const zu::JsonMember& m : inputs->members()) {
    const zu::JsonValue* want = stated.find(m.key);
    if (want && same_value(m.value, *want)) {
      ++right;
    } else {
      wrong += " " + m.key + "=" + zu::json_write(m.value);
    }
  }
  return true;
}

// A generated question of a statement form, as the scripts' --inc writes it.
struct FormQuestion {
  const char* form;
  const char* key;
  const char* question;
  const char* stated;  // JSON: the stated inputs in SI
  const char* others;  // JSON: the values said of other things, in SI
  const char* target;  // the input the form writes; "" for none
  bool placed;         // the target placed when the table was written
};

// No value placed that the question does not state for its input, and
// every target placed when the table was written placed still.
inline void expect_generated(std::span<const FormQuestion> forms) {
  std::size_t kept = 0, marked = 0;
  for (const FormQuestion& f : forms) {
    const zu::JsonRead stated = zu::json_parse(f.stated);
    ASSERT_TRUE(stated.ok()) << f.stated;
    const zu::JsonValue o = ask(f.question);
    std::size_t right = 0;
    std::string wrong;
    placed_as_stated(o, f.key, stated.value(), right, wrong);
    EXPECT_EQ(wrong, "") << "[" << f.form << "] " << f.question << "\n" << zu::json_write(o);
    if (f.placed) {
      ++marked;
      const zu::JsonValue* v = placed(o, f.target);
      const zu::JsonValue* want = stated.value().find(f.target);
      const bool kept_here = member_text(o, "capability") == f.key && v && want && same_value(*v, *want);
      kept += kept_here ? 1 : 0;
      EXPECT_TRUE(kept_here) << "[" << f.form << "] no longer placed: " << f.question << "\n" << zu::json_write(o);
    }
  }
  std::cout << forms.size() << " generated questions, " << kept << " of " << marked
            << " targets placed as when the table was written\n";
}

// A question written by hand, as the scripts' --inc writes it.
struct NaturalQuestion {
  const char* key;
  const char* question;
  const char* stated;  // JSON: the stated inputs as the reader writes them in SI
  std::size_t right;   // values placed right when the table was written
  bool whole;          // read whole then
};

// No value placed wrong, no fewer placed right than when the table was
// written, and every question read whole then read whole still.
inline void expect_natural(std::span<const NaturalQuestion> questions) {
  std::size_t right_total = 0, floor = 0;
  for (const NaturalQuestion& q : questions) {
    const zu::JsonRead stated = zu::json_parse(q.stated);
    ASSERT_TRUE(stated.ok()) << q.stated;
    const zu::JsonValue o = ask(q.question);
    std::size_t right = 0;
    std::string wrong;
    placed_as_stated(o, q.key, stated.value(), right, wrong);
    EXPECT_EQ(wrong, "") << q.question << "\n" << zu::json_write(o);
    EXPECT_GE(right, q.right) << "fewer values placed: " << q.question << "\n" << zu::json_write(o);
    if (q.whole) EXPECT_EQ(right, stated.value().members().size()) << q.question << "\n" << zu::json_write(o);
    right_total += right;
    floor += q.right;
  }
  std::cout << questions.size() << " questions: " << right_total << " values placed right (" << floor
            << " when the table was written)\n";
}

} // namespace civil_reading

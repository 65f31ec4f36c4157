//===- civil_natural_questions_test.cpp - Questions as users write them, read whole or never solved wrongly --===//
//
// 264 questions over every capability, written as users write them (terse,
// in sentences, as data lists) before the reader parsed statements whole:
// data/natural_questions.py holds them with the values each states, and
// writes data/natural_questions.inc with those values in SI (its own table
// of units) and a mark for each question the reader read whole when the
// table was written. Every question marked so must still read whole:
// SOLVED on its capability with exactly its stated inputs. No question, read
// whole or not, may place a value its text does not state on its
// capability, nor be SOLVED with one.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>

#include "civil_reading_checks.h"
#include "zu/base/json.h"
#include "zu/civil/model.h"
#include "zu/reader/read_question.h"

namespace {

using civil_reading::member_text;
using zu::civil::civil_model;

struct NaturalQuestion {
  const char* key;
  const char* question;
  const char* inputs;  // JSON: the stated inputs in SI
  bool read_whole;     // read whole when the table was written
};

constexpr NaturalQuestion kQuestions[] = {
#include "data/natural_questions.inc"
};

std::string without_blanks(std::string s) {
  std::erase(s, ' ');
  return s;
}

// The value read is the one stated: numbers and quantities in SI, lists
// item by item, words and edge lists as written, blanks aside.
bool same_stated(const zu::JsonValue& read, const zu::JsonValue& stated) {
  if (read.is_string() && stated.is_string() && !civil_reading::si_of(read))
    return without_blanks(read.as_string()) == without_blanks(stated.as_string());
  return civil_reading::same_value(read, stated);
}

TEST(CivilNaturalQuestions, ReadWholeOrNeverWithAValueNotStated) {
  std::size_t whole = 0, marked = 0, placed = 0, differing = 0, solved = 0;
  for (const NaturalQuestion& nq : kQuestions) {
    const zu::JsonRead stated = zu::json_parse(nq.inputs);
    ASSERT_TRUE(stated.ok()) << nq.inputs;
    const zu::JsonValue o = zu::read_question(civil_model(), nq.question);
    const zu::JsonValue* inputs = o.find("inputs");
    const bool on_key = member_text(o, "capability") == nq.key && inputs && inputs->is_object();
    std::size_t right = 0;
    for (const zu::JsonMember& m : on_key ? inputs->members() : std::vector<zu::JsonMember>{}) {
      const zu::JsonValue* want = stated.value().find(m.key);
      const bool same = want && same_stated(m.value, *want);
      right += same ? 1 : 0;
      EXPECT_TRUE(same) << nq.question << "\n" << m.key << " read " << zu::json_write(m.value);
    }
    const std::size_t read = on_key ? inputs->members().size() : 0;
    placed += read;
    differing += read - right;
    const bool is_solved = on_key && member_text(o, "outcome") == "SOLVED";
    solved += is_solved ? 1 : 0;
    const bool read_whole = is_solved && right == read && read == stated.value().members().size();
    whole += read_whole ? 1 : 0;
    if (nq.read_whole) {
      ++marked;
      EXPECT_TRUE(read_whole) << "no longer read whole: " << nq.question << "\n" << zu::json_write(o);
    }
  }
  EXPECT_EQ(differing, 0u);
  std::cout << "[ " << std::size(kQuestions) << " natural questions: " << whole << " read whole (" << marked
            << " marked), " << solved << " solved, " << placed << " values placed, " << differing << " differ ]\n";
}

} // namespace

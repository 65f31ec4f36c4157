//===- civil_reader_questions_test.cpp - Tests of the documented questions the reader loads --===//
//
// The civil model's documented questions as the question reader loads them:
// every form enters, and each solved one reads its own question and its
// checks back to the values it documents.
#include "zu/civil/model.h"
#include "zu/reader/documented.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using zu::DocumentedQuestion;
using zu::JsonValue;

struct Loaded {
  const JsonValue* form;
  DocumentedQuestion doc;
};

const std::vector<Loaded>& loaded() {
  static const std::vector<Loaded> all = [] {
    std::vector<Loaded> out;
    const zu::Model& m = zu::civil::civil_model();
    for (const JsonValue& form : m.forms) {
      std::optional<DocumentedQuestion> d = zu::load_documented_question(m, form);
      EXPECT_TRUE(d.has_value()) << zu::json_write(form).substr(0, 200);
      if (d) out.push_back({&form, std::move(*d)});
    }
    return out;
  }();
  return all;
}

// The values a question reads as, compared with documented inputs by the
// loader's own rule for documented values.
std::string mismatch(const std::vector<zu::ReadValue>& read, const JsonValue& documented) {
  std::string out;
  if (read.size() != documented.members().size()) return "another number of inputs";
  for (const auto& [symbol, value] : read) {
    const JsonValue* d = documented.find(symbol);
    const JsonValue got = zu::engine_value_to_json(value);
    if (!d || !zu::same_documented_value(got, *d, false))
      out += symbol + " read " + zu::json_write(got) + " documented " + (d ? zu::json_write(*d) : "nothing") + "; ";
  }
  return out;
}

std::vector<zu::Token> core(const JsonValue& form) { return zu::core_tokens(form.find("q")->as_string()); }

TEST(CivilReaderQuestions, EveryFormEnters) {
  const zu::Model& m = zu::civil::civil_model();
  ASSERT_EQ(m.forms.size(), 390u);
  ASSERT_EQ(loaded().size(), 390u);
  std::map<std::string, int> outcomes;
  int with_key = 0;
  for (const Loaded& l : loaded()) {
    const DocumentedQuestion& d = l.doc;
    outcomes[d.outcome]++;
    EXPECT_EQ(d.unit_marks.size(), d.tokens.size());
    EXPECT_FALSE(d.target.has_value());  // the civil forms name no target
    if (d.outcome != "SOLVED") {
      EXPECT_TRUE(d.key.empty());
      EXPECT_TRUE(d.inputs.empty());
      continue;
    }
    ++with_key;
    EXPECT_EQ(d.key, l.form->find("key")->as_string());
    EXPECT_NE(zu::find_capability(m.procedures, d.key), nullptr) << d.key;
    // Every documented input, in the form's order.
    const auto& members = l.form->find("inputs")->members();
    ASSERT_EQ(d.inputs.size(), members.size()) << d.key;
    for (std::size_t i = 0; i < members.size(); ++i) EXPECT_EQ(d.inputs[i].symbol, members[i].key) << d.key;
  }
  EXPECT_EQ(with_key, 176);
  EXPECT_EQ(outcomes, (std::map<std::string, int>{
                          {"SOLVED", 176}, {"UNRECOGNIZED_FORMAT", 88}, {"NEEDS_INPUT", 87}, {"INVALID_INPUT", 39}}));
}

// Each documented question reads its own text back to its documented values.
TEST(CivilReaderQuestions, EachSolvedFormReadsItself) {
  std::size_t positions = 0, inputs = 0;
  for (const Loaded& l : loaded()) {
    const std::vector<zu::Token> tokens = core(*l.form);
    const auto read = zu::read_documented_values(l.doc, tokens, tokens.size());
    ASSERT_TRUE(read.has_value()) << l.form->find("q")->as_string();
    if (l.doc.outcome != "SOLVED") {
      EXPECT_TRUE(read->empty());
      continue;
    }
    EXPECT_EQ(mismatch(*read, *l.form->find("inputs")), "") << l.form->find("q")->as_string();
    inputs += l.doc.inputs.size();
    for (const zu::DocumentedInput& in : l.doc.inputs) {
      const auto* p = std::get_if<zu::input_source::position>(&in.source);
      if (!p) continue;
      ++positions;
      ASSERT_LT(p->index, tokens.size());
      EXPECT_TRUE(tokens[p->index].kind == zu::TokenKind::number || tokens[p->index].kind == zu::TokenKind::list);
    }
  }
  // Most documented values (over nine in ten) are written once and
  // confirmed by a check.
  EXPECT_GT(positions * 10, inputs * 9) << positions << " of " << inputs;
}

// A check reads by its form either not at all, or as the values the check
// itself documents: a confirmed position never reads a wrong value.
TEST(CivilReaderQuestions, ChecksReadAsTheyDocument) {
  std::size_t read_checks = 0, all_checks = 0;
  for (const Loaded& l : loaded()) {
    const JsonValue* checks = l.form->find("checks");
    if (l.doc.outcome != "SOLVED" || !checks) continue;
    for (const JsonValue& check : checks->items()) {
      ++all_checks;
      const std::vector<zu::Token> tokens = core(check);
      const auto read = zu::read_documented_values(l.doc, tokens, tokens.size());
      if (!read) continue;
      ++read_checks;
      EXPECT_EQ(mismatch(*read, *check.find("inputs")), "") << check.find("q")->as_string();
    }
  }
  EXPECT_GT(read_checks * 10, all_checks * 9) << read_checks << " of " << all_checks;
}

// A question that leaves a value out, or adds a stray one, never reads as a
// solved form. (The out-of-range questions do: they differ from a solved
// one only in their values, and the range checks are the solve's business.)
TEST(CivilReaderQuestions, IncompleteOrStrayQuestionsDoNotReadAsSolvedOnes) {
  for (const Loaded& unsolved : loaded()) {
    if (unsolved.doc.outcome != "NEEDS_INPUT" && unsolved.doc.outcome != "UNRECOGNIZED_FORMAT") continue;
    const std::vector<zu::Token> tokens = core(*unsolved.form);
    for (const Loaded& solved : loaded()) {
      if (solved.doc.outcome != "SOLVED") continue;
      EXPECT_FALSE(zu::read_documented_values(solved.doc, tokens, tokens.size()).has_value())
          << unsolved.form->find("q")->as_string() << " reads as " << solved.form->find("q")->as_string();
    }
  }
}

} // namespace

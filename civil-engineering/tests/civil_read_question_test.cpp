//===- civil_read_question_test.cpp - Tests of typed questions read against the civil model --===//
//
// Typed questions read against the civil model: the refusals, the
// documented-question road, the scored road, the outcome objects' key
// order, every documented question and check, threads, and hostile text.
#include "zu/civil/model.h"
#include "zu/base/json.h"
#include "zu/reader/binder.h"
#include "zu/reader/choose.h"
#include "zu/reader/read_question.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "civil_test_support.h"
#include "reader/fuzz_texts.h"

namespace {

using zu::civil::civil_model;

zu::JsonValue ask(const std::string& question) { return zu::read_question(civil_model(), question); }

std::string member_text(const zu::JsonValue& o, std::string_view key) {
  const zu::JsonValue* v = o.find(key);
  if (!v) return "<absent>";
  return v->is_string() ? v->as_string() : zu::json_write(*v);
}

std::string keys_of(const zu::JsonValue& o) {
  std::string out;
  for (const zu::JsonMember& m : o.members()) out += (out.empty() ? "" : " ") + m.key;
  return out;
}

const char* const kNoCapability =
    "No capability of this model matches these words. Search the capabilities or use one of the documented examples.";

TEST(CivilReadQuestion, LimitsAndRefusals) {
  std::string two_thousand;
  for (int i = 0; i < 2000; ++i) two_thousand += "\xC3\xA9";  // one word of 2000 characters, 4000 bytes
  std::string many_numbers = "values [";
  for (int i = 0; i < 10000; ++i) many_numbers += std::to_string(i) + ", ";
  many_numbers += "1]";
  const struct {
    std::string question;
    const char* outcome;
    const char* message;  // null: any message
  } cases[] = {
      {two_thousand + "\xC3\xA9", "INVALID_INPUT", "The question is longer than 2000 characters."},
      {std::string(1 << 20, 'q'), "INVALID_INPUT", "The question is longer than 2000 characters."},
      {"   ", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples."},
      {"", "UNRECOGNIZED_FORMAT", "Type a question, e.g. one of the documented examples."},
      {[] {
         std::string s;
         for (int i = 0; i < 500; ++i) s += "a ";
         return s;
       }(),
       "INVALID_INPUT", "The question is too long to read."},
      {"what is the", "UNRECOGNIZED_FORMAT", kNoCapability},
      {"the of and", "UNRECOGNIZED_FORMAT", kNoCapability},
      {two_thousand, "UNRECOGNIZED_FORMAT", kNoCapability},  // passes the length check
      {std::string("critical\0depth", 14), "", nullptr},
      {"critical depth \xFF\xFE rectangular", "", nullptr},
      {many_numbers, "", nullptr},
      {std::string(1500, '[') + "1" + std::string(1500, ']'), "", nullptr},
      {std::string(1999, '('), "", nullptr},
  };
  for (const auto& c : cases) {
    const zu::JsonValue o = ask(c.question);
    ASSERT_TRUE(o.is_object());
    const std::string outcome = member_text(o, "outcome");
    if (*c.outcome) {
      EXPECT_EQ(outcome, c.outcome) << c.question.substr(0, 60);
    }
    EXPECT_NE(outcome, "<absent>");
    EXPECT_NE(outcome, "INTERNAL_ERROR") << c.question.substr(0, 60);
    if (c.message) {
      EXPECT_EQ(member_text(o, "message"), c.message) << c.question.substr(0, 60);
    }
  }
  EXPECT_EQ(keys_of(ask("   ")), "outcome capability inputs target message");
}

TEST(CivilReadQuestion, DocumentedRoad) {
  const std::string q = "Specific energy and alternate depth with discharge = 6 m^3/s, width = 2 m and depth = 0.4 m.";
  zu::JsonValue o = ask(q);
  EXPECT_EQ(keys_of(o), "capability name kind inputs target request reading outcome message answer");
  EXPECT_EQ(member_text(o, "outcome"), "SOLVED");
  EXPECT_EQ(member_text(o, "capability"), "alternate_depth_rectangular");
  EXPECT_EQ(member_text(o, "inputs"), R"({"Q":6.0,"b":2.0,"y":0.4})");
  EXPECT_EQ(member_text(o, "reading"), "form");
  EXPECT_EQ(member_text(o, "target"), "E");  // the asked output, though a procedure solves without it
  EXPECT_EQ(member_text(o, "request"), R"({"key":"alternate_depth_rectangular","inputs":{"Q":6.0,"b":2.0,"y":0.4},"target":null})");
  EXPECT_EQ(member_text(o, "message"), "Specific energy and alternate depth in a rectangular channel.");
  // E = y + Q^2 / (2 g b^2 y^2) with g = 9.80665: 3.26697247706 (CPython).
  EXPECT_EQ(member_text(*o.find("answer"), "value"), "3.26697247706");

  o = ask("Specific energy and alternate depth with discharge = 7 m^3/s, width = 2 m and depth = 0.4 m.");
  EXPECT_EQ(member_text(o, "outcome"), "SOLVED");
  EXPECT_EQ(member_text(o, "inputs"), R"({"Q":7.0,"b":2.0,"y":0.4})");

  o = ask("Specific energy and alternate depth with discharge = 6 m^3/s, width = 2 m and depth = 0.4 m and colour = 3.");
  EXPECT_EQ(member_text(o, "outcome"), "UNRECOGNIZED_FORMAT");
  EXPECT_EQ(member_text(o, "message"),
            "This documented question is not answered by the package: see the capability's guide for what it computes.");
  EXPECT_EQ(keys_of(o), "outcome capability inputs target message reading");
}

TEST(CivilReadQuestion, ScoredRoad) {
  zu::JsonValue o = ask("What is the Chezy coefficient for n = 0.013 and R = 0.75 m?");
  EXPECT_EQ(member_text(o, "outcome"), "SOLVED");
  EXPECT_EQ(member_text(o, "capability"), "chezy_from_manning");
  EXPECT_EQ(member_text(o, "reading"), "reader");
  EXPECT_EQ(member_text(o, "inputs"), R"({"n":0.013,"R":"0.75 m"})");

  // yc = (q^2/g)^(1/3) with q = 8/3 and g = 9.80665: 0.898302935855 (CPython).
  for (const char* q : {"Q = 8 m^3/s and b = 3 m. What is the critical depth in the rectangular channel?",
                        // The "/" of m^3/s is inside the asked clause: a unit, not a division.
                        "What is the critical depth in the rectangular channel for Q = 8 m^3/s and b = 3 m?"}) {
    o = ask(q);
    EXPECT_EQ(member_text(o, "outcome"), "SOLVED") << q << "\n" << member_text(o, "message");
    EXPECT_EQ(member_text(o, "capability"), "critical_depth_rectangular");
    EXPECT_EQ(member_text(o, "target"), "yc");
    EXPECT_EQ(member_text(*o.find("answer"), "value"), "0.898302935855");
  }
}

TEST(CivilReadQuestion, MeaningChangingWords) {
  const struct {
    const char* tail;
    const char* word;
  } cases[] = {
      {", not the velocity?", "not"},
      {" that doesn't use the velocity?", "doesnt"},
      {" counter-clockwise?", "clockwise"},
      {" without the velocity, not the energy?", "without"},  // only the first is reported
  };
  for (const auto& c : cases) {
    const std::string q = std::string("Q = 8 m^3/s and b = 3 m. What is the critical depth in the rectangular channel") + c.tail;
    const zu::JsonValue o = ask(q);
    EXPECT_EQ(member_text(o, "outcome"), "NEEDS_INPUT") << q;
    EXPECT_EQ(keys_of(o), "capability name kind inputs target request reading alternatives outcome needs message") << q;
    const std::string text = std::string("the word '") + c.word + "' changes the meaning in a way this reader does not read";
    const std::string message = member_text(o, "message");
    EXPECT_NE(message.find(text), std::string::npos) << message;
    EXPECT_EQ(message.find("changes the meaning"), message.rfind("changes the meaning")) << message;
  }
}

// Every documented question asked word for word reaches its documented
// outcome; a SOLVED one reads the documented capability and gives the
// outputs of its documented inputs.
TEST(CivilReadQuestion, EveryDocumentedQuestion) {
  int asked = 0;
  for (const zu::JsonValue& form : civil_model().forms) {
    const std::string q = member_text(form, "q");
    const zu::JsonValue o = ask(q);
    ++asked;
    ASSERT_EQ(member_text(o, "outcome"), member_text(form, "outcome")) << q << "\n" << member_text(o, "message");
    if (member_text(form, "outcome") != "SOLVED") continue;
    EXPECT_EQ(member_text(o, "capability"), member_text(form, "key")) << q;
    const zu::civil::test::Reply direct = zu::civil::test::solve_inputs(member_text(form, "key"), *form.find("inputs"));
    EXPECT_EQ(member_text(*o.find("answer"), "values"), direct.values) << q;
  }
  EXPECT_EQ(asked, 390);
}

// A check asked with its varied value: when the documented form reads it,
// it solves with that value. The others vary a choice word or a value
// whose number is written twice, which no form reads; the scored road then
// reads each statement whole and solves with the check's values, or
// answers NEEDS_INPUT with its doubts (never a wrong value).
TEST(CivilReadQuestion, EveryDocumentedCheck) {
  int by_form = 0, read = 0, needing = 0;
  for (const zu::JsonValue& form : civil_model().forms) {
    const zu::JsonValue* checks = form.find("checks");
    if (!checks || !checks->is_array()) continue;
    for (const zu::JsonValue& check : checks->items()) {
      const std::string q = member_text(check, "q");
      const zu::JsonValue o = ask(q);
      const std::string outcome = member_text(o, "outcome");
      if (member_text(o, "reading") == "form") {
        ++by_form;
        ASSERT_EQ(outcome, "SOLVED") << q;
        const zu::civil::test::Reply direct = zu::civil::test::solve_inputs(member_text(form, "key"), *check.find("inputs"));
        EXPECT_EQ(member_text(*o.find("answer"), "values"), direct.values) << q;
      } else if (outcome == "SOLVED") {
        ++read;
        const zu::civil::test::Reply direct = zu::civil::test::solve_inputs(member_text(form, "key"), *check.find("inputs"));
        EXPECT_EQ(member_text(*o.find("answer"), "values"), direct.values) << q;
      } else {
        EXPECT_EQ(outcome, "NEEDS_INPUT") << q;
        ++needing;
      }
    }
  }
  // Days, hectares, digit powers and rates per hour read as units, so the
  // forms that write them ("10 m/d", "20 ha", "4 1/h") read their checks too.
  EXPECT_EQ(by_form, 617);
  EXPECT_EQ(read, 3);  // "water table ratio = 1" beside "cohesion = 1 kPa", each read by its name
  EXPECT_EQ(needing, 8);
}

TEST(CivilReadQuestion, ThreadsReadAlike) {
  std::vector<std::string> questions;
  for (const zu::JsonValue& form : civil_model().forms) questions.push_back(member_text(form, "q"));
  questions.push_back("Q = 8 m^3/s and b = 3 m. What is the critical depth in the rectangular channel?");
  questions.push_back("What is the Chezy coefficient for n = 0.013 and R = 0.75 m?");
  std::vector<std::string> expected;
  for (const std::string& q : questions) expected.push_back(zu::json_write(ask(q)));
  std::vector<int> mismatches(16, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t i = static_cast<std::size_t>(t); i < questions.size(); i += 4)
        if (zu::json_write(ask(questions[i])) != expected[i]) ++mismatches[static_cast<std::size_t>(t)];
    });
  }
  for (std::thread& t : threads) t.join();
  for (int m : mismatches) EXPECT_EQ(m, 0);
}

TEST(CivilReadQuestion, DebugLines) {
  const std::string q = "Q = 8 m^3/s and b = 3 m. What is the critical depth in the rectangular channel, not the velocity?";
  for (const char* value : {"true", "yes", "1"}) {
    setenv("ZU_ASK_DEBUG", value, 1);
    testing::internal::CaptureStderr();
    (void)ask(q);
    const std::string printed = testing::internal::GetCapturedStderr();
    const auto lines = std::count(printed.begin(), printed.end(), '\n');
    if (std::string_view(value) == "1") {
      EXPECT_EQ(lines, 8);
      EXPECT_EQ(printed.substr(0, printed.find('\n')),
                "critical_depth_rectangular               score  46.661 complete false needs [] unread 0 doubt "
                "[\"the word 'not' changes the meaning in a way this reader does not read\"] target Some(\"yc\")");
    } else {
      EXPECT_EQ(printed, "") << value;
    }
  }
  unsetenv("ZU_ASK_DEBUG");
}

// Random text, and documented questions with words dropped, swapped and
// doubled: every one gets an outcome object with a known outcome.
TEST(CivilReadQuestion, FuzzedQuestions) {
#if defined(ZU_SANITIZED_BUILD)
  constexpr int kTexts = 1500;
#else
  constexpr int kTexts = 12000;
#endif
  const std::set<std::string> outcomes = {"SOLVED", "NEEDS_INPUT", "INVALID_INPUT", "AMBIGUOUS", "OUT_OF_SCOPE",
                                          "UNRECOGNIZED_FORMAT"};
  std::vector<std::string> questions;
  for (const zu::JsonValue& form : civil_model().forms) questions.push_back(member_text(form, "q"));
  zu::test::ReaderTextGenerator gen(0xA5C0FFEEu);
  std::mt19937_64 rng(20261213);
  for (int i = 0; i < kTexts; ++i) {
    std::string text;
    if (i % 2 == 0) {
      text = gen.next();
    } else {
      const std::vector<zu::Token> words = zu::tokenize_question(questions[rng() % questions.size()]);
      for (std::size_t k = 0; k < words.size(); ++k) {
        switch (rng() % 8) {
          case 0: break;                                               // dropped
          case 1: text += words[rng() % words.size()].raw + " "; break;  // another word here
          case 2: text += words[k].raw + " " + words[k].raw + " "; break;
          default: text += words[k].raw + " ";
        }
      }
    }
    const zu::JsonValue o = ask(text);
    ASSERT_TRUE(o.is_object()) << text;
    const std::string outcome = member_text(o, "outcome");
    ASSERT_TRUE(outcomes.contains(outcome)) << text << "\n" << outcome << ": " << member_text(o, "message");
  }
}

} // namespace

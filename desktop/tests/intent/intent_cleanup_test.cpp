//===- intent_cleanup_test.cpp - Tests of sentence clean-up ---------------===//
//
// Sentence clean-up: polite fillers dropped pass after pass, outside actions
// refused with the help text, and report values as plain text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intent/cleanup.h"
#include "intent/sentence.h"
#include "intent_support.h"
#include "zu/base/utf8.h"

namespace zu::desktop::intent {
namespace {

using testing::clause;

std::string cleaned(std::string_view text) { return join_typed(strip_fillers(clause(text))); }

TEST(IntentCleanup, StripFillers) {
  struct Row {
    const char* sentence;
    const char* cleaned;
  };
  const Row rows[] = {
      {"please please open the model", "open the model"},
      {"ok , thanks", "thanks"},
      {"thank you", "thank"},
      {"please", ""},
      {"next figure", "next figure"},
      {"next one", "next one"},
      {"next", "next"},
      {"next , compute", "compute"},
      {"next compute", "compute"},
      {"show me", "show me"},
      {"tell me the value", "tell me the value"},
      {"compute for me", "compute"},
      {"search for me", "search"},
      {"for me", "for me"},
      {"compute it for you", "compute it for you"},
      {"find a me", "find a me"},
      {"can you please compute now", "compute now"},
      {"open the model please !", "open the model"},
      {"Please Compute , Thanks", "Compute"},
      {"i'd like to go ahead and compute", "compute"},
      {"go ahead and", ""},
      {"okay so let's just compute please thanks !", "compute"},
      {", , compute", "compute"},
      {"compute me", "compute me"},
      {"compute the me", "compute the me"},
      {"", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(cleaned(r.sentence), r.cleaned) << r.sentence;
}

// Both forms of every word stay together.
TEST(IntentCleanup, StripFillersKeepsTypedForms) {
  const std::vector<SentenceWord> out = strip_fillers(clause("Please SET R1 to 5 Thanks"));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0], (SentenceWord{"set", "SET"}));
  EXPECT_EQ(out[1], (SentenceWord{"r1", "R1"}));
}

// Both forms of a word: full Unicode lower-casing, the typed form as it is.
TEST(IntentCleanup, SentenceWords) {
  EXPECT_EQ(sentence_word("R1"), (SentenceWord{"r1", "R1"}));
  EXPECT_EQ(sentence_word("\u03a9"), (SentenceWord{"\u03c9", "\u03a9"}));
  EXPECT_EQ(sentence_word("\u0130"), (SentenceWord{"i\u0307", "\u0130"}));
  EXPECT_EQ(sentence_word("\u00b5F").lower, "\u00b5f");
  const Clause words = clause("Set R1 to 5");
  EXPECT_EQ(clause_text(words), "set r1 to 5");
  EXPECT_EQ(join_typed(words), "Set R1 to 5");
  EXPECT_EQ(clause_text({}), "");
}

TEST(IntentCleanup, HelpTextIsWholeCharacters) {
  EXPECT_EQ(utf8_length(kSentenceHelp), 604u);
  EXPECT_TRUE(kSentenceHelp.starts_with("It understands: open a capability or a model (\"open the BJT\")"));
  EXPECT_TRUE(kSentenceHelp.ends_with("and ask a science question in words."));
}

TEST(IntentCleanup, RefuseOutsideAction) {
  const std::string refusal_tail =
      " is not something this app does: it computes and shows, offline, and changes nothing on the computer. ";
  const ReaderOutcome refused = refuse_outside_action(clause("Please DELETE the file"));
  ASSERT_TRUE(refused.has_value());
  const auto* message = std::get_if<SentenceMessage>(&*refused);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text, "\"DELETE\"" + refusal_tail + std::string(kSentenceHelp));

  // Every word of the list, and the first one that stands in the sentence.
  for (const char* w : {"buy", "pay", "send", "post", "kill", "hack", "wipe", "erase", "email", "share", "print",
                        "tweet", "delete", "upload", "e-mail", "reboot", "format", "remove", "install", "publish",
                        "restart", "download", "purchase", "shutdown", "password", "uninstall"}) {
    const ReaderOutcome r = refuse_outside_action(clause(std::string("then ") + w + " it and Share it"));
    ASSERT_TRUE(r.has_value()) << w;
    EXPECT_EQ(std::get<SentenceMessage>(*r).text.rfind(std::string("\"") + w + "\"", 0), 0u) << w;
  }
  for (const char* s : {"printing the figure", "open the weir", "", "deleted", "the password's"})
    EXPECT_EQ(refuse_outside_action(clause(s)), std::nullopt) << s;
}

TEST(IntentCleanup, JsonToText) {
  struct Row {
    const char* json;
    const char* text;
  };
  const Row rows[] = {
      {"null", ""},    {"\"abc\"", "abc"}, {"1.5", "1.5"},     {"[1,2]", "[1,2]"},           {"[1, 2]", "[1,2]"},
      {"true", "true"}, {"2.50", "2.50"},  {"\"\"", ""},       {"{\"b\": 1, \"a\": [null]}", "{\"b\":1,\"a\":[null]}"},
      {"\"a\\\"b\"", "a\"b"}, {"-0", "-0"}, {"1e400", "1e400"},
  };
  for (const Row& r : rows) {
    const JsonRead v = json_parse(r.json);
    ASSERT_TRUE(v.ok()) << r.json;
    EXPECT_EQ(json_to_text(v.value()), r.text) << r.json;
  }
}

} // namespace
} // namespace zu::desktop::intent

//===- search_bridge_test.cpp - Tests of the capability search and question bridge --===//
//
// The capability search rows and the question bridge: what the window
// receives for a search text and for a typed question.
#include "search/capability_search.h"
#include "search/question_bridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zu/base/json.h"

namespace zu::desktop {
namespace {

JsonValue parsed(const char* text) {
  JsonRead r = json_parse(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? r.value() : JsonValue();
}

TEST(QuestionBridge, ValueText) {
  const struct {
    const char* json;
    const char* value;
    const char* unit;
  } cases[] = {
      {R"("3.5 m/s")", "3.5", "m/s"},
      {R"("-4e3  kPa")", "-4e3", "kPa"},
      {R"("  12 ")", "12", ""},
      {R"("5m")", "5m", ""},
      {R"("1e m")", "1e m", ""},          // the "e" takes no digit: no number ends at a space
      {R"("1e5 Pa")", "1e5", "Pa"},
      {R"(".5 m")", ".5", "m"},
      {R"("abc def")", "abc def", ""},
      {R"("4 m/s\u2003")", "4", "m/s"},   // Unicode white space trims too
      {R"("- m")", "- m", ""},
      {"3", "3", ""},
      {"2.50", "2.50", ""},              // a number's text as written
      {"null", "", ""},
      {"true", "true", ""},
      {R"([1, "a b", null, false])", "1, a b, null, false", ""},
      {"[]", "", ""},
      {"[[1, 2], [3]]", "[[1,2],[3]]", ""},
      {R"({"a": 1})", R"({"a":1})", ""},
  };
  for (const auto& c : cases) {
    const auto [value, unit] = value_text(parsed(c.json));
    EXPECT_EQ(value, c.value) << c.json;
    EXPECT_EQ(unit, c.unit) << c.json;
  }
}

// Any text of number characters, blanks and letters ends: a value text is
// either split at the number or kept whole, and nothing is lost.
TEST(QuestionBridge, ValueTextOfAnyText) {
  const std::string alphabet = "0123456789.eE+- xm\t";
  std::uint64_t state = 20261213;
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    for (int k = 0; k < n % 12; ++k) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      text += alphabet[(state >> 33) % alphabet.size()];
    }
    const auto [value, unit] = value_text(JsonValue::string(text));
    EXPECT_NE(text.find(value), std::string::npos) << '"' << text << '"';
    if (!unit.empty()) {
      EXPECT_NE(text.find(unit), std::string::npos) << '"' << text << '"';
    }
  }
}

TEST(CapabilitySearch, RowsFromTheRanking) {
  EXPECT_TRUE(search_model(" \t ", 60).empty());
  const std::vector<SearchRow> rows = search_model("critical depth", 60);
  ASSERT_FALSE(rows.empty());
  EXPECT_LE(rows.size(), 60u);
  EXPECT_EQ(rows.front().key, "critical_depth_rectangular");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_TRUE(rows[i - 1].score > rows[i].score ||
                (rows[i - 1].score == rows[i].score && rows[i - 1].key < rows[i].key))
        << rows[i - 1].key << " " << rows[i].key;
  }
  for (const SearchRow& r : rows) {
    EXPECT_STREQ(r.model, "civil_engineering");
    EXPECT_FALSE(r.name.empty());
    EXPECT_FALSE(r.topic.empty()) << r.key;  // every civil capability is in the index
  }
  // Another limit ranks again; the same text and limit gives the same rows.
  const std::vector<SearchRow> six = search_model("critical depth", 6);
  ASSERT_EQ(six.size(), 6u);
  EXPECT_EQ(std::vector<SearchRow>(rows.begin(), rows.begin() + 6), six);
  EXPECT_EQ(search_model("  critical depth ", 6), six);
}

TEST(CapabilitySearch, NamesAndTopicsFromTheIndex) {
  const SearchRow listed = search_rows(kCivilModel, "manning_velocity", "another name", 1.5f, "another topic");
  EXPECT_EQ(listed.name, "Manning velocity from hydraulic radius");
  EXPECT_NE(listed.topic, "another topic");
  EXPECT_EQ(listed.score, 1.5f);
  EXPECT_EQ(listed.model_display, "Civil Engineering");
  const SearchRow unlisted = search_rows(kCivilModel, "no_such_key", "", 0.0f, "a topic");
  EXPECT_EQ(unlisted.name, "no_such_key");
  EXPECT_EQ(unlisted.topic, "a topic");
  const SearchRow other = search_rows("other_model", "k", "Name", 0.0f, "");
  EXPECT_EQ(other.model_display, "other_model");
  EXPECT_EQ(other.name, "Name");
}

TEST(QuestionBridge, ReadingsAndNotRead) {
  AskedQuestion a = read_asked_question("   ");
  ASSERT_TRUE(std::holds_alternative<NotRead>(a));
  EXPECT_EQ(std::get<NotRead>(a).message, "Type a question, e.g. one of the worked examples.");
  EXPECT_TRUE(std::get<NotRead>(a).closest.empty());

  a = read_asked_question(" Q = 8 m^3/s and b = 3 m. What is the critical depth in the rectangular channel? ");
  ASSERT_TRUE(std::holds_alternative<Reading>(a));
  const Reading& r = std::get<Reading>(a);
  EXPECT_EQ(r.capability.key, "critical_depth_rectangular");
  EXPECT_GT(r.capability.score, 0.0f);
  EXPECT_EQ(r.outcome, Outcome::Solved);
  EXPECT_TRUE(r.has_answer);
  EXPECT_FALSE(r.target.has_value());  // a procedure's request carries no target
  EXPECT_EQ(r.inputs, (std::vector<ReadInput>{{"Q", "8", "m^3/s"}, {"b", "3", "m"}}));

  a = read_asked_question("Q = 8 m^3/s and b = 3 m. What is the critical depth in the rectangular channel, not the velocity?");
  ASSERT_TRUE(std::holds_alternative<Reading>(a));
  const Reading& needs = std::get<Reading>(a);
  EXPECT_EQ(needs.outcome, Outcome::NeedsInput);
  EXPECT_FALSE(needs.has_answer);
  EXPECT_LE(needs.alternatives.size(), 6u);
  for (const SearchRow& alt : needs.alternatives) {
    EXPECT_NE(alt.key, needs.capability.key);
    EXPECT_EQ(alt.score, 0.0f);
  }

  a = read_asked_question("what is the");
  ASSERT_TRUE(std::holds_alternative<NotRead>(a));
  EXPECT_EQ(std::get<NotRead>(a).message,
            "No model reads this question. Try other words, use a worked example's wording, or search on the left.");
}

} // namespace
} // namespace zu::desktop

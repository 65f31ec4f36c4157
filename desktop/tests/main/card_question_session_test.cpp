//===- card_question_session_test.cpp - The card questions typed on the home view, in a control session ---===//
//
// Every capability's card question ("Critical depth in a rectangular
// channel with discharge = 8 m^3/s and width = 3 m.") typed where no page is
// open is a question: read as the question reader reads it, never refused
// as the name of an input of a page that is not there; typed on its own
// page, its values are set there. On the sentence layer every question of
// the card, on the home view and on its page; in a control session every one through
// "plan", and a seeded sample through "do", each opening the page it is
// the question of (ZU_CARD_QUESTIONS=all runs all of them, the run
// counted in the closing note of the change).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "control_session_support.h"
#include "data/model_card.h"
#include "intent/capability_lookups.h"
#include "intent/interpret.h"

namespace zu::desktop {
namespace {

#if defined(ZU_SANITIZED_BUILD)
constexpr std::size_t kSampleDone = 1;
#else
constexpr std::size_t kSampleDone = 3;
#endif

// Each card question with the key of its capability, in the index's order.
std::vector<std::pair<std::string, std::string>> card_questions() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const IndexModel& m : load_model_index())
    for (const IndexTopic& t : m.topics)
      for (const IndexEntry& c : t.caps)
        if (const CapData* card = find_cap_data(m.id, c.id); card != nullptr && !card->question.empty())
          out.push_back({c.id, card->question});
  return out;
}

bool ok(const JsonValue& reply) { return reply.find("ok") != nullptr && reply.find("ok")->as_bool(); }

std::string open_key(const JsonValue& state) {
  const JsonValue* cap = state.find("capability");
  const std::string open = cap != nullptr ? cap->string_member("open") : std::string();
  return open.substr(open.find('/') + 1);
}

class CardQuestionSession : public testing::ControlSessionTest {};

TEST_F(CardQuestionSession, EveryCardQuestionOnTheHomeViewIsAQuestion) {
  const std::vector<std::pair<std::string, std::string>> questions = card_questions();
  ASSERT_EQ(questions.size(), 88u);
  const JsonValue home = send("home").state;
  // The sentence layer: one ask of the question as typed.
  for (const auto& [key, question] : questions) {
    const intent::SentenceOutcome o = intent::interpret_sentence(question, home);
    const auto* plan = std::get_if<intent::SentencePlan>(&o);
    ASSERT_NE(plan, nullptr) << key << ": " << std::get<intent::SentenceMessage>(o).text;
    ASSERT_EQ(plan->actions.size(), 1u) << key;
    const auto* ask = std::get_if<action::Ask>(&plan->actions.front());
    ASSERT_NE(ask, nullptr) << key << ": " << action::describe_action(plan->actions.front());
    EXPECT_EQ(ask->question, question) << key;
  }
  // On its own page: its values set there and the page's answer said, the
  // page never left.
  for (const auto& [key, question] : questions) {
    intent::SentenceContext page;
    intent::resolve_capability_path(page, kCivilModelId, key);
    const intent::SentenceOutcome o = intent::interpret_sentence(question, page);
    const auto* plan = std::get_if<intent::SentencePlan>(&o);
    ASSERT_NE(plan, nullptr) << key << ": " << std::get<intent::SentenceMessage>(o).text;
    ASSERT_FALSE(plan->actions.empty()) << key;
    for (const action::Action& a : plan->actions)
      EXPECT_TRUE(std::holds_alternative<action::Set>(a) || std::holds_alternative<action::Compute>(a))
          << key << ": " << action::describe_action(a);
    EXPECT_TRUE(plan->say.has_value()) << key;
  }
  // "plan" on the home view: the one ask, nothing run.
  for (const auto& [key, question] : questions) {
    const testing::LineReplies got = send("plan " + question);
    ASSERT_EQ(got.replies.size(), 1u) << key;
    EXPECT_TRUE(ok(got.replies.front())) << key << ": " << got.replies.front().string_member("error");
    const JsonValue* planned = got.replies.front().find("plan");
    ASSERT_TRUE(planned != nullptr && planned->is_array() && planned->items().size() == 1u) << key;
    EXPECT_EQ(planned->items().front().as_string(), "ask " + question) << key;
    EXPECT_NE(got.state.string_member("view"), "capability") << key;
  }
  // "do" on the home view: the question asked, its own page opened.
  std::vector<std::pair<std::string, std::string>> done = questions;
  const char* all = std::getenv("ZU_CARD_QUESTIONS");
  if (all == nullptr || std::string(all) != "all") {
    std::mt19937 rng(20260163);
    std::shuffle(done.begin(), done.end(), rng);
    done.resize(kSampleDone);
  }
  std::size_t opened = 0;
  for (const auto& [key, question] : done) {
    send("home");
    const testing::LineReplies got = send("do " + question);
    ASSERT_FALSE(got.replies.empty()) << key;
    for (const JsonValue& r : got.replies)
      EXPECT_TRUE(ok(r)) << key << ": " << r.string_member("action") << ": " << r.string_member("error");
    EXPECT_EQ(open_key(got.state), key) << question;
    opened += open_key(got.state) == key;
  }
  std::printf("%zu card questions planned as asked on the home view; %zu of %zu done opened their own page\n",
              questions.size(), opened, done.size());
}

} // namespace
} // namespace zu::desktop

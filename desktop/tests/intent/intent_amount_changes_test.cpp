//===- intent_amount_changes_test.cpp - Amounts of change in questions and commands, on every page --===//
//
// An amount said with the word of its change changes its input by that
// amount in the sense the words give, in a question as in a command, and is
// never the input's new value: "what is the drawdown 50 m further out?"
// adds 50 m to the distance from the well, "6 hours later" 6 h to the time,
// "add 20 L/s to the flow" 20 L/s to the discharge. Generated over every
// page for each input of a distance or a time, and for each number input
// with a unit; where the words name no one input (two distances on a page)
// the sentence is refused and nothing is set.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <span>
#include <tuple>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "intent/interpret.h"
#include "intent_civil_support.h"
#include "intent_screen_readers_support.h"
#include "zu/base/num.h"
#include "zu/base/text.h"

namespace zu::desktop::intent {
namespace {

using testing::for_every_page;
using testing::outcome_text;

// The value of the one set of `symbol` in a plan, in the unit it is set in.
struct SetSeen {
  double value = 0.0;
  std::string unit;
};
std::optional<SetSeen> set_of(const SentenceOutcome& o, const std::string& symbol, std::size_t* sets = nullptr) {
  const auto* plan = std::get_if<SentencePlan>(&o);
  if (plan == nullptr) return std::nullopt;
  std::optional<SetSeen> found;
  std::size_t count = 0;
  for (const action::Action& a : plan->actions)
    if (const auto* set = std::get_if<action::Set>(&a)) {
      ++count;
      if (set->input == symbol)
        if (const std::optional<double> v = parse_float_text(set->value)) found = SetSeen{*v, set->unit.value_or("")};
    }
  if (sets != nullptr) *sets = count;
  return found;
}

bool close(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max({std::fabs(a), std::fabs(b), 1.0}); }

// The inputs of the page whose meaning holds the word, as a measure's noun.
std::vector<const InputView*> inputs_of_measure(const SentenceContext& page, std::string_view noun) {
  std::vector<const InputView*> out;
  for (const InputView& in : page.inputs)
    if ((in.type == "number" || in.type == "integer") && in.has_unit &&
        (" " + unicode_lower(in.meaning) + " ").find(" " + std::string(noun) + " ") != std::string::npos)
      out.push_back(&in);
  return out;
}

// The page's first result, as a question names it.
std::string first_result(const SentenceContext& page) {
  const auto parts = page.open_path ? split_open_path(*page.open_path) : std::nullopt;
  const CapData* card = parts ? find_cap_data(parts->first, parts->second) : nullptr;
  if (card == nullptr || card->outputs.empty()) return "the answer";
  return card->outputs.front().symbol;
}

// The words of a change of a distance and of a time, with their sense.
struct Said {
  const char* words;
  double sense;
};
constexpr Said kDistanceWords[] = {{"further out", 1},  {"farther out", 1}, {"further away", 1}, {"further", 1},
                                   {"farther", 1},      {"closer in", -1},  {"nearer in", -1},   {"closer", -1},
                                   {"nearer", -1}};
constexpr Said kTimeWords[] = {{"later", 1}, {"earlier", -1}, {"sooner", -1}};

TEST(IntentAmountChanges, ADistanceOrATimeChangesByTheAmountInAQuestion) {
  std::size_t changed = 0, refused = 0;
  for_every_page([&](const std::string& key, SentenceContext page) {
    const std::string result = first_result(page);
    for (const auto& [noun, words, count] :
         {std::tuple{"distance", std::span<const Said>(kDistanceWords), std::size(kDistanceWords)},
          std::tuple{"time", std::span<const Said>(kTimeWords), std::size(kTimeWords)}}) {
      (void)count;
      const std::vector<const InputView*> inputs = inputs_of_measure(page, noun);
      if (inputs.empty()) continue;
      const InputView& in = *inputs.front();
      const std::optional<double> v = parse_float_text(in.value);
      if (!v || *v <= 0.0) continue;
      const double a = std::stod(fmt::format("{:.3g}", *v * 0.25));
      std::vector<std::string> sentences;
      for (const Said& s : words) {
        const std::string amount = fmt::format("{} {} {}", fmt::format("{:.3g}", a), in.unit, s.words);
        sentences = {fmt::format("what is {} {}?", result, amount), fmt::format("what would {} be {}", result, amount)};
        for (const std::string& sentence : sentences) {
          const SentenceOutcome o = interpret_sentence(sentence, page);
          const std::optional<SetSeen> set = set_of(o, in.symbol);
          if (inputs.size() == 1) {
            // The one input of the measure, by the amount in the word's sense.
            EXPECT_TRUE(set && close(set->value, *v + s.sense * a) && set->unit == in.unit)
                << key << ": " << sentence << " -> " << outcome_text(o);
            ++changed;
          } else {
            // Two inputs of the measure: neither changed, the question refused.
            EXPECT_TRUE(std::holds_alternative<SentenceMessage>(o)) << key << ": " << sentence << " -> "
                                                                   << outcome_text(o);
            ++refused;
          }
        }
      }
      if (std::string_view(noun) == "time" && inputs.size() == 1) {
        const std::string sentence = fmt::format("what is {} after another {:.3g} {}?", result, a, in.unit);
        const SentenceOutcome o = interpret_sentence(sentence, page);
        const std::optional<SetSeen> set = set_of(o, in.symbol);
        EXPECT_TRUE(set && close(set->value, *v + a)) << key << ": " << sentence << " -> " << outcome_text(o);
      }
    }
  });
  EXPECT_GT(changed, 40u);
  EXPECT_GT(refused, 10u);
}

// "add 20 L/s to Q", "subtract 10 L/s from Q", "take 10 L/s off Q", "make
// Q 10 L/s more": the input's value plus or minus the amount, never the
// amount; every number input with a unit of every page.
TEST(IntentAmountChanges, AnAmountAddedOrTakenIsNeverTheNewValue) {
  std::size_t commands = 0;
  for_every_page([&](const std::string& key, SentenceContext page) {
    for (const InputView& in : page.inputs) {
      const std::optional<double> v = parse_float_text(in.value);
      if (in.type != "number" || !in.has_unit || !v || *v <= 0.0) continue;
      const double a = std::stod(fmt::format("{:.3g}", *v * 0.2));
      const std::string amount = fmt::format("{:.3g} {}", a, in.unit);
      for (const auto& [sentence, sense] :
           {std::pair{fmt::format("add {} to {}", amount, in.symbol), 1.0},
            std::pair{fmt::format("subtract {} from {}", amount, in.symbol), -1.0},
            std::pair{fmt::format("take {} off {}", amount, in.symbol), -1.0},
            std::pair{fmt::format("make {} {} more", in.symbol, amount), 1.0},
            std::pair{fmt::format("make {} {} less", in.symbol, amount), -1.0}}) {
        std::size_t sets = 0;
        const SentenceOutcome o = interpret_sentence(sentence, page);
        const std::optional<SetSeen> set = set_of(o, in.symbol, &sets);
        // Or refused where the page refuses the value it comes to.
        const auto* m = std::get_if<SentenceMessage>(&o);
        EXPECT_TRUE((set && sets == 1 && close(set->value, *v + sense * a)) ||
                    (m != nullptr && m->text.find("which this page refuses") != std::string::npos))
            << key << ": " << sentence << " -> " << outcome_text(o);
        ++commands;
      }
    }
  });
  EXPECT_GT(commands, 500u);
}

// The issue's own sentences on the sentence layer, and their refusals.
TEST(IntentAmountChanges, TheFlowAndTheWellByTheirNames) {
  const struct {
    const char* page;
    const char* sentence;
    const char* plan;
  } rows[] = {
      {"hazen_williams_head_loss", "add 20 L/s to the flow", "set Q 70 L/s"},
      {"hazen_williams_head_loss", "subtract 10 L/s from the flow", "set Q 40 L/s"},
      {"hazen_williams_head_loss", "take 10 L/s off the flow", "set Q 40 L/s"},
      {"hazen_williams_head_loss", "make the flow 10 L/s more", "set Q 60 L/s"},
      {"theis_drawdown", "bring the observation well 20 m closer", "set r 80 m"},
      {"theis_drawdown", "move the observation well 50 m further out", "set r 150 m"},
      {"theis_drawdown", "what is the drawdown 50 m further out after another 6 hours?",
       "set r 150 m; set t 30 h; compute | say: Drawdown (m) s is 2.28568 m."},
      {"theis_drawdown", "what is the drawdown 50 m further out if r is 200 m?",
       "! the sentence gives r (distance from the pumped well) two values: say one; nothing was changed"},
      {"thiem_confined_transmissivity", "what is T 10 m further out?",
       "! \"10 m further out\" is an amount of change, and no input of this page is changed by it: its inputs are Q, "
       "r1, r2, s1, s2, b; nothing was changed"},
  };
  for (const auto& r : rows) {
    SentenceContext page;
    resolve_capability_path(page, "civil_engineering", r.page);
    EXPECT_EQ(outcome_text(interpret_sentence(r.sentence, page)), r.plan) << r.page << ": " << r.sentence;
  }
}

} // namespace
} // namespace zu::desktop::intent

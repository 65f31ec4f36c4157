//===- intent_compute_phrases_test.cpp - Tests of compute, reset, target and search phrases --===//
//
// Compute and reset phrases, the quantity to solve for and search phrases,
// over small contexts written as plain data.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "action/action.h"
#include "intent/compute_phrases.h"
#include "intent/context.h"
#include "intent_support.h"

namespace zu::desktop::intent {
namespace {

using namespace std::string_view_literals;
using testing::clause;

std::string outcome_text(const ReaderOutcome& r) {
  if (!r) return "-";
  if (const auto* m = std::get_if<SentenceMessage>(&*r)) return "message: " + m->text;
  const auto& plan = std::get<SentencePlan>(*r);
  std::string out;
  for (const action::Action& a : plan.actions) {
    // The query as the action holds it, so that an empty one shows.
    if (const auto* s = std::get_if<action::Search>(&a)) out += "search [" + s->query + "]";
    else out += action::describe_action(a);
  }
  if (plan.say) out += " say: " + *plan.say;
  return out;
}

struct Row {
  const char* clause;
  const char* outcome;
};

TEST(IntentComputePhrases, LeadingPhraseTakesTheMostWords) {
  constexpr std::array phrases{"work"sv, "work out"sv, "solve for"sv, "find"sv, "find me"sv};
  struct Count {
    const char* clause;
    std::optional<std::size_t> taken;
  };
  const Count rows[] = {
      {"work out the flow", 2}, {"work it out", 1}, {"solve for x", 2}, {"solve x", std::nullopt},
      {"find me the weir", 2},  {"find", 1},        {"", std::nullopt}, {"the work", std::nullopt},
  };
  for (const Count& r : rows) EXPECT_EQ(leading_phrase_words(clause(r.clause), phrases), r.taken) << r.clause;
}

TEST(IntentComputePhrases, ComputeAndReset) {
  const Row on_page[] = {
      {"calculate the answer", "compute"},
      {"go", "compute"},
      {"work it out", "compute"},
      {"compute the answer now", "-"},
      {"go back to the worked example", "reset"},
      {"back to the worked example", "reset"},
      // "undo" takes back one step of the page's history; "undo all" and
      // its kind bring back the user's own values; the worked example only
      // by name.
      {"undo", "undo"},
      {"undo that", "undo"},
      {"take that back", "undo"},
      {"undo the what-if", "undo"},
      {"undo the what if", "undo"},
      {"undo all", "undo all"},
      {"go back to my values", "undo all"},
      {"restore my values", "undo all"},
      {"undo the what-ifs", "undo all"},
      {"reset to the worked example", "reset"},
      {"use the original values", "reset"},
      {"restore the defaults", "reset"},
      {"back to example", "-"},
      {"compute R1", "-"},
      {"", "-"},
  };
  for (const Row& r : on_page)
    EXPECT_EQ(outcome_text(compute_or_reset_sentence(clause(r.clause), "capability")), r.outcome) << r.clause;
  for (std::string_view view : {"model"sv, "home"sv, ""sv, "Capability"sv}) {
    EXPECT_EQ(outcome_text(compute_or_reset_sentence(clause("calculate the answer"), view)),
              "message: no capability is open (open one first)")
        << view;
    EXPECT_EQ(outcome_text(compute_or_reset_sentence(clause("reset"), view)),
              "message: no capability is open (open one first)");
    EXPECT_EQ(outcome_text(compute_or_reset_sentence(clause("back to example"), view)), "-");
  }
}

InputView named(std::string symbol, std::string meaning) {
  InputView in;
  in.symbol = std::move(symbol);
  in.meaning = std::move(meaning);
  in.value = "1";
  in.type = "number";
  return in;
}

// The built-in model offers no choice of target (all its capabilities are
// procedures), so the reader is tried on a page that does.
TEST(IntentComputePhrases, TargetOnAPageWithAChoice) {
  SentenceContext c;
  c.view = "capability";
  c.find_open = true;
  c.inputs = {named("V", "voltage"), named("I", "current"), named("R", "line resistance"),
              named("R2", "load resistance")};
  const Row rows[] = {
      {"solve for V", "find V"},
      {"find I", "find I"},
      {"work out the current", "find I"},
      {"get the load resistance", "find R2"},
      {"calculate R2", "find R2"},
      {"find Q = 3", "-"},
      {"find V = 3", "-"},
      {"calculate 2 plus 2", "-"},
      {"solve for", "-"},
      {"solve for the weather", "-"},
      // Two inputs fit: not a target.
      {"find resistance", "-"},
      {"search for V", "-"},
  };
  for (const Row& r : rows) EXPECT_EQ(outcome_text(target_sentence(clause(r.clause), c)), r.outcome) << r.clause;

  // A page computed by a procedure: an input is no target, a value of its
  // answer is computed, and "solve for" a name of neither is refused with
  // what the page has, once its answer shows what it computes.
  c.find_open = false;
  const Row procedure_rows[] = {
      {"solve for V",
       "message: V (voltage) is an input of this page, which computes its answer from its inputs and cannot solve "
       "for one of them"},
      {"solve for the weather", "-"},
      {"find I", "-"},
      {"calculate the power", "-"},
  };
  for (const Row& r : procedure_rows)
    EXPECT_EQ(outcome_text(target_sentence(clause(r.clause), c)), r.outcome) << r.clause;
  c.answer_values = {ValueView{"P", "power delivered to the load", "2", "W"}};
  const Row answered_rows[] = {
      {"calculate the power", "compute"},
      {"solve for P", "compute"},
      {"solve for the weather",
       "message: this page has no quantity \"the weather\" to solve for: its inputs are V, I, R, R2 and it computes P"},
      {"solve for resistance", "message: \"resistance\" fits more than one input: R (line resistance), R2 (load "
                               "resistance); name it by its symbol"},
      // Only "solve for" is refused: "find the weather" may open a page.
      {"find the weather", "-"},
  };
  for (const Row& r : answered_rows)
    EXPECT_EQ(outcome_text(target_sentence(clause(r.clause), c)), r.outcome) << r.clause;
  // No page: nothing to refuse.
  c.view = "model";
  EXPECT_EQ(outcome_text(target_sentence(clause("solve for the weather"), c)), "-");
}

TEST(IntentComputePhrases, Search) {
  const Row rows[] = {
      {"search for Bode plots", "search [Bode plots]"},
      {"search for the stuff about weirs", "search [weirs]"},
      {"is there anything about wells ?", "search [wells]"},
      {"search", "search []"},
      {"search for the", "search []"},
      {"find the weir", "-"},
      {"find me the weir", "search [weir]"},
      {"look up Manning", "search [Manning]"},
      {"search the app for Darcy flow", "search [Darcy flow]"},
      {"show me capabilities about Weirs", "search [Weirs]"},
      {"find capabilities for wells", "search [wells]"},
      // Fillers go only from the front.
      {"search for flow in the pipe", "search [flow in the pipe]"},
      {"open the weir", "-"},
      {"", "-"},
  };
  for (const Row& r : rows) EXPECT_EQ(outcome_text(search_sentence(clause(r.clause))), r.outcome) << r.clause;
}

} // namespace
} // namespace zu::desktop::intent

//===- intent_screen_readers_support.h - What the tests of the screen readers share --===//
//
// What the tests of the readers of program phrases, screenshots, views,
// figures and choosing share: an outcome written as one line of text, and
// small windows written as plain data.
#pragma once

#include <string>
#include <variant>

#include "action/action.h"
#include "intent/context.h"
#include "intent/sentence.h"

namespace zu::desktop::intent::testing {

// "-" for no outcome, "! {message}" for a message, else the canonical texts
// of the actions joined by "; ", then " | say: {text}" when there is one.
inline std::string outcome_text(const ReaderOutcome& outcome) {
  if (!outcome) return "-";
  if (const auto* m = std::get_if<SentenceMessage>(&*outcome)) return "! " + m->text;
  const auto& plan = std::get<SentencePlan>(*outcome);
  std::string out;
  for (const action::Action& a : plan.actions) {
    if (!out.empty()) out += "; ";
    out += action::describe_action(a);
  }
  if (plan.say) out += " | say: " + *plan.say;
  return out;
}

// The home page as the window reports it: the model overview.
inline SentenceContext home_page() {
  SentenceContext c;
  c.view = "model";
  c.app_version = "1.5.0";
  c.regions = {"navigation", "search_box"};
  return c;
}

// The home page after a "go home" clause was played on it.
inline SentenceContext after_go_home() {
  SentenceContext c = home_page();
  play_action(c, action::Home{});
  return c;
}

// A capability page of an amplifier with the five inputs of the examples,
// an answer with three figures shown all at once, and its explanation.
inline SentenceContext amplifier_page() {
  SentenceContext c;
  c.view = "capability";
  c.capability_name = "Common-emitter amplifier";
  c.model_id = "circuits";
  c.open_path = "circuits/amplifier";
  c.app_version = "1.5.0";
  c.inputs = {
      InputView{"R1", "collector resistor", "4.7", "kohm", "number", {}, true, {}},
      InputView{"VCC", "supply voltage", "12", "V", "number", {}, true, {}},
      InputView{"n", "stages", "3", "", "integer", {}, false, {}},
      InputView{"mode", "coupling", "ac", "", "choice", {"ac", "dc"}, false, {}},
      InputView{"check", "check the bias", "true", "", "boolean", {}, false, {}},
  };
  c.answer_state = "answer";
  c.answer_values = {ValueView{"Ic", "collector current", "1.2", "mA"}};
  c.figure_titles = {"Gain against frequency", "Load line", "Phase against frequency"};
  c.explanation = "The gain follows from the load.";
  c.regions = {"answer", "explanation", "figures", "figure:1", "figure:2", "figure:3", "inputs", "navigation",
               "search_box"};
  return c;
}

} // namespace zu::desktop::intent::testing

//===- intent_civil_support.h - What the sentence tests of the civil pages share --===//
//
// The civil pages as the window opens them, walked one by one, and the tests
// the property tables of the civil sentences make of their outcomes.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "data/model_card.h"
#include "intent/capability_lookups.h"
#include "intent/context.h"
#include "intent/sentence.h"
#include "zu/base/text.h"

namespace zu::desktop::intent::testing {

// The words of an input's meaning a user would say: before its first
// parenthesis or comma ("discharge coefficient (stated, e.g. 0.62)" is
// "discharge coefficient").
inline std::string said_meaning(const std::string& meaning) {
  return std::string(trim_white_space(std::string_view(meaning).substr(0, meaning.find_first_of("(,"))));
}

// A meaning that says a value itself ("head at x = 0", "duration of one
// interval"), a word that states one ("time to reach U", "height ... as a
// fraction of z") or a symbol ("index C_alpha") is no name a sentence can
// give a value after.
inline bool sayable_meaning(const std::string& meaning) {
  if (meaning.empty() || meaning.find_first_of("0123456789=_") != std::string::npos) return false;
  for (std::string_view word : {" one ", " to ", " as ", " at "})
    if ((" " + meaning + " ").find(word) != std::string::npos) return false;
  return true;
}

// Whether the outcome opens, asks, resets or goes home: leaves the page or
// puts its values back.
inline bool leaves_the_page(const SentenceOutcome& o) {
  const auto* plan = std::get_if<SentencePlan>(&o);
  if (plan == nullptr) return false;
  for (const action::Action& a : plan->actions)
    if (std::holds_alternative<action::Ask>(a) || std::holds_alternative<action::Open>(a) ||
        std::holds_alternative<action::Reset>(a) || std::holds_alternative<action::Home>(a))
      return true;
  return false;
}

// Every page opened as the window opens it, with its answer in.
template <class F>
void for_every_page(F&& f) {
  for (const IndexModel& model : load_model_index())
    for (const IndexTopic& topic : model.topics)
      for (const IndexEntry& cap : topic.caps) {
        SentenceContext page;
        resolve_capability_path(page, model.id, cap.id);
        page.answer_stale = false;
        f(cap.id, page);
      }
}

inline bool takes_a_number(const InputView& in) { return in.type == "number" || in.type == "integer"; }

} // namespace zu::desktop::intent::testing

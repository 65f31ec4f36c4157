#include "intent/page_question.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "compute/capability_form.h"
#include "compute/compute_bridge.h"
#include "data/model_card.h"
#include "intent/word_filters.h"
#include "intent/word_tests.h"
#include "search/question_bridge.h"
#include "zu/engine/value.h"
#include "zu/reader/binder.h"
#include "zu/reader/index.h"
#include "zu/reader/tokens.h"

namespace zu::desktop::intent {

namespace {

SentenceOutcome say(std::string text) { return plan_outcome({}, std::move(text)); }

const ModelEntry* civil_entry() {
  for (const ModelEntry& e : built_in_models())
    if (e.id == kCivilModelId) return &e;
  return nullptr;
}

// The value of the answer the question asks for, else its first.
const ValueView* asked_value(const std::vector<ValueView>& values, const std::optional<std::string>& target) {
  if (values.empty()) return nullptr;
  if (target)
    for (const ValueView& v : values)
      if (v.symbol == *target) return &v;
  return &values.front();
}

// A question that states no value: answered from the page as it stands
// when the page computes what it asks for, never by computing again from
// the worked example.
ReaderOutcome answered_as_it_stands(const SentenceContext& context, const std::optional<std::string>& target) {
  if (!target) return std::nullopt;
  const auto named = [&](const ValueView& v) { return v.symbol == *target; };
  if (context.answer_state == "refused") {
    if (!context.answer_message.empty()) return say(fmt::format("There is no number: {}", context.answer_message));
    return std::nullopt;
  }
  const auto it = std::find_if(context.answer_values.begin(), context.answer_values.end(), named);
  if (it == context.answer_values.end()) return std::nullopt;
  if (context.answer_stale) return plan_outcome({action::Compute{}});
  return say(describe_value(*it));
}

// The form as the user has it on screen: the page's fields with the
// values and units of the context.
std::optional<CapabilityForm> form_on_screen(std::string_view key, const SentenceContext& context) {
  std::optional<CapabilityForm> form = capability_info(key);
  if (!form) return std::nullopt;
  for (FormField& f : form->fields) {
    const auto it = std::find_if(context.inputs.begin(), context.inputs.end(),
                                 [&](const InputView& in) { return in.symbol == f.symbol; });
    if (it == context.inputs.end()) continue;
    f.value = it->value;
    if (it->has_unit) f.unit = it->unit;
  }
  return form;
}

// What the page will answer once the sets run, said as the answer card
// says a value; nothing when it does not solve.
std::optional<std::string> answer_after(std::string_view key, const SentenceContext& context,
                                        const std::vector<ReadInput>& sets, const std::optional<std::string>& target) {
  const ModelEntry* entry = civil_entry();
  std::optional<CapabilityForm> form = form_on_screen(key, context);
  if (entry == nullptr || !form) return std::nullopt;
  for (const ReadInput& s : sets)
    if (FormField* f = find_field(*form, s.symbol, true)) {
      f->value = s.value;
      if (!s.unit.empty()) f->unit = s.unit;
    }
  const ComputeResult result = compute_request(*entry, *form);
  if (!result.solved) return std::nullopt;
  std::vector<ValueView> values;
  for (const ComputeValue& v : result.values) values.push_back({v.name, v.meaning, v.text, v.unit});
  const ValueView* asked = asked_value(values, target);
  if (asked == nullptr) return std::nullopt;
  return describe_value(*asked);
}

} // namespace

ReaderOutcome page_question(std::string_view sentence, const SentenceContext& context) {
  if (context.view != "capability" || !context.open_path || context.inputs.empty()) return std::nullopt;
  const auto parts = split_open_path(*context.open_path);
  if (!parts || parts->first != kCivilModelId) return std::nullopt;
  const ModelEntry* entry = civil_entry();
  if (entry == nullptr) return std::nullopt;
  const Model& model = entry->model();
  const Capability* capability = find_capability(model.procedures, parts->second);
  if (capability == nullptr) return std::nullopt;
  const std::vector<Token> tokens = tokenize_question(sentence);
  const CandidateReading reading = bind_values(model, *question_index(model), *capability, tokens);
  // A value that no input of the page takes: the sentence is about another.
  if (reading.unread > 0) return std::nullopt;
  if (reading.inputs.empty()) return answered_as_it_stands(context, reading.target);
  std::vector<ReadInput> sets;
  std::vector<action::Action> actions;
  for (const auto& [symbol, value] : reading.inputs) {
    auto [text, unit] = value_text(engine_value_to_json(value));
    if (text.empty()) return std::nullopt;
    const auto in = std::find_if(context.inputs.begin(), context.inputs.end(),
                                 [&](const InputView& i) { return i.symbol == symbol; });
    if (in == context.inputs.end()) return std::nullopt;
    std::optional<std::string_view> said_unit;
    if (!unit.empty()) said_unit = unit;
    else if (in->has_unit) said_unit = in->unit;
    actions.push_back(make_set_action(symbol, text, said_unit));
    sets.push_back({symbol, text, said_unit ? std::string(*said_unit) : std::string()});
  }
  actions.push_back(action::Compute{});
  return plan_outcome(std::move(actions), answer_after(parts->second, context, sets, reading.target));
}

} // namespace zu::desktop::intent

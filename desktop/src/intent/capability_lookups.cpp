//===- capability_lookups.cpp - Capability pages pictured for the sentence reader --===//

#include "intent/capability_lookups.h"

#include <fmt/format.h>

#include "compute/capability_form.h"
#include "compute/compute_bridge.h"
#include "data/model_card.h"
#include "intent/cleanup.h"
#include "zu/figures/figure_request.h"

namespace zu::desktop::intent {
namespace {

// A dimensionless input shows no unit, whatever its field holds.
bool has_si_unit(const FormField& f) { return !f.si_unit.empty() && f.si_unit != "1"; }

} // namespace

void resolve_capability_path(SentenceContext& context, std::string_view model_id, std::string_view key) {
  context.view = "capability";
  context.model_id = std::string(model_id);
  context.open_path = fmt::format("{}/{}", model_id, key);
  // The page opens with no answer yet: the old one's state goes with its
  // values, and the answer counts as stale until it is computed.
  context.inputs.clear();
  context.answer_values.clear();
  context.answer_state.clear();
  context.figure_titles.clear();
  context.enlarged_figure.reset();
  context.explanation.reset();
  context.answer_stale = true;
  context.regions_stale = true;
  context.reading_shown = false;
  // The inputs of the capability's form, its target left out.
  if (model_id != kCivilModelId) return;
  const std::optional<CapabilityForm> form = capability_info(key);
  if (!form) return;
  const CapData* card = find_cap_data(model_id, key);
  context.capability_name = card != nullptr ? card->name : std::string();
  for (const FormField& f : form->fields) {
    if (form->target && f.symbol == *form->target) continue;
    InputView in;
    in.symbol = f.symbol;
    in.meaning = f.meaning;
    in.value = f.value;
    in.type = f.type;
    in.choices = f.choices;
    in.has_unit = has_si_unit(f);
    if (in.has_unit) in.unit = f.unit;
    in.fixed_unit = f.fixed_unit;
    context.inputs.push_back(std::move(in));
  }
}

void read_fixed_units(SentenceContext& context) {
  if (!context.open_path) return;
  const std::optional<std::pair<std::string, std::string>> parts = split_open_path(*context.open_path);
  if (!parts || parts->first != kCivilModelId) return;
  const std::optional<CapabilityForm> form = capability_info(parts->second);
  if (!form) return;
  for (InputView& in : context.inputs)
    if (const FormField* f = find_field(*form, in.symbol, false); f != nullptr && f->symbol == in.symbol)
      in.fixed_unit = f->fixed_unit;
}

void capability_figure_titles(SentenceContext& context) {
  if (!context.answer_stale) return;
  context.answer_stale = false;
  // The form of the open capability, if one is open.
  if (!context.open_path) return;
  const std::optional<std::pair<std::string, std::string>> parts = split_open_path(*context.open_path);
  if (!parts || parts->first != kCivilModelId) return;
  std::optional<CapabilityForm> form = capability_info(parts->second);
  if (!form) return;
  // The values on the page. Fields the context does not name keep the
  // worked example.
  for (const InputView& in : context.inputs) {
    for (FormField& f : form->fields) {
      if (f.symbol != in.symbol) continue;
      f.value = in.value;
      if (in.has_unit) f.unit = in.unit;
      break;
    }
  }
  // Solved as the page would compute it; no figures for an unsolved answer.
  const ModelEntry& entry = built_in_models().front();
  const ComputeResult result = compute_request(entry, *form);
  if (!result.solved) return;
  // The figures' titles. The figure engine takes the answer this thread has
  // just solved.
  const JsonRead list = json_parse(figures::figure_request(entry.model(), result.request));
  context.figure_titles.clear();
  if (!list.ok() || !list.value().is_array()) return;
  for (const JsonValue& figure : list.value().items()) {
    const JsonValue* title = figure.find("title");
    context.figure_titles.push_back(title != nullptr ? json_to_text(*title) : std::string());
  }
}

} // namespace zu::desktop::intent

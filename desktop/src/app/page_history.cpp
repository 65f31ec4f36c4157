//===- page_history.cpp - The steps of one page's values, and "undo" -------===//

#include "app/page_history.h"

#include <fmt/format.h>

namespace zu::desktop {

FormValues form_values(const CapabilityForm& form) {
  FormValues v;
  v.fields.reserve(form.fields.size());
  for (const FormField& f : form.fields) v.fields.emplace_back(f.value, f.unit);
  v.target = form.target;
  return v;
}

void put_form_values(CapabilityForm& form, const FormValues& values) {
  // A history belongs to one form: its fields are the form's, in order.
  for (std::size_t i = 0; i < form.fields.size() && i < values.fields.size(); ++i) {
    form.fields[i].value = values.fields[i].first;
    form.fields[i].unit = values.fields[i].second;
  }
  form.target = values.target;
}

PageHistory fresh_history(const CapabilityForm& form) {
  PageHistory h;
  h.settled = form_values(form);
  return h;
}

namespace {

// The steps at the end that put values over the user's own.
bool over_own_values(StepKind kind) { return kind == StepKind::WhatIf || kind == StepKind::Reset; }

// The oldest steps past the bound go, once a step that changed something
// is kept: a step that changes nothing drops nothing. The user's own values
// before a run of what-ifs and resets stay while the run reaches into the
// kept steps.
void drop_oldest(PageHistory& history) {
  if (history.steps.size() <= kMostHistorySteps) return;
  const std::size_t extra = history.steps.size() - kMostHistorySteps;
  for (std::size_t i = 0; i < extra; ++i) {
    HistoryStep& gone = history.steps[i];
    // A run that starts here: the user's values stood before it. One that
    // began among the steps dropped before goes on, with the values kept.
    if (!over_own_values(gone.kind)) history.dropped_own.reset();
    else if (!history.dropped_own) history.dropped_own = std::move(gone.before);
    ++history.dropped;
  }
  history.steps.erase(history.steps.begin(), history.steps.begin() + static_cast<std::ptrdiff_t>(extra));
}

} // namespace

void note_hand_edits(PageHistory& history, const CapabilityForm& form) {
  if (form_values(form) == history.settled) return;
  history.steps.push_back(HistoryStep{history.settled, StepKind::Hand});
  drop_oldest(history);
  history.settled = form_values(form);
  history.group.reset();
  history.in_step = false;
}

void begin_step(PageHistory& history, const CapabilityForm& form, const ChangeGroup& group) {
  note_hand_edits(history, form);
  if (history.group == group.id && history.in_step) return;
  history.steps.push_back(HistoryStep{form_values(form), group.kind});
  history.group = group.id;
  history.in_step = true;
}

void settle_step(PageHistory& history, const CapabilityForm& form) {
  history.settled = form_values(form);
  if (history.in_step && !history.steps.empty() && history.steps.back().before == history.settled) {
    history.steps.pop_back();
    history.in_step = false;
    return;
  }
  drop_oldest(history);
}

std::optional<FormValues> undo_target(const PageHistory& history, const CapabilityForm& form) {
  if (form_values(form) != history.settled) return history.settled;
  if (history.steps.empty()) return std::nullopt;
  return history.steps.back().before;
}

std::optional<FormValues> own_values_target(const PageHistory& history, const CapabilityForm& form) {
  if (form_values(form) != history.settled) return std::nullopt;
  std::size_t first = history.steps.size();
  while (first > 0 && over_own_values(history.steps[first - 1].kind)) --first;
  // The run of what-ifs and resets began among the dropped steps: the
  // user's values before it were kept.
  if (first == 0 && history.dropped_own) return history.dropped_own;
  if (first == history.steps.size()) return std::nullopt;
  return history.steps[first].before;
}

std::size_t undo_steps(const PageHistory& history, const CapabilityForm& form) {
  return history.steps.size() + (form_values(form) != history.settled ? 1 : 0);
}

std::string nothing_to_undo(std::size_t dropped) {
  if (dropped == 0) return "there is nothing to undo on this page: it shows the values it opened with";
  return fmt::format("there is nothing more to undo on this page: the history keeps the last {} steps of this page, "
                     "and the {} before them are gone",
                     kMostHistorySteps, dropped);
}

bool undo_step(PageHistory& history, CapabilityForm& form) {
  note_hand_edits(history, form);
  if (history.steps.empty()) return false;
  put_form_values(form, history.steps.back().before);
  history.steps.pop_back();
  history.settled = form_values(form);
  history.group.reset();
  history.in_step = false;
  return true;
}

} // namespace zu::desktop

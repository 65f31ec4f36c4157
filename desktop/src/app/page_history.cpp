//===- page_history.cpp - The steps of one page's values, and "undo" -------===//

#include "app/page_history.h"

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

void push_step(PageHistory& history, FormValues before, StepKind kind) {
  history.steps.push_back(HistoryStep{std::move(before), kind});
  if (history.steps.size() > kMostHistorySteps) history.steps.erase(history.steps.begin());
}

// The steps at the end that put values over the user's own.
bool over_own_values(StepKind kind) { return kind == StepKind::WhatIf || kind == StepKind::Reset; }

} // namespace

void note_hand_edits(PageHistory& history, const CapabilityForm& form) {
  if (form_values(form) == history.settled) return;
  push_step(history, history.settled, StepKind::Hand);
  history.settled = form_values(form);
  history.group.reset();
  history.in_step = false;
}

void begin_step(PageHistory& history, const CapabilityForm& form, const ChangeGroup& group) {
  note_hand_edits(history, form);
  if (history.group == group.id && history.in_step) return;
  push_step(history, form_values(form), group.kind);
  history.group = group.id;
  history.in_step = true;
}

void settle_step(PageHistory& history, const CapabilityForm& form) {
  history.settled = form_values(form);
  if (history.in_step && !history.steps.empty() && history.steps.back().before == history.settled) {
    history.steps.pop_back();
    history.in_step = false;
  }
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
  if (first == history.steps.size()) return std::nullopt;
  return history.steps[first].before;
}

std::size_t undo_steps(const PageHistory& history, const CapabilityForm& form) {
  return history.steps.size() + (form_values(form) != history.settled ? 1 : 0);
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

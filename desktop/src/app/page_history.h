//===- page_history.h - The steps of one page's values, and "undo" ----------===//
//
// Every change made to a page's values (a set, a change, a what-if, a reset,
// the values of a question read onto the page) is one step of the page's
// history: the form as it stood before the step, and what kind of step it
// was. A sentence is one step however many inputs it sets; the actions of
// one step share a change group. Edits made by hand between steps are no
// step of their own until the next step or "undo" finds them: then they
// become one ("hand edits"), so that nothing the user typed is lost.
//
// "undo" takes back the last step (the form goes back to what stood before
// it); "undo all" brings back the user's own values: the form before the
// steps at the end of the history that put values over the user's (what-ifs
// and resets), as one step of its own that "undo" takes back again.
//
// Memory is bounded: a page keeps its last kMostHistorySteps steps, and the
// oldest go first, but only when a step that changes something comes. What
// the user can ask back is never among what goes: the user's own values
// before a run of what-ifs and resets that began among the dropped steps are
// kept beside them, and "undo" past the kept steps says that older ones are
// gone rather than that the page shows the values it opened with.
//
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compute/capability_form.h"

namespace zu::desktop {

// The values of a form: each field's value and unit, and its target.
struct FormValues {
  std::vector<std::pair<std::string, std::string>> fields;  // value, unit; in field order
  std::optional<std::string> target;
  bool operator==(const FormValues&) const = default;
};

FormValues form_values(const CapabilityForm& form);
void put_form_values(CapabilityForm& form, const FormValues& values);

enum class StepKind : std::uint8_t {
  Change,   // a set or a change said or made by the user, a question's values
  WhatIf,   // a change supposed: "what if n were 0.02"
  Reset,    // the worked example put back
  Restore,  // the user's own values brought back
  Hand,     // edits made by hand in the form
};

// The actions that make one step: a sentence, a control line, a click.
struct ChangeGroup {
  std::uint64_t id = 0;
  StepKind kind = StepKind::Change;
};

struct HistoryStep {
  FormValues before;
  StepKind kind = StepKind::Change;
};

// The most steps a page keeps; the oldest go first.
inline constexpr std::size_t kMostHistorySteps = 200;

struct PageHistory {
  std::vector<HistoryStep> steps;  // oldest first
  // Steps dropped at the old end to bound memory, and, when the last of
  // them was a what-if or a reset, the user's own values before the run of
  // them it ends (the values "undo all" brings back while that run goes on
  // in the kept steps).
  std::size_t dropped = 0;
  std::optional<FormValues> dropped_own;
  // The form as the last step (or the opening, or an undo) left it: a form
  // that differs from it holds edits made by hand since.
  FormValues settled;
  // The change group of the last action: the next action of the same group
  // goes on in its step (`in_step`: the last step is that group's).
  std::optional<std::uint64_t> group;
  bool in_step = false;
};

// The history of a page that opens with `form`.
PageHistory fresh_history(const CapabilityForm& form);

// Before an action of `group` changes the form: a new step, unless the
// action goes on in the group's step. Edits by hand since the last step
// become a step of their own first.
void begin_step(PageHistory& history, const CapabilityForm& form, const ChangeGroup& group);

// After an action changed the form: the form as it now stands is settled.
// A step that has changed nothing so far is no step.
void settle_step(PageHistory& history, const CapabilityForm& form);

// Edits by hand since the last step, noted as a step of their own.
void note_hand_edits(PageHistory& history, const CapabilityForm& form);

// The values "undo" would bring back (edits by hand count as a step);
// none when there is nothing to take back.
std::optional<FormValues> undo_target(const PageHistory& history, const CapabilityForm& form);

// The user's own values that "undo all" would bring back: the form before
// the what-ifs and resets at the end of the history (edits by hand since
// end them); none when no such step stands there.
std::optional<FormValues> own_values_target(const PageHistory& history, const CapabilityForm& form);

// The number of steps "undo" can take back now.
std::size_t undo_steps(const PageHistory& history, const CapabilityForm& form);

// What "undo" says with nothing left to take back, `dropped` steps having
// gone at the old end: that the page shows the values it opened with, or
// that the history keeps its last steps and the older ones are gone.
std::string nothing_to_undo(std::size_t dropped);

// "undo": the form goes back to what stood before the last step (edits by
// hand first become that step). False, with nothing changed, when there is
// nothing to take back.
bool undo_step(PageHistory& history, CapabilityForm& form);

} // namespace zu::desktop

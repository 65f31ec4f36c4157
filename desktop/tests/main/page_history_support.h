//===- page_history_support.h - What the page history tests share: the runner's road on the window ---===//
//
// A window with no display, its worker jobs held, and sentences taken down
// the road the step runner gives them: read against the window's own state
// report, each one change group of its own (a what-if's supposed), its
// actions applied in turn, a question's reading taken by a frame. With
// `settle`, the page's answer is computed as the compute worker would give
// it, figures aside: what the window shows once it is idle.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string_view>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "action/action.h"
#include "app/apply_action.h"
#include "app/start_work.h"
#include "automation/state_report.h"
#include "compute/compute_bridge.h"
#include "data/model_card.h"
#include "intent/interpret.h"
#include "support/window_frame_support.h"
#include "zu/base/num.h"

namespace zu::desktop::testing {

// What a sentence or a line came to: read into a plan (a what-if or not,
// its sets, what it said) and done, or refused or failed with the text.
struct RoadOutcome {
  bool plan = false;
  bool what_if = false;
  bool done = true;
  std::vector<action::Set> sets;
  std::string said;
  std::string error;
};

class PageRoadTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    make();
    frame(1320, 860);
    held_.jobs.clear();
  }

  JsonValue report() {
    WindowContext w;
    w.content = Rect{0, 0, 1320, 860};
    return state_report(*app_, w);
  }

  // A page opened for the first time: none left before.
  void open_fresh(const std::string& key, bool settle) {
    app_->view = HomeView{};
    app_->left_pages.clear();
    open_capability(*app_, kCivilModelId, key, false);
    held_.jobs.clear();
    if (settle) settle_page();
  }

  void settle_page() {
    CapabilityPage* page = app_->page();
    if (page == nullptr) return;
    page->result = compute_request(page->model, page->form);
    page->computing = false;
    app_->last_input_change.reset();
  }

  // One action as the runner applies it; its failure, if any.
  std::optional<std::string> apply(const action::Action& a, bool settle) {
    held_.jobs.clear();
    const TextResult<JsonValue> r = apply_action(*app_, a);
    if (std::holds_alternative<action::Ask>(a) && !held_.jobs.empty()) {
      // The ask worker alone, then the frame that takes its reading.
      std::function<void()> job = std::move(held_.jobs.back());
      held_.jobs.clear();
      job();
      frame(1320, 860);
    }
    held_.jobs.clear();
    if (settle) settle_page();
    if (!r.ok()) return r.error().text;
    return std::nullopt;
  }

  // A line of the action language, as a control line: a change group of
  // its own.
  RoadOutcome act(const std::string& line, bool settle) {
    RoadOutcome out;
    next_change_group(*app_);
    const TextResult<action::Action> a = action::parse_action_text(line);
    if (!a.ok()) return RoadOutcome{false, false, false, {}, "", a.error().text};
    if (std::optional<std::string> failed = apply(a.value(), settle)) {
      out.done = false;
      out.error = *failed;
    }
    return out;
  }

  RoadOutcome say(const std::string& sentence, bool settle) {
    RoadOutcome out;
    intent::SentenceOutcome o = intent::interpret_sentence(sentence, report());
    if (auto* m = std::get_if<intent::SentenceMessage>(&o)) {
      out.done = false;
      out.error = m->text;
      return out;
    }
    const intent::SentencePlan& plan = std::get<intent::SentencePlan>(o);
    // As the step runner does: a plan with an action that would fail is
    // refused whole.
    if (const TextResult<Ok> whole = check_plan(*app_, plan.actions); !whole.ok()) {
      out.done = false;
      out.error = whole.error().text;
      return out;
    }
    out.plan = true;
    out.what_if = plan.what_if;
    out.said = plan.say.value_or("");
    next_change_group(*app_, plan.what_if ? StepKind::WhatIf : StepKind::Change);
    for (const action::Action& a : plan.actions) {
      if (const auto* set = std::get_if<action::Set>(&a)) out.sets.push_back(*set);
      if (std::optional<std::string> failed = apply(a, settle)) {
        out.done = false;
        out.error += *failed;
      }
    }
    return out;
  }
};

// A form's fields as the state report shows them: value and unit each.
using Values = std::vector<std::pair<std::string, std::string>>;

inline Values values_of(const CapabilityForm& form) {
  Values v;
  for (const FormField& f : form.fields) v.emplace_back(f.value, f.unit);
  return v;
}

// Two field texts of one value: a value written back after a conversion
// may differ in its last digits.
inline bool same_text(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const std::optional<double> x = parse_float_text(a);
  const std::optional<double> y = parse_float_text(b);
  return x && y && std::fabs(*x - *y) <= 1e-9 * std::max({std::fabs(*x), std::fabs(*y), 1e-300});
}

inline bool same_values(const Values& a, const Values& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same_text(a[i].first, b[i].first) || a[i].second != b[i].second) return false;
  return true;
}

inline std::string shown(const Values& v) {
  std::string out;
  for (const auto& [value, unit] : v) out += fmt::format("[{} {}]", value, unit);
  return out;
}

// Whether a sweep over the pages takes every page (ZU_SWEEP=all).
inline bool sweep_all_pages() {
  const char* sweep = std::getenv("ZU_SWEEP");
  return sweep != nullptr && std::string_view(sweep) == "all";
}

// The pages of a sweep: every one with ZU_SWEEP=all, else `count` of them
// drawn with the seed.
inline std::vector<std::string> sweep_pages(std::uint32_t seed, std::size_t count) {
  std::vector<std::string> keys;
  for (const IndexModel& m : load_model_index())
    for (const IndexTopic& t : m.topics)
      for (const IndexEntry& c : t.caps) keys.push_back(c.id);
  if (sweep_all_pages()) return keys;
  std::mt19937 rng(seed);
  std::shuffle(keys.begin(), keys.end(), rng);
  keys.resize(std::min(keys.size(), count));
  return keys;
}

// What made a step of the history.
enum class StepKind { Change, WhatIf, Reset, Restore, Hand };

// A page's history as the tests keep it, independently of the page's own:
// every step with the values before it, hand edits as a step of their own
// before the next, at most `bound` steps kept; the user's own values, set
// aside when a run of what-ifs and resets began among the dropped steps.
struct HistoryModel {
  struct Step {
    Values before;
    StepKind kind;
  };
  Values form;
  Values settled;
  std::vector<Step> steps;  // oldest first
  std::size_t bound = std::numeric_limits<std::size_t>::max();
  std::size_t dropped = 0;
  std::optional<Values> dropped_own;

  static bool over_own(StepKind k) { return k == StepKind::WhatIf || k == StepKind::Reset; }

  void push(Values before, StepKind kind) {
    steps.push_back({std::move(before), kind});
    if (steps.size() <= bound) return;
    const Step& gone = steps.front();
    if (!over_own(gone.kind)) dropped_own.reset();
    else if (!dropped_own) dropped_own = gone.before;
    ++dropped;
    steps.erase(steps.begin());
  }
  void hand_edits() {
    if (form == settled) return;
    push(settled, StepKind::Hand);
    settled = form;
  }
  void step(const Values& after, StepKind kind) {
    hand_edits();
    if (after == form) return;
    push(form, kind);
    form = after;
    settled = form;
  }
  // False when there is nothing to take back.
  bool undo() {
    hand_edits();
    if (steps.empty()) return false;
    form = steps.back().before;
    steps.pop_back();
    settled = form;
    return true;
  }
  // The values "undo all" brings back: the user's own before the last run
  // of what-ifs and resets.
  std::optional<Values> own_values() const {
    if (form != settled) return std::nullopt;
    std::size_t first = steps.size();
    while (first > 0 && over_own(steps[first - 1].kind)) --first;
    if (first == 0 && dropped_own) return dropped_own;
    if (first == steps.size()) return std::nullopt;
    return steps[first].before;
  }
};

} // namespace zu::desktop::testing

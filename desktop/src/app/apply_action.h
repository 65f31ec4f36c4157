//===- apply_action.h - Carrying out one action on the window --------------===//
//
// The single place where an action changes what the window shows: clicks
// and keys queue actions during the frame and the frame applies them at its
// end; scripts and control lines take the same road. Kinds of timing,
// recording, narration and screenshots belong to the step runner: here they
// do nothing. Every failure is a lower-case sentence, and a failed action
// leaves the state as it was.
//
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "action/action.h"
#include "app/app_state.h"
#include "zu/base/json.h"
#include "zu/base/text_result.h"

namespace zu::desktop {

// Null for most kinds; {"results": n} for search, {"copied": text} for copy answer.
TextResult<JsonValue> apply_action(DesktopApp& app, const action::Action& action);

// Whether every action of a plan would run, tried in order on a copy of
// what they change (the page's form, the page a search and a choose open):
// the refusal of the first that would fail, naming it, or Ok. Actions after
// a question are not tried: what it opens is known once it is read.
TextResult<Ok> check_plan(const DesktopApp& app, const std::vector<action::Action>& actions);

// [SECTION] Lookups, exposed for their tests

// The index of the item among titles on screen: a number counted from 1, or
// the first title equal to the words (Unicode case ignored), else the first
// holding every word.
TextResult<std::size_t> find_on_screen(const action::ItemRef& item, const std::vector<std::string>& titles);

// The built-in model's id for its id or display name, written loosely
// ("civil engineering", "Civil-Engineering").
TextResult<std::string> find_model(std::string_view name);

// The capability key for a key or display name of the model, written loosely.
TextResult<std::string> find_model_capability(std::string_view model, std::string_view name);

// (i + 1) mod n forward, (n + i - 1) mod n back; n at least 1.
std::size_t step_figure(bool next, std::size_t n, std::size_t i);

// The entries of a reading other than (model, key): its capability first,
// then its alternatives.
std::vector<const SearchRow*> other_readings(const Reading& reading, std::string_view model, std::string_view key);

// The question's reading when the open page shows it as a banner.
const Reading* reading_banner(const DesktopApp& app);

std::string search_result_error(std::size_t rows, std::uint64_t asked);

} // namespace zu::desktop

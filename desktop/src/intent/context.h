//===- context.h - The sentence readers' own copy of the window -----------------===//
//
// Readers of a command sentence never look at the window: they read a
// SentenceContext, built once per sentence from the state report and then
// changed by playing each accepted clause's actions on it the way the window
// would change when they run. "search for weirs and choose 2 and set H to
// 0.3 m" thus reads its second clause against the results of the first and
// its third against the inputs of the page the second opens, before anything
// has run.
//
// A key missing from the report, or holding a value of another type than
// expected, gives the empty value: a malformed report reads as an empty
// window, never as an error.
//
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "action/action.h"
#include "search/capability_search.h"
#include "zu/base/json.h"

namespace zu::desktop::intent {

// One input of the open capability's form.
struct InputView {
  std::string symbol;
  std::string meaning;
  std::string value;
  std::string unit;  // the form's unit, else the declared default
  std::string type;
  std::vector<std::string> choices;
  bool has_unit = false;  // `unit` is not empty
  // The one unit a plain-number input is counted in, which the form shows
  // where a unit box would be (Horton's k in "1/s"); empty for others.
  std::string fixed_unit;
  bool operator==(const InputView&) const = default;
};

// One computed value on the answer card.
struct ValueView {
  std::string symbol;
  std::string meaning;
  std::string value;
  std::string unit;
  bool operator==(const ValueView&) const = default;
};

// One search result: its name and the "model/capability" that opens it.
struct SearchPick {
  std::string name;
  std::string open;
  bool operator==(const SearchPick&) const = default;
};

// One input's value and unit as the page's history would put them back.
struct HistoryValue {
  std::string symbol;
  std::string value;
  std::string unit;
  bool operator==(const HistoryValue&) const = default;
};

// The page's history as the report gives it: how many steps "undo" can
// take back (and how many older ones are gone), the values it would put
// back, and the user's own values that
// "undo all" would bring back (none when no what-if or reset stands after
// them).
struct HistoryView {
  std::uint64_t steps = 0;
  std::uint64_t dropped = 0;  // old steps gone to bound the history's memory
  std::optional<std::vector<HistoryValue>> undo;
  std::optional<std::vector<HistoryValue>> own;
  bool operator==(const HistoryView&) const = default;
};

struct SentenceContext {
  // Made, copied, compared and destroyed in context.cpp alone: with its many
  // lists that is large code, which each file reading sentences would
  // otherwise compile again.
  SentenceContext();
  SentenceContext(const SentenceContext&);
  SentenceContext(SentenceContext&&) noexcept;
  SentenceContext& operator=(const SentenceContext&);
  SentenceContext& operator=(SentenceContext&&) noexcept;
  ~SentenceContext();

  std::optional<std::uint64_t> current_figure;   // shown when figures come one at a time (from 1)
  std::optional<std::uint64_t> enlarged_figure;  // from 1
  std::string view;                              // "home", "model", "capability", ...
  std::string capability_name;
  std::vector<InputView> inputs;
  std::string answer_state;
  std::vector<ValueView> answer_values;
  std::string answer_message;
  std::vector<std::string> figure_titles;
  std::string search_text;
  std::vector<SearchPick> search_results;
  std::vector<std::string> other_readings;
  std::vector<std::string> closest;
  std::vector<std::string> regions;
  std::string app_version;
  std::vector<std::string> path_names;
  std::optional<std::string> model_id;
  std::optional<std::string> open_path;  // "model/capability"
  std::optional<std::string> explanation;
  std::optional<std::string> last_set_input;  // the input an earlier clause set
  // The page's history; absent when the report says nothing of it, or an
  // earlier clause changed the page's values (it is not known then).
  std::optional<HistoryView> history;
  // The pages the user left with values of their own ("model/capability"
  // and the values): opened again, they show them.
  std::vector<std::pair<std::string, std::vector<HistoryValue>>> left_pages;
  bool find_open = false;                     // the form reports a quantity to find
  bool answer_stale = false;                  // an earlier clause changed inputs or opened a page
  bool figures_one_at_a_time = false;
  bool dark = true;
  bool about_open = false;
  bool reading_shown = false;
  bool regions_stale = false;  // an earlier clause changed the page
  bool tab_known = false;
  bool operator==(const SentenceContext&) const;
};

// The context of a state report. Never fails.
SentenceContext read_sentence_context(const JsonValue& report);

// One entry of the report's search results as a pick.
SearchPick next_search_pick(const JsonValue& entry);

// Changes the context as the window would change when the action runs:
// home and open clear the page, search and choose go through the capability
// search and the capability lookups, set changes one input and makes the
// answer stale, a reset puts back the worked example (or, for "undo" and
// "undo all", the values the page's history gives), the theme, About, close
// and enlarge actions change their flags. Other actions change nothing. A search shows the first 60 rows of
// `search` (tests pass a stand-in for the model search).
using SearchFunction = std::function<std::vector<SearchRow>(std::string_view text, std::size_t limit)>;
void play_action(SentenceContext& context, const action::Action& action, const SearchFunction& search = search_model);

// The text before and after the first "/" of a "model/capability" path;
// nothing when there is no "/".
std::optional<std::pair<std::string, std::string>> split_open_path(std::string_view path);

} // namespace zu::desktop::intent

//===- context.cpp - The sentence readers' own copy of the window ---------===//

#include "intent/context.h"

#include <span>
#include <utility>

#include <fmt/format.h>

#include "intent/capability_lookups.h"
#include "intent/cleanup.h"
#include "search/capability_search.h"
#include "zu/base/overloaded.h"

namespace zu::desktop::intent {

// [SECTION] Index of this file
// - Reading the report
// - Playing actions

namespace {

// [SECTION] Reading the report

// The rows a search adds to the context, as many as the search page lists.
constexpr std::size_t kSearchPickLimit = 60;

// The value at a path of keys from the top; null when a key is missing or a
// step is not an object.
const JsonValue* at(const JsonValue& report, std::initializer_list<std::string_view> keys) {
  // With no keys the report itself comes back. The pointer refers into the report and is good only
  // while the report lives.
  const JsonValue* v = &report;
  for (std::string_view k : keys) {
    v = v->find(k);
    if (v == nullptr) return nullptr;
  }
  return v;
}

// As text: a missing value is the empty text.
std::string text_at(const JsonValue& report, std::initializer_list<std::string_view> keys) {
  const JsonValue* v = at(report, keys);
  return v != nullptr ? json_to_text(*v) : std::string();
}

// A null, a list or a plain value under the key counts as no object, so callers can use this as a
// test for an open section.
bool is_object_at(const JsonValue& report, std::initializer_list<std::string_view> keys) {
  const JsonValue* v = at(report, keys);
  return v != nullptr && v->is_object();
}

// Whether the report holds exactly this JSON text there.
bool is_text_at(const JsonValue& report, std::initializer_list<std::string_view> keys, std::string_view text) {
  const JsonValue* v = at(report, keys);
  return v != nullptr && v->is_string() && v->as_string() == text;
}

// Present only when the report holds a JSON text there.
std::optional<std::string> optional_text(const JsonValue& report, std::initializer_list<std::string_view> keys) {
  const JsonValue* v = at(report, keys);
  // Unlike text_at, which turns a number into text, this refuses whatever is not a string, so
  // callers can tell an absent text from an empty one.
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->as_string();
}

// Present only when the report holds an unsigned integer there.
std::optional<std::uint64_t> unsigned_at(const JsonValue& report, std::initializer_list<std::string_view> keys) {
  const JsonValue* v = at(report, keys);
  if (v == nullptr || !v->is_number()) return std::nullopt;
  const std::string& t = v->number_text();
  // The check is on the digits as written, so "-1", "1.5" and "1e3" all give nothing rather than a
  // rounded value.
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : t) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, since unsigned arithmetic would wrap silently. With n at
    // 1844674407370955161, a next digit of 5 gives exactly UINT64_MAX and passes; for 6 the bound
    // drops to 1844674407370955160 and the number is refused.
    if (n > (UINT64_MAX - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

// The entries of a list there; none when there is no list.
std::span<const JsonValue> list_at(const JsonValue& report, std::initializer_list<std::string_view> keys) {
  const JsonValue* v = at(report, keys);
  if (v == nullptr || !v->is_array()) return {};
  // The span borrows the report's own storage; nothing is copied.
  return v->items();
}

// One text per entry of a list, from the named key of each entry.
std::vector<std::string> texts_of(const JsonValue& report, std::initializer_list<std::string_view> keys,
                                  std::string_view key) {
  std::vector<std::string> out;
  const std::span<const JsonValue> items = list_at(report, keys);
  out.reserve(items.size());
  // An entry without the key still adds an empty text, so positions keep matching the report: the
  // third title belongs to the third figure even when the second has none.
  for (const JsonValue& entry : items) out.push_back(text_at(entry, {key}));
  return out;
}

InputView input_view(const JsonValue& entry) {
  InputView in;
  in.symbol = text_at(entry, {"symbol"});
  in.meaning = text_at(entry, {"meaning"});
  in.value = text_at(entry, {"value"});
  in.unit = text_at(entry, {"unit"});
  // An empty unit counts as none, just like a missing key, so both fall back to the declared
  // default.
  if (in.unit.empty()) in.unit = text_at(entry, {"unit_default"});
  in.type = text_at(entry, {"type"});
  for (const JsonValue& c : list_at(entry, {"choices"})) in.choices.push_back(json_to_text(c));
  // Must follow the fallback above: an input with only a default unit still has a unit.
  in.has_unit = !in.unit.empty();
  return in;
}

// The values of a history target: absent unless the report holds a list.
std::optional<std::vector<HistoryValue>> history_values(const JsonValue& report,
                                                        std::initializer_list<std::string_view> keys) {
  const JsonValue* v = at(report, keys);
  // An empty list gives an empty vector, not nothing. play_reset and the left pages depend on this
  // difference between "no values to put back" and "values unknown".
  if (v == nullptr || !v->is_array()) return std::nullopt;
  std::vector<HistoryValue> out;
  for (const JsonValue& entry : v->items())
    out.push_back(HistoryValue{text_at(entry, {"symbol"}), text_at(entry, {"value"}), text_at(entry, {"unit"})});
  return out;
}

std::optional<HistoryView> history_view(const JsonValue& report) {
  if (!is_object_at(report, {"inputs", "history"})) return std::nullopt;
  HistoryView h;
  // A missing or malformed count reads as 0, while the history itself still counts as present.
  h.steps = unsigned_at(report, {"inputs", "history", "steps"}).value_or(0);
  h.dropped = unsigned_at(report, {"inputs", "history", "dropped"}).value_or(0);
  h.undo = history_values(report, {"inputs", "history", "undo"});
  h.own = history_values(report, {"inputs", "history", "own"});
  return h;
}

ValueView value_view(const JsonValue& entry) {
  return ValueView{text_at(entry, {"symbol"}), text_at(entry, {"meaning"}), text_at(entry, {"value"}),
                   text_at(entry, {"unit"})};
}

} // namespace

SearchPick next_search_pick(const JsonValue& entry) {
  // An entry without "open" gets an empty path. split_open_path finds no "/" in it, so choosing
  // that result opens no page.
  return SearchPick{text_at(entry, {"name"}), text_at(entry, {"open"})};
}

SentenceContext::SentenceContext() = default;
SentenceContext::SentenceContext(const SentenceContext&) = default;
SentenceContext::SentenceContext(SentenceContext&&) noexcept = default;
SentenceContext& SentenceContext::operator=(const SentenceContext&) = default;
SentenceContext& SentenceContext::operator=(SentenceContext&&) noexcept = default;
SentenceContext::~SentenceContext() = default;
// Compares member by member, flags and left pages included, so a field added to the class takes
// part without a change here.
bool SentenceContext::operator==(const SentenceContext&) const = default;

SentenceContext read_sentence_context(const JsonValue& report) {
  SentenceContext c;
  c.current_figure = unsigned_at(report, {"figures", "current"});
  c.enlarged_figure = unsigned_at(report, {"enlarged", "index"});
  c.view = text_at(report, {"view"});
  c.capability_name = text_at(report, {"capability", "name"});
  for (const JsonValue& f : list_at(report, {"inputs", "fields"})) c.inputs.push_back(input_view(f));
  c.answer_state = text_at(report, {"answer", "state"});
  for (const JsonValue& v : list_at(report, {"answer", "values"})) c.answer_values.push_back(value_view(v));
  c.answer_message = text_at(report, {"answer", "message"});
  c.figure_titles = texts_of(report, {"figures", "items"}, "title");
  c.search_text = text_at(report, {"search", "text"});
  for (const JsonValue& r : list_at(report, {"search", "results"})) c.search_results.push_back(next_search_pick(r));
  c.other_readings = texts_of(report, {"reading", "other_readings"}, "name");
  c.closest = texts_of(report, {"not_read", "closest"}, "name");
  if (const JsonValue* rects = at(report, {"rects"}); rects != nullptr && rects->is_object())
    for (const JsonMember& m : rects->members()) c.regions.push_back(m.key);
  c.app_version = text_at(report, {"app", "version"});
  c.path_names = texts_of(report, {"path"}, "name");
  c.model_id = optional_text(report, {"model", "id"});
  c.open_path = optional_text(report, {"capability", "open"});
  c.explanation = optional_text(report, {"explanation", "text"});
  c.find_open = is_object_at(report, {"inputs", "find"});
  c.history = history_view(report);
  // A left page whose entry has no list of values is skipped; one with an empty list is kept.
  for (const JsonValue& left : list_at(report, {"left_pages"}))
    if (std::optional<std::vector<HistoryValue>> values = history_values(left, {"values"}))
      c.left_pages.emplace_back(text_at(left, {"open"}), std::move(*values));
  c.figures_one_at_a_time = is_text_at(report, {"figures", "shown"}, "one at a time");
  // Only the exact text "light" is the light theme.
  c.dark = !is_text_at(report, {"window", "theme"}, "light");
  c.about_open = is_object_at(report, {"about"});
  // Either section alone is enough: a sentence that was read, or one that was not.
  c.reading_shown = is_object_at(report, {"reading"}) || is_object_at(report, {"not_read"});
  const JsonValue* tab = at(report, {"capability", "tab"});
  c.tab_known = tab != nullptr && tab->is_string();
  // Gets the context and not the report, so it has to come after the fields above are filled.
  read_fixed_units(c);
  return c;
}

std::optional<std::pair<std::string, std::string>> split_open_path(std::string_view path) {
  // Only the first slash divides: "a/b/c" gives "a" and "b/c", and "a/" gives "a" and an empty
  // text.
  const std::size_t slash = path.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  return std::pair{std::string(path.substr(0, slash)), std::string(path.substr(slash + 1))};
}

// [SECTION] Playing actions

namespace {

// The page of a freshly opened view: the program's version and the theme
// stay, everything else is empty, and the regions no longer describe it.
void show_fresh_view(SentenceContext& c, std::string view) {
  // Starting from an empty context and copying over what survives means a new field is cleared
  // unless it is named here. The theme has to be carried because dark defaults to true, and the
  // left pages so that a later open can restore their values.
  SentenceContext fresh;
  fresh.view = std::move(view);
  fresh.app_version = std::move(c.app_version);
  fresh.dark = c.dark;
  fresh.left_pages = std::move(c.left_pages);
  fresh.regions_stale = true;
  c = std::move(fresh);
}

void resolve_path(SentenceContext& c, std::string_view path) {
  // A path without "/" leaves the context as it was.
  if (std::optional<std::pair<std::string, std::string>> parts = split_open_path(path))
    resolve_capability_path(c, parts->first, parts->second);
}

// The values a history target puts back over the inputs.
void put_history_values(SentenceContext& c, const std::vector<HistoryValue>& values) {
  // Inputs that the list does not mention keep their present values, and listed symbols that the
  // page lacks are ignored.
  for (const HistoryValue& v : values)
    for (InputView& in : c.inputs)
      if (in.symbol == v.symbol) {
        in.value = v.value;
        // An empty unit means none was recorded, so the input keeps the one it has.
        if (!v.unit.empty()) in.unit = v.unit;
      }
}

// The page opened as the window opens it: with the values the user left
// there, else on its worked example.
void open_page(SentenceContext& c, std::string_view model, std::string_view key) {
  // The page on screen is left with its values.
  if (c.open_path && c.view == "capability") {
    // Taken before resolve_capability_path changes the context, while the inputs still belong to
    // the page being left.
    std::vector<HistoryValue> values;
    for (const InputView& in : c.inputs) values.push_back(HistoryValue{in.symbol, in.value, in.has_unit ? in.unit : ""});
    // Dropping the older entry first keeps one entry per path here, so the restoring loop below
    // finds the latest values.
    std::erase_if(c.left_pages, [&](const auto& left) { return left.first == *c.open_path; });
    c.left_pages.emplace_back(*c.open_path, std::move(values));
  }
  resolve_capability_path(c, model, key);
  // The history described the page before this one, so its undo values must not reach the new
  // inputs.
  c.history.reset();
  // Compares with open_path as it stands after resolving. If "m/a" is left with H at 0.3 and "m/b"
  // is opened, opening "m/a" again puts 0.3 back over the worked example. Without an open path
  // nothing matches.
  for (const auto& [path, values] : c.left_pages)
    if (c.open_path == path) put_history_values(c, values);
}

void play_search(SentenceContext& c, const action::Search& s, const SearchFunction& search) {
  c.search_text = s.query;
  // Results of an earlier search go first, so that a following choose counts from 1 within the new
  // rows alone.
  c.search_results.clear();
  for (const SearchRow& row : search(s.query, kSearchPickLimit))
    c.search_results.push_back(SearchPick{row.name, fmt::format("{}/{}", row.model, row.key)});
}

void play_choose(SentenceContext& c, const action::Choose& choose) {
  // Numbers count from 1: with three results, 3 takes index 2, while 0 and 4 open nothing. The
  // lower bound also keeps the subtraction below from wrapping.
  if (choose.number >= 1 && choose.number <= c.search_results.size()) {
    const std::string open = c.search_results[choose.number - 1].open;
    if (std::optional<std::pair<std::string, std::string>> parts = split_open_path(open))
      open_page(c, parts->first, parts->second);
  }
  // Runs whether or not a page was opened, so a second choose finds no results to pick from.
  c.search_results.clear();
  c.search_text.clear();
}

void play_reset(SentenceContext& c, const action::Reset& reset) {
  const std::optional<HistoryView> history = std::move(c.history);
  // Moving from an optional leaves it engaged with emptied contents, so it has to be reset
  // explicitly to read as absent.
  c.history.reset();
  if (reset.to == action::ResetTo::WorkedExample) {
    // Resolving the open path again reloads the page, so the clearing further down is skipped.
    // With no page open, only the history is dropped.
    if (c.open_path) resolve_path(c, std::string(*c.open_path));
    return;
  }
  // Any target other than LastStep takes the user's own values. The expression yields a temporary
  // copy, which the const reference keeps alive to the end of the function.
  const auto& values = !history ? std::nullopt : reset.to == action::ResetTo::LastStep ? history->undo : history->own;
  if (values) put_history_values(c, *values);
  // Done even when the history gave no values: the inputs then stay as they were, but the old
  // answer is no longer relied on.
  c.answer_values.clear();
  c.answer_state.clear();
  c.answer_stale = true;
}

void play_set(SentenceContext& c, const action::Set& set) {
  for (InputView& in : c.inputs) {
    if (in.symbol != set.input) continue;
    in.value = set.value;
    if (set.unit) in.unit = *set.unit;
    // Only the first input with this symbol changes.
    break;
  }
  // Recorded even when no input has that symbol.
  c.last_set_input = set.input;
  // The undo values were those from before this change, so a later undo clause must find the
  // history unknown.
  c.history.reset();
  c.answer_values.clear();
  c.answer_state.clear();
  c.answer_stale = true;
}

void play_theme(SentenceContext& c, const action::Theme& t) {
  // Toggle works on the theme as earlier clauses left it: "dark" followed by a toggle gives light.
  switch (t.choice) {
  case action::ThemeChoice::Dark: c.dark = true; break;
  case action::ThemeChoice::Light: c.dark = false; break;
  case action::ThemeChoice::Toggle: c.dark = !c.dark; break;
  }
}

} // namespace

void play_action(SentenceContext& context, const action::Action& a, const SearchFunction& search) {
  // The typed handlers win over the generic one at the end, which ignores the rest. A new kind of
  // action therefore compiles without a handler and changes nothing here.
  std::visit(Overloaded{
                 [&](const action::Home&) { show_fresh_view(context, "home"); },
                 [&](const action::Open& open) {
                   if (open.capability) {
                     open_page(context, open.model, *open.capability);
                     return;
                   }
                   // The fresh view clears model_id, so the model is set only afterwards.
                   show_fresh_view(context, "model");
                   context.model_id = open.model;
                 },
                 [&](const action::Search& s) { play_search(context, s, search); },
                 [&](const action::Choose& c) { play_choose(context, c); },
                 [&](const action::Set& s) { play_set(context, s); },
                 [&](const action::Reset& r) { play_reset(context, r); },
                 [&](const action::Enlarge& e) {
                   // An item that is not given as a number leaves the enlarged figure unchanged.
                   if (const auto* n = std::get_if<std::uint64_t>(&e.item)) context.enlarged_figure = *n;
                 },
                 [&](const action::CloseReading&) { context.reading_shown = false; },
                 [&](const action::Close&) {
                   // One close takes away both the enlarged figure and About, whichever is
                   // showing.
                   context.enlarged_figure.reset();
                   context.about_open = false;
                 },
                 [&](const action::About&) { context.about_open = true; },
                 [&](const action::Theme& t) { play_theme(context, t); },
                 [](const auto&) {},
             },
             a);
}

} // namespace zu::desktop::intent

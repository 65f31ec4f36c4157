//===- apply_action.cpp - Carrying out one action on the window -----------===//

#include "app/apply_action.h"

#include <type_traits>

#include <fmt/format.h>

#include "app/start_work.h"
#include "search/capability_search.h"
#include "zu/base/overloaded.h"
#include "zu/base/text.h"

namespace zu::desktop {

namespace {

using namespace action;

// Shared by require_page and try_action, so a plan checked in advance is refused in the same words
// as the action itself would be.
constexpr const char* kNoPage = "no capability is open (open one first)";
// Search results the lookups look through: more than any list shows.
constexpr std::size_t kSearchLimit = 60;

// The pointer leads into app.view and dies with it: once something assigns app.view, the page has
// to be asked for again.
TextResult<CapabilityPage*> require_page(DesktopApp& app) {
  if (CapabilityPage* page = app.page()) return page;
  return error_text(kNoPage);
}

// Gives the titles in the order of page->figures, so an index found in them is an index into the
// figures. Success also proves that a page is open, which is why callers then use app.page()
// without a null check.
TextResult<std::vector<std::string>> require_figures(DesktopApp& app) {
  const CapabilityPage* page = app.page();
  if (page == nullptr) return error_text("no capability is open");
  if (page->figures.empty()) return error_text("there is no figure on screen");
  std::vector<std::string> titles;
  for (const PageFigure& f : page->figures) titles.push_back(f.title);
  return titles;
}

// Both sides of a comparison go through this: " Civil-Engineering" and "civil engineering" both
// become "civil_engineering". Each blank or hyphen gives one underscore, so two blanks inside a
// name do not match one.
std::string normalise_name(std::string_view name) {
  std::string out = zu::unicode_lower(zu::trim_white_space(name));
  for (char& c : out)
    if (c == '-' || c == ' ') c = '_';
  return out;
}

// The pointer leads into `choices`, which must outlive its use. It gives the list's own spelling,
// not the one the user typed; null means no match.
const std::string* match_choice(const std::vector<std::string>& choices, std::string_view text) {
  for (const std::string& c : choices)
    if (zu::equals_ignoring_ascii_case(c, text)) return &c;
  return nullptr;
}

// Reads the report of a finished frame. An item that was laid out but not visible does not count
// as shown.
bool navigation_shows(const ScreenReport& last, std::string_view model, std::string_view key) {
  const std::string path = fmt::format("{}/{}", model, key);
  for (const ScreenItem& item : last.items)
    if (item.visible && item.target && *item.target == path) return true;
  return false;
}

// Changes nothing when no page is open, not even the edit time. Setting that time is what leads to
// a new compute, so callers store their new values first.
void mark_edit(DesktopApp& app) {
  if (CapabilityPage* page = app.page()) {
    page->edited = true;
    page->changed_by_user = true;
    app.last_input_change = Clock::now();
  }
}

// The value and the unit texts of a set: as written when it names a unit or
// the input has none, else split from the value ("0.3 m").
std::pair<std::string, std::string> set_texts(const Set& a, bool unitless) {
  // A unit given on its own, even an empty one, keeps the value from being split. An empty one
  // then leaves the field's unit as it was, because set_field_texts takes over only a unit with
  // text.
  if (a.unit) return {std::string(zu::trim_white_space(a.value)), std::string(zu::trim_white_space(*a.unit))};
  if (unitless) return {std::string(zu::trim_white_space(a.value)), std::string()};
  return value_text(JsonValue::string(a.value));
}

// The value and unit a set puts into its field, or its refusal. Refused
// before anything is stored: a script going on after a refused set must not
// compute with the refused text.
TextResult<std::pair<std::string, std::string>> set_field_texts(const FormField& field, const Set& a) {
  // An input without a unit is marked in either of two ways, by an empty SI unit or by "1"; both
  // must be treated alike here.
  const bool unitless = field.si_unit.empty() || field.si_unit == "1";
  const auto [value, unit] = set_texts(a, unitless);
  std::string new_value = value;
  // Starts from the unit the field has now, not from its SI unit: a field showing mm that is set
  // to a bare 300 stays in mm.
  std::string new_unit = field.unit;
  // Yes-or-no and choice inputs take one of their choices.
  if (field.type == "boolean" || field.type == "choice") {
    const std::vector<std::string> choices =
        field.type == "boolean" ? std::vector<std::string>{"true", "false"} : field.choices;
    if (const std::string* c = match_choice(choices, value)) {
      // Stores the listed spelling, so "TRUE" goes into the field as "true".
      new_value = *c;
    } else if (zu::equals_ignoring_ascii_case(value, "default") && !field.required) {
      // An optional input goes back to empty on "default". The choices are tried first, so a
      // choice that is itself called "default" is taken as that choice; a required input gets the
      // refusal below.
      new_value.clear();
    } else {
      return error_text(fmt::format("{} is one of: {}", a.input, zu::join(choices, ", ")));
    }
  } else {
    // Other inputs take the text; a unit only where the input has one.
    if (unitless && !unit.empty()) return error_text(fmt::format("{} has no unit", a.input));
    if (!unitless && !unit.empty()) new_unit = unit;
  }
  // The field is const here and still unchanged; the caller stores both texts. That lets
  // try_action use the same rules on a trial form.
  return std::pair{std::move(new_value), std::move(new_unit)};
}

// The field a set names, never the current target.
TextResult<FormField*> set_field(CapabilityForm& form, const Set& a) {
  FormField* field = find_field(form, a.input, true);
  if (field == nullptr) return error_text(fmt::format("the open capability has no input \"{}\"", a.input));
  return field;
}

// Everything that can refuse (no page, no such input, a bad value) runs before begin_step. A
// refused set therefore leaves the form, the history and the edit time as they were.
TextResult<JsonValue> apply_set(DesktopApp& app, const Set& a) {
  CapabilityPage* page = TRY(require_page(app));
  FormField* field = TRY(set_field(page->form, a));
  auto [new_value, new_unit] = TRY(set_field_texts(*field, a));
  // One step of the page's history, or a part of the step its group began.
  begin_step(page->history, page->form, app.change_group);
  // The values must change between begin_step and settle_step: the first is given the form with
  // the old texts, the second with the new ones.
  field->value = std::move(new_value);
  field->unit = std::move(new_unit);
  settle_step(page->history, page->form);
  // A text edit with the keyboard focus (the field a reading focused, say)
  // would write its own copy of its text back over the new value.
  page->form_serial = next_form_serial();
  // The compute follows from the edit time.
  page->last_edited_input = field->symbol;
  page->scroll_to_input = field->symbol;
  mark_edit(app);
  return JsonValue();
}

// The symbol a find makes the form's target, or its refusal.
TextResult<std::string> find_target(const CapabilityForm& form, const Find& a) {
  // Only a form with a relation can be solved for another symbol, so a procedure is refused before
  // its fields are searched.
  if (!form.relation) return error_text("this capability is a procedure: its outputs are fixed (find is for a formula)");
  const FormField* found = find_field(form, a.symbol, false);
  if (found == nullptr) return error_text(fmt::format("the formula has no symbol \"{}\"", a.symbol));
  // Hands back the field's own symbol instead of the text the user wrote, so the form's target
  // matches a field exactly.
  return found->symbol;
}

TextResult<JsonValue> apply_find(DesktopApp& app, const Find& a) {
  CapabilityPage* page = TRY(require_page(app));
  // TRY returns before the assignment when the symbol is refused, so the old target stays.
  page->form.target = TRY(find_target(page->form, a));
  mark_edit(app);
  return JsonValue();
}

// The not-read card goes first. While it is there, an item that matches none of its titles is
// refused at once and is not looked for among the banner's readings.
TextResult<JsonValue> apply_reading(DesktopApp& app, const ReadingChoice& a) {
  // The not-read card's closest capabilities.
  if (app.not_read) {
    std::vector<std::string> titles;
    // Built in the order of `closest`, so the index found in the titles also picks the row.
    for (const SearchRow& row : app.not_read->closest) titles.push_back(row.name);
    const TextResult<std::size_t> i = find_on_screen(a.item, titles);
    if (!i.ok()) return error_text("closest capabilities: " + i.error().text);
    // A copy, not a reference: the row lives in app.not_read, and its key must stay valid while
    // open_capability works on app.
    const SearchRow row = app.not_read->closest[i.value()];
    open_capability(app, row.model, row.key, true);
    return JsonValue();
  }
  // The other readings of the banner.
  const Reading* reading = reading_banner(app);
  const CapabilityPage* page = app.page();
  if (reading != nullptr && page != nullptr) {
    const std::vector<const SearchRow*> others = other_readings(*reading, page->model.id, page->key);
    std::vector<std::string> titles;
    for (const SearchRow* row : others) titles.push_back(row->name);
    const TextResult<std::size_t> i = find_on_screen(a.item, titles);
    if (!i.ok()) return error_text("other readings: " + i.error().text);
    // Copied for the same reason: `others` holds pointers into app.reading, which open_reading is
    // free to change through app.
    const SearchRow row = *others[i.value()];
    open_reading(app, row.model, row.key);
    return JsonValue();
  }
  return error_text("no question's reading is on screen");
}

TextResult<JsonValue> apply_open(DesktopApp& app, const Open& a) {
  const std::string model = TRY(find_model(a.model));
  if (!a.capability) {
    // Must come before the view is replaced: the view owns the page, and assigning HomeView
    // destroys it with its values and history.
    keep_left_page(app);
    app.view = HomeView{};
    app.selection = ModelTarget{model, ""};
    app.not_read.reset();
    return JsonValue();
  }
  // The model and the capability are both resolved before anything changes, so a misspelt name
  // leaves the open page in place.
  const std::string key = TRY(find_model_capability(model, *a.capability));
  // Looked up before opening, while last_screen still tells what the user had in view. If the row
  // was visible, the selection afterwards keeps its model and loses its key; otherwise the key
  // stays selected.
  const bool shown = navigation_shows(app.last_screen, model, key);
  leave_reading_and_open(app, model, key);
  if (shown && app.selection) app.selection->second.clear();
  return JsonValue();
}

TextResult<JsonValue> apply_copy(DesktopApp& app) {
  const CapabilityPage* page = app.page();
  if (page == nullptr) return error_text("no capability is open");
  // The last test also guards front() below, which needs at least one value.
  if (!page->result || !page->result->solved || page->result->values.empty()) return error_text("there is no answer to copy");
  const ComputeValue& row = page->result->values.front();
  std::string text = row.text;
  // A first value "12.5" with unit "kN" is copied as "12.5 kN"; a value without a unit gets no
  // trailing blank. Further values of the result are not copied.
  if (!row.unit.empty()) text += " " + row.unit;
  if (app.host) app.host->copy_to_clipboard(text);
  JsonValue out = JsonValue::object();
  out.set("copied", JsonValue::string(text));
  return out;
}

// While a figure is enlarged, only the enlarged one moves on; the figure selected on the page
// stays, and is there again when the enlarged one closes.
TextResult<JsonValue> step_figures(DesktopApp& app, bool next) {
  const std::vector<std::string> titles = TRY(require_figures(app));
  CapabilityPage* page = app.page();
  if (app.enlarged_figure) {
    app.enlarged_figure = step_figure(next, titles.size(), *app.enlarged_figure);
  } else {
    page->selected_figure = step_figure(next, titles.size(), page->selected_figure);
  }
  return JsonValue();
}

} // namespace

// One wording for apply_choose and for the plan check, so both refuse a wrong number alike.
std::string search_result_error(std::size_t rows, std::uint64_t asked) {
  if (rows == 0) return "there are no search results (search first)";
  return fmt::format("there are {} search results, not {}", rows, asked);
}

std::size_t step_figure(bool next, std::size_t n, std::size_t i) {
  if (n == 0) return 0;
  // Wraps around at both ends. With three figures, next from 2 gives 3 % 3 = 0, and previous from
  // 0 gives (3 + 0 - 1) % 3 = 2. Adding n before taking 1 away keeps the unsigned number from
  // going below zero, and i % n brings an index from a longer list back into range.
  return next ? (i + 1) % n : (n + i % n - 1) % n;
}

TextResult<std::size_t> find_on_screen(const ItemRef& item, const std::vector<std::string>& titles) {
  // A number counted from 1.
  if (const auto* n = std::get_if<std::uint64_t>(&item)) {
    // With three titles, the numbers 1 to 3 give the indexes 0 to 2, while 0 and 4 are refused.
    if (*n >= 1 && *n - 1 < titles.size()) return static_cast<std::size_t>(*n - 1);
    return error_text(fmt::format("there is no number {}: {} on screen", *n, titles.size()));
  }
  // A title: equal first, then the first holding every word.
  const std::string& written = std::get<std::string>(item);
  const std::string t = zu::unicode_lower(written);
  std::vector<std::string> lowered;
  lowered.reserve(titles.size());
  for (const std::string& title : titles) lowered.push_back(zu::unicode_lower(title));
  // All titles are tried for equality before any is searched by words, so "Shear" finds the title
  // "Shear" even when "Shear force" stands before it.
  for (std::size_t i = 0; i < lowered.size(); ++i)
    if (lowered[i] == t) return i;
  std::vector<std::string> words;
  std::string word;
  // The loop has no step of its own: utf8_next moves i past one character, and `at` keeps where it
  // began. The append below thus copies all bytes of a character that takes more than one.
  for (std::size_t i = 0; i < t.size();) {
    const std::size_t at = i;
    if (zu::is_white_space(zu::utf8_next(t, i))) {
      if (!word.empty()) words.push_back(std::move(word));
      // A string that was moved from holds an unspecified text, so it is cleared before the next
      // word is gathered.
      word.clear();
    } else {
      word.append(t, at, i - at);
    }
  }
  // The last word has no blank after it to end it, so it is added here.
  if (!word.empty()) words.push_back(std::move(word));
  for (std::size_t i = 0; i < lowered.size(); ++i) {
    bool all = true;
    // The words may stand in any order and inside longer words: "force shear" finds "Shear
    // forces". When several titles hold them all, the first one wins.
    for (const std::string& w : words) all = all && lowered[i].find(w) != std::string::npos;
    if (all) return i;
  }
  return error_text(fmt::format("nothing titled \"{}\" on screen", written));
}

TextResult<std::string> find_model(std::string_view name) {
  // Written loosely: case, hyphens and spaces do not count.
  const std::string n = normalise_name(name);
  // The id, or the display name of the index entry.
  if (n == kCivilModelId) return std::string(kCivilModelId);
  // The id is checked along with the name, so the display name of another model in the index is
  // not accepted.
  for (const IndexModel& m : load_model_index())
    if (m.id == kCivilModelId && normalise_name(m.display) == n) return std::string(kCivilModelId);
  return error_text(fmt::format("no model \"{}\" in this app", name));
}

TextResult<std::string> find_model_capability(std::string_view model, std::string_view name) {
  // The pointer is used after the loop that sets it, so load_model_index has to hand out a
  // reference to an index that lasts, not a temporary one.
  const IndexModel* entry = nullptr;
  for (const IndexModel& m : load_model_index())
    if (m.id == model) {
      entry = &m;
      break;
    }
  if (entry == nullptr) return error_text("this model has no index");
  // The keys of all topics are compared before any display name. A name that is one capability's
  // key and another's display name therefore opens the one with the key.
  const std::string n = normalise_name(name);
  // By key, written loosely or not.
  for (const IndexTopic& t : entry->topics)
    for (const IndexEntry& c : t.caps)
      if (c.id == name || normalise_name(c.id) == n) return c.id;
  // By display name.
  for (const IndexTopic& t : entry->topics)
    for (const IndexEntry& c : t.caps)
      if (normalise_name(c.name) == n) return c.id;
  return error_text(fmt::format("no capability \"{}\" in {}", name, entry->display));
}

// The pointers lead into `reading` and are valid only while it lives unchanged. The reading's own
// capability comes first, then the alternatives in their order, each left out if it is the page
// shown.
std::vector<const SearchRow*> other_readings(const Reading& reading, std::string_view model, std::string_view key) {
  std::vector<const SearchRow*> out;
  const auto keep = [&](const SearchRow& row) {
    if (!(std::string_view(row.model) == model && row.key == key)) out.push_back(&row);
  };
  keep(reading.capability);
  for (const SearchRow& row : reading.alternatives) keep(row);
  return out;
}

// The one test for whether the banner stands over the page; apply_reading and close_reading both
// rely on it. The target must name a capability, not a model alone, and be the open page, and the
// reading must list that page as its capability or as an alternative.
const Reading* reading_banner(const DesktopApp& app) {
  const CapabilityPage* page = app.page();
  if (page == nullptr || !app.reading_target || app.reading_target->second.empty() || !app.reading) return nullptr;
  if (app.reading_target->first != page->model.id || app.reading_target->second != page->key) return nullptr;
  const Reading& r = *app.reading;
  const auto is_page = [&](const SearchRow& row) { return std::string_view(row.model) == page->model.id && row.key == page->key; };
  if (is_page(r.capability)) return &r;
  for (const SearchRow& row : r.alternatives)
    if (is_page(row)) return &r;
  return nullptr;
}

// The steps only the automation runner carries out (waits, screenshots,
// recordings and their cards, sentences). Every other action has its own
// branch below, so a new kind of action does not compile until it has one.
template <class T>
concept RunnerAction = std::is_same_v<T, Wait> || std::is_same_v<T, WaitIdle> || std::is_same_v<T, Screenshot> ||
                       std::is_same_v<T, State> || std::is_same_v<T, Quit> || std::is_same_v<T, Do> ||
                       std::is_same_v<T, RecordStart> || std::is_same_v<T, RecordStop> || std::is_same_v<T, Caption> ||
                       std::is_same_v<T, Title> || std::is_same_v<T, Narrate> || std::is_same_v<T, Chapter> ||
                       std::is_same_v<T, Zoom> || std::is_same_v<T, Highlight>;

namespace {

// Leaves app.selection alone, unlike an open of a model by itself, which selects that model.
TextResult<JsonValue> go_home(DesktopApp& app) {
  keep_left_page(app);
  app.view = HomeView{};
  app.not_read.reset();
  return JsonValue();
}

TextResult<JsonValue> apply_search(DesktopApp& app, const Search& a) {
  app.search_text = a.query;
  // The old row number belonged to the results of the query before.
  app.search_row = 0;
  const std::size_t rows = search_model(a.query, kSearchLimit).size();
  JsonValue out = JsonValue::object();
  out.set("results", JsonValue::number(std::to_string(rows)));
  return out;
}

TextResult<JsonValue> apply_choose(DesktopApp& app, const Choose& a) {
  // The rows are not kept from the search but found again from the stored text. Using the same
  // limit as apply_search makes the numbers fit the count it reported.
  const std::vector<SearchRow> rows = search_model(app.search_text, kSearchLimit);
  if (a.number == 0 || a.number > rows.size()) return error_text(search_result_error(rows.size(), a.number));
  // Numbers count from 1 and rows from 0: choosing 3 stores 2. The zero test above keeps this
  // subtraction from wrapping.
  app.search_row = a.number - 1;
  const SearchRow& row = rows[a.number - 1];
  leave_reading_and_open(app, row.model, row.key);
  return JsonValue();
}

TextResult<JsonValue> apply_ask(DesktopApp& app, const Ask& a) {
  if (zu::trim_white_space(a.question).empty()) return error_text("give a question");
  // Stored as written; the trimming above only tests for an empty question. It must be set before
  // start_ask_worker, which is given nothing but app.
  app.ask_text = a.question;
  start_ask_worker(app);
  return JsonValue();
}

TextResult<JsonValue> apply_compute(DesktopApp& app) {
  TRY(require_page(app));
  start_compute_worker(app);
  return JsonValue();
}

// Whether the form holds the worked example's values.
bool holds_worked_example(const CapabilityForm& form) {
  // Compares texts, not quantities: "0.30" differs from an example value "0.3", and so does the
  // same length written in another unit.
  for (const FormField& f : form.fields)
    if (f.value != f.example_value || f.unit != f.example_unit) return false;
  return form.target == form.default_target;
}

// The worked example's values on the form.
FormValues worked_example(const CapabilityForm& form) {
  // Works on a copy, so the page's form stays unchanged until the caller puts the values in.
  CapabilityForm example = form;
  for (FormField& f : example.fields) {
    f.value = f.example_value;
    f.unit = f.example_unit;
  }
  example.target = example.default_target;
  return form_values(example);
}

// The values a reset puts back; the refusal when there are none.
TextResult<FormValues> reset_values(const CapabilityPage& page, action::ResetTo to) {
  switch (to) {
  case action::ResetTo::WorkedExample: return worked_example(page.form);
  case action::ResetTo::LastStep:
    // Only looks up what an undo would restore. The page is const here, so the plan check can ask
    // the same question without taking a step back.
    if (std::optional<FormValues> v = undo_target(page.history, page.form)) return *v;
    return error_text(nothing_to_undo(page.history.dropped));
  case action::ResetTo::OwnValues:
    if (std::optional<FormValues> v = own_values_target(page.history, page.form)) return *v;
    return error_text("the page holds your own values: no what-if or reset stands after them to take back");
  }
  return error_text("no such reset");
}

TextResult<JsonValue> apply_reset(DesktopApp& app, const Reset& a) {
  CapabilityPage* page = TRY(require_page(app));
  // Worked out before the history or the form is touched, so a refused reset changes nothing. For
  // the last step these values serve only as that check; undo_step does the work.
  const FormValues values = TRY(reset_values(*page, a.to));
  if (a.to == action::ResetTo::LastStep) {
    // Taking a step back is no step of its own.
    undo_step(page->history, page->form);
  } else {
    // The worked example, or the user's own values, put back as one step.
    ChangeGroup group = app.change_group;
    // Set on a copy of the group, so that later changes made under app.change_group do not count
    // as resets.
    group.kind = a.to == action::ResetTo::WorkedExample ? StepKind::Reset : StepKind::Restore;
    begin_step(page->history, page->form, group);
    put_form_values(page->form, values);
    settle_step(page->history, page->form);
  }
  page->form_serial = next_form_serial();
  // Compared afresh rather than set to true, since taking a step back can also lead to the worked
  // example.
  page->edited = !holds_worked_example(page->form);
  // The form no longer holds what the question said.
  page->changed_by_user = true;
  // Computes at once: a reset does not go through mark_edit, so it sets no edit time for a compute
  // to follow from.
  start_compute_worker(app);
  return JsonValue();
}

TextResult<JsonValue> apply_tab(DesktopApp& app, const Tab& a) {
  CapabilityPage* page = TRY(require_page(app));
  switch (a.tab) {
  // The wide layout's side tab has no inputs to show, so it keeps its figures or explanation. The
  // other two choices set both tabs and so hold in either layout.
  case TabChoice::Inputs: page->tab = PageTab::Inputs; break;
  case TabChoice::Figures:
    page->tab = page->side_tab = PageTab::Figures;
    page->measure_figures_room = true;
    break;
  case TabChoice::Explanation: page->tab = page->side_tab = PageTab::Explanation; break;
  }
  return JsonValue();
}

TextResult<JsonValue> apply_figure(DesktopApp& app, const Figure& a) {
  const std::vector<std::string> titles = TRY(require_figures(app));
  app.page()->selected_figure = TRY(find_on_screen(a.item, titles));
  return JsonValue();
}

TextResult<JsonValue> apply_enlarge(DesktopApp& app, const Enlarge& a) {
  const std::vector<std::string> titles = TRY(require_figures(app));
  // Kept on the app and apart from the page's selected_figure, which does not change when a figure
  // is enlarged.
  app.enlarged_figure = TRY(find_on_screen(a.item, titles));
  return JsonValue();
}

TextResult<JsonValue> close_reading(DesktopApp& app) {
  // Closes one thing per call: with a not-read card and a banner both there, the first call takes
  // the card and a second one the banner.
  if (app.not_read) {
    app.not_read.reset();
    return JsonValue();
  }
  if (reading_banner(app) != nullptr) {
    // Clearing the target is enough to make reading_banner return null; the reading itself stays
    // in app.reading.
    app.reading_target.reset();
    return JsonValue();
  }
  return error_text("no question's banner is on screen");
}

TextResult<JsonValue> close_window_part(DesktopApp& app) {
  // The enlarged figure goes before the About box, so closing both takes two calls.
  if (app.enlarged_figure) {
    app.enlarged_figure.reset();
    return JsonValue();
  }
  if (app.about_open) {
    app.about_open = false;
    return JsonValue();
  }
  return error_text("nothing to close (no enlarged figure, no About box)");
}

TextResult<JsonValue> open_about(DesktopApp& app) {
  app.about_open = true;
  return JsonValue();
}

TextResult<JsonValue> apply_theme_choice(DesktopApp& app, const Theme& a) {
  app.dark = a.choice == ThemeChoice::Toggle ? !app.dark : a.choice == ThemeChoice::Dark;
  apply_theme(app.styles, app.dark);
  // Follows apply_theme here as it does in create_app, so that an automated window stays in its
  // still mode after a change of theme.
  if (app.automated) reset_view_state(app.styles);
  return JsonValue();
}

TextResult<JsonValue> apply_nav(DesktopApp& app, const Nav& a) {
  if (a.choice == NavChoice::Toggle) {
    // Automatic mode shows the panel from 900 points on.
    const bool visible = app.nav_open ? *app.nav_open : ImGui::GetIO().DisplaySize.x >= 900.0f;
    // From the first toggle on, the choice is fixed and the width no longer decides. At 1000
    // points with nothing chosen the panel shows, so a toggle stores false. The width is in points
    // of the zoom factor: 1600 at zoom 2 counts as 800.
    app.nav_open = !visible;
  } else {
    app.nav_open = a.choice == NavChoice::Show;
  }
  return JsonValue();
}

TextResult<JsonValue> apply_scroll(DesktopApp& app, const Scroll& a) {
  // A region can be scrolled only if the last frame recorded an offset for it. The request is
  // merely stored here, and a second one replaces the first.
  if (!app.last_screen.scroll_offsets.contains(a.target)) {
    return error_text(fmt::format("the {} region is not on screen", a.target));
  }
  app.scroll_request = ScrollRequest{a.target, a.amount};
  return JsonValue();
}

TextResult<JsonValue> apply_resize(DesktopApp& app, const Resize& a) {
  if (app.host) app.host->set_window_size(a.width, a.height);
  return JsonValue();
}

} // namespace

namespace {

// What a plan's actions are tried on: the form of the page they would act
// on (none away from a page), and the search the choose of a result reads.
struct PlanTrial {
  // A copy, so trying a plan never writes to the open page.
  std::optional<CapabilityForm> form;
  std::string search_text;
  bool known = true;      // false once an action leaves the page unknown here (a question)
  // The page's history no longer fits the trial form then, so an undo later in the plan cannot be
  // foreseen.
  bool changed = false;   // an earlier action changed the form
};

// The form of a page as it would open: with what the user left there.
std::optional<CapabilityForm> form_as_opened(const DesktopApp& app, std::string_view key) {
  std::optional<CapabilityForm> form = capability_info(key);
  if (!form) return std::nullopt;
  if (const auto left = app.left_pages.find(std::string(key)); left != app.left_pages.end())
    put_form_values(*form, form_values(left->second.form));
  return form;
}

// Goes through the same helpers as the real actions, so both follow the same rules. Its last
// branch accepts whatever has no branch of its own. A new action that changes a form or opens a
// page therefore compiles without one here, and would leave the trial out of step with the window.
TextResult<Ok> try_action(const DesktopApp& app, PlanTrial& trial, const Action& action) {
  return std::visit(
      Overloaded{
          [&](const Set& a) -> TextResult<Ok> {
            if (!trial.form) return error_text(kNoPage);
            FormField* field = TRY(set_field(*trial.form, a));
            auto [value, unit] = TRY(set_field_texts(*field, a));
            // Kept on the trial form, so later actions of the plan are checked against the values
            // this one sets.
            field->value = std::move(value);
            field->unit = std::move(unit);
            trial.changed = true;
            return Ok{};
          },
          [&](const Find& a) -> TextResult<Ok> {
            if (!trial.form) return error_text(kNoPage);
            trial.form->target = TRY(find_target(*trial.form, a));
            return Ok{};
          },
          [&](const Compute&) -> TextResult<Ok> {
            if (!trial.form) return error_text(kNoPage);
            return Ok{};
          },
          [&](const Reset& a) -> TextResult<Ok> {
            if (!trial.form) return error_text(kNoPage);
            if (a.to == action::ResetTo::WorkedExample) {
              put_form_values(*trial.form, worked_example(*trial.form));
              trial.changed = true;
              return Ok{};
            }
            // The history answers only for the page as it stands.
            const CapabilityPage* page = app.page();
            if (trial.changed || page == nullptr) {
              // This is no refusal: the reset may well succeed, but its values cannot be told
              // here, so the rest of the plan goes unchecked.
              trial.known = false;
              return Ok{};
            }
            trial.form = page->form;
            put_form_values(*trial.form, TRY(reset_values(*page, a.to)));
            trial.changed = true;
            return Ok{};
          },
          [&](const Open& a) -> TextResult<Ok> {
            const std::string model = TRY(find_model(a.model));
            // An open of a model alone ends with no page, so a set that follows it in the plan is
            // refused.
            trial.form.reset();
            trial.changed = true;
            if (!a.capability) return Ok{};
            trial.form = form_as_opened(app, TRY(find_model_capability(model, *a.capability)));
            return Ok{};
          },
          [&](const Home&) -> TextResult<Ok> {
            trial.form.reset();
            trial.changed = true;
            return Ok{};
          },
          [&](const Search& a) -> TextResult<Ok> {
            // Lets a later choose in the same plan count the results of this query, while
            // app.search_text still holds the old one.
            trial.search_text = a.query;
            return Ok{};
          },
          [&](const Choose& a) -> TextResult<Ok> {
            const std::vector<SearchRow> rows = search_model(trial.search_text, kSearchLimit);
            if (a.number == 0 || a.number > rows.size()) return error_text(search_result_error(rows.size(), a.number));
            trial.form = form_as_opened(app, rows[a.number - 1].key);
            trial.changed = true;
            return Ok{};
          },
          // A question opens what its reading finds, once it is read.
          [&](const Ask&) -> TextResult<Ok> {
            trial.known = false;
            return Ok{};
          },
          [&](const ReadingChoice&) -> TextResult<Ok> {
            trial.known = false;
            return Ok{};
          },
          // The rest change no value of a page; what they act on (figures,
          // regions) is there only once the page has computed.
          [&](const auto&) -> TextResult<Ok> { return Ok{}; },
      },
      action);
}

} // namespace

// Has to run before the first action of the plan is applied, because its message promises that
// nothing was changed. The first action that would fail ends the check.
TextResult<Ok> check_plan(const DesktopApp& app, const std::vector<Action>& actions) {
  PlanTrial trial;
  if (const CapabilityPage* page = app.page()) trial.form = page->form;
  trial.search_text = app.search_text;
  for (const Action& a : actions) {
    // Once the page can no longer be foreseen, the remaining actions pass unchecked and can still
    // be refused when they run.
    if (!trial.known) break;
    if (TextResult<Ok> tried = try_action(app, trial, a); !tried.ok())
      return error_text(fmt::format("the sentence cannot run whole: \"{}\" would fail ({}); nothing was changed",
                                    describe_action(a), tried.error().text));
  }
  return Ok{};
}

// std::visit needs the same return type from every branch. That is why the branch for the runner's
// steps, which has nothing to report, names its type and returns an empty value.
TextResult<JsonValue> apply_action(DesktopApp& app, const Action& action) {
  return std::visit(Overloaded{
                        [&](const Home&) { return go_home(app); },
                        [&](const Search& a) { return apply_search(app, a); },
                        [&](const Choose& a) { return apply_choose(app, a); },
                        [&](const Open& a) { return apply_open(app, a); },
                        [&](const Ask& a) { return apply_ask(app, a); },
                        [&](const Set& a) { return apply_set(app, a); },
                        [&](const Find& a) { return apply_find(app, a); },
                        [&](const Compute&) { return apply_compute(app); },
                        [&](const Reset& a) { return apply_reset(app, a); },
                        [&](const Tab& a) { return apply_tab(app, a); },
                        [&](const Figure& a) { return apply_figure(app, a); },
                        [&](const Enlarge& a) { return apply_enlarge(app, a); },
                        [&](const NextFigure&) { return step_figures(app, true); },
                        [&](const PreviousFigure&) { return step_figures(app, false); },
                        [&](const ReadingChoice& a) { return apply_reading(app, a); },
                        [&](const CloseReading&) { return close_reading(app); },
                        [&](const Close&) { return close_window_part(app); },
                        [&](const About&) { return open_about(app); },
                        [&](const Theme& a) { return apply_theme_choice(app, a); },
                        [&](const Nav& a) { return apply_nav(app, a); },
                        [&](const Scroll& a) { return apply_scroll(app, a); },
                        [&](const Resize& a) { return apply_resize(app, a); },
                        [&](const CopyAnswer&) { return apply_copy(app); },
                        // Carried out by the automation runner, which never hands them here.
                        []<RunnerAction T>(const T&) -> TextResult<JsonValue> { return JsonValue(); },
                    },
                    action);
}

} // namespace zu::desktop

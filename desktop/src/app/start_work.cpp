//===- start_work.cpp - Opening pages and starting work from the window ---===//

#include "app/start_work.h"

#include "app/widgets.h"
#include "zu/base/text.h"

namespace zu::desktop {

namespace {

std::string topic_of(std::string_view key) {
  for (const IndexModel& m : load_model_index()) {
    if (m.id != kCivilModelId) continue;
    for (const IndexTopic& t : m.topics)
      for (const IndexEntry& e : t.caps)
        if (e.id == key) return t.name;
  }
  return "";
}

// The value the reading gave for an input, if any.
const ReadInput* read_input(const Reading& r, const FormField& f) {
  for (const ReadInput& in : r.inputs)
    if (in.symbol == f.symbol) return &in;
  return nullptr;
}

// The reading's target, when the formula has that symbol.
void take_reading_target(CapabilityForm& form, const Reading& r) {
  if (form.relation && r.target) {
    for (const FormField& f : form.fields)
      if (f.symbol == *r.target) form.target = r.target;
  }
}

// The inputs other than the target that the reading gave a value.
std::size_t count_read_inputs(const CapabilityForm& form, const Reading& r) {
  std::size_t count = 0;
  for (const FormField& f : form.fields)
    if (!is_target(form, f) && read_input(r, f) != nullptr) ++count;
  return count;
}

// The values read replace the example; the others are emptied.
void fill_read_values(CapabilityForm& form, const Reading& r) {
  for (FormField& f : form.fields) {
    if (is_target(form, f)) continue;
    if (const ReadInput* in = read_input(r, f)) {
      f.value = trim_point_zero(in->value);
      if (!f.si_unit.empty() && f.si_unit != "1") f.unit = in->unit;
    } else {
      f.value.clear();
    }
  }
}

// The values read over the user's own form; every input the reading does
// not state keeps the user's value and unit.
void keep_user_values(CapabilityForm& form, const CapabilityForm& user, const Reading& r) {
  for (FormField& f : form.fields) {
    const FormField* mine = find_field(user, f.symbol, false);
    if (const ReadInput* in = read_input(r, f); in != nullptr && !is_target(form, f)) {
      f.value = trim_point_zero(in->value);
      if (!f.si_unit.empty() && f.si_unit != "1") f.unit = in->unit;
    } else if (mine != nullptr) {
      f.value = mine->value;
      f.unit = mine->unit;
    }
  }
}

// The focus: the reader's first needed input, else the first required empty one.
std::optional<std::string> reading_focus(const CapabilityForm& form, const Reading& r, bool matches) {
  std::optional<std::string> focus;
  for (const FormField& f : form.fields) {
    if (f.required && zu::trim_white_space(f.value).empty() && !is_target(form, f)) {
      focus = f.symbol;
      break;
    }
  }
  if (matches && !r.needs.empty()) focus = r.needs.front();
  return focus;
}

// What the user left on a page they open again.
void take_left_page(DesktopApp& app, CapabilityPage& page) {
  const auto left = app.left_pages.find(page.key);
  if (left == app.left_pages.end()) {
    page.history = fresh_history(page.form);
    return;
  }
  put_form_values(page.form, form_values(left->second.form));
  page.history = left->second.history;
  page.edited = left->second.edited;
  page.changed_by_user = left->second.changed_by_user;
}

} // namespace

void keep_left_page(DesktopApp& app) {
  const CapabilityPage* page = app.page();
  if (page == nullptr) return;
  app.left_pages[page->key] = LeftPage{page->form, page->history, page->edited, page->changed_by_user};
}

ChangeGroup next_change_group(DesktopApp& app, StepKind kind) {
  app.change_group = ChangeGroup{app.change_group.id + 1, kind};
  return app.change_group;
}

std::uint64_t next_form_serial() {
  // The window thread alone opens and edits pages.
  static std::uint64_t serial = 0;
  return ++serial;
}

void open_capability(DesktopApp& app, std::string_view model, std::string_view key, bool compute) {
  // Only the built-in model, and only keys it has.
  if (model != kCivilModelId) return;
  std::optional<CapabilityForm> form = capability_info(key);
  const ModelEntry* entry = civil_model_entry();
  if (!form || entry == nullptr) return;
  // The new page replaces the old.
  auto page = std::make_unique<CapabilityPage>();
  page->key = std::string(key);
  page->card = find_cap_data(model, key);
  page->title = page->card != nullptr && !page->card->name.empty() ? page->card->name : zu::underscores_as_spaces(key);
  page->topic = topic_of(key);
  page->form = std::move(*form);
  page->form_serial = next_form_serial();
  page->page_serial = page->form_serial;
  page->model = *entry;
  keep_left_page(app);
  take_left_page(app, *page);
  app.view = std::move(page);
  // The navigation reveals it; no reading, enlarged figure or delayed compute.
  app.selection = ModelTarget{std::string(model), std::string(key)};
  app.reading_target.reset();
  app.enlarged_figure.reset();
  app.last_input_change.reset();
  if (compute) start_compute_worker(app);
}

void leave_reading_and_open(DesktopApp& app, std::string_view model, std::string_view key) {
  app.not_read.reset();
  open_capability(app, model, key, true);
}

void open_reading(DesktopApp& app, std::string_view model, std::string_view key) {
  // No reading: an ordinary opening.
  if (!app.reading) {
    app.not_read.reset();
    open_capability(app, model, key, true);
    return;
  }
  // A copy, since opening may change the state it came from.
  const Reading r = *app.reading;
  const bool matches = r.capability.model == model && r.capability.key == key;
  open_capability(app, model, key, false);
  app.reading_target = ModelTarget{std::string(model), std::string(key)};
  CapabilityPage* page = app.page();
  if (page == nullptr) return;
  CapabilityForm& form = page->form;
  // A reading of a page that holds the user's values (the page open, or one
  // left and opened again with them) keeps them for every input it does not
  // state. A page still on its worked example has none of the user's: the
  // reading fills it as a new page.
  std::optional<CapabilityForm> user_form;
  if (page->edited) user_form = form;
  // The values read are one step of the page's history: "undo" brings
  // back what the page held.
  const ChangeGroup group = next_change_group(app);
  begin_step(page->history, form, group);
  take_reading_target(form, r);
  if (user_form) {
    keep_user_values(form, *user_form, r);
    settle_step(page->history, form);
    page->edited = true;
    start_compute_worker(app);
    return;
  }
  // Nothing read for this form: the worked example stays and is computed.
  if (count_read_inputs(form, r) == 0 && !(matches && r.has_answer)) {
    settle_step(page->history, form);
    page->example_for_question = true;
    start_compute_worker(app);
    return;
  }
  page->edited = true;
  fill_read_values(form, r);
  settle_step(page->history, form);
  app.focus_input = reading_focus(form, r, matches);
  start_compute_worker(app);
}

void start_compute_worker(DesktopApp& app) {
  CapabilityPage* page = app.page();
  if (page == nullptr) return;
  // Every older compute is stale from here on.
  ++app.compute_generation;
  app.last_input_change.reset();
  page->computing = true;
  // The worker computes a copy of the form; the page may change meanwhile.
  (void)app.spawn([tx = app.worker_tx, form = page->form, entry = page->model, repaint = app.repaint_request(),
                        generation = app.compute_generation, dark = app.dark]() mutable {
    compute_worker(std::move(tx), std::move(form), entry, std::move(repaint), generation, dark);
  });
}

void start_ask_worker(DesktopApp& app) {
  std::string q(zu::trim_white_space(app.ask_text));
  if (q.empty()) return;
  // The history: no repeat of the last entry, the newest 100 kept.
  if (app.ask_history.empty() || app.ask_history.back() != q) {
    app.ask_history.push_back(q);
    if (app.ask_history.size() > kAskHistoryLimit) app.ask_history.erase(app.ask_history.begin());
  }
  // The ask box empties and leaves the history.
  app.history_pos.reset();
  app.ask_text.clear();
  app.ask_text_replaced = true;
  // Every older question's reading is stale from here on.
  ++app.ask_generation;
  app.reading_busy = true;
  (void)app.spawn([tx = app.worker_tx, question = std::move(q), repaint = app.repaint_request(),
                        generation = app.ask_generation]() mutable {
    ask_worker(std::move(tx), std::move(question), std::move(repaint), generation);
  });
}

std::string pick_example_question(const DesktopApp& app) {
  std::optional<std::string> text;
  if (std::holds_alternative<HomeView>(app.view)) {
    text = worked_example_question(kCivilModelId);
  } else if (const auto* o = std::get_if<OverviewView>(&app.view)) {
    text = worked_example_question(o->model);
  } else if (const CapabilityPage* page = app.page()) {
    if (page->card != nullptr && !page->card->question.empty()) {
      text = page->card->question;
    } else {
      text = worked_example_question(page->model.id);
    }
  }
  return text.value_or(kFallbackExample);
}

} // namespace zu::desktop

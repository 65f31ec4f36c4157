//===- state_report.cpp - What the window shows, as one JSON object -------===//

#include "automation/state_report.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>

#include "app/apply_action.h"
#include "app/capability_page.h"
#include "app/frame.h"
#include "app/panels.h"
#include "app/start_work.h"
#include "app/widgets.h"
#include "automation/idle.h"
#include "automation/report_rows.h"
#include "compute/compute_bridge.h"
#include "data/model_card.h"
#include "window/renderer.h"
#include "process/os_text.h"
#include "zu/base/text.h"
#include "zu/base/utf8.h"
#include "zu/civil/model_info.h"

namespace zu::desktop {

// [SECTION] Index of this file
// - Building blocks
// - Window, model, capability and path
// - Search, navigation, ask and the question not read
// - The capability page's sections
// - The model page, About and the regions
// - state_report

namespace {

// [SECTION] Building blocks

// Members in the order they are added; every key of the report is added
// once, so no lookup is needed.
class Obj {
 public:
  // The count is only a reservation: a section that adds more members still works, at the price of
  // a reallocation. state_report() passes 20, the exact count with a capability page open; a model
  // page needs 14 at most.
  explicit Obj(std::size_t n = 8) { m_.reserve(n); }
  // Returns the builder itself so that calls chain. A repeated key is not detected and would go
  // out twice, so callers that take keys from data must have unique ones, as the region map in
  // rects_section() does.
  Obj& add(std::string_view key, JsonValue v) {
    m_.push_back({std::string(key), std::move(v)});
    return *this;
  }
  // Texts go out as they stand, except that bytes which are not UTF-8 (a
  // control line may carry any) become U+FFFD: the report stays JSON.
  Obj& text(std::string_view key, std::string_view v) { return add(key, JsonValue::string(process::lossy_utf8(v))); }
  Obj& flag(std::string_view key, bool v) { return add(key, JsonValue::boolean(v)); }
  Obj& count(std::string_view key, std::uint64_t v) { return add(key, whole(v)); }
  // Moves the members out, so a builder gives its object once and must not be added to afterwards.
  JsonValue done() { return JsonValue::object(std::move(m_)); }

  // Hands over the decimal digits as text, so a 64-bit count is not rounded on the way through a
  // floating-point value.
  static JsonValue whole(std::uint64_t v) { return JsonValue::number(std::to_string(v)); }

 private:
  std::vector<JsonMember> m_;
};

// An empty list becomes an empty array, not null, so a reader can go through it without a check.
// Each text gets the same UTF-8 repair as Obj::text.
JsonValue text_list(const std::vector<std::string>& texts) {
  std::vector<JsonValue> items;
  items.reserve(texts.size());
  for (const std::string& t : texts) items.push_back(JsonValue::string(process::lossy_utf8(t)));
  return JsonValue::array(std::move(items));
}

// To the nearest whole number, halves away from zero, still single precision.
float whole_float(float x) { return std::round(x); }

// A linear search by exact id; null when no entry has it. The pointer goes into the list that
// load_model_index() returns, so that list must outlive this call.
const IndexModel* index_model(std::string_view id) {
  for (const IndexModel& m : load_model_index())
    if (m.id == id) return &m;
  return nullptr;
}

// An id that is not in the index stands in for its own name. The view then points at the caller's
// text, so that text must live as long as the result is used.
std::string_view model_name(std::string_view id) {
  const IndexModel* m = index_model(id);
  return m != nullptr ? std::string_view(m->display) : id;
}

// An open capability page decides first, then the overview's model; any other view falls back to
// the civil model. The view returned may point into app, so it must not be kept across a change of
// the view.
std::string_view page_model_id(const DesktopApp& app) {
  if (const CapabilityPage* page = app.page()) return page->model.id;
  if (const auto* o = std::get_if<OverviewView>(&app.view)) return o->model;
  return kCivilModelId;
}

// A set nav_open wins over the width, also when it holds false. Unset, the width decides, and a
// width of exactly kNavigationMinWindowWidth shows the navigation.
bool navigation_shown(const DesktopApp& app, const WindowContext& window) {
  // The unrounded width decides, as in the frame.
  return app.nav_open ? *app.nav_open : window.content.width() >= kNavigationMinWindowWidth;
}

// [SECTION] Window, model, capability and path

JsonValue app_section() {
  return Obj(3).text("title", app_title()).text("version", civil::kModelVersion).count("models", 1).done();
}

// Width and height are in points, unlike the pixels of rects_section(). They are rounded for the
// report alone: a width of 799.6 goes out as 800, while navigation_shown() still decides from
// 799.6.
JsonValue window_section(const DesktopApp& app, const WindowContext& window) {
  return Obj(6)
      .add("width", json_float(whole_float(window.content.width())))
      .add("height", json_float(whole_float(window.content.height())))
      .add("pixels_per_point", json_float(window.pixels_per_point))
      .text("theme", app.dark ? "dark" : "light")
      .flag("navigation", navigation_shown(app, window))
      .text("renderer", renderer_display_name(current_renderer()))
      .done();
}

JsonValue model_section(std::string_view id) {
  const IndexModel* m = index_model(id);
  Obj o(4);
  o.text("id", id);
  // An unknown id keeps the four keys of a known one, with the id as name and null for field and
  // version, so readers find the same shape either way.
  if (m == nullptr) return o.text("name", id).add("field", JsonValue::null()).add("version", JsonValue::null()).done();
  return o.text("name", m->display).text("field", m->field).text("version", m->version).done();
}

// The form of every capability's "open" text, model before key: model "m" and key "k" give "m/k".
// A model's own page is named by its id alone, without a slash.
std::string open_text(std::string_view model, std::string_view key) { return fmt::format("{}/{}", model, key); }

// Which of the page's two tab fields counts depends on the layout: the narrow one shows page.tab,
// the wide one with tabs shows page.side_tab. Any other layout, an empty text included, has no tab
// to name and gives null.
JsonValue page_tab(const CapabilityPage& page, std::string_view layout) {
  // Explanation leaves the switch and shares the return below it, so the function has a return on
  // every path, even for a value outside the enum.
  const auto word = [](PageTab t) -> std::string_view {
    switch (t) {
    case PageTab::Inputs: return "inputs";
    case PageTab::Figures: return "figures";
    case PageTab::Explanation: break;
    }
    return "explanation";
  };
  if (layout == kLayoutNarrow) return JsonValue::string(std::string(word(page.tab)));
  if (layout == kLayoutWideTabs) {
    // Two words only in this layout: any side_tab other than Explanation is reported as "figures".
    return JsonValue::string(page.side_tab == PageTab::Explanation ? "explanation" : "figures");
  }
  return JsonValue::null();
}

JsonValue capability_section(const DesktopApp& app, const CapabilityPage& page) {
  // The layout is taken from what the last screen recorded, not worked out again from the window's
  // size, and the same text then selects the tab in page_tab().
  const std::string& layout = app.last_screen.layout;
  return Obj(8)
      .text("id", page.key)
      .text("name", page.title)
      .text("topic", page.topic)
      .text("open", open_text(page.model.id, page.key))
      .text("purpose", page.card != nullptr ? std::string_view(page.card->purpose) : std::string_view())
      .flag("worked_example", !page.edited)
      .text("layout", layout)
      .add("tab", page_tab(page, layout))
      .done();
}

// One entry for a model's page, two with a capability open. The order runs from the outside in, so
// the last entry is the place on screen.
JsonValue path_section(const DesktopApp& app, std::string_view model) {
  std::vector<JsonValue> path;
  path.push_back(Obj(2).text("name", model_name(model)).text("open", model).done());
  if (const CapabilityPage* page = app.page()) {
    path.push_back(Obj(2).text("name", page->title).text("open", open_text(model, page->key)).done());
  }
  return JsonValue::array(std::move(path));
}

// [SECTION] Search, navigation, ask and the question not read

JsonValue row_list(const std::vector<SearchRow>& rows) {
  std::vector<JsonValue> out;
  out.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) out.push_back(result_row_object(rows[i], i));
  return JsonValue::array(std::move(out));
}

JsonValue search_section(const DesktopApp& app) {
  // The search runs afresh for each report from the current text, so the rows do not depend on a
  // stored result. search_row must therefore index this same order and limit.
  const std::vector<SearchRow> rows = search_model(app.search_text, kSearchRowLimit);
  std::vector<JsonValue> results;
  results.reserve(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    JsonValue row = result_row_object(rows[i], i);
    // Appended after the row is built, so it is the row's last key. The other rows lack the key
    // instead of holding false, and a search_row past the end marks none.
    if (i == app.search_row) row.members().push_back({"selected", JsonValue::boolean(true)});
    results.push_back(std::move(row));
  }
  return Obj(2).text("text", app.search_text).add("results", JsonValue::array(std::move(results))).done();
}

JsonValue navigation_section(const DesktopApp& app, bool shown) {
  std::vector<JsonValue> rows;
  // Rows are listed only when the navigation shows and no search is typed; a text of nothing but
  // white space counts as none. Otherwise "rows" is an empty array while "shown" still tells the
  // truth about the panel.
  if (shown && zu::trim_white_space(app.search_text).empty()) {
    // Pointers into last_screen.items avoid copying the rows while sorting; they stay valid
    // because nothing here changes that list.
    std::vector<const ScreenItem*> items;
    for (const ScreenItem& item : app.last_screen.items)
      if (item.visible) items.push_back(&item);
    // By top edge; rows at the same height keep the order they were drawn in.
    std::stable_sort(items.begin(), items.end(), [](const ScreenItem* a, const ScreenItem* b) {
      // strong_order ranks every float, NaN included. A plain "<" would break the strict weak
      // ordering that the sort requires if one edge were NaN.
      return std::strong_order(a->rect.top, b->rect.top) < 0;
    });
    rows.reserve(items.size());
    for (const ScreenItem* item : items) {
      Obj o(5);
      o.text("kind", item->kind).text("text", item->title);
      if (item->target) o.text("open", *item->target);
      // 1 is an open section and 0 a closed one; a state of 2 or more means the row does not fold,
      // and the key is left out.
      if (item->section_state < 2) o.flag("expanded", item->section_state == 1);
      if (item->current) o.flag("selected", true);
      rows.push_back(o.done());
    }
  }
  return Obj(2).flag("shown", shown).add("rows", JsonValue::array(std::move(rows))).done();
}

JsonValue ask_section(const DesktopApp& app) {
  // The placeholder is sent even when the box holds text, so it must not be read as a sign that
  // the box is empty.
  return Obj(3)
      .text("text", app.ask_text)
      .text("placeholder", fmt::format("Ask in words, e.g. {}", pick_example_question(app)))
      .flag("reading", app.reading_busy)
      .done();
}

// Null when there is no unread question, but the key itself is present in each report. The closest
// rows number from 1, like the search results.
JsonValue not_read_section(const DesktopApp& app) {
  if (!app.not_read) return JsonValue::null();
  return Obj(3)
      .text("question", app.question)
      .text("message", app.not_read->message)
      .add("closest", row_list(app.not_read->closest))
      .done();
}

// [SECTION] The capability page's sections

JsonValue reading_section(const DesktopApp& app, const CapabilityPage& page) {
  const Reading* reading = reading_banner(app);
  if (reading == nullptr) return JsonValue::null();
  // Both parts must match, since a key alone does not name its model. When the page is not the
  // reading's own, the values and warnings stay empty and "your_choice" is true: the read inputs
  // belong to another capability's form.
  const bool own = std::string_view(reading->capability.model) == page.model.id && reading->capability.key == page.key;
  std::vector<JsonValue> values;
  if (own) {
    values.reserve(reading->inputs.size());
    for (const ReadInput& in : reading->inputs) {
      values.push_back(
          Obj(3).text("symbol", in.symbol).text("value", trim_point_zero(in.value)).text("unit", in.unit).done());
    }
  }
  // The banner's own verb and message, so that the report says what it shows.
  std::string status(reading_verb(*reading, own));
  // Lowered on a copy, so the report's status differs from the banner's verb in letter case alone.
  status = zu::unicode_lower(status);
  const std::optional<std::string> message = reading_message(*reading, own, page);
  std::vector<const SearchRow*> others = other_readings(*reading, page.model.id, page.key);
  std::vector<JsonValue> other_rows;
  other_rows.reserve(others.size());
  for (std::size_t i = 0; i < others.size(); ++i) other_rows.push_back(result_row_object(*others[i], i));
  const std::optional<std::string_view> note = reading_note(page);
  return Obj(9)
      .text("question", app.question)
      .text("status", status)
      .text("capability", page.title)
      .flag("your_choice", !own)
      .add("values", JsonValue::array(std::move(values)))
      .add("message", message ? JsonValue::string(process::lossy_utf8(*message)) : JsonValue::null())
      .add("note", note ? JsonValue::string(std::string(*note)) : JsonValue::null())
      .add("other_readings", JsonValue::array(std::move(other_rows)))
      // The answer's warnings, as the card writes them under the reading.
      .add("warnings", own && reading->has_answer ? text_list(reading->warnings) : JsonValue::array())
      .done();
}

// Has three shapes: with no result yet, just state and title; with a refusal, the message; with a
// solved result, values, method, assumptions and warnings. Readers must not expect "values" before
// checking which one they hold.
JsonValue answer_section(const CapabilityPage& page) {
  if (!page.result) return Obj(2).text("state", "computing").text("title", "Computing").done();
  const ComputeResult& r = *page.result;
  Obj o(8);
  // A page can compute again while its earlier result is still held. The state then says
  // "computing", but the members below describe that earlier result.
  o.text("state", page.computing ? "computing" : r.solved ? "answer" : "refused");
  o.text("title", answer_heading_word(page));
  o.text("outcome", outcome_code(r));
  o.flag("worked_example", !page.edited);
  // Tests the result, not the state text: during a new computation after a refusal, the state is
  // "computing" and the old message still goes out, with no values.
  if (!r.solved) return o.text("message", r.message).done();
  std::vector<JsonValue> values;
  values.reserve(r.values.size());
  for (const ComputeValue& v : r.values) {
    // "value" is the text prepared for display and "digits" the raw one, so a reader that needs
    // the unformatted number takes "digits".
    values.push_back(Obj(5)
                         .text("symbol", v.name)
                         .text("meaning", v.meaning)
                         .text("value", value_display_text(v.text))
                         .text("unit", v.unit)
                         .text("digits", v.raw)
                         .done());
  }
  return o.add("values", JsonValue::array(std::move(values)))
      .text("method", r.equation)
      .add("assumptions", text_list(r.assumptions))
      .add("warnings", text_list(r.warnings))
      .done();
}

// The values a history target would put into the form, field by field;
// null when there is none.
JsonValue history_values(const CapabilityForm& form, const std::optional<FormValues>& values) {
  if (!values) return JsonValue();
  std::vector<JsonValue> rows;
  rows.reserve(form.fields.size());
  // Values pair with fields by position, so they must come from the same form. If the lengths
  // differ, the shorter one ends the list: 4 fields and 3 values give 3 rows.
  for (std::size_t i = 0; i < form.fields.size() && i < values->fields.size(); ++i)
    rows.push_back(Obj(3)
                       .text("symbol", form.fields[i].symbol)
                       .text("value", values->fields[i].first)
                       .text("unit", values->fields[i].second)
                       .done());
  return JsonValue::array(std::move(rows));
}

// What "undo" would take back and put back, how many old steps the bound on
// memory dropped, and the user's own values that "undo all" would bring
// back: the sentence reader answers from them.
JsonValue history_section(const CapabilityPage& page) {
  const CapabilityForm& form = page.form;
  // "undo" and "own" pass through history_values(), so each is null without a target, which
  // differs from an empty array for a form without fields.
  return Obj(4)
      .count("steps", undo_steps(page.history, form))
      .count("dropped", page.history.dropped)
      .add("undo", history_values(form, undo_target(page.history, form)))
      .add("own", history_values(form, own_values_target(page.history, form)))
      .done();
}

// The pages the user left with values of their own, each with those
// values: a sentence that opens one of them reads it as it will open.
JsonValue left_pages_section(const DesktopApp& app) {
  std::vector<JsonValue> rows;
  for (const auto& [key, left] : app.left_pages) {
    // Pages left without edits are skipped, so a page missing from this list has no values of the
    // user's own waiting in it.
    if (!left.edited) continue;
    rows.push_back(Obj(2)
                       .text("open", open_text(left.form.model, key))
                       .add("values", history_values(left.form, form_values(left.form)))
                       .done());
  }
  return JsonValue::array(std::move(rows));
}

JsonValue inputs_section(const CapabilityPage& page) {
  const CapabilityForm& form = page.form;
  // Stays null for a form without a relation, where there is no unknown to choose.
  JsonValue find;
  if (form.relation) {
    // A relation with no target chosen still gives an object, with an empty symbol and meaning; a
    // target that matches no field keeps its symbol and has an empty meaning.
    const std::string symbol = form.target.value_or("");
    std::string meaning;
    for (const FormField& f : form.fields) {
      if (form.target && f.symbol == *form.target) {
        meaning = f.meaning;
        break;
      }
    }
    find = Obj(2).text("symbol", symbol).text("meaning", meaning).done();
  }
  return Obj(3)
      .add("find", std::move(find))
      .add("fields", state_report_part(form.fields, form.target))
      .add("history", history_section(page))
      .done();
}

JsonValue figures_section(const DesktopApp& app, const CapabilityPage& page) {
  const std::size_t n = page.figures.size();
  // Without figures there is no current one, whatever the last screen's flag says; this keeps
  // "current" null when the count is 0.
  const bool pager = n > 0 && app.last_screen.figures_as_tabs;
  std::vector<JsonValue> items;
  items.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const PageFigure& f = page.figures[i];
    items.push_back(
        Obj(4).count("index", i + 1).text("title", f.title).text("kind", f.kind).text("caption", f.caption).done());
  }
  // Figures count from 1 in the report and from 0 in the page: selected_figure 0 goes out as
  // "current" 1. When all figures show at once, "current" is null.
  return Obj(4)
      .count("count", n)
      .text("shown", n == 0 ? "none" : pager ? "one at a time" : "all")
      .add("current", pager ? Obj::whole(page.selected_figure + 1) : JsonValue::null())
      .add("items", JsonValue::array(std::move(items)))
      .done();
}

// The card's formula pieces as one line: superscripts "^(…)", subscripts "_(…)".
JsonValue formula_text(const CapData& card) {
  // The pieces "x" (plain), "2" (style 1), " + y" (plain) and "i" (style 2) join to "x^(2) +
  // y_(i)". A card with no pieces, or only white space, gives null instead of an empty text.
  std::string out;
  for (const FormulaRun& run : card.eq) {
    switch (run.style) {
    case 1: out += fmt::format("^({})", run.text); break;
    case 2: out += fmt::format("_({})", run.text); break;
    default: out += run.text; break;
    }
  }
  const std::string_view trimmed = zu::trim_white_space(out);
  if (trimmed.empty()) return JsonValue::null();
  return JsonValue::string(process::lossy_utf8(trimmed));
}

JsonValue explanation_section(const CapabilityPage& page) {
  // The text depends on a solved result that carries an explanation, while formula, purpose and
  // conditions come from the card, so these remain during a computation or after a refusal.
  const ComputeResult* r = page.result ? &*page.result : nullptr;
  JsonValue text = r != nullptr && r->solved && r->explanation ? JsonValue::string(process::lossy_utf8(*r->explanation))
                                                               : JsonValue::null();
  std::vector<JsonValue> holds;
  if (page.card != nullptr) {
    holds.reserve(page.card->conditions.size());
    for (const JsonValue& c : page.card->conditions) {
      // A condition that is not a JSON string is written out as JSON text, so "holds_when" is a
      // list of strings throughout.
      holds.push_back(JsonValue::string(process::lossy_utf8(c.is_string() ? c.as_string() : json_write(c))));
    }
  }
  return Obj(4)
      .add("text", std::move(text))
      .add("formula", page.card != nullptr ? formula_text(*page.card) : JsonValue::null())
      .text("purpose", page.card != nullptr ? std::string_view(page.card->purpose) : std::string_view())
      .add("holds_when", JsonValue::array(std::move(holds)))
      .done();
}

JsonValue enlarged_section(const DesktopApp& app, const CapabilityPage& page) {
  // The index may outlast the figures it was set for, so it is checked before use: with 2 figures,
  // index 1 reports "index" 2 "of" 2, and index 2 gives null.
  if (!app.enlarged_figure || *app.enlarged_figure >= page.figures.size()) return JsonValue::null();
  const std::size_t i = *app.enlarged_figure;
  const PageFigure& f = page.figures[i];
  std::vector<JsonValue> lines;
  for (const std::string& line : app.last_screen.enlarged_title_lines)
    lines.push_back(JsonValue::string(process::lossy_utf8(line)));
  return Obj(5)
      .count("index", i + 1)
      .count("of", page.figures.size())
      .text("title", f.title)
      .add("title_lines", JsonValue::array(std::move(lines)))
      .text("caption", f.caption)
      .done();
}

// [SECTION] The model page, About and the regions

JsonValue model_page_section(const DesktopApp& app, const IndexModel& m) {
  // Summed over the topics, so a capability listed under two of them counts twice, just as it
  // appears twice in the lists.
  std::uint64_t total = 0;
  std::vector<JsonValue> topics;
  topics.reserve(m.topics.size());
  std::string region;
  for (const IndexTopic& t : m.topics) {
    total += t.caps.size();
    std::vector<JsonValue> caps;
    caps.reserve(t.caps.size());
    for (const IndexEntry& e : t.caps) {
      // One string is reused for all the lookups. An entry with id "k" counts as visible when the
      // last screen recorded a region named "capability:k", so this prefix must match the name
      // given where the row is drawn.
      region.assign("capability:").append(e.id);
      caps.push_back(Obj(3)
                         .text("name", e.name)
                         .text("open", open_text(m.id, e.id))
                         .flag("visible", app.last_screen.regions.contains(region))
                         .done());
    }
    topics.push_back(Obj(2).text("name", t.name).add("capabilities", JsonValue::array(std::move(caps))).done());
  }
  return Obj(6)
      .text("name", m.display)
      .text("field", m.field)
      .text("summary", m.summary)
      .text("version", m.version)
      .count("capabilities", total)
      .add("topics", JsonValue::array(std::move(topics)))
      .done();
}

JsonValue about_section(const DesktopApp& app) {
  if (!app.about_open) return JsonValue::null();
  return Obj(3)
      .text("title", app_title())
      .text("version", civil::kModelVersion)
      .text("renderer", renderer_display_name(current_renderer()))
      .done();
}

JsonValue rects_section(const DesktopApp& app, const WindowContext& window) {
  // Regions are kept in points; this factor turns them into pixels, the unit of "rects".
  const float f = window.pixels_per_point;
  Obj o(app.last_screen.regions.size());
  // The map is ordered by name's bytes already.
  for (const auto& [name, r] : app.last_screen.regions) {
    // The panels name regions after model symbols and keys; a name that is
    // not UTF-8 could not be asked for, and replacing its bytes could make
    // two names one key.
    if (!is_well_formed_utf8(name)) continue;
    // Position and size are rounded separately, so x + w can miss the rounded right edge by a
    // pixel. At 2 pixels per point, left 10.3 and right 50.6 give x 21 and w 81, a sum of 102,
    // while the right edge itself rounds to 101.
    std::vector<JsonValue> xywh;
    xywh.reserve(4);
    xywh.push_back(json_float(whole_float(r.left * f)));
    xywh.push_back(json_float(whole_float(r.top * f)));
    xywh.push_back(json_float(whole_float((r.right - r.left) * f)));
    xywh.push_back(json_float(whole_float((r.bottom - r.top) * f)));
    o.add(name, JsonValue::array(std::move(xywh)));
  }
  return o.done();
}

} // namespace

// [SECTION] state_report

WindowContext window_context() {
  // Needs a current Dear ImGui context, so call it on the window's side after that context exists.
  const ImGuiIO& io = ImGui::GetIO();
  WindowContext w;
  w.content = Rect{0.0f, 0.0f, io.DisplaySize.x, io.DisplaySize.y};
  // The horizontal scale serves for both axes; rects_section() multiplies heights by it too.
  w.pixels_per_point = io.DisplayFramebufferScale.x;
  return w;
}

// The position counts from 0 and the reported index from 1, so the first row is 1. Search results,
// closest matches and other readings share this shape, each list with its own numbering.
JsonValue result_row_object(const SearchRow& row, std::size_t position) {
  return Obj(5)
      .count("index", position + 1)
      .text("name", row.name)
      .text("model", row.model_display)
      .text("topic", row.topic)
      .text("open", open_text(row.model, row.key))
      .done();
}

JsonValue state_report(const DesktopApp& app, const WindowContext& window) {
  const CapabilityPage* page = app.page();
  const std::string_view model = page_model_id(app);
  Obj o(20);
  // The sections in the report's order.
  o.add("app", app_section());
  o.add("window", window_section(app, window));
  o.text("view", page != nullptr ? "capability" : "model");
  o.add("model", model_section(model));
  // This key is absent, not null, on a model's page; "view" tells which set of sections to expect.
  if (page != nullptr) o.add("capability", capability_section(app, *page));
  o.add("path", path_section(app, model));
  o.add("search", search_section(app));
  o.add("navigation", navigation_section(app, navigation_shown(app, window)));
  o.add("ask", ask_section(app));
  o.add("not_read", not_read_section(app));
  o.add("left_pages", left_pages_section(app));
  // The page on screen: a capability's parts, or a model's page.
  if (page != nullptr) {
    o.add("reading", reading_section(app, *page));
    o.add("answer", answer_section(*page));
    o.add("inputs", inputs_section(*page));
    o.add("figures", figures_section(app, *page));
    o.add("explanation", explanation_section(*page));
    o.add("enlarged", enlarged_section(app, *page));
  } else if (const IndexModel* m = index_model(model)) {
    o.add("model_page", model_page_section(app, *m));
  }
  o.add("about", about_section(app));
  o.flag("idle", window_is_idle(app));
  o.add("rects", rects_section(app, window));
  return o.done();
}

} // namespace zu::desktop

//===- automation_report_test.cpp - Tests of the state report -------------===//
//
// The state report: its two shapes and key orders, the number forms, each
// section against the window's state, the shared row routines, and a fuzz of
// the outside texts that reach it. Expected texts come from
// data/automation_report_values.py.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "action/action.h"
#include "app/app_state.h"
#include "app/apply_action.h"
#include "app/panels.h"
#include "app/start_work.h"
#include "automation/regions.h"
#include "automation/report_rows.h"
#include "automation/state_report.h"
#include "data/model_card.h"
#include "window/renderer.h"
#include "search/capability_search.h"
#include "support/window_frame_support.h"
#include "zu/base/json.h"

namespace zu::desktop {
namespace {

// One expected row per capability card. `formula` is plain text that the test quotes itself, while
// `holds_when` is already JSON text and is compared as it stands.
struct CardFormula {
  const char* key;
  const char* formula;  // null: the report's formula is null
  const char* holds_when;
};
// A region's four edges in points, the pixels per point, and the JSON text the report must give
// for that region.
struct RectCase {
  float left, top, right, bottom, factor;
  const char* pixels;
};
// A content width, the JSON number text it must be reported as, and whether the navigation shows
// at that width when no choice has been made.
struct WidthCase {
  float width;
  const char* text;
  bool navigation;
};
// The three parts of one `ReadInput` and the single text `format_assignment` must make of them.
struct AssignmentCase {
  const char* symbol;
  const char* value;
  const char* unit;
  const char* text;
};
#include "data/automation_report_values.inc"

using namespace action;

// Keeps the members in their written order, so comparing the result with a list checks the order
// of the keys as well as their presence.
std::vector<std::string> keys_of(const JsonValue& v) {
  std::vector<std::string> out;
  for (const JsonMember& m : v.members()) out.push_back(m.key);
  return out;
}

// Returns a reference into `v`, so `v` must outlive it. A result taken from a temporary `report()`
// has to be copied or used up within the same statement. A missing key records a failure without
// stopping the test: the shared null is returned, so a nested lookup carries on and fails on its
// own key.
const JsonValue& at(const JsonValue& v, std::string_view key) {
  const JsonValue* found = v.find(key);
  EXPECT_NE(found, nullptr) << key;
  static const JsonValue null;
  return found != nullptr ? *found : null;
}

// Comparing the written text, not the value, also fixes the order of the keys and the exact form
// of the numbers, such as `1280.0` against `1280`.
std::string text_of(const JsonValue& v) { return json_write(v); }

// The report's text reads back as the same report, in the same order, with
// no key twice.
void expect_round_trip(const JsonValue& report) {
  // With duplicates rejected, a key written twice in one object fails the parse below instead of
  // being merged unnoticed.
  JsonReadOptions strict;
  strict.duplicates = DuplicateKeys::Reject;
  const std::string text = json_write(report);
  const JsonRead back = json_parse(text, strict);
  // A fatal assertion only leaves this function, and needs it to return void. The calling test
  // goes on with its own checks.
  ASSERT_TRUE(back.ok()) << json_error_text(back.error());
  EXPECT_EQ(back.value(), report);
  // Writing the parsed value again compares byte for byte, which covers the order and number forms
  // even where value equality might overlook them.
  EXPECT_EQ(json_write(back.value()), text);
}

// Each test calls `make()` first, then puts `app_` into the state it wants and asks for a report.
// Most states are written straight into the fields, so a test can reach them without drawing a
// frame or running a computation.
class AutomationReport : public testing::FrameTest {
 protected:
  // Builds a fresh report from the present state on each call, so a test changes `app_` and calls
  // again to see the effect. The round trip is checked here, which gives that check to each test
  // that reports through this helper.
  JsonValue report(float width = 1320.0f, float height = 860.0f, float factor = 1.0f) {
    WindowContext w;
    w.content = Rect{0, 0, width, height};
    w.pixels_per_point = factor;
    JsonValue r = state_report(*app_, w);
    expect_round_trip(r);
    return r;
  }
  void open(std::string_view key) {
    open_capability(*app_, kCivilModelId, key, false);
    // The tests dereference `page()` right after this call. The assertion names the key when no
    // page opened, but it ends only this helper, not the test.
    ASSERT_NE(app_->page(), nullptr) << key;
  }
};

// The sections of the model view, in order. It has `model_page` and none of the sections that
// belong to a capability page.
const std::vector<std::string> kModelViewKeys = {"app",      "window",     "view",       "model", "path",
                                                 "search",   "navigation", "ask",        "not_read", "left_pages",
                                                 "model_page", "about",    "idle",       "rects"};
// The sections of a capability page, in order. `capability` comes right after `model`, and the
// reading, answer, inputs, figures, explanation and enlarged sections take the place of
// `model_page`. The fuzz test holds every round to this same list.
const std::vector<std::string> kPageKeys = {"app",      "window",  "view",   "model",   "capability",
                                            "path",     "search",  "navigation", "ask", "not_read",
                                            "left_pages", "reading",  "answer",  "inputs", "figures", "explanation",
                                            "enlarged", "about",   "idle",   "rects"};

// [SECTION] The document

// The home page at start: the model view of the built-in model.
TEST_F(AutomationReport, HomePageAtStart) {
  make();
  // The report reads what the last frame recorded in `last_screen`, such as the regions behind
  // "visible", so frames are drawn before it is asked for.
  frame(1320, 860);
  frame(1320, 860);
  const JsonValue r = report();
  EXPECT_EQ(keys_of(r), kModelViewKeys);
  EXPECT_EQ(text_of(at(r, "app")), R"({"title":"ZUMIRA Civil Engineering","version":"1.5.0","models":1})");
  EXPECT_EQ(text_of(at(r, "view")), R"("model")");
  EXPECT_EQ(text_of(at(r, "model")),
            R"({"id":"civil_engineering","name":"Civil Engineering","field":"Engineering","version":"1.5.0"})");
  EXPECT_EQ(text_of(at(r, "path")), R"([{"name":"Civil Engineering","open":"civil_engineering"}])");
  EXPECT_EQ(text_of(at(r, "not_read")), "null");
  EXPECT_EQ(text_of(at(r, "about")), "null");
  const JsonValue& page = at(r, "model_page");
  EXPECT_EQ(keys_of(page), (std::vector<std::string>{"name", "field", "summary", "version", "capabilities", "topics"}));
  EXPECT_EQ(text_of(at(page, "capabilities")), "88");
  ASSERT_EQ(at(page, "topics").items().size(), 7u);
  const JsonValue& first = at(page, "topics").items().front();
  EXPECT_EQ(at(first, "name").as_string(), "Foundations");
  const JsonValue& cap = at(first, "capabilities").items().front();
  EXPECT_EQ(keys_of(cap), (std::vector<std::string>{"name", "open", "visible"}));
  // The "open" text joins the model id and the capability key with a slash. The bare model id, as
  // in the path above, stands for the model itself.
  EXPECT_EQ(at(cap, "open").as_string(), "civil_engineering/coulomb_active_thrust");
  // "visible" follows the overview's regions of the frame before.
  EXPECT_EQ(at(cap, "visible").as_bool(), app_->last_screen.regions.contains("capability:coulomb_active_thrust"));
  // Adds up the lists of all seven topics. The sum must agree with the page's own "capabilities"
  // number, so a topic that lost an entry shows up here although the topic count is still right.
  std::uint64_t total = 0;
  for (const JsonValue& t : at(page, "topics").items()) total += at(t, "capabilities").items().size();
  EXPECT_EQ(total, 88u);
  // `find` returning 0 means the text starts with this prefix. The example question that follows
  // "e.g. " is left open.
  EXPECT_EQ(text_of(at(r, "ask")).find(R"({"text":"","placeholder":"Ask in words, e.g. )"), 0u);
  // Drops the jobs the fixture is holding; their results play no part in this test.
  held_.jobs.clear();
}

// A model the index lacks: its id as the name, nulls, and no model page.
TEST_F(AutomationReport, ModelMissingFromTheIndex) {
  make();
  // The view is set directly because no such model exists to be opened through an action.
  app_->view = OverviewView{"no_such_model"};
  const JsonValue r = report();
  std::vector<std::string> keys = kModelViewKeys;
  // Erasing from the full list keeps the expected order of the other sections, so this also checks
  // that nothing else moved or went missing.
  keys.erase(std::find(keys.begin(), keys.end(), "model_page"));
  EXPECT_EQ(keys_of(r), keys);
  // The id stands in for the name, but field and version are null, not empty texts, so a client
  // can tell an unknown value from a blank one.
  EXPECT_EQ(text_of(at(r, "model")), R"({"id":"no_such_model","name":"no_such_model","field":null,"version":null})");
  EXPECT_EQ(text_of(at(r, "path")), R"([{"name":"no_such_model","open":"no_such_model"}])");
}

// The capability page's shape, and its "capability" and "path" sections.
TEST_F(AutomationReport, CapabilityPageShape) {
  make();
  open("manning_velocity");
  const JsonValue r = report();
  EXPECT_EQ(keys_of(r), kPageKeys);
  EXPECT_EQ(text_of(at(r, "view")), R"("capability")");
  const JsonValue& cap = at(r, "capability");
  EXPECT_EQ(keys_of(cap),
            (std::vector<std::string>{"id", "name", "topic", "open", "purpose", "worked_example", "layout", "tab"}));
  EXPECT_EQ(at(cap, "id").as_string(), "manning_velocity");
  EXPECT_EQ(at(cap, "open").as_string(), "civil_engineering/manning_velocity");
  EXPECT_EQ(at(cap, "name").as_string(), app_->page()->title);
  EXPECT_EQ(at(cap, "purpose").as_string(), app_->page()->card->purpose);
  // A page that was just opened still holds the worked example's values.
  EXPECT_TRUE(at(cap, "worked_example").as_bool());
  const JsonValue& path = at(r, "path");
  ASSERT_EQ(path.items().size(), 2u);
  EXPECT_EQ(at(path.items()[1], "open").as_string(), "civil_engineering/manning_velocity");
  // A set leaves the worked example.
  ASSERT_TRUE(apply_action(*app_, Set{app_->page()->form.fields.front().symbol, "2", std::nullopt}).ok());
  EXPECT_FALSE(at(at(report(), "capability"), "worked_example").as_bool());
}

// [SECTION] Numbers

// The content width is rounded to a whole point; the navigation test uses
// the unrounded width.
TEST_F(AutomationReport, WindowWidthAndNavigation) {
  make();
  for (const WidthCase& c : kWidthCases) {
    const JsonValue r = report(c.width, 700.0f);
    const JsonValue& w = at(r, "window");
    // The rounded width keeps its decimal form: 1279.6 is reported as `1280.0`, not `1280`.
    EXPECT_EQ(text_of(at(w, "width")), c.text) << c.width;
    EXPECT_EQ(at(w, "navigation").as_bool(), c.navigation) << c.width;
    // The same flag appears in two sections, and both must agree with the test on the unrounded
    // width.
    EXPECT_EQ(at(at(r, "navigation"), "shown").as_bool(), c.navigation) << c.width;
  }
  // A choice made wins over the width.
  app_->nav_open = false;
  EXPECT_FALSE(at(at(report(1600.0f), "window"), "navigation").as_bool());
  app_->nav_open = true;
  EXPECT_TRUE(at(at(report(700.0f), "window"), "navigation").as_bool());
  // Width and height are rounded, 1279.6 to 1280.0 and 700.4 to 700.0, but the factor 1.25 is kept
  // as it is. `nav_open` is still true from the step before, so "navigation" here says nothing
  // about the width. The value is copied because the report is a temporary.
  const JsonValue w = at(report(1279.6f, 700.4f, 1.25f), "window");
  EXPECT_EQ(text_of(w), std::string(R"({"width":1280.0,"height":700.0,"pixels_per_point":1.25,"theme":"dark",)") +
                            R"("navigation":true,"renderer":")" +
                            std::string(renderer_display_name(current_renderer())) + R"("})");
}

// Regions in pixels: single-precision products to whole numbers; the keys in
// byte order of the names.
TEST_F(AutomationReport, RegionRectangles) {
  make();
  for (const RectCase& c : kRectCases) {
    // Cleared for each case so that no region of an earlier case is left in the report.
    app_->last_screen.regions.clear();
    app_->last_screen.regions["answer"] = Rect{c.left, c.top, c.right, c.bottom};
    const JsonValue r = report(1320.0f, 860.0f, c.factor);
    EXPECT_EQ(text_of(at(at(r, "rects"), "answer")), c.pixels) << c.left << " " << c.factor;
  }
  app_->last_screen.regions.clear();
  // The names are chosen to tell byte order from other orders: "Zed" comes before "about" because
  // capitals have lower byte values, and "result:10" before "result:2" because '1' is below '2'.
  for (const char* n : {"result:10", "Zed", "result:2", "about", "input:b"}) app_->last_screen.regions[n] = Rect{0, 0, 1, 1};
  EXPECT_EQ(keys_of(at(report(), "rects")), (std::vector<std::string>{"Zed", "about", "input:b", "result:10", "result:2"}));
}

// Before any renderer started the renderer reads "none".
TEST_F(AutomationReport, RendererBeforeAnyStarted) {
  make();
  // Opens the about box, so its section is an object and not null and can be compared with the
  // window's renderer.
  app_->about_open = true;
  const JsonValue r = report();
  const std::string expected(renderer_display_name(current_renderer()));
  // "none" is demanded only while no renderer runs. If one is already running in this process, the
  // test still checks that both sections give its display name.
  if (!current_renderer()) { EXPECT_EQ(expected, "none"); }
  EXPECT_EQ(at(at(r, "window"), "renderer").as_string(), expected);
  EXPECT_EQ(text_of(at(r, "about")), R"({"title":"ZUMIRA Civil Engineering","version":"1.5.0","renderer":")" + expected + R"("})");
}

// [SECTION] Search, navigation, ask, not read

// Rows show only with a blank search text; the selected result follows the
// selection and "choose".
TEST_F(AutomationReport, SearchAndNavigationRows) {
  make();
  frame(1320, 860);
  frame(1320, 860);
  JsonValue r = report();
  const JsonValue& rows = at(at(r, "navigation"), "rows");
  ASSERT_FALSE(rows.items().empty());
  // The overview row comes first and carries the model id in "open". Only the start of its text is
  // compared, so members after "open" are free.
  EXPECT_EQ(text_of(rows.items().front()).find(R"({"kind":"overview","text":"Overview · 88 capabilities","open":"civil_engineering")"), 0u);
  bool topic_seen = false;
  float last_top = -1e9f;
  std::size_t visible = 0;
  // The frame records items that are out of view too. The report lists only the visible ones, so
  // the row count must equal this count and not the size of `items`.
  for (const ScreenItem& item : app_->last_screen.items) visible += item.visible ? 1 : 0;
  EXPECT_EQ(rows.items().size(), visible);
  for (const JsonValue& row : rows.items()) {
    if (at(row, "kind").as_string() == "topic") {
      topic_seen = true;
      // A topic row folds and unfolds instead of opening a page, so it has "expanded" and no
      // "open" member at all.
      EXPECT_TRUE(row.find("expanded") != nullptr);
      EXPECT_EQ(row.find("open"), nullptr);
    }
  }
  EXPECT_TRUE(topic_seen);
  (void)last_top;
  EXPECT_EQ(text_of(at(at(r, "search"), "results")), "[]");
  // Spaces only: still the rows.
  app_->search_text = "   ";
  // `rows` refers into the old value of `r` and must not be used after this assignment. The next
  // line looks the section up again.
  r = report();
  EXPECT_EQ(at(at(r, "navigation"), "rows").items().size(), visible);
  // A search text: results, no rows, the first result selected.
  ASSERT_TRUE(apply_action(*app_, Search{"weir"}).ok());
  r = report();
  // The panel still counts as shown during a search; only its rows give way to the results.
  EXPECT_TRUE(at(at(r, "navigation"), "shown").as_bool());
  EXPECT_EQ(text_of(at(at(r, "navigation"), "rows")), "[]");
  // The expected rows come from the search routine itself. This checks that the report passes on
  // its order and keys, and leaves the ranking out of the test.
  const std::vector<SearchRow> expected = search_model("weir", 60);
  const JsonValue& results = at(at(r, "search"), "results");
  ASSERT_EQ(results.items().size(), expected.size());
  // `Choose{3}` below needs a third result to select.
  ASSERT_GE(expected.size(), 3u);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const JsonValue& row = results.items()[i];
    EXPECT_EQ(at(row, "open").as_string(), "civil_engineering/" + expected[i].key);
    EXPECT_EQ(at(row, "index").number_text(), std::to_string(i + 1));
    // "selected" is written only on the selected row. The other rows lack the member; they do not
    // carry a false one. After a new search the first row is selected.
    EXPECT_EQ(row.find("selected") != nullptr, i == 0) << i;
  }
  EXPECT_EQ(keys_of(results.items()[0]), (std::vector<std::string>{"index", "name", "model", "topic", "open", "selected"}));
  // `Choose` counts from 1, like "index" in the report, so 3 selects the row whose index reads 3.
  ASSERT_TRUE(apply_action(*app_, Choose{3}).ok());
  r = report();
  const JsonValue& after = at(at(r, "search"), "results");
  for (const JsonValue& row : after.items()) {
    EXPECT_EQ(row.find("selected") != nullptr, at(row, "index").number_text() == "3");
  }
  // No hits.
  app_->search_text = "zzqqxx";
  EXPECT_EQ(text_of(at(at(report(), "search"), "results")), "[]");
  held_.jobs.clear();
}

// The question that was not read, with its closest capabilities as rows.
TEST_F(AutomationReport, NotReadCard) {
  make();
  NotRead nr;
  nr.message = "Not a question this model answers.";
  nr.closest.push_back(search_rows(kCivilModel, "manning_velocity", "", 1.0f, ""));
  // The state gets a copy, so `nr` stays available below as the source of the expected name and
  // topic.
  app_->not_read = nr;
  app_->question = "how tall is the moon";
  const JsonValue r = report();
  const SearchRow& row = nr.closest.front();
  EXPECT_EQ(text_of(at(r, "not_read")),
            R"({"question":"how tall is the moon","message":"Not a question this model answers.","closest":[{"index":1,"name":")" +
                row.name + R"(","model":"Civil Engineering","topic":")" + row.topic +
                R"(","open":"civil_engineering/manning_velocity"}]})");
  // A question being read turns on "reading" in the ask section and by itself makes the window not
  // idle.
  app_->reading_busy = true;
  EXPECT_TRUE(at(at(report(), "ask"), "reading").as_bool());
  EXPECT_FALSE(at(report(), "idle").as_bool());
}

// [SECTION] The capability page's sections

TEST_F(AutomationReport, AnswerSection) {
  make();
  open("manning_velocity");
  // With no earlier result the section holds just a state and a title. The case with an earlier
  // result follows further down.
  app_->page()->computing = true;
  EXPECT_EQ(text_of(at(report(), "answer")), R"({"state":"computing","title":"Computing"})");
  ComputeResult solved;
  solved.outcome = Outcome::Solved;
  solved.solved = true;
  // The fields are symbol, meaning, text, raw digits and unit. The report gives the short text as
  // "value" and the raw one as "digits", so 1.52 and 1.5234567 must not change places.
  solved.values.push_back(ComputeValue{"V", "mean velocity", "1.52", "1.5234567", "m/s"});
  // The equation is reported under the key "method".
  solved.equation = "Manning: V = R^(2/3) S^(1/2)/n";
  solved.assumptions = {"uniform flow"};
  solved.explanation = "The water moves at 1.52 m/s.";
  app_->page()->result = solved;
  app_->page()->computing = false;
  const std::string answer =
      R"({"state":"answer","title":"Answer","outcome":"SOLVED","worked_example":true,"values":[{"symbol":"V","meaning":"mean velocity","value":"1.52","unit":"m/s","digits":"1.5234567"}],"method":"Manning: V = R^(2/3) S^(1/2)/n","assumptions":["uniform flow"],"warnings":[]})";
  JsonValue r = report();
  EXPECT_EQ(text_of(at(r, "answer")), answer);
  EXPECT_EQ(text_of(at(at(r, "explanation"), "text")), R"("The water moves at 1.52 m/s.")");
  // A recomputation keeps the previous answer under "computing".
  app_->page()->computing = true;
  std::string computing = answer;
  // The search includes the quotes, so it finds the value of "state", the first match, and
  // replaces its 8 characters. The title "Answer" is spelled with a capital, does not match, and
  // stays as it was.
  computing.replace(computing.find("\"answer\""), 8, "\"computing\"");
  EXPECT_EQ(text_of(at(report(), "answer")), computing);
  // A value too long for the card: its text cut as the card cuts it, its digits whole.
  const std::string long_digits(1600, '7');
  app_->page()->result->values.front().text = long_digits;
  app_->page()->result->values.front().raw = long_digits;
  const JsonValue long_value = at(at(report(), "answer"), "values").items().front();
  EXPECT_EQ(at(long_value, "value").as_string(), std::string(1500, '7') + " \u2026");
  EXPECT_EQ(at(long_value, "digits").as_string(), long_digits);
  // Refusals: the heading of their outcome and the message, nothing else.
  const struct {
    const char* outcome;
    const char* title;
  } refusals[] = {
      {"INVALID_INPUT", "An input cannot be used"}, {"AMBIGUOUS", "More than one reading"},
      {"NO_SOLUTION", "No admissible answer"},     {"OUT_OF_SCOPE", "Outside this model"},
      {"MISSING_INPUT", "A value is missing"},      {"UNRECOGNIZED_FORMAT", "Not understood"},
      {"NEEDS_INPUT", "Not computed"},              {"INTERNAL_ERROR", "Not computed"},
  };
  for (const auto& f : refusals) {
    ComputeResult refused;
    // The outcome is parsed from the text that the report must print again, so each row also
    // checks that the name survives both directions.
    refused.outcome = parse_outcome(f.outcome);
    refused.message = "n must lie between 0.005 and 0.2.";
    app_->page()->result = refused;
    app_->page()->computing = false;
    r = report();
    EXPECT_EQ(text_of(at(r, "answer")), std::string(R"({"state":"refused","title":")") + f.title + R"(","outcome":")" +
                                            f.outcome + R"(","worked_example":true,"message":"n must lie between 0.005 and 0.2."})");
    // A refusal has no explanation, and the one from the solved result above must not linger.
    EXPECT_EQ(text_of(at(at(r, "explanation"), "text")), "null");
  }
}

// Every capability of the built-in model: a procedure ("find" null), every
// input listed, and the card's formula and conditions.
TEST_F(AutomationReport, InputsAndExplanationOfEveryCapability) {
  make();
  std::size_t seen = 0;
  for (const CardFormula& c : kCardFormulas) {
    open(c.key);
    // Taken anew in each turn, because `open` has just replaced the page.
    const CapabilityPage& page = *app_->page();
    const JsonValue r = report();
    const JsonValue& inputs = at(r, "inputs");
    EXPECT_EQ(text_of(at(inputs, "find")), "null") << c.key;
    EXPECT_EQ(at(inputs, "fields").items().size(), page.form.fields.size()) << c.key;
    const JsonValue& ex = at(r, "explanation");
    EXPECT_EQ(keys_of(ex), (std::vector<std::string>{"text", "formula", "purpose", "holds_when"}));
    if (c.formula == nullptr) {
      EXPECT_EQ(text_of(at(ex, "formula")), "null") << c.key;
    } else {
      // The formula is written as a JSON string first, so quotes and backslashes in it are escaped
      // the same way on both sides.
      EXPECT_EQ(text_of(at(ex, "formula")), text_of(JsonValue::string(c.formula))) << c.key;
    }
    EXPECT_EQ(text_of(at(ex, "holds_when")), c.holds_when) << c.key;
    ++seen;
  }
  // Guards the table itself: if a capability were missing from it, the loop would pass without
  // ever looking at that one.
  EXPECT_EQ(seen, 88u);
}

// Fields: both unit texts empty for a pure number whatever the field shows.
TEST_F(AutomationReport, InputFields) {
  make();
  // A capability with a dimensionless input and one with a unit.
  std::string key;
  for (const IndexTopic& t : load_model_index().front().topics) {
    for (const IndexEntry& e : t.caps) {
      const std::optional<CapabilityForm> form = capability_info(e.id);
      if (!form) continue;
      bool pure = false, dimensioned = false;
      for (const FormField& f : form->fields) {
        // A field counts as a pure number when its SI unit is empty or "1". The same test is
        // applied again below to work out the expected texts.
        pure = pure || f.si_unit.empty() || f.si_unit == "1";
        dimensioned = dimensioned || (!f.si_unit.empty() && f.si_unit != "1");
      }
      // Keeps the first match in index order. A capability with only one kind of field would leave
      // half of the rule untested.
      if (pure && dimensioned && key.empty()) key = e.id;
    }
  }
  ASSERT_FALSE(key.empty());
  open(key);
  // Puts a unit on every field, the pure numbers included. The report must then show "mm" for
  // fields with a dimension and an empty text for the others.
  for (FormField& f : app_->page()->form.fields) f.unit = "mm";
  const JsonValue fields = at(at(report(), "inputs"), "fields");
  const std::vector<FormField>& form = app_->page()->form.fields;
  ASSERT_EQ(fields.items().size(), form.size());
  for (std::size_t i = 0; i < form.size(); ++i) {
    const JsonValue& o = fields.items()[i];
    EXPECT_EQ(keys_of(o), (std::vector<std::string>{"symbol", "meaning", "value", "unit", "unit_default", "type",
                                                    "optional", "choices"}));
    const bool pure = form[i].si_unit.empty() || form[i].si_unit == "1";
    EXPECT_EQ(at(o, "unit").as_string(), pure ? "" : "mm") << form[i].symbol;
    EXPECT_EQ(at(o, "unit_default").as_string(), pure ? "" : form[i].si_unit) << form[i].symbol;
    EXPECT_EQ(at(o, "optional").as_bool(), !form[i].required);
  }
}

// The rows routine itself: a target row left out, the others in order.
TEST_F(AutomationReport, StateReportPartLeavesOutTheTarget) {
  std::vector<FormField> rows(4);
  const char* symbols[] = {"b", "Q", "y", "n"};
  const char* units[] = {"m", "m^3/s", "m", "1"};
  for (std::size_t i = 0; i < 4; ++i) {
    rows[i].symbol = symbols[i];
    rows[i].meaning = std::string("the ") + symbols[i];
    rows[i].si_unit = units[i];
    // The third row gets an empty unit although it has a dimension, to separate "no unit text"
    // from "pure number": its "unit" is empty but its "unit_default" is still "m".
    rows[i].unit = i == 2 ? "" : "cm";
    rows[i].value = "1.0";
    rows[i].type = i == 3 ? "choice" : "number";
    rows[i].required = i != 1;
  }
  rows[3].choices = {"smooth", "rough"};
  // With no target nothing is left out. The prefix ends in a comma, which shows that more rows
  // follow the first.
  EXPECT_EQ(json_write(state_report_part(rows, std::nullopt)).find(R"([{"symbol":"b","meaning":"the b","value":"1.0","unit":"cm","unit_default":"m","type":"number","optional":false,"choices":[]},)"), 0u);
  const JsonValue without_q = state_report_part(rows, std::string("Q"));
  ASSERT_EQ(without_q.items().size(), 3u);
  EXPECT_EQ(at(without_q.items()[0], "symbol").as_string(), "b");
  EXPECT_EQ(at(without_q.items()[1], "symbol").as_string(), "y");
  EXPECT_EQ(at(without_q.items()[2], "symbol").as_string(), "n");
  // An empty unit text in the form stays empty; a pure number shows none.
  EXPECT_EQ(text_of(without_q.items()[1]), R"({"symbol":"y","meaning":"the y","value":"1.0","unit":"","unit_default":"m","type":"number","optional":false,"choices":[]})");
  EXPECT_EQ(text_of(without_q.items()[2]), R"({"symbol":"n","meaning":"the n","value":"1.0","unit":"","unit_default":"","type":"choice","optional":false,"choices":["smooth","rough"]})");
  // The target matches exactly only.
  EXPECT_EQ(state_report_part(rows, std::string("q")).items().size(), 4u);
}

// The tab follows the layout the page recorded.
TEST_F(AutomationReport, TabFollowsTheLayout) {
  make();
  open("manning_velocity");
  CapabilityPage& page = *app_->page();
  // In each row that names a tab, `tab` and `side` differ, so reading the wrong one gives a
  // different text. "narrow" follows `tab`, the layout with tabs beside the inputs follows
  // `side_tab`, and the others report null.
  const struct {
    const char* layout;
    PageTab tab;
    PageTab side;
    const char* json;
  } rows[] = {
      {"", PageTab::Figures, PageTab::Figures, "null"},
      {"wide", PageTab::Explanation, PageTab::Explanation, "null"},
      {"narrow", PageTab::Inputs, PageTab::Explanation, R"("inputs")"},
      {"narrow", PageTab::Figures, PageTab::Explanation, R"("figures")"},
      {"narrow", PageTab::Explanation, PageTab::Figures, R"("explanation")"},
      {"wide, figures and explanation as tabs", PageTab::Inputs, PageTab::Figures, R"("figures")"},
      {"wide, figures and explanation as tabs", PageTab::Inputs, PageTab::Explanation, R"("explanation")"},
  };
  for (const auto& row : rows) {
    // Written by hand because no frame is drawn here that would record a layout.
    app_->last_screen.layout = row.layout;
    page.tab = row.tab;
    page.side_tab = row.side;
    const JsonValue cap = at(report(), "capability");
    EXPECT_EQ(at(cap, "layout").as_string(), row.layout);
    EXPECT_EQ(text_of(at(cap, "tab")), row.json) << row.layout;
  }
}

// Figures, the pager, and the enlarged figure.
TEST_F(AutomationReport, FiguresAndEnlarged) {
  make();
  open("manning_velocity");
  EXPECT_EQ(text_of(at(report(), "figures")), R"({"count":0,"shown":"none","current":null,"items":[]})");
  for (const char* t : {"Section", "Velocity"}) {
    PageFigure f;
    f.title = t;
    // Turning one side into a `std::string` makes this compare the characters; two `const char*`
    // would compare addresses.
    f.kind = t == std::string("Section") ? "section" : "graph";
    f.caption = std::string(t) + " caption";
    app_->page()->figures.push_back(f);
  }
  EXPECT_EQ(text_of(at(report(), "figures")),
            R"({"count":2,"shown":"all","current":null,"items":[{"index":1,"title":"Section","kind":"section","caption":"Section caption"},{"index":2,"title":"Velocity","kind":"graph","caption":"Velocity caption"}]})");
  // One at a time: the last frame showed the figures as tabs.
  app_->last_screen.figures_as_tabs = true;
  // The state counts figures from 0 and the report from 1, so 1 here is reported as "current" 2.
  // `enlarged_figure` below shifts in the same way.
  app_->page()->selected_figure = 1;
  JsonValue f = at(report(), "figures");
  EXPECT_EQ(text_of(at(f, "shown")), R"("one at a time")");
  EXPECT_EQ(text_of(at(f, "current")), "2");
  EXPECT_EQ(text_of(at(report(), "enlarged")), "null");
  app_->enlarged_figure = 1;
  // No frame has laid it out yet: no title lines.
  EXPECT_EQ(text_of(at(report(), "enlarged")),
            R"({"index":2,"of":2,"title":"Velocity","title_lines":[],"caption":"Velocity caption"})");
  // The lines the last frame drew the title in.
  app_->last_screen.enlarged_title_lines = {"Velocity"};
  EXPECT_EQ(text_of(at(at(report(), "enlarged"), "title_lines")), R"(["Velocity"])");
  // Beyond the figures (a new answer brought fewer).
  app_->enlarged_figure = 2;
  EXPECT_EQ(text_of(at(report(), "enlarged")), "null");
}

// [SECTION] The reading

class ReadingReport : public AutomationReport {
 protected:
  // An AMBIGUOUS reading of manning_velocity, not answered by the reader,
  // with two other readings.
  void read_question() {
    // `has_answer` is left alone, which together with the Ambiguous outcome makes the status
    // "closest match". `AnsweredReading` sets it to get the other status.
    Reading r;
    r.capability = search_rows(kCivilModel, "manning_velocity", "", 1.0f, "");
    r.alternatives.push_back(search_rows(kCivilModel, "chezy_velocity", "", 0.6f, ""));
    r.alternatives.push_back(search_rows(kCivilModel, "manning_rectangular_discharge", "", 0.5f, ""));
    // The values are chosen for their number forms: "3.0" and "-12.0" lose their ".0" in the
    // report, while "2.50" keeps its last zero.
    r.inputs = {{"R", "3.0", "m"}, {"S", "-12.0", ""}, {"n", "2.50", ""}};
    r.outcome = Outcome::Ambiguous;
    r.message = "More than one capability fits.";
    app_->reading = r;
    app_->question = "velocity for R 3 m, S -12, n 2.50";
    // Opens the page as the result of a reading. The same kind of page opened with an `Open`
    // action reports a null reading, as the last test of this group shows.
    open_reading(*app_, kCivilModelId, "manning_velocity");
    held_.jobs.clear();
    ASSERT_NE(app_->page(), nullptr);
  }
};

TEST_F(ReadingReport, OwnCapabilityThenAnotherReading) {
  make();
  read_question();
  JsonValue reading = at(report(), "reading");
  EXPECT_EQ(keys_of(reading), (std::vector<std::string>{"question", "status", "capability", "your_choice", "values",
                                                        "message", "note", "other_readings", "warnings"}));
  EXPECT_EQ(at(reading, "question").as_string(), "velocity for R 3 m, S -12, n 2.50");
  EXPECT_EQ(at(reading, "status").as_string(), "closest match");
  EXPECT_EQ(at(reading, "capability").as_string(), app_->page()->title);
  EXPECT_FALSE(at(reading, "your_choice").as_bool());
  EXPECT_EQ(text_of(at(reading, "values")),
            R"([{"symbol":"R","value":"3","unit":"m"},{"symbol":"S","value":"-12","unit":""},{"symbol":"n","value":"2.50","unit":""}])");
  EXPECT_EQ(text_of(at(reading, "message")), R"("More than one capability fits.")");
  // Refers into `reading`, which is assigned again further down, so `others` is good only until
  // then.
  const JsonValue& others = at(reading, "other_readings");
  ASSERT_EQ(others.items().size(), 2u);
  EXPECT_EQ(at(others.items()[0], "open").as_string(), "civil_engineering/chezy_velocity");
  EXPECT_EQ(at(others.items()[1], "index").number_text(), "2");
  // The card's refusal says the same: the message is not repeated.
  ComputeResult refused;
  refused.outcome = Outcome::Ambiguous;
  // The extra spaces show that the two messages are compared without regard to blanks at their
  // ends.
  refused.message = "  More than one capability fits. ";
  app_->page()->result = refused;
  EXPECT_EQ(text_of(at(at(report(), "reading"), "message")), "null");
  // The second other reading.
  ASSERT_TRUE(apply_action(*app_, ReadingChoice{std::uint64_t{2}}).ok());
  held_.jobs.clear();
  ASSERT_EQ(app_->page()->key, "manning_rectangular_discharge");
  reading = at(report(), "reading");
  EXPECT_EQ(at(reading, "status").as_string(), "read as");
  EXPECT_TRUE(at(reading, "your_choice").as_bool());
  // The values were read for the first capability, so they are not shown against the one now
  // chosen.
  EXPECT_EQ(text_of(at(reading, "values")), "[]");
  EXPECT_EQ(text_of(at(reading, "message")), "null");
  const JsonValue& now = at(reading, "other_readings");
  // Still two entries: the capability first read moves to the front, the remaining alternative
  // follows, and the one now open is left out.
  ASSERT_EQ(now.items().size(), 2u);
  EXPECT_EQ(at(now.items()[0], "open").as_string(), "civil_engineering/manning_velocity");
  EXPECT_EQ(at(now.items()[1], "open").as_string(), "civil_engineering/chezy_velocity");
}

// A reading the reader answered itself reads "read as" with no message.
TEST_F(ReadingReport, AnsweredReading) {
  make();
  read_question();
  // Only this flag changes. The outcome is still Ambiguous and the message is still stored, yet
  // neither shows any more.
  app_->reading->has_answer = true;
  const JsonValue reading = at(report(), "reading");
  EXPECT_EQ(at(reading, "status").as_string(), "read as");
  EXPECT_EQ(text_of(at(reading, "message")), "null");
}

// A page opened with "open" has no reading.
TEST_F(ReadingReport, OpenedPageHasNoReading) {
  make();
  read_question();
  // Opens one of the reading's own alternatives, to show that the way a page was opened decides,
  // not which capability it is.
  ASSERT_TRUE(apply_action(*app_, Open{"civil_engineering", std::string("chezy_velocity")}).ok());
  held_.jobs.clear();
  EXPECT_EQ(text_of(at(report(), "reading")), "null");
}

// [SECTION] Short texts and lists

TEST(AutomationReportRows, FormatAssignment) {
  for (const AssignmentCase& c : kAssignmentCases) {
    // Comparing whole lists also checks that one input gives exactly one text.
    EXPECT_EQ(format_assignment({ReadInput{c.symbol, c.value, c.unit}}), std::vector<std::string>{c.text}) << c.value;
  }
  EXPECT_TRUE(format_assignment({}).empty());
}

TEST(AutomationReportRows, KeysNamesAndNewline) {
  const SearchRow a = search_rows(kCivilModel, "manning_velocity", "", 1.0f, "");
  const SearchRow b = search_rows(kCivilModel, "chezy_velocity", "", 1.0f, "");
  EXPECT_EQ(search_keys({a, b}), (std::vector<std::string>{"manning_velocity", "chezy_velocity"}));
  // The names come out in the order of the pointers passed, here `b` before `a`, and are not
  // sorted.
  EXPECT_EQ(reading_names({&b, &a}), (std::vector<std::string>{b.name, a.name}));
  EXPECT_TRUE(search_keys({}).empty());
  EXPECT_EQ(join_newline(""), "\n");
  EXPECT_EQ(join_newline("{}"), "{}\n");
  // A newline is added even when the text already ends in one.
  EXPECT_EQ(join_newline("a\n"), "a\n\n");
}

// [SECTION] Outside texts

// Texts from control lines and sentences reach the report and region_id:
// whatever they hold, the report stays JSON that reads back, and region_id
// gives a name or nothing.
TEST_F(AutomationReport, FuzzOutsideTexts) {
  make();
  open("manning_velocity");
  // A fixed seed gives the same texts in every run, so a round number in a failure message can be
  // reproduced.
  std::mt19937 rng(20261214);
  // The mix holds quotes, backslashes and control characters, broken UTF-8 such as a lone lead
  // byte, a cut sequence and an encoded surrogate, and parts that look like region names or
  // numbers. The zero byte needs the counted constructor, since a plain literal would end before
  // it.
  const std::string pieces[] = {"weir", " ", "\"", "\\", "\n", "\t", std::string(1, '\0'), "\x7f", "\xff", "\xc3",
                                "\xe2\x82", "é", "φ", "\xed\xa0\x80", "{", "}", "[", "1e999", "-0.0", "input:",
                                "R", "r1", "closest:", "3", "🙂", "\x01"};
  for (int round = 0; round < 300; ++round) {
    std::string text;
    // From 0 to 11 pieces, so the empty text comes up too.
    const int n = static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i) text += pieces[rng() % std::size(pieces)];
    app_->search_text = text;
    // The row is picked without regard to the number of results, so it can point past the end of
    // the list.
    app_->search_row = rng() % 5;
    app_->ask_text = text;
    app_->question = text;
    app_->page()->form.fields.front().value = text;
    app_->page()->form.fields.front().unit = text;
    // The map is not cleared between rounds, so odd names pile up. Two of them that came out as
    // the same key in the report would fail the strict read-back.
    app_->last_screen.regions[text] = Rect{0, 0, 1, 1};
    app_->last_screen.layout = text;
    // The main check sits inside this call: the report has to parse and be written again
    // unchanged.
    const JsonValue r = report();
    EXPECT_EQ(keys_of(r), kPageKeys) << round;
    // These are the actions that can carry outside text, including those that usually take a
    // number, such as `Figure` and `Enlarge`.
    for (const Action& a : {Action(Set{text, text, text}), Action(Open{text, text}), Action(Figure{text}),
                            Action(Enlarge{text}), Action(ReadingChoice{text}), Action(Search{text})}) {
      const std::optional<std::string> name = region_id(*app_, a);
      // No name is a valid result. A name that is given must belong to a recorded region, since a
      // caller would look up its rectangle.
      if (name) { EXPECT_TRUE(app_->last_screen.regions.contains(*name)) << round; }
    }
  }
}

} // namespace
} // namespace zu::desktop

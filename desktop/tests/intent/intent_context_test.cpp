//===- intent_context_test.cpp - Tests of the sentence context and capability lookups --===//
//
// The sentence context: read from a state report (a fixture written as plain
// data; the window's own report is read in main/intent_window_report_test),
// changed by playing actions on it, and the two capability lookups on the
// civil model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action/action.h"
#include "compute/capability_form.h"
#include "data/model_card.h"
#include "intent/capability_lookups.h"
#include "intent/context.h"
#include "zu/base/json.h"

namespace zu::desktop::intent {
namespace {

using namespace action;

JsonValue parse(std::string_view text) {
  JsonRead r = json_parse(text);
  EXPECT_TRUE(r.ok()) << json_error_text(r.error());
  return r.ok() ? r.value() : JsonValue();
}

// A capability page of an amplifier with five inputs, two answer values,
// three figures shown one at a time and a reading banner.
constexpr std::string_view kAmplifierReport = R"({
  "app": {"title": "ZUMIRA", "version": "1.5.0"},
  "window": {"theme": "light"},
  "view": "capability",
  "model": {"id": "circuits"},
  "capability": {"open": "circuits/amplifier", "name": "Common-emitter amplifier", "tab": "inputs"},
  "path": [{"name": "Circuits"}, {"name": "Common-emitter amplifier"}],
  "search": {"text": "amp", "results": [{"name": "Amplifier", "open": "circuits/amplifier"},
                                        {"name": "Filter", "open": "circuits/filter"},
                                        {"name": "Broken"}]},
  "reading": {"other_readings": [{"name": "Filter"}, {"name": 7}]},
  "not_read": null,
  "answer": {"state": "answer", "message": "", "values": [
    {"symbol": "Ic", "meaning": "collector current", "value": "1.2", "unit": "mA"},
    {"symbol": "Av", "meaning": "voltage gain", "value": "-42", "unit": ""}]},
  "inputs": {"find": {"symbol": "Ic"}, "fields": [
    {"symbol": "R1", "meaning": "collector resistor", "value": "4.7", "unit": "kohm", "unit_default": "ohm",
     "type": "number", "choices": []},
    {"symbol": "VCC", "meaning": "supply voltage", "value": "12", "unit": "", "unit_default": "V",
     "type": "number", "choices": []},
    {"symbol": "n", "meaning": "stages", "value": 3, "unit": "", "unit_default": "", "type": "integer"},
    {"symbol": "mode", "meaning": "coupling", "value": "ac", "unit": "", "unit_default": "", "type": "choice",
     "choices": ["ac", "dc", 1, 2.5, true, null]},
    {"symbol": "check", "meaning": "check the bias", "value": "true", "unit": null, "type": "boolean",
     "choices": "yes"}]},
  "figures": {"shown": "one at a time", "current": 2, "items": [{"title": "Gain"}, {"title": "Load line"}, {}]},
  "explanation": {"text": "The gain follows from the load."},
  "enlarged": {"index": 3},
  "about": {"title": "About"},
  "rects": {"answer": [0, 0, 1, 1], "figure:1": [0, 0, 1, 1]}
})";

// [SECTION] Reading a report

TEST(IntentContext, ReadsEveryField) {
  const SentenceContext c = read_sentence_context(parse(kAmplifierReport));
  EXPECT_EQ(c.current_figure, 2u);
  EXPECT_EQ(c.enlarged_figure, 3u);
  EXPECT_EQ(c.view, "capability");
  EXPECT_EQ(c.capability_name, "Common-emitter amplifier");
  ASSERT_EQ(c.inputs.size(), 5u);
  EXPECT_EQ(c.inputs[0], (InputView{"R1", "collector resistor", "4.7", "kohm", "number", {}, true, {}}));
  // An empty unit falls back on the declared one.
  EXPECT_EQ(c.inputs[1], (InputView{"VCC", "supply voltage", "12", "V", "number", {}, true, {}}));
  // A number reads as its JSON text; no unit at all means no unit.
  EXPECT_EQ(c.inputs[2], (InputView{"n", "stages", "3", "", "integer", {}, false, {}}));
  EXPECT_EQ(c.inputs[3].choices, (std::vector<std::string>{"ac", "dc", "1", "2.5", "true", ""}));
  // "choices" that is not a list gives none; a null unit reads as empty.
  EXPECT_EQ(c.inputs[4], (InputView{"check", "check the bias", "true", "", "boolean", {}, false, {}}));
  EXPECT_EQ(c.answer_state, "answer");
  ASSERT_EQ(c.answer_values.size(), 2u);
  EXPECT_EQ(c.answer_values[0], (ValueView{"Ic", "collector current", "1.2", "mA"}));
  EXPECT_EQ(c.answer_message, "");
  EXPECT_EQ(c.figure_titles, (std::vector<std::string>{"Gain", "Load line", ""}));
  EXPECT_EQ(c.search_text, "amp");
  EXPECT_EQ(c.search_results, (std::vector<SearchPick>{{"Amplifier", "circuits/amplifier"},
                                                        {"Filter", "circuits/filter"},
                                                        {"Broken", ""}}));
  EXPECT_EQ(c.other_readings, (std::vector<std::string>{"Filter", "7"}));
  EXPECT_TRUE(c.closest.empty());
  EXPECT_EQ(c.regions, (std::vector<std::string>{"answer", "figure:1"}));
  EXPECT_EQ(c.app_version, "1.5.0");
  EXPECT_EQ(c.path_names, (std::vector<std::string>{"Circuits", "Common-emitter amplifier"}));
  EXPECT_EQ(c.model_id, "circuits");
  EXPECT_EQ(c.open_path, "circuits/amplifier");
  EXPECT_EQ(c.explanation, "The gain follows from the load.");
  EXPECT_EQ(c.last_set_input, std::nullopt);
  EXPECT_TRUE(c.find_open);
  EXPECT_FALSE(c.answer_stale);
  EXPECT_TRUE(c.figures_one_at_a_time);
  EXPECT_FALSE(c.dark);
  EXPECT_TRUE(c.about_open);
  EXPECT_TRUE(c.reading_shown);
  EXPECT_FALSE(c.regions_stale);
  EXPECT_TRUE(c.tab_known);
}

// Each key that is missing or of another type gives the empty value.
TEST(IntentContext, EmptyValues) {
  struct Row {
    const char* report;
    const char* what;
  };
  const Row rows[] = {
      {"{}", "nothing"},
      {R"({"figures": {"current": -1, "shown": "all", "items": {"title": "x"}}, "enlarged": {"index": 2.0}})",
       "figure numbers"},
      {R"({"window": {"theme": 1}, "model": {"id": 5}, "capability": {"open": null, "tab": null}})", "types"},
      {R"({"inputs": {"find": [], "fields": {"symbol": "R1"}}, "rects": ["answer"], "about": [], "reading": "yes"})",
       "containers"},
      {R"({"figures": {"current": 18446744073709551616}, "enlarged": {"index": 1e2}})", "too large"},
  };
  for (const Row& r : rows) {
    const SentenceContext c = read_sentence_context(parse(r.report));
    EXPECT_EQ(c.current_figure, std::nullopt) << r.what;
    EXPECT_EQ(c.enlarged_figure, std::nullopt) << r.what;
    EXPECT_TRUE(c.figure_titles.empty()) << r.what;
    EXPECT_TRUE(c.inputs.empty()) << r.what;
    EXPECT_TRUE(c.regions.empty()) << r.what;
    EXPECT_EQ(c.model_id, std::nullopt) << r.what;
    EXPECT_EQ(c.open_path, std::nullopt) << r.what;
    EXPECT_FALSE(c.figures_one_at_a_time || c.find_open || c.about_open || c.reading_shown || c.tab_known) << r.what;
    // Only the text "light" is the light theme.
    EXPECT_TRUE(c.dark) << r.what;
  }
  // A report that is no object at all reads as an empty window.
  for (const char* text : {"null", "[1, {\"view\": \"home\"}]", "\"view\"", "42", "true"})
    EXPECT_EQ(read_sentence_context(parse(text)), SentenceContext{}) << text;
  // "not_read" alone shows the banner; the view as text follows json_to_text.
  const SentenceContext c = read_sentence_context(parse(R"({"view": 7, "not_read": {"closest": [{"name": "A"}]}})"));
  EXPECT_TRUE(c.reading_shown);
  EXPECT_EQ(c.view, "7");
  EXPECT_EQ(c.closest, (std::vector<std::string>{"A"}));
  const SentenceContext unit = read_sentence_context(
      parse(R"({"inputs": {"fields": [{"symbol": "y", "unit": "", "unit_default": "m"}]}})"));
  ASSERT_EQ(unit.inputs.size(), 1u);
  EXPECT_EQ(unit.inputs[0].unit, "m");
  EXPECT_TRUE(unit.inputs[0].has_unit);
}

// [SECTION] Playing actions

TEST(IntentContext, GoHome) {
  SentenceContext c = read_sentence_context(parse(kAmplifierReport));
  play_action(c, Home{});
  SentenceContext home;
  home.view = "home";
  home.app_version = "1.5.0";
  home.dark = false;
  home.regions_stale = true;
  EXPECT_EQ(c, home);
}

TEST(IntentContext, OpenModelOnly) {
  SentenceContext c = read_sentence_context(parse(kAmplifierReport));
  play_action(c, Open{"civil_engineering", std::nullopt});
  EXPECT_EQ(c.view, "model");
  EXPECT_EQ(c.model_id, "civil_engineering");
  EXPECT_EQ(c.app_version, "1.5.0");
  EXPECT_TRUE(c.inputs.empty());
  EXPECT_TRUE(c.regions_stale);
  EXPECT_FALSE(c.about_open);
}

TEST(IntentContext, SetAnInput) {
  // "set H to 0.3 m" on a weir page that shows an answer.
  SentenceContext weir = read_sentence_context(parse(R"({"view": "capability",
      "answer": {"state": "answer", "values": [{"symbol": "Q", "value": "0.2", "unit": "m^3/s"}]},
      "inputs": {"fields": [{"symbol": "b", "value": "2", "unit": "m"}, {"symbol": "H", "value": "0.25",
                 "unit": "", "unit_default": "m"}, {"symbol": "H", "value": "9", "unit": "ft"}]}})"));
  play_action(weir, Set{"H", "0.3", "m"});
  EXPECT_EQ(weir.inputs[1].value, "0.3");
  EXPECT_EQ(weir.inputs[1].unit, "m");
  EXPECT_EQ(weir.inputs[2].value, "9");  // only the first input of that symbol
  EXPECT_EQ(weir.last_set_input, "H");
  EXPECT_TRUE(weir.answer_values.empty());
  EXPECT_EQ(weir.answer_state, "");
  EXPECT_TRUE(weir.answer_stale);

  SentenceContext c = read_sentence_context(parse(kAmplifierReport));
  play_action(c, Set{"VCC", "0.3", "m"});
  EXPECT_EQ(c.inputs[1].value, "0.3");
  EXPECT_EQ(c.inputs[1].unit, "m");
  EXPECT_EQ(c.last_set_input, "VCC");
  EXPECT_TRUE(c.answer_values.empty());
  EXPECT_EQ(c.answer_state, "");
  EXPECT_TRUE(c.answer_stale);
  // Without a unit the unit stays; an input the form lacks is still the
  // last one set.
  play_action(c, Set{"R1", "10", std::nullopt});
  EXPECT_EQ(c.inputs[0].value, "10");
  EXPECT_EQ(c.inputs[0].unit, "kohm");
  play_action(c, Set{"Q9", "1", std::nullopt});
  EXPECT_EQ(c.last_set_input, "Q9");
  EXPECT_EQ(c.inputs.size(), 5u);
}

TEST(IntentContext, FlagsAndFigures) {
  SentenceContext c = read_sentence_context(parse(kAmplifierReport));
  const SentenceContext before = c;
  play_action(c, Close{});
  EXPECT_EQ(c.enlarged_figure, std::nullopt);
  EXPECT_FALSE(c.about_open);
  play_action(c, Enlarge{std::uint64_t{2}});
  EXPECT_EQ(c.enlarged_figure, 2u);
  play_action(c, Enlarge{std::string("load line")});
  EXPECT_EQ(c.enlarged_figure, 2u);
  play_action(c, About{});
  EXPECT_TRUE(c.about_open);
  play_action(c, CloseReading{});
  EXPECT_FALSE(c.reading_shown);
  play_action(c, Theme{ThemeChoice::Toggle});
  EXPECT_TRUE(c.dark);
  play_action(c, Theme{ThemeChoice::Toggle});
  EXPECT_FALSE(c.dark);
  play_action(c, Theme{ThemeChoice::Dark});
  EXPECT_TRUE(c.dark);
  play_action(c, Theme{ThemeChoice::Light});
  EXPECT_FALSE(c.dark);
  // The rest change nothing.
  SentenceContext other = before;
  for (const Action& a : {Action{Compute{}}, Action{NextFigure{}}, Action{Wait{500}}, Action{Tab{TabChoice::Figures}},
                          Action{Ask{"what is the flow"}}, Action{Find{"Ic"}}, Action{Quit{}}, Action{WaitIdle{}}})
    play_action(other, a);
  EXPECT_EQ(other, before);
}

TEST(IntentContext, ChooseOutOfRangeKeepsThePage) {
  SentenceContext c = read_sentence_context(parse(kAmplifierReport));
  c.search_results.resize(3);
  SentenceContext expected = c;
  expected.search_results.clear();
  expected.search_text.clear();
  for (std::uint64_t n : {std::uint64_t{0}, std::uint64_t{4}, std::uint64_t{7}}) {
    SentenceContext chosen = c;
    play_action(chosen, Choose{n});
    EXPECT_EQ(chosen, expected) << n;
  }
  // A result whose path has no "/" opens nothing.
  SentenceContext broken = c;
  play_action(broken, Choose{3});
  EXPECT_EQ(broken, expected);
}

// [SECTION] The capability lookups on the civil model

TEST(IntentLookups, ResolveCapabilityPath) {
  SentenceContext c = read_sentence_context(parse(kAmplifierReport));
  resolve_capability_path(c, "civil_engineering", "manning_velocity");
  EXPECT_EQ(c.view, "capability");
  EXPECT_EQ(c.model_id, "civil_engineering");
  EXPECT_EQ(c.open_path, "civil_engineering/manning_velocity");
  EXPECT_EQ(c.capability_name, find_cap_data(kCivilModelId, "manning_velocity")->name);
  EXPECT_FALSE(c.capability_name.empty());
  const std::optional<CapabilityForm> form = capability_info("manning_velocity");
  ASSERT_TRUE(form.has_value());
  ASSERT_EQ(c.inputs.size(), form->fields.size());
  for (std::size_t i = 0; i < c.inputs.size(); ++i) {
    const FormField& f = form->fields[i];
    EXPECT_EQ(c.inputs[i].symbol, f.symbol);
    EXPECT_EQ(c.inputs[i].meaning, f.meaning);
    EXPECT_EQ(c.inputs[i].value, f.value);
    EXPECT_EQ(c.inputs[i].type, f.type);
  }
  // R is a length; S and n are pure numbers and show no unit.
  EXPECT_EQ(c.inputs[0].symbol, "R");
  EXPECT_TRUE(c.inputs[0].has_unit);
  EXPECT_EQ(c.inputs[0].unit, "m");
  for (std::size_t i : {1u, 2u}) {
    EXPECT_FALSE(c.inputs[i].has_unit) << c.inputs[i].symbol;
    EXPECT_EQ(c.inputs[i].unit, "") << c.inputs[i].symbol;
  }
  EXPECT_TRUE(c.answer_values.empty());
  EXPECT_EQ(c.answer_state, "");
  EXPECT_TRUE(c.figure_titles.empty());
  EXPECT_EQ(c.enlarged_figure, std::nullopt);
  EXPECT_EQ(c.explanation, std::nullopt);
  EXPECT_TRUE(c.answer_stale);
  EXPECT_TRUE(c.regions_stale);
  EXPECT_FALSE(c.reading_shown);
  // What the page does not change stays.
  EXPECT_EQ(c.search_text, "amp");
  EXPECT_EQ(c.current_figure, 2u);
  EXPECT_TRUE(c.about_open);
  EXPECT_FALSE(c.dark);
}

// A key the model lacks, or another model: the page opens empty and the
// name stays.
TEST(IntentLookups, ResolveUnknownCapability) {
  for (const auto& [model, key] : std::vector<std::pair<std::string, std::string>>{
           {"civil_engineering", "no_such_capability"}, {"circuits", "manning_velocity"}}) {
    SentenceContext c = read_sentence_context(parse(kAmplifierReport));
    resolve_capability_path(c, model, key);
    EXPECT_EQ(c.view, "capability");
    EXPECT_EQ(c.open_path, model + "/" + key);
    EXPECT_TRUE(c.inputs.empty());
    EXPECT_TRUE(c.figure_titles.empty());
    EXPECT_EQ(c.capability_name, "Common-emitter amplifier");
  }
}

// Search, choose and reset through the real search and the civil model.
TEST(IntentLookups, SearchChooseAndReset) {
  SentenceContext c = read_sentence_context(parse(R"({"view": "model", "app": {"version": "1.5.0"}})"));
  play_action(c, Search{"weir"});
  EXPECT_EQ(c.search_text, "weir");
  const std::vector<SearchRow> rows = search_model("weir", 60);
  ASSERT_GE(rows.size(), 2u);
  ASSERT_EQ(c.search_results.size(), rows.size());
  EXPECT_EQ(c.search_results[1], (SearchPick{rows[1].name, std::string(rows[1].model) + "/" + rows[1].key}));

  play_action(c, Choose{2});
  EXPECT_EQ(c.view, "capability");
  EXPECT_EQ(c.open_path, std::string(rows[1].model) + "/" + rows[1].key);
  EXPECT_TRUE(c.search_results.empty());
  EXPECT_EQ(c.search_text, "");
  ASSERT_FALSE(c.inputs.empty());
  const std::string first_value = c.inputs[0].value;

  play_action(c, Set{c.inputs[0].symbol, "123", std::nullopt});
  EXPECT_EQ(c.inputs[0].value, "123");
  play_action(c, Reset{});
  EXPECT_EQ(c.inputs[0].value, first_value);
  EXPECT_TRUE(c.answer_stale);
  EXPECT_EQ(c.app_version, "1.5.0");
}

TEST(IntentLookups, FigureTitles) {
  SentenceContext c;
  resolve_capability_path(c, "civil_engineering", "manning_velocity");
  capability_figure_titles(c);
  EXPECT_FALSE(c.answer_stale);
  ASSERT_FALSE(c.figure_titles.empty());
  for (const std::string& t : c.figure_titles) EXPECT_FALSE(t.empty());

  // Not stale: nothing is computed again.
  c.figure_titles = {"kept"};
  capability_figure_titles(c);
  EXPECT_EQ(c.figure_titles, std::vector<std::string>{"kept"});

  // An answer that is not solved keeps the titles there were.
  play_action(c, Set{"n", "-1", std::nullopt});
  capability_figure_titles(c);
  EXPECT_FALSE(c.answer_stale);
  EXPECT_EQ(c.figure_titles, std::vector<std::string>{"kept"});

  // A path without "/", or of another model: the mark goes, nothing else.
  for (const char* path : {"manning_velocity", "circuits/amplifier", "civil_engineering/no_such_capability"}) {
    SentenceContext other;
    other.open_path = path;
    other.answer_stale = true;
    other.figure_titles = {"kept"};
    capability_figure_titles(other);
    EXPECT_FALSE(other.answer_stale) << path;
    EXPECT_EQ(other.figure_titles, std::vector<std::string>{"kept"}) << path;
  }
}

// The context's values and units are what is computed: a set makes the
// titles due again, and a unit the engine refuses leaves them as they were.
TEST(IntentLookups, FigureTitlesFollowTheInputs) {
  SentenceContext c;
  resolve_capability_path(c, "civil_engineering", "manning_velocity");
  capability_figure_titles(c);
  const std::vector<std::string> example = c.figure_titles;
  ASSERT_FALSE(example.empty());

  play_action(c, Set{"R", "80", "cm"});
  c.figure_titles = {"old"};
  capability_figure_titles(c);
  EXPECT_EQ(c.figure_titles, example);

  play_action(c, Set{"R", "0.8", "furlong"});
  c.figure_titles = {"old"};
  capability_figure_titles(c);
  EXPECT_EQ(c.figure_titles, std::vector<std::string>{"old"});
}

} // namespace
} // namespace zu::desktop::intent

//===- intent_interpret_test.cpp - Tests of the sentence reader as a whole --===//
//
// The sentence reader as a whole: words and clauses, the decisions made for
// the whole sentence, the chain of readers with the context played between
// clauses, and the fallback. Fixture pages are plain data; the search is a
// table, so that what a clause reads after a search or a choice is known.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "action/action.h"
#include "intent/interpret.h"
#include "intent_screen_readers_support.h"
#include "zu/base/json.h"

namespace zu::desktop::intent {
namespace {

using testing::amplifier_page;
using testing::home_page;
using testing::outcome_text;

const std::string kHelp(kSentenceHelp);

// Where a refusal says a command was expected, with the help text after it.
std::string no_command(std::string_view word) {
  return "it could not follow \"" + std::string(word) +
         "\", where it expected a command such as open, set, compute, search or go home. ";
}

// The typed forms of the words, joined by " | ".
std::string words_text(std::string_view sentence) {
  std::string out;
  for (const SentenceWord& w : sentence_words(sentence)) out += (out.empty() ? "" : " | ") + w.typed;
  return out;
}

// The clauses' typed forms, each in brackets.
std::string clauses_text(std::string_view sentence) {
  const std::vector<SentenceWord> words = sentence_words(sentence);
  std::string out;
  for (const Clause& c : split_clauses(words)) out += "[" + join_typed(c) + "]";
  return out;
}

SearchRow row(std::string key, std::string name, float score, const char* model = kCivilModel) {
  SearchRow r;
  r.key = std::move(key);
  r.name = std::move(name);
  r.topic = "Open-channel hydraulics";
  r.model_display = "Civil Engineering";
  r.model = model;
  r.score = score;
  return r;
}

// A search that answers from a table: the capability without an input H
// comes first for "weirs", the broad-crested weir (Cd, b, H) second.
struct StubSearch {
  std::map<std::string, std::vector<SearchRow>> results{
      {"weirs",
       {row("critical_depth_rectangular", "Critical depth (rectangular channel)", 9.0f),
        row("broad_crested_weir_discharge", "Broad-crested weir discharge", 8.0f)}},
      {"weir",
       {row("rectangular_weir_discharge", "Rectangular weir discharge", 10.0f),
        row("v_notch_weir_discharge", "V-notch weir discharge", 5.0f)}},
  };
  std::vector<std::string> asked;

  OpenLookups lookups() {
    OpenLookups l;
    l.search = [this](std::string_view text, std::size_t) {
      asked.emplace_back(text);
      auto it = results.find(std::string(text));
      return it != results.end() ? it->second : std::vector<SearchRow>{};
    };
    l.input_symbols = [](std::string_view) -> std::optional<std::vector<std::string>> { return std::nullopt; };
    return l;
  }
};

// A channel page whose inputs are b and y, as plain data.
SentenceContext channel_page() {
  SentenceContext c;
  c.view = "capability";
  c.capability_name = "Flow in a rectangular channel";
  c.model_id = "fixture";
  c.open_path = "fixture/channel";
  c.app_version = "1.5.0";
  c.inputs = {InputView{"b", "channel width", "3", "m", "number", {}, true, {}},
              InputView{"y", "flow depth", "1", "m", "number", {}, true, {}}};
  return c;
}

std::string read(std::string_view sentence, const SentenceContext& context) {
  StubSearch stub;
  return outcome_text(interpret_sentence(sentence, context, stub.lookups()));
}

struct Row {
  const char* sentence;
  std::string expected;
};

// [SECTION] Words

// Punctuation becomes words, thousands separators go, typographic forms
// become plain, and a number glued to its unit or a size comes apart.
TEST(IntentInterpret, Words) {
  const Row rows[] = {
      {"12,500 kg", "12500 | kg"},
      {"1,500,000 m", "1500000 | m"},
      {"1,5", "1.5"},
      {"12,5000", "12.5000"},
      {"1,2,3", "1 | , | 2 | , | 3"},
      {"12,500.5 kg", "12500.5 | kg"},
      {",500", ", | 500"},
      {"a,b", "a | , | b"},
      {"1600x1000", "1600 | x | 1000"},
      {"1600X1000", "1600 | x | 1000"},
      {"x1000", "x1000"},
      {"1600x", "1600 | x"},
      {"5kg", "5 | kg"},
      {"3.5m/s", "3.5 | m/s"},
      {"2nd", "2 | nd"},
      {"4 1/h", "4 | 1/h"},
      {"1/3", "1/3"},
      {"10%", "10 | %"},
      {"25\u00b0C", "25 | \u00b0C"},
      {"120\u03a9", "120 | \u03a9"},
      {"4.7\u00b5F", "4.7 | \u00b5F"},
      {"1e3Pa", "1e3 | Pa"},
      {"-2.5mm", "-2.5 | mm"},
      {"R1", "R1"},
      {"3x4y", "3x4y"},
      {"5.kg", "5.kg"},
      {"5m2", "5 | m2"},
      {"2m^3/s", "2 | m^3/s"},
      {"3x4^2", "3x4^2"},
      {"h_1", "h_1"},
      {"compute.", "compute"},
      {"5.", "5"},
      {". . .", ""},
      {"'quoted'", "quoted"},
      {"''", ""},
      {"don\u2019t", "don't"},
      {"\u2018a\u2019", "a"},
      {"\u201cmain.png\u201d", "\"main.png\""},
      {"say \"hi\"", "say | \" | hi | \""},
      {"2\u00d73", "2 | x | 3"},
      {"a\u2013b\u2014c", "a | b | c"},
      {"set H=0.3", "set | H | = | 0.3"},
      {"why?", "why | ?"},
      {"(a)", "( | a | )"},
      {"yes!", "yes | !"},
      {"a;b", "a | ; | b"},
      {"go\u00a0home\u3000now\tplease\n", "go | home | now | please"},
      {"", ""},
  };
  for (const Row& r : rows) EXPECT_EQ(words_text(r.sentence), r.expected) << r.sentence;
  // Each word is kept lower-cased beside its typed form.
  const std::vector<SentenceWord> w = sentence_words("R1 \u03a9 VCC");
  ASSERT_EQ(w.size(), 3u);
  EXPECT_EQ(w[0], (SentenceWord{"r1", "R1"}));
  EXPECT_EQ(w[1], (SentenceWord{"\u03c9", "\u03a9"}));
  EXPECT_EQ(w[2], (SentenceWord{"vcc", "VCC"}));
}

// [SECTION] Clauses

TEST(IntentInterpret, Clauses) {
  const Row rows[] = {
      {"go home and then", "[go home]"},
      {"open the weir, set H to 0.3 m and compute", "[open the weir][set H to 0.3 m][compute]"},
      {"go home after that compute", "[go home][compute]"},
      {"wait after compute", "[wait after compute]"},
      {"compute after", "[compute after]"},
      {"after that", ""},
      {"and , ; then a", "[a]"},
      {"a and and b", "[a][b]"},
      {"1,5", "[1.5]"},
      {"1,2,3", "[1][2][3]"},
      {"what ? now", "[what now]"},
      {"a; b then c", "[a][b][c]"},
      {"AND a THEN b", "[a][b]"},
  };
  for (const Row& r : rows) EXPECT_EQ(clauses_text(r.sentence), r.expected) << r.sentence;
}

// [SECTION] The sentence as a whole

TEST(IntentInterpret, EmptySentences) {
  for (const char* s : {"", " ", "   \t\n", "\u00a0\u3000"})
    EXPECT_EQ(read(s, home_page()), "! Say what to do. " + kHelp) << s;
}

// Outside actions are refused before any clause is read; questions with two
// stated quantities go to the engine whole, exactly as typed.
TEST(IntentInterpret, WholeSentenceDecisions) {
  const Row rows[] = {
      {"open the weir and print the answer",
       "! \"print\" is not something this app does: it computes and shows, offline, and changes nothing on the "
       "computer. " + kHelp},
      {"Please DELETE the file",
       "! \"DELETE\" is not something this app does: it computes and shows, offline, and changes nothing on the "
       "computer. " + kHelp},
      {"what is the flow for b 2 m and y 0.5 m", "ask what is the flow for b 2 m and y 0.5 m"},
      {"  what is the flow for b 2 m and y 0.5 m  ", "ask what is the flow for b 2 m and y 0.5 m"},
      {"How fast does water flow in a 2 m wide channel 0.5 m deep?",
       "ask How fast does water flow in a 2 m wide channel 0.5 m deep?"},
      {"sing me a song", "! Not understood: \"sing me a song\": " + no_command("sing") + kHelp},
      {"  zzz  ", "! Not understood: \"zzz\": " + no_command("zzz") + kHelp},
      {". . .", "! Not understood: \". . .\": it found no command in it. " + kHelp},
      {"please", "! Not understood: \"please\": it found no command in it. " + kHelp},
  };
  for (const Row& r : rows) EXPECT_EQ(read(r.sentence, home_page()), r.expected) << r.sentence;
}

// A sentence led by a setting verb is commands, even with "compute" and two
// values with units; one that no reader claims still reaches the engine.
TEST(IntentInterpret, SettingVerbsAreCommandsNotQuestions) {
  const Row rows[] = {
      {"set b to 2 m and y to 0.5 m and compute", "set b 2 m; set y 0.5 m; compute"},
      {"please set b to 2 m and y to 0.5 m and compute", "set b 2 m; set y 0.5 m; compute"},
      {"Set b to 2 m, then y to 0.5 m, then calculate", "set b 2 m; set y 0.5 m; compute"},
      {"what is the flow for b 2 m and y 0.5 m", "ask what is the flow for b 2 m and y 0.5 m"},
  };
  for (const Row& r : rows) EXPECT_EQ(read(r.sentence, channel_page()), r.expected) << r.sentence;
}

// Symbols that are also words ("in", "I", "a", "A") name their inputs
// wherever a name is expected, and a word in a setting verb's place before
// one is refused by name: the sentence is about this page.
TEST(IntentInterpret, SymbolsThatAreWordsNameTheirInputs) {
  SentenceContext page = channel_page();
  page.inputs = {InputView{"in", "inflow", "1", "m^3/s", "number", {}, true, {}},
                 InputView{"I", "rainfall intensity", "1", "mm/h", "number", {}, true, {}},
                 InputView{"a", "radius", "1", "m", "number", {}, true, {}},
                 InputView{"A", "area", "1", "ha", "number", {}, true, {}}};
  const Row rows[] = {
      {"set a to 2, in to 3 and A to 4 ha", "set a 2 m; set in 3 m^3/s; set A 4 ha"},
      {"set I to 2 and in to 3", "set I 2 mm/h; set in 3 m^3/s"},
      {"I = 4", "set I 4 mm/h"},
      {"a to 2 m", "set a 2 m"},
      {"use 3 for in", "set in 3 m^3/s"},
      {"double in", "set in 2 m^3/s"},
      {"sett in to 4 and compute",
       "! Not understood: \"sett in to 4 and compute\": it could not follow \"sett\" (did you mean set?), where it "
       "expected a command such as open, set, compute, search or go home. " + kHelp},
  };
  for (const Row& r : rows) EXPECT_EQ(read(r.sentence, page), r.expected) << r.sentence;
}

TEST(IntentInterpret, ClausesAndTheirOutcomes) {
  const std::string dark_and_where = "The dark theme. On screen: the home page.";
  const Row rows[] = {
      {"quit", "quit"},
      {"go home and then", "home"},
      {"help", " | say: " + kHelp},
      {"help and go home", "home | say: " + kHelp},
      {"go home and help", "home | say: " + kHelp},
      {"what is the theme and where am i", " | say: " + dark_and_where},
      {"go home after that switch to light mode", "home; theme light"},
      {"go home and switch to light mode", "home; theme light"},
      {"resize to 1600x1000", "resize 1600x1000"},
      {"make the window 1600\u00d71000", "resize 1600x1000"},
      {"wait 2 minutes and quit", "wait 120000; quit"},
      {"can you please go home", "home"},
      {"can you please go home now",
       "! Not understood: \"can you please go home now\": it could not follow \"now\" after \"go home\", where it "
       "expected the end of the command. " + kHelp},
      // A clause that no reader claims drops the clauses before it.
      {"go home and sing", "! Not understood: \"go home and sing\": " + no_command("sing") + kHelp},
      {"1,5", "! Not understood: \"1,5\": " + no_command("1.5") + kHelp},
      {"1,2", "! Not understood: \"1,2\": " + no_command("1.2") + kHelp},
      {"1,2,3", "! Not understood: \"1,2,3\": " + no_command("1") + kHelp},
  };
  for (const Row& r : rows) EXPECT_EQ(read(r.sentence, home_page()), r.expected) << r.sentence;
}

// A message from any clause is the outcome: the actions of the clauses
// before it are dropped.
TEST(IntentInterpret, AFailingClauseEndsTheSentence) {
  const Row rows[] = {
      {"set R1 to 150 ohm, set XY to 5 and compute",
       "! the open capability has no input \"XY\": its inputs are R1, VCC, n, mode, check"},
      {"set R1 to 150 ohm and set n to 5 ohm", "! n is a pure number: it takes no unit (ohm)"},
      {"compute and divide R1 by 0", "! dividing by zero is not a value"},
      {"set R1 to 150 ohm and compute", "set R1 150 ohm; compute"},
  };
  for (const Row& r : rows) EXPECT_EQ(read(r.sentence, amplifier_page()), r.expected) << r.sentence;
}

// Each accepted clause is played on the context before the next is read.
TEST(IntentInterpret, LaterClausesReadThePageEarlierOnesOpen) {
  const Row from_home[] = {
      {"search for weirs and choose the second and set H to 0.3 m",
       "search weirs; choose 2; set H 0.3 m"},
      // The first result has no input H: refused with the inputs it has.
      {"search for weirs and choose the first and set H to 0.3 m",
       "! the open capability has no input \"H\": its inputs are Q, b"},
      {"search for weirs and choose 2 and set H to 0.3 m", "search weirs; choose 2; set H 0.3 m"},
      {"search for weirs and choose the third", "! there are 2 search results, not 3"},
      {"open the weir, set H to 0.3 m and compute",
       "open civil_engineering/rectangular_weir_discharge; set H 0.3 m; compute"},
      {"open the weir, set H to 10 per cent and compute",
       "! H (head over the crest) takes a value, not a percentage: say the value itself"},
      {"compute", "! no capability is open (open one first)"},
      {"open the weir and go home and compute", "! no capability is open (open one first)"},
  };
  for (const Row& r : from_home) EXPECT_EQ(read(r.sentence, home_page()), r.expected) << r.sentence;
  const Row from_amplifier[] = {
      {"go home and show the inputs", "! no capability is open (open one first)"},
      {"show the inputs and go home", "tab inputs; home"},
      {"set R1 to 5, compute and set it to 150", "set R1 5 kohm; compute; set R1 150 kohm"},
      // Two values for one input with no compute between: refused.
      {"set R1 to 5 and set it to 150", "! the sentence gives R1 (collector resistor) two values: say one; nothing was changed"},
      {"set it to 150", "! which input? The inputs are R1, VCC, n, mode, check"},
      {"switch to light mode and what is the theme", "theme light | say: The light theme."},
      {"go home and back", "home | say: This is the home page already."},
  };
  for (const Row& r : from_amplifier) EXPECT_EQ(read(r.sentence, amplifier_page()), r.expected) << r.sentence;
}

// The search the sentence plays goes through the caller's search, with the
// window's row limit.
TEST(IntentInterpret, SearchesThroughTheGivenLookups) {
  StubSearch stub;
  OpenLookups l = stub.lookups();
  std::vector<std::size_t> limits;
  l.search = [&](std::string_view text, std::size_t limit) {
    limits.push_back(limit);
    auto it = stub.results.find(std::string(text));
    return it != stub.results.end() ? it->second : std::vector<SearchRow>{};
  };
  EXPECT_EQ(outcome_text(interpret_sentence("search for weirs and open the weir", home_page(), l)),
            "search weirs; open civil_engineering/rectangular_weir_discharge");
  EXPECT_EQ(limits, (std::vector<std::size_t>{60, 12}));
}

// The report form reads the window's own report; a malformed one is an
// empty window.
TEST(IntentInterpret, ReadsTheStateReport) {
  const char* page =
      R"({"view": "capability", "window": {"theme": "light"},
          "capability": {"open": "fixture/channel", "name": "Channel", "tab": "inputs"},
          "inputs": {"fields": [{"symbol": "b", "meaning": "channel width", "value": "3", "unit": "m",
                                 "type": "number"}]}})";
  const struct {
    const char* report;
    const char* sentence;
    std::string expected;
  } rows[] = {
      {page, "set b to 2 and compute", "set b 2 m; compute"},
      {page, "what is the theme", " | say: The light theme."},
      {"{}", "compute", "! no capability is open (open one first)"},
      {"[1, 2]", "compute", "! no capability is open (open one first)"},
      {"null", "what is the theme", " | say: The dark theme."},
  };
  for (const auto& r : rows) {
    JsonRead report = json_parse(r.report);
    ASSERT_TRUE(report.ok()) << r.report;
    EXPECT_EQ(outcome_text(interpret_sentence(r.sentence, report.value())), r.expected) << r.sentence;
  }
}

} // namespace
} // namespace zu::desktop::intent

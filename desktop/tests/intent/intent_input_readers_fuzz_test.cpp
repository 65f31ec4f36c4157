//===- intent_input_readers_fuzz_test.cpp - Fuzz tests of the input, phrase and screen readers --===//
//
// Random clauses through the readers that name, set and change inputs, the
// compute, target and search phrases, the open reader and the questions
// about the screen: words drawn from their own lists mixed with noise, over
// the fixture pages. Each reader gives no outcome, one plan or one message,
// never a crash; every case is bounded.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <variant>
#include <vector>

#include "action/action.h"
#include "intent/change_input.h"
#include "intent/compute_phrases.h"
#include "intent/context.h"
#include "intent/input_names.h"
#include "intent/input_sentences.h"
#include "intent/on_screen.h"
#include "intent/open_by_name.h"
#include "intent_support.h"

namespace zu::desktop::intent {
namespace {

// Words of the readers' own lists, symbols and numbers of the fixtures, and
// hostile text.
const std::vector<std::string> kPool = {
    // setting
    "set", "put", "use", "let", "enter", "make", "change", "switch", "to", "=", "at", "as", "be", "is", "equals",
    "of", "should", "into", "with", "on", "for", "it", "that", "this", "now", "instead", "please", "the", "a",
    // changing
    "double", "twice", "triple", "halve", "half", "in", "by", "times", "multiply", "divide", "divided", "plus",
    "add", "minus", "take", "from", "up", "bigger", "increase", "raise", "down", "smaller", "reduce", "shrink",
    "bit", "little", "much", "lot", "way", "factor", "fold", "x",
    // numbers and units
    "0", "2", "150", "-2.5", "1e3", "1e308", "1e-320", ".5", "two", "hundred", "thousand", "point", "five", "one",
    "k", "M", "m", "ohm", "kohm", "V", "mV", "%", "percent", "per", "cent", "kN", "\u03a9", "\u00b5F",
    // symbols and meanings of the fixtures
    "R1", "r1", "VCC", "n", "N", "mode", "check", "laminar", "turbulent", "yes", "off", "XY", "foo", "supply",
    "voltage", "d1", "L", "l", "Q", "q_design", "k_s", "time-step", "pipe", "diameter", "flow", "rate", "design",
    "V1", "V2", "velocity", "mean", "Fr",
    // phrases of the other readers
    "compute", "calculate", "solve", "go", "reset", "back", "worked", "example", "search", "find", "me", "look",
    "is", "there", "anything", "about", "weirs", "open", "show", "display", "model", "page", "civil",
    "engineering", "civil-engineering", "weir", "discharge", "zoom", "what", "what's", "where", "am", "i", "tell",
    "how", "theme", "answer", "result", "?", "!", ",",
    // noise
    "", "\xff", "\xc3", "e\u0301\u0301", "\u05e9\u05dc\u05d5\u05dd", "\U0001F600", "\u0130", "\u00df",
    "-", "_", "--", "((", "9999999999999999999999", "nan", "inf",
};

std::string random_word(std::mt19937& rng) {
  std::uniform_int_distribution<std::size_t> pick(0, kPool.size() - 1);
  std::string w = kPool[pick(rng)];
  if (rng() % 16 == 0) w += kPool[pick(rng)];
  if (rng() % 32 == 0) w.push_back(static_cast<char>(rng() % 256));
  return w;
}

Clause random_clause(std::mt19937& rng) {
  Clause words;
  const std::size_t n = rng() % 9;
  for (std::size_t i = 0; i < n; ++i) words.push_back(sentence_word(random_word(rng)));
  return words;
}

using testing::input;

// The fixture pages: the amplifier (also with an input set before and a
// figure enlarged, and with a target choice), the pipe page, the answer card
// of a channel, and the home page.
std::vector<SentenceContext> fixtures() {
  SentenceContext amp;
  amp.view = "capability";
  amp.path_names = {"Civil Engineering", "Amplifier"};
  amp.inputs = {input("R1", "resistance of the first resistor", "120", "ohm", "number"),
                input("VCC", "supply voltage", "12", "V", "number"), input("n", "number of turns", "3", "", "integer"),
                input("mode", "flow regime", "laminar", "", "choice", {"laminar", "turbulent"}),
                input("check", "run the checks", "true", "", "boolean")};
  amp.answer_values = {{"V1", "mean velocity", "1.2", "m/s"}, {"V2", "flow velocity", "2.4", "m/s"},
                       {"Fr", "Froude number", "0.71", ""}};
  SentenceContext set_before = amp;
  set_before.last_set_input = "R1";
  set_before.enlarged_figure = 1;
  set_before.find_open = true;
  set_before.answer_state = "refused";
  set_before.answer_message = "no";
  set_before.open_path = "civil_engineering/rectangular_weir_discharge";

  SentenceContext pipe;
  pipe.view = "capability";
  for (const auto& [s, m] : std::vector<std::pair<std::string, std::string>>{
           {"d1", "diameter of pipe 1"}, {"d2", "diameter of pipe 2"}, {"L", "pipe length"}, {"Q", "flow rate"},
           {"Q_design", "design flow rate"}, {"k_s", "wall roughness"}, {"time-step", "time step"}})
    pipe.inputs.push_back(input(s, m, "nan", "m", "number"));
  pipe.find_open = true;

  SentenceContext home;
  home.view = "home";
  home.dark = false;
  return {amp, set_before, pipe, home};
}

// A search that finds a few weirs for any text, so that the open reader's
// rules run without the real index.
OpenLookups stub_lookups() {
  OpenLookups l;
  l.search = [](std::string_view text, std::size_t limit) {
    std::vector<SearchRow> rows;
    for (std::size_t i = 0; i < text.size() % 5 && i < limit; ++i) {
      SearchRow r;
      r.key = "weir_" + std::to_string(i);
      r.name = std::string(text) + " weir";
      r.topic = "Open-channel hydraulics";
      r.model_display = "Civil Engineering";
      r.model = kCivilModel;
      r.score = 10.0f - static_cast<float>(i);
      rows.push_back(std::move(r));
    }
    return rows;
  };
  l.input_symbols = [](std::string_view key) -> std::optional<std::vector<std::string>> {
    if (key == "weir_1") return std::vector<std::string>{"R1", "Q"};
    return std::vector<std::string>{"H"};
  };
  return l;
}

// No outcome, one message with text, or a plan: `actions` actions (or the
// number the reader may give) and a say text only where the reader says.
void check_outcome(const ReaderOutcome& r, std::size_t most_actions, bool say_allowed, const std::string& what) {
  if (!r) return;
  if (const auto* m = std::get_if<SentenceMessage>(&*r)) {
    EXPECT_FALSE(m->text.empty()) << what;
    return;
  }
  const auto& plan = std::get<SentencePlan>(*r);
  EXPECT_LE(plan.actions.size(), most_actions) << what;
  if (!say_allowed) {
    EXPECT_FALSE(plan.say.has_value()) << what;
  }
  if (plan.actions.empty()) {
    EXPECT_TRUE(plan.say.has_value()) << what;
  }
}

std::string shown(const Clause& words) { return "\"" + join_typed(words) + "\""; }

// A set action names an input of the page.
void check_set_target(const ReaderOutcome& r, const SentenceContext& c, const std::string& what) {
  if (!r || !std::holds_alternative<SentencePlan>(*r)) return;
  for (const action::Action& a : std::get<SentencePlan>(*r).actions) {
    const auto* set = std::get_if<action::Set>(&a);
    if (set == nullptr) continue;
    bool known = false;
    for (const InputView& in : c.inputs) known = known || in.symbol == set->input;
    EXPECT_TRUE(known) << what << " sets " << set->input;
  }
}

TEST(IntentInputReadersFuzz, NamingSettingAndChanging) {
  std::mt19937 rng(6701);
  const std::vector<SentenceContext> pages = fixtures();
  for (int i = 0; i < 3000; ++i) {
    const Clause words = random_clause(rng);
    const SentenceContext& c = pages[static_cast<std::size_t>(i) % pages.size()];
    const std::string what = shown(words);
    const InputMatch m = match_input(c.inputs, words);
    EXPECT_FALSE(m.found() && m.fits_several()) << what;
    const ReaderOutcome set = set_input_sentence(words, c);
    check_outcome(set, 1, false, what);
    check_set_target(set, c, what);
    const ReaderOutcome change = change_by_factor(words, c);
    check_outcome(change, 1, false, what);
    check_set_target(change, c, what);
  }
}

TEST(IntentInputReadersFuzz, PhrasesAndQuestions) {
  std::mt19937 rng(6702);
  const std::vector<SentenceContext> pages = fixtures();
  for (int i = 0; i < 3000; ++i) {
    const Clause words = random_clause(rng);
    const SentenceContext& c = pages[static_cast<std::size_t>(i) % pages.size()];
    const std::string what = shown(words);
    check_outcome(compute_or_reset_sentence(words, c.view), 1, false, what);
    check_outcome(target_sentence(words, c), 1, false, what);
    check_outcome(search_sentence(words), 1, false, what);
    const ReaderOutcome said = describe_on_screen(words, c);
    check_outcome(said, 0, true, what);
    if (said) {
      EXPECT_TRUE(std::holds_alternative<SentencePlan>(*said)) << what;
    }
  }
}

TEST(IntentInputReadersFuzz, OpenByName) {
  std::mt19937 rng(6703);
  const OpenLookups stub = stub_lookups();
  for (int i = 0; i < 3000; ++i) {
    const Clause words = random_clause(rng);
    std::vector<std::string> symbols;
    if (rng() % 3 == 0) symbols.push_back(rng() % 2 == 0 ? "Q" : "Z9");
    check_outcome(open_sentence(words, symbols, stub), 1, true, shown(words));
  }
}

// A few against the real search and model.
TEST(IntentInputReadersFuzz, OpenByNameRealSearch) {
  std::mt19937 rng(6705);
  for (int i = 0; i < 4; ++i) {
    Clause words = random_clause(rng);
    words.insert(words.begin(), sentence_word("open"));
    check_outcome(open_sentence(words, {}), 1, true, shown(words));
  }
}

// Long clauses stay bounded: every reader is linear or close to it in the
// words.
TEST(IntentInputReadersFuzz, LongClauses) {
  std::mt19937 rng(6704);
  const std::vector<SentenceContext> pages = fixtures();
  Clause words;
  for (int i = 0; i < 2000; ++i) words.push_back(sentence_word(random_word(rng)));
  for (const SentenceContext& c : pages) {
    (void)match_input(c.inputs, words);
    check_outcome(set_input_sentence(words, c), 1, false, "long");
    check_outcome(change_by_factor(words, c), 1, false, "long");
    check_outcome(describe_on_screen(words, c), 0, true, "long");
    check_outcome(target_sentence(words, c), 1, false, "long");
  }
  check_outcome(search_sentence(words), 1, false, "long");
  check_outcome(open_sentence(words, {}, stub_lookups()), 1, true, "long");
}

} // namespace
} // namespace zu::desktop::intent

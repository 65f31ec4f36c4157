//===- intent_filters_test.cpp - Tests of the sentence readers' word tests and filters --===//
//
// Word tests, input values and name filters of the sentence readers, over a
// small fixture form (R1, VCC, n, mode, check) written as plain data.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "action/action.h"
#include "intent/context.h"
#include "intent/word_filters.h"
#include "intent/word_tests.h"
#include "intent_support.h"

namespace zu::desktop::intent {
namespace {

using testing::clause;

// Builds an input whose current value is always "1". An empty unit means that the input has none,
// and only choice inputs need the last argument.
InputView input(std::string symbol, std::string meaning, std::string unit, std::string type = "number",
                std::vector<std::string> choices = {}) {
  InputView in;
  in.symbol = std::move(symbol);
  in.meaning = std::move(meaning);
  in.value = "1";
  // This must come before the unit is moved into the view, since the moved-from string can no
  // longer tell whether a unit was given.
  in.has_unit = !unit.empty();
  in.unit = std::move(unit);
  in.type = std::move(type);
  in.choices = std::move(choices);
  return in;
}

// Only mode is a choice input, so a choice word can match just one input until a test adds
// another. Its choice "open" is also the start of "open channel", which checks that the longer
// choice wins.
SentenceContext fixture() {
  SentenceContext c;
  c.view = "capability";
  c.inputs = {input("R1", "collector resistor", "kohm"), input("VCC", "supply voltage", "V"),
              input("n", "number of stages", "", "integer"),
              input("mode", "coupling", "", "choice", {"open", "open channel", "closed"}),
              input("check", "check the bias", "", "boolean")};
  return c;
}

// Flattens an outcome to one string for comparison. A sentence to say alongside the plan is
// appended, so an unexpected one makes the comparison fail too.
std::string outcome_text(const ReaderOutcome& r) {
  if (!r) return "(none)";
  if (const auto* m = std::get_if<SentenceMessage>(&*r)) return "message: " + m->text;
  const auto& plan = std::get<SentencePlan>(*r);
  std::string out = "plan:";
  for (const std::string& a : action::describe_step(plan.actions)) out += " [" + a + "]";
  if (plan.say) out += " say: " + *plan.say;
  return out;
}

// [SECTION] Word tests and input values

TEST(IntentWordTests, ChoiceWord) {
  struct Row {
    InputView in;
    const char* words;
    std::optional<std::string> value;
  };
  // Case, blanks, hyphens and underscores do not count in a match, yet the result keeps the
  // spelling of the listed choice: "OPENCHANNEL" returns "open_channel". If several choices occur,
  // the longest wins. For a boolean input the result is the text "true" or "false", and "no , yes"
  // reads as true.
  const Row rows[] = {
      {input("shape", "", "", "choice", {"circular", "rectangular"}), "make it rectangular", "rectangular"},
      {input("kind", "", "", "choice", {"open", "open channel"}), "set the open channel", "open channel"},
      {input("kind", "", "", "choice", {"Open-Channel", "pipe"}), "use an open channel", "Open-Channel"},
      {input("kind", "", "", "choice", {"open_channel"}), "OPENCHANNEL", "open_channel"},
      {input("kind", "", "", "choice", {"pipe"}), "make it rectangular", std::nullopt},
      {input("kind", "", "", "choice", {}), "pipe", std::nullopt},
      // A choice of blanks or hyphens alone would occur in any words.
      {input("kind", "", "", "choice", {" - ", "pipe"}), "anything", std::nullopt},
      {input("check", "", "", "boolean"), "no , yes", "true"},
      {input("check", "", "", "boolean"), "set it off", "false"},
      {input("check", "", "", "boolean"), "turn it on", "true"},
      {input("check", "", "", "boolean"), "maybe", std::nullopt},
      // A boolean input reads no choices, even when it lists some.
      {input("check", "", "", "boolean", {"maybe"}), "maybe", std::nullopt},
  };
  for (const Row& r : rows) EXPECT_EQ(choice_word(r.in, clause(r.words)), r.value) << r.words;
}

// The last argument is the number of leading words to skip, so 1 passes over "set". The first
// argument must be true for any match to be made: the same clause gives nothing with false.
TEST(IntentWordTests, ChoiceMatch) {
  const SentenceContext c = fixture();
  EXPECT_EQ(outcome_text(choice_match(false, c, clause("set open channel"), 1)), "(none)");
  EXPECT_EQ(outcome_text(choice_match(true, c, clause("set open channel"), 1)), "plan: [set mode open channel]");
  EXPECT_EQ(outcome_text(choice_match(true, c, clause("closed"), 0)), "plan: [set mode closed]");
  // The leading words are not read.
  EXPECT_EQ(outcome_text(choice_match(true, c, clause("closed it"), 1)), "(none)");
  // A skip count beyond the end of the clause leaves no words to read and gives no outcome.
  EXPECT_EQ(outcome_text(choice_match(true, c, clause("closed"), 7)), "(none)");
  // Two choice inputs that both find a value: no outcome.
  SentenceContext two = c;
  // The new input shares "closed" with mode, so that word becomes ambiguous, while "ajar" belongs
  // to door alone and still produces a plan.
  two.inputs.push_back(input("door", "", "", "choice", {"closed", "ajar"}));
  EXPECT_EQ(outcome_text(choice_match(true, two, clause("set closed"), 1)), "(none)");
  EXPECT_EQ(outcome_text(choice_match(true, two, clause("set ajar"), 1)), "plan: [set door ajar]");
}

// The result is either the value converted to the input's own unit or a message saying why it
// cannot be converted.
TEST(IntentWordTests, UnitQuantityCheck) {
  struct Row {
    InputView in;
    double value;
    std::optional<std::string> unit;
    std::variant<double, std::string> result;
  };
  const InputView r1_kohm = input("R1", "", "kohm");
  const InputView r1_ohm = input("R1", "", "ohm");
  // Doubles are compared exactly, so several expected values are written as value times source
  // factor divided by target factor, to round the same way: 470 nF is 470 * 1e-9 / 1e-6. A number
  // without a unit passes unchanged. An unknown unit such as "k", a unit of another quantity and
  // an unreadable unit on the input each get their own message. For an input in h, "H" counts as
  // hours, so 2 stays 2. The angle has no unit, but its meaning names degrees, so 0.5 rad becomes
  // about 28.65.
  const Row rows[] = {
      {r1_kohm, 2200, "ohm", 2.2},
      {r1_ohm, 5, "V", std::string("R1 is in ohm; V is another quantity")},
      {r1_ohm, 5, std::nullopt, 5.0},
      {r1_ohm, 3, "Mohm", 3e6},
      {r1_ohm, 5, "kN", std::string("R1 is in ohm; kN is another quantity")},
      {r1_ohm, 5, "k", std::string("\"k\" is not a unit for R1")},
      {input("L", "", "m"), 5, "ohm", std::string("L is in m; ohm is another quantity")},
      {input("L", "", "m^^"), 5, "m", std::string("L has no unit to compare m with")},
      {input("C", "", "uF"), 470, "nF", 470 * 1e-9 / 1e-6},
      {input("L", "", "m"), 50, "cm", 50 * 0.01 / 1.0},
      {input("t", "", "h"), 2, "H", 2 * 3600.0 / 3600.0},
      // An angle counted in degrees: radians converted to it.
      {input("phi", "angle (degrees)", ""), 0.5, "rad", 0.5 * 1.0 / (3.141592653589793 / 180.0)},
  };
  for (const Row& r : rows) {
    SpokenNumber n;
    n.value = r.value;
    n.unit = r.unit;
    EXPECT_EQ(unit_quantity_check(r.in, n), r.result) << r.in.symbol << " " << r.unit.value_or("-");
  }
}

TEST(IntentWordTests, SmallTests) {
  // Short words in capitals pass, as do words with a digit or underscore, even when they start in
  // lower case. Refused are a lone letter, seven capitals, mixed case without a digit, several
  // words, an empty clause and accented capitals.
  EXPECT_TRUE(symbol_like_word(clause("R1")));
  EXPECT_TRUE(symbol_like_word(clause("VCC")));
  EXPECT_TRUE(symbol_like_word(clause("RC")));
  EXPECT_TRUE(symbol_like_word(clause("h_1")));
  for (const char* w : {"Rc", "ohm", "R", "ABCDEFG", "R1 R2", "", "\u00c9\u00c9"})
    EXPECT_FALSE(symbol_like_word(clause(w))) << w;

  // Case and the plural ending are ignored, but a shortened form such as "figs" does not match.
  EXPECT_TRUE(any_word_matches(clause("show the figure"), "Figures"));
  EXPECT_FALSE(any_word_matches(clause("show the figure"), "figs"));
  // Whole words are compared, so "its" does not count as "it".
  EXPECT_TRUE(names_this_or_that({"make", "it", "bigger"}));
  EXPECT_FALSE(names_this_or_that({"make", "its", "bigger"}));
  EXPECT_TRUE(is_article("an"));
  EXPECT_FALSE(is_article("the"));

  EXPECT_EQ(input_symbol_list(fixture().inputs), "R1, VCC, n, mode, check");
  EXPECT_EQ(input_symbol_list({}), "");
  // The unit is optional, and leaving it out also drops it from the description.
  EXPECT_EQ(action::describe_action(make_set_action("R1", "120", "ohm")), "set R1 120 ohm");
  EXPECT_EQ(action::describe_action(make_set_action("n", "3")), "set n 3");

  const Clause words = clause("set R1 to two point five kohm");
  // The index is that of the word before the number: after "to" at 2 comes "two", while after
  // "set" at 0 comes "R1". The last word and an index past the end have nothing after them, so
  // both give false.
  EXPECT_TRUE(number_follows(words, 2));
  EXPECT_FALSE(number_follows(words, 0));
  EXPECT_FALSE(number_follows(words, words.size() - 1));
  EXPECT_FALSE(number_follows(words, 99));
  EXPECT_EQ(outcome_text(division_by_zero_message()), "message: dividing by zero is not a value");
}

// [SECTION] Filters and names

TEST(IntentWordFilters, ContentWordsAndStems) {
  // Articles, filler words and punctuation go, leaving the word that carries meaning.
  EXPECT_EQ(content_words({"the", "value", "of", "r1", ",", "now"}), (std::vector<std::string>{"r1"}));
  // The filter expects lower-case words: a capital "The" is kept. The spelled number "one" is
  // dropped, but the digit "2" stays.
  EXPECT_EQ(content_words({"The", "\u00e9t\u00e9", "--", "one", "2"}),
            (std::vector<std::string>{"The", "\u00e9t\u00e9", "2"}));
  EXPECT_EQ(word_texts(clause("Set R1")), (std::vector<std::string>{"set", "r1"}));
  // A stem is in lower case and at most six characters long, so "velocity" becomes "veloci".
  // Accented letters count as characters, not bytes, and hyphens and brackets separate words.
  EXPECT_EQ(name_stems("Flow velocity (mean)"), (std::vector<std::string>{"flow", "veloci", "mean"}));
  EXPECT_EQ(name_stems(" -- "), std::vector<std::string>{});
  EXPECT_EQ(name_stems("d\u00e9bit-entrant"), (std::vector<std::string>{"d\u00e9bit", "entran"}));
  EXPECT_EQ(hyphen_stems("hazen-williams"), (std::vector<std::string>{"hazen", "willia"}));
  // An empty piece between two hyphens is kept here, whereas the flat version below drops it.
  EXPECT_EQ(hyphen_stems("a--b"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(hyphen_stems("pipe length"), (std::vector<std::string>{"pipe l"}));  // the space stays inside
  EXPECT_EQ(flat_hyphen_stems(clause("the wall-roughness -")), (std::vector<std::string>{"the", "wall", "roughn"}));
  // Stems also lose a plural s: "Steps" becomes "step" although it is shorter than six characters.
  EXPECT_EQ(flat_hyphen_stems(std::vector<std::string>{"Time-Steps", "--"}), (std::vector<std::string>{"time", "step"}));
}

TEST(IntentWordFilters, ValuesByName) {
  const std::vector<ValueView> values = {{"V", "Flow velocity", "2.4", "m/s"},
                                         {"Vm", "Mean velocity", "2.1", "m/s"},
                                         {"Fr", "Froude number", "0.71", ""},
                                         {"Vx", "Flow velocity (mean)", "2.0", "m/s"}};
  const auto symbols = [](const std::vector<ValueView>& vs) {
    std::string out;
    for (const ValueView& v : vs) out += v.symbol + " ";
    return out;
  };
  // Covering asks that each given stem occur in the meaning, in any order, so extra words such as
  // "mean" do no harm. No stems at all selects nothing rather than everything.
  EXPECT_EQ(symbols(values_covering(values, {"veloci"})), "V Vm Vx ");
  EXPECT_EQ(symbols(values_covering(values, {"veloci", "flow"})), "V Vx ");
  EXPECT_EQ(symbols(values_covering(values, {})), "");
  // An exact name needs the same stems in the same order. Vx fails because of its additional
  // "mean", and the reversed pair matches nothing.
  EXPECT_EQ(symbols(values_named_exactly(values, {"flow", "veloci"})), "V ");
  EXPECT_EQ(symbols(values_named_exactly(values, {"veloci", "flow"})), "");
}

TEST(IntentWordFilters, WordFilters) {
  // The results are joined as typed, so "Weir" keeps its capital although the clause also holds
  // lower-case text.
  EXPECT_EQ(join_typed(open_filler_filter(clause("open the Weir capability page please"))), "open the Weir");
  EXPECT_EQ(join_typed(on_screen_skip_filter(clause("what is Q shown on screen now ?"))), "what is Q");
  // The words passed in are dropped in addition to the filter's own: "the" and "value" go without
  // being listed.
  EXPECT_EQ(join_typed(set_skip_filter(clause("set the value of R1 to 5"), {"to", "of"})), "set R1 5");
}

TEST(IntentWordFilters, InputsCoverFilter) {
  const std::map<std::string, std::vector<std::string>> forms = {{"weir", {"q", "H", "b"}}, {"pipe", {"Q", "b"}}};
  // Stands in for the real forms so that the rows stay small. An unknown key gives no list at all,
  // which differs from a form with no inputs. The key is copied to a string because this map
  // cannot be searched by a string view.
  const InputSymbolLookup lookup = [&](std::string_view key) -> std::optional<std::vector<std::string>> {
    auto it = forms.find(std::string(key));
    if (it == forms.end()) return std::nullopt;
    return it->second;
  };
  // "gone" has no form, and the last row repeats a known key under another model, so a filter that
  // looked at the key alone would wrongly keep it.
  const std::vector<SearchRow> entries = {
      {"weir", "Weir", "", "", kCivilModel, 1.0f},
      {"pipe", "Pipe", "", "", kCivilModel, 1.0f},
      {"gone", "Gone", "", "", kCivilModel, 1.0f},
      {"weir", "Other weir", "", "", "other_model", 1.0f},
  };
  // The limit of 99 is far above the four rows, so this shows the full result of a filter.
  const auto names = [](const std::vector<SearchRow>& rows) { return first_names(rows, 99); };
  // Symbols are compared without case: Q and h match the weir's q and H, while the pipe has no h.
  EXPECT_EQ(names(inputs_cover_filter(entries, {"Q", "h"}, lookup)), (std::vector<std::string>{"Weir"}));
  EXPECT_EQ(names(inputs_cover_filter(entries, {"b"}, lookup)), (std::vector<std::string>{"Weir", "Pipe"}));
  // With no symbols to cover, the rows pass through untouched, even those without a form or from
  // another model.
  EXPECT_EQ(names(inputs_cover_filter(entries, {}, lookup)),
            (std::vector<std::string>{"Weir", "Pipe", "Gone", "Other weir"}));
  EXPECT_EQ(names(inputs_cover_filter(entries, {"x"}, lookup)), std::vector<std::string>{});
  EXPECT_EQ(first_names(entries, 2), (std::vector<std::string>{"Weir", "Pipe"}));
  EXPECT_EQ(first_names({entries[0], entries[1]}, 4).size(), 2u);

  // The civil model's own forms: the weir has Cd, b, H and contractions.
  const std::vector<SearchRow> civil = {{"rectangular_weir_discharge", "Weir", "", "", kCivilModel, 1.0f},
                                        {"manning_velocity", "Manning", "", "", kCivilModel, 1.0f}};
  // Without a lookup argument the filter reads the civil model's own forms.
  EXPECT_EQ(names(inputs_cover_filter(civil, {"cd", "h"})), (std::vector<std::string>{"Weir"}));
  EXPECT_EQ(names(inputs_cover_filter(civil, {"n"})), (std::vector<std::string>{"Manning"}));
  EXPECT_EQ(civil_input_symbols("no_such_capability"), std::nullopt);
}

TEST(IntentWordFilters, DescribeValue) {
  struct Row {
    ValueView v;
    const char* sentence;
  };
  // With an empty meaning the symbol opens the sentence, and with an empty unit no blank is left
  // before the full stop. Raising the first letter works on whole characters, so a two-byte letter
  // is handled, and one letter may become two, as with the sharp s.
  const Row rows[] = {
      {{"V", "", "2.4", "m/s"}, "V is 2.4 m/s."},
      {{"Fr", "", "0.71", ""}, "Fr is 0.71."},
      {{"V", "flow velocity", "2.4", "m/s"}, "Flow velocity V is 2.4 m/s."},
      {{"x", "\u00dfeta", "1", ""}, "SSeta x is 1."},
      {{"e", "\u00e9nergie", "3", "J"}, "\u00c9nergie e is 3 J."},
      {{"k", "Already capital", "1", ""}, "Already capital k is 1."},
  };
  for (const Row& r : rows) EXPECT_EQ(describe_value(r.v), r.sentence) << r.v.meaning;
  // Labels keep the meaning as given, without a capital, and an empty meaning leaves the blank
  // before the bracket.
  EXPECT_EQ(value_labels({{"V", "flow velocity", "2.4", "m/s"}, {"Fr", "", "1", ""}}),
            (std::vector<std::string>{"flow velocity (V)", " (Fr)"}));
}

} // namespace
} // namespace zu::desktop::intent

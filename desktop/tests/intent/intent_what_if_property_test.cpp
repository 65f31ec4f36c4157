//===- intent_what_if_property_test.cpp - Every what-if form on every civil page --===//
//
// Over every page, every number input named by its symbol and by the words
// of its meaning, each what-if form with a value in each unit of the
// input's kind that the unit table knows: the plan is played on the page as
// the window would play it and the page before and after compared. The
// page stays, only that input changes, to the value said (or to the change
// of the value on screen the sentence says), and the answer said is the one
// the page computes for the new value; or the sentence is refused, naming
// the input as what it is about, and nothing changes. A value stated for a
// result of the page is refused as its result. A bare "undo" afterwards
// puts the worked example back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "compute/capability_form.h"
#include "compute/compute_bridge.h"
#include "data/model_card.h"
#include "intent/input_names.h"
#include "intent/interpret.h"
#include "intent/unit_words.h"
#include "intent/word_filters.h"
#include "intent/word_tests.h"
#include "zu/base/num.h"
#include "zu/base/text.h"
#include "intent_civil_support.h"
#include "intent_screen_readers_support.h"

namespace zu::desktop::intent {
namespace {

using testing::for_every_page;
using testing::outcome_text;
using testing::said_meaning;
using testing::sayable_meaning;

// Units a sentence may say a value in, each kept for an input of its kind
// when the unit table knows it.
constexpr std::string_view kUnits[] = {
    "m",     "cm",    "mm",     "km",     "ft",     "m^2",   "ha",    "km^2",    "m^3",    "L",    "s",
    "min",   "h",     "day",    "d",      "yr",     "m/s",   "km/h",  "ft/s",    "m^3/s",  "L/s",  "m^3/d",
    "m^3/h", "mm/h",  "mm/d",   "m/d",    "cm/s",   "Pa",    "kPa",   "MPa",     "bar",    "N",    "kN",
    "N/m",   "kN/m",  "N/m^3",  "kN/m^3", "kg",     "t",     "kg/m^3", "m^2/s",  "m^2/d",  "1/s",  "1/h",
};

// The sanitizers make every compute many times slower: there each input
// of every fourth page is said in its own unit and by its symbol, which
// still reaches every form on pages of every topic.
#if defined(ZU_SANITIZED_BUILD)
constexpr bool kEveryUnitAndName = false;
constexpr std::size_t kPageStride = 4;
#else
constexpr bool kEveryUnitAndName = true;
constexpr std::size_t kPageStride = 1;
#endif

std::vector<std::string> units_of_kind(const InputView& in) {
  std::vector<std::string> out;
  if (!in.has_unit) return {""};
  if (!kEveryUnitAndName) return {in.unit};
  const std::optional<Unit> own = unit_of(in.unit);
  for (std::string_view u : kUnits) {
    const std::optional<Unit> said = unit_of(u);
    if (own && said && same_quantity(*own, *said) && said->offset == 0.0) out.emplace_back(u);
  }
  if (std::find(out.begin(), out.end(), in.unit) == out.end()) out.push_back(in.unit);
  return out;
}

// Words that open or join a condition: a meaning holding one is said by
// its symbol only.
bool speakable_as_condition(const std::string& meaning) {
  for (std::string_view w : {" if ", " when ", " with ", " for ", " and ", " what ", " by ", " were ", " is "})
    if ((" " + meaning + " ").find(w) != std::string::npos) return false;
  return true;
}

enum class Change { Value, Double, Half, Percent, Amount, OtherKind };

struct Form {
  const char* text;  // {name}, {value}, {out}
  Change change;
};

constexpr Form kForms[] = {
    {"what if {name} were {value}", Change::Value},
    {"if {name} were {value}, what would {out} be", Change::Value},
    {"what would {out} be if {name} were {value}", Change::Value},
    {"suppose {name} is {value}", Change::Value},
    {"what would {out} be with {name} = {value}", Change::Value},
    {"with {name} = {value}", Change::Value},
    {"what if {name} were doubled", Change::Double},
    {"if {name} were halved what would {out} be", Change::Half},
    {"what if {name} were 10% larger", Change::Percent},
    {"what would {out} be if {name} were {value} larger", Change::Amount},
    // A value of another kind than the input's: refused by the input.
    {"what if {name} were {value}", Change::OtherKind},
};

// A unit of another kind than the input's, or than the unit it counts in.
std::string other_kind(const InputView& in) {
  std::optional<Unit> own = unit_of(in.unit);
  if (const std::optional<CountedUnit> counted = counted_unit(in); !in.has_unit && counted) own = counted->unit;
  const std::optional<Unit> second = unit_of("s");
  return own && second && same_quantity(*own, *second) ? "m" : "s";
}

// What the page computes from the inputs on screen with one input set, said
// as the answer card says its value (the output asked, else the first).
std::string answer_for(const SentenceContext& page, const std::string& key, const std::string& symbol,
                       const std::string& value, const std::string& unit, const std::string& out) {
  std::optional<CapabilityForm> form = capability_info(key);
  if (!form) return "no form";
  for (FormField& f : form->fields) {
    for (const InputView& in : page.inputs)
      if (in.symbol == f.symbol) {
        f.value = in.value;
        if (in.has_unit) f.unit = in.unit;
      }
    if (f.symbol == symbol) {
      f.value = value;
      if (!unit.empty()) f.unit = unit;
    }
  }
  const ComputeResult result = compute_request(*civil_model_entry(), *form);
  if (!result.solved || result.values.empty()) return "The page gives no answer for these values.";
  const ComputeValue* asked = &result.values.front();
  for (const ComputeValue& v : result.values)
    if (v.name == out) asked = &v;
  return describe_value({asked->name, asked->meaning, asked->text, asked->unit});
}

struct Counts {
  std::size_t seen = 0, pages = 0, inputs = 0, sentences = 0, set = 0, refused = 0, undone = 0;
  std::size_t page_refused = 0;  // the page cannot take the value the what-if comes to
  std::size_t settable = 0;  // sentences of a value or a change the input takes
  std::map<std::string, std::size_t> by_form;
};

TEST(IntentWhatIfProperty, EveryFormOnEveryPageChangesOnlyItsInput) {
  Counts counts;
  for_every_page([&](const std::string& key, const SentenceContext& page) {
    const auto parts = split_open_path(*page.open_path);
    const CapData* card = find_cap_data(parts->first, parts->second);
    if (card == nullptr || card->outputs.empty() || counts.seen++ % kPageStride != 0) return;
    const std::string out = card->outputs.front().symbol;
    ++counts.pages;
    // A value stated for a result of the page is refused as its result.
    const bool out_is_input = std::any_of(page.inputs.begin(), page.inputs.end(),
                                          [&](const InputView& in) { return in.symbol == out; });
    for (const char* text : {"what if {out} were 2", "{out} should be 2", "what input gives {out} = 2"}) {
      if (out_is_input) break;
      const std::string sentence = fmt::format(fmt::runtime(text), fmt::arg("out", out));
      const std::string got = outcome_text(interpret_sentence(sentence, page));
      ++counts.sentences;
      ++counts.refused;
      ++counts.by_form[text];
      EXPECT_TRUE(got.starts_with("! ") && got.find(out + " (") != std::string::npos &&
                  got.find("is a result of this page") != std::string::npos)
          << key << ": " << sentence << " -> " << got;
    }
    for (const InputView& in : page.inputs) {
      if (in.type != "number" && in.type != "integer") continue;
      ++counts.inputs;
      const bool whole = in.type == "integer";
      const std::optional<double> now = parse_float_text(in.value);
      // The names: the symbol, and the words of the meaning when they name
      // this input alone.
      std::vector<std::string> names{in.symbol};
      const std::string meaning = said_meaning(in.meaning);
      const std::vector<SentenceWord> meaning_words = sentence_words(meaning);
      if (kEveryUnitAndName && sayable_meaning(meaning) && speakable_as_condition(meaning) &&
          match_input(page.inputs, meaning_words).input == &in)
        names.push_back("the " + meaning);
      for (const std::string& name : names) {
        for (const Form& form : kForms) {
          const bool changes = form.change != Change::Value && form.change != Change::OtherKind;
          if (changes && (!now || (whole && form.change == Change::Half))) continue;
          // Values in each unit of the input's kind for the value forms, in
          // its own unit for the changes.
          std::vector<std::string> units{""};
          if (form.change == Change::Value || form.change == Change::Amount) units = units_of_kind(in);
          if (form.change == Change::OtherKind) units = {other_kind(in)};
          for (const std::string& unit : units) {
            const std::string said_value = whole ? "3" : "1.25";
            const std::string value = said_value + (unit.empty() ? "" : " " + unit);
            const std::string sentence = fmt::format(fmt::runtime(form.text), fmt::arg("name", name),
                                                     fmt::arg("value", value), fmt::arg("out", out));
            ++counts.sentences;
            ++counts.by_form[form.text];
            if (form.change != Change::OtherKind) ++counts.settable;
            const SentenceOutcome o = interpret_sentence(sentence, page);
            const std::string text = outcome_text(o);
            const std::string where = key + ": " + sentence + " -> " + text;
            if (const auto* m = std::get_if<SentenceMessage>(&o)) {
              // Refused: nothing changes, and the refusal names the input.
              ++counts.refused;
              if (m->text.find(", which this page refuses: ") != std::string::npos) ++counts.page_refused;
              EXPECT_TRUE(m->text.find(in.symbol + " (") != std::string::npos ||
                          m->text.find(in.symbol + " is ") != std::string::npos)
                  << where;
              continue;
            }
            EXPECT_NE(form.change, Change::OtherKind) << where;
            const SentencePlan& plan = std::get<SentencePlan>(o);
            ASSERT_EQ(plan.actions.size(), 2u) << where;
            const auto* set = std::get_if<action::Set>(&plan.actions[0]);
            ASSERT_NE(set, nullptr) << where;
            EXPECT_TRUE(std::holds_alternative<action::Compute>(plan.actions[1])) << where;
            EXPECT_EQ(set->input, in.symbol) << where;
            const std::string set_unit = set->unit.value_or("");
            // The value as said, or the change of the value on screen.
            if (form.change == Change::Value) {
              EXPECT_EQ(set->value, said_value) << where;
              EXPECT_EQ(set_unit, unit.empty() && in.has_unit ? in.unit : unit) << where;
            } else {
              double expected = 0.0;
              const double v = *now;
              switch (form.change) {
              case Change::Double: expected = 2.0 * v; break;
              case Change::Half: expected = 0.5 * v; break;
              case Change::Percent: expected = 1.1 * v; break;
              case Change::Amount: {
                const double amount = whole ? 3.0 : 1.25;
                const std::optional<Unit> said = unit.empty() ? std::nullopt : unit_of(unit);
                const std::optional<Unit> own = in.has_unit ? unit_of(in.unit) : std::nullopt;
                expected = v + (said && own ? amount * said->scale / own->scale : amount);
                break;
              }
              case Change::Value:
              case Change::OtherKind: break;
              }
              if (whole) expected = std::round(expected);
              const std::optional<double> got = parse_float_text(set->value);
              ASSERT_TRUE(got.has_value()) << where;
              EXPECT_NEAR(*got, expected, std::fabs(expected) * 1e-5 + 1e-300) << where;
              EXPECT_EQ(set_unit, in.has_unit ? in.unit : std::string()) << where;
            }
            // The page before and after: the same page, only this input changed.
            SentenceContext after = page;
            for (const action::Action& a : plan.actions) play_action(after, a);
            EXPECT_EQ(after.view, "capability") << where;
            EXPECT_EQ(after.open_path, page.open_path) << where;
            ASSERT_EQ(after.inputs.size(), page.inputs.size()) << where;
            for (std::size_t i = 0; i < page.inputs.size(); ++i) {
              const InputView& b = page.inputs[i];
              const InputView& a = after.inputs[i];
              if (b.symbol == in.symbol) {
                EXPECT_EQ(a.value, set->value) << where;
              } else {
                EXPECT_EQ(a.value, b.value) << where << " (" << b.symbol << ")";
                EXPECT_EQ(a.unit, b.unit) << where << " (" << b.symbol << ")";
              }
            }
            // The answer said is the page's for the new value.
            ASSERT_TRUE(plan.say.has_value()) << where;
            const std::string answer = answer_for(page, key, in.symbol, set->value, set_unit, out);
            EXPECT_TRUE(plan.say->ends_with(answer)) << where << "\n  expected the answer: " << answer;
            ++counts.set;
            // "undo" takes the what-if back: the values before it, as the
            // window's report gives them, come back.
            HistoryView history;
            history.steps = 1;
            history.undo.emplace();
            for (const InputView& b : page.inputs)
              history.undo->push_back({b.symbol, b.value, b.has_unit ? b.unit : std::string()});
            after.history = history;
            const SentenceOutcome undo = interpret_sentence("undo", after);
            ASSERT_EQ(outcome_text(undo), "undo") << where;
            for (const action::Action& a : std::get<SentencePlan>(undo).actions) play_action(after, a);
            for (std::size_t i = 0; i < page.inputs.size(); ++i)
              EXPECT_EQ(after.inputs[i].value, page.inputs[i].value) << where << " then undo";
            ++counts.undone;
          }
        }
      }
    }
  });
  std::printf("what-if forms: %zu pages, %zu inputs, %zu sentences (%zu of a value or change the input takes): %zu "
              "set and computed, %zu refused naming the input or the result (%zu values the page refuses); undo "
              "after %zu\n",
              counts.pages, counts.inputs, counts.sentences, counts.settable, counts.set, counts.refused,
              counts.page_refused, counts.undone);
  for (const auto& [form, n] : counts.by_form) std::printf("  %4zu  %s\n", n, form.c_str());
  EXPECT_GT(counts.pages, 80u / kPageStride);
  EXPECT_GT(counts.sentences, kEveryUnitAndName ? 10000u : 500u);
  // Nearly every value and change the input takes is set, or refused with
  // the page's own reason where the page cannot take the value it comes to.
  EXPECT_GT(counts.set + counts.page_refused, counts.settable * 19 / 20);
}

} // namespace
} // namespace zu::desktop::intent

//===- whole_sentence_property_test.cpp - Sentences run whole, questions answered with their values, over the pages ---===//
//
// Over the pages, on the road the step runner gives a sentence (read on the
// window's state report, checked whole, its actions applied as one change
// group):
//  - sentences of two or three settings that run, and the same with one
//    action at a time made impossible: a unit on a plain number, a single
//    value on a list, a value outside the page's rules; each such sentence
//    is refused and nothing changes;
//  - questions that state one to four values: when answered, every value
//    stated is on the page and the answer said is the page's computed with
//    those values.
// A seeded sample of the pages by default; ZU_SWEEP=all takes every page
// (the counts of the full sweep are in the closing note of the change).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "compute/compute_bridge.h"
#include "intent/page_question.h"
#include "page_history_support.h"
#include "zu/base/num.h"
#include "zu/base/text.h"

namespace zu::desktop {
namespace {

using testing::same_text;
using testing::Values;
using testing::values_of;

#if defined(ZU_SANITIZED_BUILD)
constexpr std::size_t kSamplePages = 4;
#else
constexpr std::size_t kSamplePages = 12;
#endif

// The pages of the sweep: every one with ZU_SWEEP=all, else a seeded sample.
std::vector<std::string> sweep_pages() { return testing::sweep_pages(20260157, kSamplePages); }

// A field's value said in a sentence, its unit with it.
struct Said {
  std::size_t field = 0;
  std::string value;  // as the form takes it
  std::string text;   // as said: "3.3 m", "2.2, 4.4, 6.6"
};

std::string scaled(double v, double f) { return fmt::format("{:.4g}", v * f); }

class WholeSentenceProperty : public desktop::testing::PageRoadTest {
 protected:
  CapabilityForm& form() { return app_->page()->form; }
  bool is_list(const FormField& f) const { return f.type == "vector"; }
  bool is_number(const FormField& f) const {
    return f.type == "number" && !is_target(app_->page()->form, f) && parse_float_text(f.value).value_or(0.0) > 0.0;
  }
  // The list's items scaled.
  std::optional<std::string> scaled_list(const std::string& text, double factor) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t comma = text.find(',', start);
      const std::optional<double> v = parse_float_text(trim_white_space(text.substr(start, comma - start)));
      if (!v) return std::nullopt;
      items.push_back(scaled(*v, factor));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (items.size() < 2) return std::nullopt;
    return join(items, ", ");
  }
  std::optional<Said> valid_value(std::size_t i, double factor) {
    const FormField& f = form().fields[i];
    if (is_list(f)) {
      const std::optional<std::string> list = scaled_list(f.value, factor);
      if (!list) return std::nullopt;
      return Said{i, *list, *list};
    }
    if (!is_number(f)) return std::nullopt;
    const std::string v = scaled(*parse_float_text(f.value), factor);
    return Said{i, v, f.unit.empty() ? v : v + " " + f.unit};
  }
  // The page computed with these values over the form as it stands.
  ComputeResult computed(const std::vector<Said>& values) {
    CapabilityForm copy = form();
    for (const Said& s : values) copy.fields[s.field].value = s.value;
    return compute_request(app_->page()->model, copy);
  }
};

std::string sentence_of(const std::vector<std::string>& clauses) {
  std::string out = "set " + clauses.front();
  for (std::size_t i = 1; i < clauses.size(); ++i) out += (i + 1 == clauses.size() ? " and " : ", ") + clauses[i];
  return out;
}

TEST_F(WholeSentenceProperty, ASentenceWithOneImpossibleActionIsRefusedWhole) {
  std::size_t valid = 0, refused = 0, unit_cases = 0, list_cases = 0, rule_cases = 0;
  for (const std::string& key : sweep_pages()) {
    open_fresh(key, false);
    ASSERT_NE(app_->page(), nullptr) << key;
    std::vector<Said> fields;
    for (std::size_t i = 0; i < form().fields.size(); ++i)
      if (std::optional<Said> s = valid_value(i, 1.1)) fields.push_back(*s);
    for (std::size_t k = 2; k <= 3 && k <= fields.size(); ++k)
      for (std::size_t first = 0; first + k <= fields.size(); ++first) {
        const std::vector<Said> chosen(fields.begin() + static_cast<std::ptrdiff_t>(first),
                                       fields.begin() + static_cast<std::ptrdiff_t>(first + k));
        std::vector<std::string> clauses;
        for (const Said& s : chosen) clauses.push_back(fmt::format("{} to {}", form().fields[s.field].symbol, s.text));
        // The sentence as said runs whole (where the page takes the values).
        open_fresh(key, false);
        const Values before = values_of(form());
        const bool takes = computed(chosen).solved;
        const desktop::testing::RoadOutcome whole = say(sentence_of(clauses), false);
        if (takes) {
          EXPECT_TRUE(whole.done) << key << ": " << sentence_of(clauses) << ": " << whole.error;
          for (const Said& s : chosen)
            EXPECT_TRUE(same_text(form().fields[s.field].value, s.value))
                << key << ": " << sentence_of(clauses) << ": " << form().fields[s.field].symbol << " is "
                << form().fields[s.field].value;
          ++valid;
        }
        // One action at a time made impossible.
        for (std::size_t j = 0; j < k; ++j) {
          const FormField& f = form().fields[chosen[j].field];
          std::vector<std::pair<std::string, std::string>> impossible;  // clause, what makes it so
          if (is_list(f)) {
            impossible.push_back({fmt::format("{} to 7", f.symbol), "a single value on a list"});
          } else {
            if (f.unit.empty() && f.si_unit.empty() && f.fixed_unit.empty() &&
                f.meaning.find("degree") == std::string::npos && f.meaning.find("years") == std::string::npos)
              impossible.push_back({fmt::format("{} to {} m", f.symbol, chosen[j].value), "a unit on a plain number"});
            // A value the page's rules refuse, with the other values said.
            for (const double factor : {-1.0, 0.0, 1e6}) {
              std::vector<Said> with = chosen;
              with[j].value = factor == 0.0 ? "0" : scaled(*parse_float_text(chosen[j].value), factor);
              if (!takes || computed(with).solved) continue;
              impossible.push_back({fmt::format("{} to {}{}", f.symbol, with[j].value, f.unit.empty() ? "" : " " + f.unit),
                                    "a value outside the page's rules"});
              break;
            }
          }
          for (const auto& [clause, why] : impossible) {
            std::vector<std::string> said = clauses;
            said[j] = clause;
            open_fresh(key, false);
            const desktop::testing::RoadOutcome o = say(sentence_of(said), false);
            EXPECT_FALSE(o.done) << key << " (" << why << "): " << sentence_of(said);
            EXPECT_EQ(values_of(form()), before) << key << " (" << why << "): " << sentence_of(said);
            EXPECT_TRUE(app_->page()->history.steps.empty()) << key << ": " << sentence_of(said);
            ++refused;
            unit_cases += why == std::string("a unit on a plain number");
            list_cases += why == std::string("a single value on a list");
            rule_cases += why == std::string("a value outside the page's rules");
          }
        }
      }
  }
  std::printf("%zu sentences run whole; %zu refused whole: %zu with a unit on a plain number, %zu with a single value "
              "on a list, %zu with a value outside the page's rules\n",
              valid, refused, unit_cases, list_cases, rule_cases);
  EXPECT_GT(valid, 0u);
  EXPECT_GT(refused, 0u);
}

// The words of a meaning a user would say: before its first parenthesis or
// comma; none for a meaning that holds a value or a symbol itself.
std::optional<std::string> said_meaning(const std::string& meaning) {
  const std::string said(trim_white_space(std::string_view(meaning).substr(0, meaning.find_first_of("(,"))));
  if (said.empty() || said.find_first_of("0123456789=_") != std::string::npos) return std::nullopt;
  for (std::string_view word : {" one ", " to ", " as ", " at ", " if ", " is "})
    if ((" " + said + " ").find(word) != std::string::npos) return std::nullopt;
  return said;
}

// Questions by the symbols of the page, and by the words of its meanings:
// "what is Q if b is 3.3 m and y is 1.32 m?", "what is the discharge if the
// bottom width is 3.3 m?".
TEST_F(WholeSentenceProperty, AQuestionIsAnsweredWithTheValuesItStates) {
  for (const bool by_meaning : {false, true}) {
  std::size_t answered = 0, refused = 0, asked = 0, wrong_result = 0;
  std::mt19937 rng(20260158);
  for (const std::string& key : sweep_pages()) {
    open_fresh(key, false);
    ASSERT_NE(app_->page(), nullptr) << key;
    const CapData* card = app_->page()->card;
    if (card == nullptr || card->outputs.empty()) continue;
    std::vector<std::size_t> numbers;
    for (std::size_t i = 0; i < form().fields.size(); ++i)
      if (is_number(form().fields[i])) numbers.push_back(i);
    for (std::size_t k = 1; k <= 4 && k <= numbers.size(); ++k)
      for (const CardOutput& out : card->outputs) {
        open_fresh(key, false);
        std::shuffle(numbers.begin(), numbers.end(), rng);
        std::vector<Said> values;
        std::vector<std::string> parts;
        static constexpr double kFactors[] = {0.9, 1.1, 1.2, 0.8};
        bool sayable = true;
        for (std::size_t n = 0; n < k; ++n) {
          const FormField& f = form().fields[numbers[n]];
          values.push_back(*valid_value(numbers[n], kFactors[n]));
          const std::optional<std::string> name = said_meaning(f.meaning);
          sayable = sayable && name.has_value();
          parts.push_back(fmt::format("{} is {}", by_meaning ? "the " + name.value_or("") : f.symbol,
                                      values.back().text));
        }
        const std::optional<std::string> out_name = said_meaning(out.meaning);
        if (by_meaning && (!sayable || !out_name)) continue;
        std::string condition = parts.front();
        for (std::size_t n = 1; n < parts.size(); ++n)
          condition += (n + 1 == parts.size() ? " and " : ", ") + parts[n];
        const std::string question =
            fmt::format("what is {} if {}?", by_meaning ? "the " + *out_name : out.symbol, condition);
        const ComputeResult expected = computed(values);
        const desktop::testing::RoadOutcome o = say(question, false);
        ++asked;
        if (!o.done) {
          ++refused;
          continue;
        }
        ++answered;
        for (const Said& s : values)
          EXPECT_TRUE(same_text(form().fields[s.field].value, s.value))
              << key << ": " << question << ": " << form().fields[s.field].symbol << " is "
              << form().fields[s.field].value;
        EXPECT_TRUE(o.what_if) << key << ": " << question;
        // The result asked for, by its symbol; by its meaning, the one the
        // answer names is computed with the values the question states.
        const std::optional<std::string> answer = intent::answer_of(expected, out.symbol);
        if (!expected.solved) {
          EXPECT_TRUE(o.said.starts_with("The page gives no answer for these values")) << key << ": " << question
                                                                                      << " -> " << o.said;
        } else if (!by_meaning) {
          EXPECT_EQ(o.said, answer.value_or("?")) << key << ": " << question;
        } else {
          // Some result computed with the values stated; the one named, or
          // another of the same name in another unit ("cumulative
          // infiltration (mm)"), where the question reader's choice counts.
          const CardOutput* given = nullptr;
          for (const ComputeValue& v : expected.values)
            if (o.said == intent::answer_of(expected, v.name).value_or("?"))
              for (const CardOutput& c : card->outputs)
                if (c.symbol == v.name) given = &c;
          EXPECT_NE(given, nullptr) << key << ": " << question << " -> " << o.said;
          const bool same_name = given != nullptr && said_meaning(given->meaning) == out_name;
          wrong_result += !same_name;
          if (std::getenv("ZU_SHOW") != nullptr && !same_name)
            std::printf("another result: %s: %s -> %s\n", key.c_str(), question.c_str(), o.said.c_str());
        }
      }
  }
  std::printf("%zu questions stating one to four values by %s: %zu answered with them, %zu refused%s\n", asked,
              by_meaning ? "the words of their meanings" : "symbol", answered, refused,
              by_meaning ? fmt::format("; {} answered another result than the one named", wrong_result).c_str() : "");
  EXPECT_GT(answered, asked / 2);
  }
}

} // namespace
} // namespace zu::desktop

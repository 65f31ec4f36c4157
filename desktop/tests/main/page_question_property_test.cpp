//===- page_question_property_test.cpp - Questions on every page: each value on its input by its amount, or refused whole ---===//
//
// Over the pages, on the road the step runner gives a sentence, questions
// that state one to three parts, each of them one of:
//  - a value for an input by its symbol ("b is 3.3 m");
//  - an amount of change of an input ("b is 0.3 m more", "... less");
//  - a value said of another thing than the page's ("the lorry is 3 m
//    wide");
//  - a second value for an input the question gives one already.
// Every value the question states lands on its input, an amount as the
// input's value before it plus or minus the amount, and no other input
// changes, the answer said being the page's computed as it then stands; or
// the whole question is refused and the page, its values and its history
// stay as they were. A question with another thing's value or a second value
// for one input is always refused. A seeded sample of the pages and of the
// questions by default; ZU_SWEEP=all takes every page and more questions
// (page_question_long_run.sh beside this file runs it so, with the long
// runs of the page-question sessions and the card questions).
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
constexpr std::size_t kSamplePages = 3;
constexpr std::size_t kQuestionsPerPage = 4;
#else
constexpr std::size_t kSamplePages = 10;
constexpr std::size_t kQuestionsPerPage = 8;
#endif
constexpr std::size_t kQuestionsPerPageAll = 40;

bool sweep_all() { return testing::sweep_all_pages(); }

std::vector<std::string> pages() { return testing::sweep_pages(20260163, kSamplePages); }

// What one part of a question says, and what it must come to.
enum class Part { Value, More, Less, OtherThing, SecondValue };

struct Said {
  Part part = Part::Value;
  std::size_t field = 0;
  double expected = 0.0;  // the field's value once the question lands, in its unit
  std::string text;
};

// Things no page of the model holds a value of.
constexpr const char* kOtherThings[] = {"the lorry", "the fence", "the teacup", "the car park", "the bus shelter"};
constexpr const char* kMeasures[] = {"wide", "high", "deep", "long", "thick"};

std::string number_text(double v) { return fmt::format("{:.4g}", v); }

class PageQuestionProperty : public desktop::testing::PageRoadTest {
 protected:
  CapabilityForm& form() { return app_->page()->form; }
  // A number input with a positive value and a unit, which an amount of
  // change may be said in.
  bool takes_amounts(const FormField& f) const {
    return f.type == "number" && !is_target(app_->page()->form, f) && !f.unit.empty() &&
           parse_float_text(f.value).value_or(0.0) > 0.0;
  }
};

TEST_F(PageQuestionProperty, EveryValueLandsByItsAmountOrTheQuestionIsRefusedWhole) {
  std::size_t asked = 0, answered = 0, refused = 0, must_refuse = 0, values = 0, amounts = 0;
  const std::size_t per_page = sweep_all() ? kQuestionsPerPageAll : kQuestionsPerPage;
  std::mt19937 rng(20260164);
  for (const std::string& key : pages()) {
    open_fresh(key, true);
    ASSERT_NE(app_->page(), nullptr) << key;
    const CapData* card = app_->page()->card;
    if (card == nullptr || card->outputs.empty()) continue;
    std::vector<std::size_t> fields;
    for (std::size_t i = 0; i < form().fields.size(); ++i)
      if (takes_amounts(form().fields[i])) fields.push_back(i);
    if (fields.empty()) continue;
    // A result asked for by its symbol, which no input of the page has.
    std::optional<std::string> out;
    for (const CardOutput& o : card->outputs)
      if (find_field(form(), o.symbol, true) == nullptr) {
        out = o.symbol;
        break;
      }
    if (!out) continue;
    for (std::size_t q = 0; q < per_page; ++q) {
      open_fresh(key, true);
      const Values before = values_of(form());
      std::shuffle(fields.begin(), fields.end(), rng);
      const std::size_t parts = 1 + rng() % std::min<std::size_t>(3, fields.size());
      std::vector<Said> said;
      bool refuse = false;
      for (std::size_t p = 0; p < parts; ++p) {
        const FormField& f = form().fields[fields[p]];
        const double v = *parse_float_text(f.value);
        const std::string& u = f.unit;
        Said s;
        s.field = fields[p];
        switch (rng() % 6) {
          case 0:
          case 1: {
            const double x = std::stod(number_text(v * 1.2));
            s = {Part::Value, fields[p], x, fmt::format("{} is {} {}", f.symbol, number_text(x), u)};
            break;
          }
          case 2:
          case 3: {
            const double a = std::stod(number_text(v * 0.25));
            const bool more = rng() % 2 == 0;
            s = {more ? Part::More : Part::Less, fields[p], more ? v + a : v - a,
                 fmt::format("{} is {} {} {}", f.symbol, number_text(a), u, more ? "more" : "less")};
            break;
          }
          case 4:
            s = {Part::OtherThing, fields[p], v,
                 fmt::format("{} is {} {} {}", kOtherThings[rng() % std::size(kOtherThings)], number_text(v * 1.3), u,
                             kMeasures[rng() % std::size(kMeasures)])};
            refuse = true;
            break;
          default:
            s = {Part::SecondValue, fields[p], v,
                 fmt::format("{} is {} {} and {} is {} {}", f.symbol, number_text(v * 1.1), u, f.symbol,
                             number_text(v * 1.4), u)};
            refuse = true;
            break;
        }
        said.push_back(std::move(s));
      }
      std::string condition = said.front().text;
      for (std::size_t i = 1; i < said.size(); ++i)
        condition += (i + 1 == said.size() ? " and " : ", ") + said[i].text;
      const std::string question = fmt::format("what is {} if {}?", *out, condition);
      const desktop::testing::RoadOutcome o = say(question, true);
      ++asked;
      must_refuse += refuse;
      if (!o.done) {
        ++refused;
        EXPECT_TRUE(testing::same_values(values_of(form()), before)) << key << ": " << question << " -> " << o.error;
        EXPECT_TRUE(app_->page()->history.steps.empty()) << key << ": " << question;
        continue;
      }
      EXPECT_FALSE(refuse) << key << ": " << question << " was not refused: " << o.said;
      if (refuse) continue;
      ++answered;
      // Every value on its input by its amount and sense; no other input
      // changed.
      std::vector<bool> stated(form().fields.size(), false);
      for (const Said& s : said) {
        stated[s.field] = true;
        const FormField& f = form().fields[s.field];
        const std::optional<double> now = parse_float_text(f.value);
        EXPECT_TRUE(now && std::fabs(*now - s.expected) <= 1e-9 * std::max(std::fabs(s.expected), 1.0) &&
                    f.unit == before[s.field].second)
            << key << ": " << question << ": " << f.symbol << " is " << f.value << " " << f.unit << ", not "
            << s.expected;
        values += s.part == Part::Value;
        amounts += s.part == Part::More || s.part == Part::Less;
      }
      for (std::size_t i = 0; i < stated.size(); ++i)
        if (!stated[i])
          EXPECT_TRUE(same_text(form().fields[i].value, before[i].first)) << key << ": " << question << ": "
                                                                         << form().fields[i].symbol << " changed";
      // The answer said is the page's, computed as it stands (after the
      // changes it names, where it names them).
      const ComputeResult now = compute_request(app_->page()->model, form());
      if (now.solved)
        EXPECT_TRUE(o.said.ends_with(intent::answer_of(now, *out).value_or("?"))) << key << ": " << question << " -> "
                                                                                  << o.said;
      else
        EXPECT_NE(o.said.find("The page gives no answer for these values"), std::string::npos)
            << key << ": " << question << " -> " << o.said;
    }
  }
  std::printf("%zu questions on %s: %zu answered (%zu values and %zu amounts of change landed), %zu refused whole "
              "(%zu of them with another thing's value or a second value for one input, all refused)\n",
              asked, sweep_all() ? "every page" : "a sample of the pages", answered, values, amounts, refused, must_refuse);
  EXPECT_GT(answered, 0u);
  EXPECT_GT(must_refuse, 0u);
}

} // namespace
} // namespace zu::desktop

//===- on_screen.cpp - Questions about what the window shows --------------===//

#include "intent/on_screen.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <fmt/format.h>

#include "intent/compute_phrases.h"
#include "intent/input_names.h"
#include "intent/reader_word_sets.h"
#include "intent/unit_words.h"
#include "intent/word_filters.h"
#include "intent/words.h"
#include "zu/base/text.h"

namespace zu::desktop::intent {

using namespace std::string_view_literals;

namespace {

constexpr std::array kWhereAmI{
    "where am i"sv,        "what's open"sv,       "what is open"sv,         "what is this"sv,
    "what's on screen"sv,  "what is on screen"sv, "what page is this"sv,    "what am i looking at"sv,
    "which capability is this"sv,
};

constexpr std::array kQuestionPhrases{
    "what is"sv,    "what's"sv,   "whats"sv,   "what are"sv,      "how much is"sv, "how big is"sv, "how large is"sv,
    "how high is"sv, "tell me"sv, "show me"sv, "give me"sv,       "read me"sv,     "say"sv,        "what does"sv,
    "what value is"sv, "what was"sv, "how much"sv, "what"sv,      "value of"sv,
};

constexpr std::array kScreenSubjects{"open"sv, "this"sv, "this page"sv, "where am i"sv};
constexpr std::array kThemeSubjects{"mode"sv, "theme"sv};
constexpr std::array kAnswerSubjects{"it"sv, "answer"sv, "result"sv, "output"sv};

// A question with more content words than this is an engineering question
// for the engine, not a name of something on screen.
constexpr std::size_t kMostContentWords = 6;

SentenceOutcome say(std::string text) { return plan_outcome({}, std::move(text)); }

SentenceOutcome where_we_are(const SentenceContext& context) {
  if (context.path_names.empty()) return say("On screen: the home page.");
  return say(fmt::format("On screen: {}.", join(context.path_names, " / ")));
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The rest of the question without its leading articles.
std::string question_subject(Words rest) {
  const std::string joined = clause_text(rest);
  std::string_view subject = joined;
  while (subject.starts_with("the ")) subject.remove_prefix(4);
  while (subject.starts_with("a ")) subject.remove_prefix(2);
  return std::string(subject);
}

} // namespace

std::optional<ValueView> value_named_by_symbol(const std::vector<ValueView>& values, Words words) {
  // Its exact case first: "S" is the storativity where "s" is the drawdown.
  for (const ValueView& v : values)
    for (const SentenceWord& w : words)
      if (w.typed == v.symbol) return v;
  // Without its case only when one value fits.
  std::optional<ValueView> found;
  for (const ValueView& v : values) {
    const std::string symbol = unicode_lower(v.symbol);
    for (const SentenceWord& w : words) {
      if (w.lower != symbol) continue;
      if (found && found->symbol != v.symbol) return std::nullopt;
      found = v;
    }
  }
  return found;
}

const CardOutput* output_named(const std::vector<CardOutput>& outputs, const std::vector<std::string>& query_stems,
                               Words words) {
  for (const CardOutput& out : outputs) {
    if (!query_stems.empty()) {
      const std::vector<std::string> meaning = name_stems(out.meaning);
      if (std::all_of(query_stems.begin(), query_stems.end(),
                      [&](const std::string& s) { return contains(meaning, s); }))
        return &out;
    }
    const std::string symbol = unicode_lower(out.symbol);
    for (const SentenceWord& w : words)
      if (w.lower == symbol) return &out;
  }
  return nullptr;
}

namespace {

// "where am i", "what is open": the whole clause, question marks aside.
bool asks_where_we_are(Words words) {
  Clause asked;
  for (const SentenceWord& w : words)
    if (w.lower != "?") asked.push_back(w);
  return clause_is_one_of(asked, kWhereAmI);
}

// What a question about the screen asks about: the words after its question
// phrase less fillers, and their content words.
struct ScreenQuestion {
  Clause rest;
  std::vector<std::string> content;
};

// Nothing for a clause that is no such question: no question phrase,
// nothing after it, a number or "=" (arithmetic and settings belong to other
// readers and to the engine), or too many content words.
std::optional<ScreenQuestion> screen_question(Words words) {
  const std::optional<std::size_t> taken = leading_phrase_words(words, kQuestionPhrases);
  if (!taken) return std::nullopt;
  ScreenQuestion question;
  question.rest = on_screen_skip_filter(words.subspan(*taken));
  if (question.rest.empty()) return std::nullopt;
  if (std::any_of(question.rest.begin(), question.rest.end(),
                  [](const SentenceWord& w) { return w.lower == "=" || is_plain_number(w.lower); }))
    return std::nullopt;
  question.content = content_words(word_texts(question.rest));
  if (question.content.size() > kMostContentWords) return std::nullopt;
  return question;
}

// "what is the answer": its first value, or why there is none.
ReaderOutcome describe_answer(const SentenceContext& context) {
  if (context.answer_state == "refused") return say(fmt::format("There is no number: {}", context.answer_message));
  if (context.answer_values.empty()) return std::nullopt;
  return say(describe_value(context.answer_values.front()));
}

// A value of the answer named by its meaning or its symbol, or after a
// refusal an output the answer would have given. Nothing when the question
// names none, so that the inputs are asked next.
ReaderOutcome describe_answer_value(const ScreenQuestion& question, const SentenceContext& context) {
  const Clause& rest = question.rest;
  const bool refused = context.answer_state == "refused";
  const std::optional<ValueView> by_symbol = value_named_by_symbol(context.answer_values, rest);
  const std::vector<std::string> query = flat_hyphen_stems(question.content);
  const std::vector<ValueView> wide = values_covering(context.answer_values, query);
  const std::vector<ValueView> exact = values_named_exactly(wide, query);
  // One value by its meaning, the one meant exactly among several, else the
  // one named by its symbol; a symbol said wins over a meaning.
  std::optional<ValueView> chosen;
  if (wide.size() == 1) {
    chosen = by_symbol ? by_symbol : wide.front();
  } else if (exact.size() == 1) {
    chosen = by_symbol ? by_symbol : exact.front();
  } else if (wide.empty()) {
    chosen = by_symbol;
  } else {
    return say(fmt::format("Which one: {}?", join(value_labels(wide), ", ")));
  }
  if (chosen) {
    if (refused) return say(fmt::format("There is no {} now: {}", chosen->meaning, context.answer_message));
    return say(describe_value(*chosen));
  }
  // An output the refused answer would have given.
  if (refused && !query.empty() && context.open_path) {
    if (const auto parts = split_open_path(*context.open_path)) {
      if (const CapData* card = find_cap_data(parts->first, parts->second)) {
        if (const CardOutput* out = output_named(card->outputs, query, rest))
          return say(fmt::format("There is no {} for these inputs: {}", out->meaning, context.answer_message));
      }
    }
  }
  return std::nullopt;
}

// An input and its value, as said.
ReaderOutcome describe_input_value(const ValueView& in) {
  const std::string unit = in.unit.empty() ? std::string() : fmt::format(" {}", in.unit);
  return say(fmt::format("{} ({}) is set to {}{}.", in.symbol, in.meaning, in.value, unit));
}

// An input of the page and its value. Several inputs or none: not a
// question about an input.
ReaderOutcome describe_input(Words rest, const SentenceContext& context) {
  const InputMatch match = match_input(context.inputs, rest);
  if (!match.found()) return std::nullopt;
  const InputView& in = *match.input;
  return describe_input_value({in.symbol, in.meaning, in.value, in.unit});
}

// The inputs as values, to be named as the answer's values are.
std::vector<ValueView> input_values(const std::vector<InputView>& inputs) {
  std::vector<ValueView> out;
  for (const InputView& in : inputs) out.push_back({in.symbol, in.meaning, in.value, in.unit});
  return out;
}

// An input the question names before any value of the answer: by its
// symbol in its exact case when no value of the answer has that symbol
// ("what is Q?" where Q is the discharge given and q the discharge per
// unit width computed), or by its meaning exactly when no value of the
// answer is named exactly ("what is the discharge").
ReaderOutcome input_named_first(const ScreenQuestion& question, const SentenceContext& context) {
  const std::vector<ValueView> inputs = input_values(context.inputs);
  for (const ValueView& in : inputs)
    for (const SentenceWord& w : question.rest) {
      if (w.typed != in.symbol) continue;
      const bool answer_has_it = std::any_of(context.answer_values.begin(), context.answer_values.end(),
                                             [&](const ValueView& v) { return v.symbol == in.symbol; });
      if (!answer_has_it) return describe_input_value(in);
    }
  if (value_named_by_symbol(context.answer_values, question.rest)) return std::nullopt;
  const std::vector<std::string> query = flat_hyphen_stems(question.content);
  if (query.empty() || !values_named_exactly(context.answer_values, query).empty()) return std::nullopt;
  const std::vector<ValueView> exact = values_named_exactly(inputs, query);
  if (exact.size() == 1) return describe_input_value(exact.front());
  return std::nullopt;
}

// "how deep", "how fast", "how much water": what the question asks for, as
// the nouns of a value's meaning, or (for a flow or a speed) its unit.
struct HowWord {
  std::string_view word;
  std::array<std::string_view, 3> nouns;  // stems of meanings, in order of preference
  std::string_view unit;                  // a value in this unit answers it too
};
constexpr std::array kHowWords{
    HowWord{"deep", {"depth", "", ""}, ""},        HowWord{"far", {"distan", "", ""}, ""},
    HowWord{"thick", {"thickn", "", ""}, ""},      HowWord{"wide", {"width", "", ""}, ""},
    HowWord{"broad", {"width", "", ""}, ""},       HowWord{"long", {"length", "", ""}, ""},
    HowWord{"high", {"height", "", ""}, ""},       HowWord{"tall", {"height", "", ""}, ""},
    HowWord{"big", {"diamet", "size", "area"}, ""}, HowWord{"large", {"diamet", "size", "area"}, ""},
    HowWord{"fast", {"veloci", "speed", ""}, "m/s"}, HowWord{"quick", {"veloci", "speed", ""}, "m/s"},
    HowWord{"steep", {"slope", "angle", ""}, ""},
};

// Words of "how much" that ask for a flow: "how much water flows", "how
// much flows over it", "how much comes out".
constexpr std::array kFlowWords{"water"sv, "flow"sv,  "flows"sv, "flowing"sv, "comes"sv, "come"sv,
                                "goes"sv,  "go"sv,    "runs"sv,  "discharge"sv, "carry"sv, "carries"sv,
                                "convey"sv, "conveys"sv};
constexpr HowWord kHowMuchFlow{"much", {"discharg", "flow", ""}, "m^3/s"};

// Words of the question that say nothing of what it is about.
constexpr std::array kHowFrame{"how"sv, "is"sv,   "are"sv, "was"sv,  "the"sv, "a"sv,   "an"sv,  "it"sv, "this"sv,
                               "that"sv, "?"sv,   "much"sv, "now"sv, "over"sv, "out"sv, "of"sv, "does"sv, "do"sv,
                               "will"sv, "would"sv, "through"sv, "in"sv, "here"sv, "there"sv};

// The values whose meaning holds the noun (or that are in the unit), and
// among them those whose meaning holds every stem of the subject too; of
// several, the one whose meaning holds a word of the question's condition
// ("how much water flows when the pipe is full" and the full-bore
// capacity), else the one whose meaning holds the noun itself (the
// discharge before another flow in m^3/s). Nothing when none or several
// fit.
std::optional<ValueView> how_value(const std::vector<ValueView>& values, const HowWord& how, std::string_view noun,
                                   const std::vector<std::string>& subject,
                                   const std::vector<std::string>& condition = {}) {
  std::vector<ValueView> found;
  for (const ValueView& v : values) {
    const std::vector<std::string> stems = name_stems(v.meaning);
    const bool named = contains(stems, std::string(noun)) || (!how.unit.empty() && v.unit == how.unit);
    if (named) found.push_back(v);
  }
  if (found.empty()) return std::nullopt;
  std::vector<ValueView> subject_too;
  for (const ValueView& v : found) {
    const std::vector<std::string> stems = name_stems(v.meaning);
    if (std::all_of(subject.begin(), subject.end(), [&](const std::string& s) { return contains(stems, s); }))
      subject_too.push_back(v);
  }
  if (subject_too.size() == 1) return subject_too.front();
  if (found.size() == 1 && subject_too.empty()) return found.front();
  const auto only = [&](const auto& test) -> std::optional<ValueView> {
    std::optional<ValueView> one;
    for (const ValueView& v : subject_too) {
      if (!test(name_stems(v.meaning))) continue;
      if (one) return std::nullopt;
      one = v;
    }
    return one;
  };
  if (std::optional<ValueView> v = only([&](const std::vector<std::string>& stems) {
        return std::any_of(condition.begin(), condition.end(), [&](const std::string& c) { return contains(stems, c); });
      }))
    return v;
  return only([&](const std::vector<std::string>& stems) { return contains(stems, std::string(noun)); });
}

// The measure a "how" question asks for, and the stems of what it asks it
// of; nothing for another question.
struct HowAsked {
  const HowWord* how = nullptr;
  std::vector<std::string> subject;
  std::vector<std::string> condition;  // stems of the words from a condition on ("when the pipe is full")
};

// Words that open a question's condition: its words say what the value is
// asked under, not of what.
constexpr std::array kHowConditions{"if"sv, "when"sv, "with"sv, "for"sv, "given"sv, "assuming"sv, "where"sv};

std::optional<HowAsked> how_asked_words(Words words) {
  if (words.size() < 2 || words.front().lower != "how") return std::nullopt;
  HowAsked asked;
  for (const HowWord& h : kHowWords)
    if (words[1].lower == h.word) asked.how = &h;
  if (words[1].lower == "much" && std::any_of(words.begin() + 2, words.end(), [](const SentenceWord& w) {
        return is_one_of(kFlowWords, w.lower);
      }))
    asked.how = &kHowMuchFlow;
  if (asked.how == nullptr) return std::nullopt;
  bool in_condition = false;
  for (const SentenceWord& w : words.subspan(2)) {
    in_condition = in_condition || is_one_of(kHowConditions, w.lower);
    if (is_one_of(kHowFrame, w.lower) || is_one_of(kFlowWords, w.lower) || is_one_of(kHowConditions, w.lower)) continue;
    for (std::string& stem : name_stems(w.lower)) (in_condition ? asked.condition : asked.subject).push_back(std::move(stem));
  }
  return asked;
}

// The page's results as its card gives them, as values without a value.
std::vector<ValueView> card_results(const SentenceContext& context) {
  std::vector<ValueView> out;
  const auto parts = context.open_path ? split_open_path(*context.open_path) : std::nullopt;
  if (const CapData* card = parts ? find_cap_data(parts->first, parts->second) : nullptr)
    for (const CardOutput& o : card->outputs) out.push_back({o.symbol, o.meaning, "", o.unit});
  return out;
}

// Whether the words state a number: a question with a value is about the
// page with that value, never about the screen as it stands.
bool states_a_number(Words words) {
  for (std::size_t i = 0; i < words.size(); ++i)
    if (signed_number(words, i)) return true;
  return false;
}

// "how deep is it?", "how far is the well?", "how fast is the water?",
// "how much water flows?": a value of the answer the question asks for by
// its measure; a result of the page the answer does not give, computed or
// said why there is none; else an input of the page. Nothing when the page
// has no one value it asks for (the question is for the question reader),
// or the question states a value.
ReaderOutcome how_question(Words words, const SentenceContext& context) {
  if (context.view != "capability" || states_a_number(words)) return std::nullopt;
  const std::optional<HowAsked> asked = how_asked_words(words);
  if (!asked) return std::nullopt;
  const std::vector<ValueView> results = card_results(context);
  // Noun by noun, a value of the answer before a result of the page, and
  // that before an input: "how much water flows" asks for the discharge,
  // never the flow depth, whether or not the page computes it now.
  // An input answers a question of its measure ("how deep is it?"), never
  // "how much water flows": no input is a flow there.
  std::vector<ValueView> inputs = input_values(context.inputs);
  if (const std::optional<Unit> how_unit = asked->how->unit.empty() ? std::nullopt : unit_of(asked->how->unit))
    std::erase_if(inputs, [&](const ValueView& in) {
      const std::optional<Unit> own = unit_of(in.unit);
      return !own || !same_quantity(*own, *how_unit);
    });
  for (std::string_view noun : asked->how->nouns) {
    if (noun.empty()) continue;
    if (std::optional<ValueView> v =
            how_value(context.answer_values, *asked->how, noun, asked->subject, asked->condition)) {
      if (context.answer_stale) return plan_outcome({action::Compute{}});
      return say(describe_value(*v));
    }
    if (std::optional<ValueView> r = how_value(results, *asked->how, noun, asked->subject, asked->condition)) {
      if (context.answer_state == "refused" && !context.answer_message.empty())
        return say(fmt::format("There is no {} for these inputs: {}", r->meaning, context.answer_message));
      return plan_outcome({action::Compute{}});
    }
    if (std::optional<ValueView> in = how_value(inputs, *asked->how, noun, asked->subject, asked->condition))
      return describe_input_value(*in);
  }
  return std::nullopt;
}

} // namespace

std::optional<std::string> how_asked_result(Words words, const SentenceContext& context) {
  const std::optional<HowAsked> asked = how_asked_words(words);
  if (!asked) return std::nullopt;
  const std::vector<ValueView> results = card_results(context);
  for (std::string_view noun : asked->how->nouns)
    if (!noun.empty())
      if (std::optional<ValueView> r = how_value(results, *asked->how, noun, asked->subject, asked->condition))
        return r->symbol;
  return std::nullopt;
}

ReaderOutcome describe_on_screen(Words words, const SentenceContext& context) {
  if (asks_where_we_are(words)) return where_we_are(context);
  if (ReaderOutcome how = how_question(words, context)) return how;
  const std::optional<ScreenQuestion> question = screen_question(words);
  if (!question) return std::nullopt;
  const std::string subject = question_subject(question->rest);
  if (is_one_of(kScreenSubjects, subject)) return where_we_are(context);
  if (is_one_of(kThemeSubjects, subject)) return say(fmt::format("The {} theme.", context.dark ? "dark" : "light"));
  // The answer and the inputs are those of a capability's page.
  if (context.view != "capability") return std::nullopt;
  if (is_one_of(kAnswerSubjects, subject)) return describe_answer(context);
  if (ReaderOutcome input = input_named_first(*question, context)) return input;
  if (ReaderOutcome value = describe_answer_value(*question, context)) return value;
  return describe_input(question->rest, context);
}

} // namespace zu::desktop::intent

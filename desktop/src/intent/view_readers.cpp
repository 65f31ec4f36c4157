//===- view_readers.cpp - Tabs, scrolling, window size and waiting --------===//

#include "intent/page_question.h"
#include "intent/view_readers.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "action/arguments.h"
#include "intent/reader_word_sets.h"
#include "intent/unit_words.h"
#include "intent/words.h"

namespace zu::desktop::intent {

using namespace std::string_view_literals;

// [SECTION] Index of this file
// - Tabs
// - Scrolling
// - Window size
// - Waiting

// [SECTION] Tabs

namespace {

constexpr std::array kExplanationPhrases{
    "why"sv,
    "explain"sv,
    "explain it"sv,
    "explanation"sv,
    "explain this"sv,
    "what this means"sv,
    "what does it mean"sv,
    "explain the answer"sv,
    "what does this mean"sv,
    "show the explanation"sv,
    "show what this means"sv,
    "show me the explanation"sv,
    "what does the answer mean"sv,
};
constexpr std::array kInputsPhrases{"inputs"sv,      "the inputs"sv,      "inputs tab"sv,
                                    "show inputs"sv, "show the inputs"sv, "show me the inputs"sv};
constexpr std::array kFiguresPhrases{"figures"sv,     "the figures"sv,     "figures tab"sv,      "show figures"sv,
                                     "show the plots"sv, "show the graphs"sv, "show the figures"sv, "show me the figures"sv};

std::optional<action::TabChoice> tab_of(const std::string& text) {
  if (is_one_of(kExplanationPhrases, text)) return action::TabChoice::Explanation;
  if (is_one_of(kInputsPhrases, text)) return action::TabChoice::Inputs;
  if (is_one_of(kFiguresPhrases, text)) return action::TabChoice::Figures;
  return std::nullopt;
}

// Words that lead to a tab named with the word "tab": "go to the
// explanation tab", "open the inputs tab", "switch to figures tab".
constexpr std::array kToTabWords{"go"sv, "to"sv, "the"sv, "open"sv, "show"sv, "me"sv, "switch"sv, "take"sv};

// A tab named by its name and the word "tab" after it, with only words that
// lead there before it.
std::optional<action::TabChoice> named_tab(Words words) {
  if (words.size() < 2 || words.back().lower != "tab") return std::nullopt;
  for (const SentenceWord& w : words.first(words.size() - 2))
    if (!is_one_of(kToTabWords, w.lower)) return std::nullopt;
  const std::string_view name = words[words.size() - 2].lower;
  if (name == "explanation") return action::TabChoice::Explanation;
  if (name == "inputs" || name == "input") return action::TabChoice::Inputs;
  if (name == "figures" || name == "figure") return action::TabChoice::Figures;
  return std::nullopt;
}

} // namespace

ReaderOutcome tab_sentence(Words words, const SentenceContext& context) {
  std::optional<action::TabChoice> tab = tab_of(clause_text(words));
  if (!tab) tab = named_tab(words);
  if (!tab) return std::nullopt;
  if (context.view != "capability") return message_outcome("no capability is open (open one first)");
  // The explanation tab says the explanation as well: of the page as the
  // clauses before left it ("set b to 4 m and show the explanation"), never
  // the one on screen of the values before them.
  std::optional<std::string> say;
  if (*tab == action::TabChoice::Explanation) {
    say = context.explanation;
    if (context.answer_stale) {
      const std::optional<ComputeResult> now = page_result_after(context, {});
      say = now && now->solved ? now->explanation : std::nullopt;
    }
  }
  return plan_outcome({action::Tab{*tab}}, std::move(say));
}

// [SECTION] Scrolling

namespace {

// One wheel step of a few lines; a page at the window's smallest size.
constexpr float kScrollStep = 300.0f;

constexpr std::array kScrollWords{"scroll"sv};
constexpr std::array kTopWords{"beginning"sv, "start"sv, "top"sv};
constexpr std::array kBottomWords{"end"sv, "bottom"sv};
constexpr std::array kUpWords{"up"sv};

struct ScrollRegion {
  std::array<std::string_view, 4> words;  // unused places are empty
  std::string_view region;
};

constexpr std::array kScrollRegions{
    ScrollRegion{{"navigation", "sidebar", "menu", "list"}, "navigation"},
    ScrollRegion{{"inputs", "form"}, "inputs"},
    ScrollRegion{{"answer", "result"}, "answer"},
    ScrollRegion{{"explanation", "meaning"}, "explanation"},
    ScrollRegion{{"home", "models", "cards"}, "home"},
    ScrollRegion{{"model", "capabilities", "topics"}, "model"},
};

std::string scroll_region(Words words, std::string_view view) {
  for (const ScrollRegion& r : kScrollRegions)
    for (const SentenceWord& w : words)
      if (!w.lower.empty() && is_one_of(r.words, w.lower)) return std::string(r.region);
  if (view == "model" || view == "home") return std::string(view);
  return "inputs";
}

} // namespace

ReaderOutcome scroll_sentence(Words words, std::string_view view) {
  const bool paging = find_phrase(words, "page down") == 0u || find_phrase(words, "page up") == 0u;
  if (!has_word_of(words, kScrollWords) && !paging) return std::nullopt;
  // "scroll up to the start" is to the top: the ends win over "up".
  action::ScrollAmount amount = action::ScrollPoints{kScrollStep};
  if (has_word_of(words, kTopWords)) amount = action::ScrollTop{};
  else if (has_word_of(words, kBottomWords)) amount = action::ScrollBottom{};
  else if (has_word_of(words, kUpWords)) amount = action::ScrollPoints{-kScrollStep};
  return plan_outcome({action::Scroll{scroll_region(words, view), amount}});
}

// [SECTION] Window size

namespace {

constexpr std::array kResizeWords{"size"sv, "resize"sv, "window"sv};
constexpr std::array kSizeJoins{"by"sv, "x"sv};

} // namespace

ReaderOutcome resize_sentence(Words words) {
  if (!has_word_of(words, kResizeWords)) return std::nullopt;
  std::vector<float> numbers;
  for (const SentenceWord& w : words) {
    if (const std::optional<float> v = action::read_decimal_f32(w.lower)) numbers.push_back(*v);
    // A third number already rules the clause out.
    if (numbers.size() > 2) return std::nullopt;
  }
  // Width "by" or "x" height.
  if (numbers.size() != 2 || !has_word_of(words, kSizeJoins)) return std::nullopt;
  // Through the action language's own reader, so the sentence and a
  // script refuse the same sizes with the same words.
  const TextResult<action::Size> size =
      action::parse_size(action::float_text(numbers[0]) + "x" + action::float_text(numbers[1]));
  if (!size.ok()) return message_outcome(size.message());
  return plan_outcome({action::Resize{size.value().width, size.value().height}});
}

// [SECTION] Waiting

namespace {

constexpr std::array kWaitWords{"pause"sv, "wait"sv, "hold"sv};

// A script's wait beyond ten minutes is a mistake rather than a pause.
constexpr double kLongestWaitMs = 600000.0;

// Milliseconds in one of the unit said, any time of the engine's table
// ("2 hours" is too long a wait, not two seconds); seconds when none is
// said; none for a unit that is no time.
std::optional<double> milliseconds_per(const std::optional<std::string>& unit) {
  if (!unit) return 1000.0;
  const std::optional<Unit> said = unit_of(*unit);
  const std::optional<Unit> second = unit_of("s");
  if (!said || !second || !same_quantity(*said, *second)) return std::nullopt;
  return said->scale * 1000.0;
}

} // namespace

ReaderOutcome wait_sentence(Words words) {
  if (!has_word_of(words, kWaitWords)) return std::nullopt;
  // "wait" alone, or "wait until done", waits for the work to end.
  if (words.size() == 1 || find_phrase(words, "until done") || find_phrase(words, "until it is done"))
    return plan_outcome({action::WaitIdle{}});
  // Else the first number said, in seconds unless another unit of time is
  // said.
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::optional<SpokenNumber> n = spoken_number(words, i);
    if (!n) continue;
    const std::optional<double> factor = milliseconds_per(n->unit);
    if (!factor) return std::nullopt;
    const double ms = n->value * *factor;
    if (!(ms >= 0.0 && ms <= kLongestWaitMs)) return message_outcome("a wait is at most 10 minutes");
    // std::round takes halves away from zero.
    return plan_outcome({action::Wait{static_cast<std::uint64_t>(std::round(ms))}});
  }
  return std::nullopt;
}

} // namespace zu::desktop::intent

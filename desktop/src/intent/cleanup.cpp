//===- cleanup.cpp - Polite words dropped, outside actions refused, report texts --===//

#include "intent/cleanup.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <fmt/format.h>

#include "intent/words.h"

namespace zu::desktop::intent {
namespace {

using namespace std::string_view_literals;

// Tried in this order; the first that the words start with is removed.
constexpr std::array kLeadingPhrases{
    "please"sv, "pls"sv, "plz"sv, "can you"sv, "could you"sv, "would you"sv, "will you"sv,   "can i"sv,   "i want to"sv,
    "i'd like to"sv, "i would like to"sv, "id like to"sv, "let's"sv, "lets"sv, "let me"sv, "now"sv, "then"sv,
    "ok"sv, "okay"sv, "hey"sv, "so"sv, "and"sv, "also"sv, "just"sv, "kindly"sv, "go ahead and"sv, "try to"sv,
    "i need to"sv, "you should"sv, "next"sv,
};

// After a leading "next" these keep it: "next figure" is a figure command.
constexpr std::array kKeepNextBefore{"one"sv, "plot"sv, "graph"sv, "chart"sv, "figure"sv, "result"sv};

// "pls", "plz" and "thx" are how "please" and "thanks" are typed in a hurry.
constexpr std::array kTrailingFillers{","sv,      "!"sv,   "me"sv,  "you"sv, "for"sv, "thank"sv,
                                      "please"sv, "thanks"sv, "pls"sv, "plz"sv, "thx"sv};

// A trailing filler right after one of these belongs to the command ("show
// me", "compute it for you").
constexpr std::array kProtectTrailing{"a"sv, "for"sv, "the"sv, "show"sv, "give"sv, "tell"sv};

constexpr std::array kOutsideActions{
    "buy"sv,     "pay"sv,     "send"sv,    "post"sv,     "kill"sv,     "hack"sv,     "wipe"sv,
    "erase"sv,   "email"sv,   "share"sv,   "print"sv,    "tweet"sv,    "delete"sv,   "upload"sv,
    "e-mail"sv,  "reboot"sv,  "format"sv,  "remove"sv,   "install"sv,  "publish"sv,  "restart"sv,
    "download"sv, "purchase"sv, "shutdown"sv, "password"sv, "uninstall"sv,
};

template <class List>
bool one_of(const List& list, std::string_view w) {
  return std::find(list.begin(), list.end(), w) != list.end();
}

// The words [begin, end) of the sentence; fillers come off either end, so a
// pass costs what it removes and the whole clean-up stays linear.
struct Window {
  Words words;
  std::size_t begin = 0;
  std::size_t end = 0;

  std::size_t size() const { return end - begin; }
  std::string_view at(std::size_t k) const { return words[begin + k].lower; }
  std::string_view last() const { return words[end - 1].lower; }

  // How many words the phrase takes when the window starts with it; 0 when
  // it does not.
  std::size_t starts_with(std::string_view phrase) const {
    std::size_t k = 0;
    for (std::size_t from = 0;; ++k) {
      const std::size_t space = phrase.find(' ', from);
      const std::string_view part = phrase.substr(from, space == std::string_view::npos ? phrase.npos : space - from);
      if (k >= size() || at(k) != part) return 0;
      if (space == std::string_view::npos) return k + 1;
      from = space + 1;
    }
  }
};

// One leading phrase; the words it removes.
std::size_t drop_leading_phrase(Window& w) {
  for (std::string_view phrase : kLeadingPhrases) {
    const std::size_t n = w.starts_with(phrase);
    if (n == 0) continue;
    if (phrase != "next") {
      w.begin += n;
      return n;
    }
    if (w.size() == 1 || one_of(kKeepNextBefore, w.at(1))) return 0;
    const std::size_t drop = w.at(1) == "," ? 2 : 1;
    w.begin += drop;
    return drop;
  }
  return 0;
}

// Trailing fillers, while one may go.
std::size_t drop_trailing_fillers(Window& w) {
  std::size_t removed = 0;
  while (w.size() > 1 && one_of(kTrailingFillers, w.last())) {
    if (one_of(kProtectTrailing, w.words[w.end - 2].lower)) break;
    if (w.last() == "me" && w.size() == 2) break;
    --w.end;
    ++removed;
  }
  return removed;
}

} // namespace

std::vector<SentenceWord> strip_fillers(Words words) {
  Window w{words, 0, words.size()};
  // Every pass but the last removes a word, so there are at most n + 1.
  for (;;) {
    std::size_t removed = drop_leading_phrase(w);
    if (w.size() == 0) break;
    // Leading commas.
    while (w.size() > 0 && w.at(0) == ",") {
      ++w.begin;
      ++removed;
    }
    // "compute for me".
    if (w.size() >= 3 && w.last() == "me" && w.words[w.end - 2].lower == "for") {
      w.end -= 2;
      continue;
    }
    removed += drop_trailing_fillers(w);
    if (removed == 0) break;
  }
  return std::vector<SentenceWord>(words.begin() + static_cast<std::ptrdiff_t>(w.begin),
                                   words.begin() + static_cast<std::ptrdiff_t>(w.end));
}

ReaderOutcome refuse_outside_action(Words words) {
  for (const SentenceWord& w : words) {
    if (!one_of(kOutsideActions, w.lower)) continue;
    return message_outcome(fmt::format(
        "\"{}\" is not something this app does: it computes and shows, offline, and changes nothing on the "
        "computer. {}",
        w.typed, kSentenceHelp));
  }
  return std::nullopt;
}

namespace {

// Words of a tolerance written between two numbers: "0.015 ± 0.002", "2 m
// plus minus 5 cm", "0.013 plus or minus 0.001", "3 +/- 0.5". How many
// words the one at `at` starts; 0 for none.
std::size_t tolerance_words(Words words, std::size_t at) {
  const std::string& w = words[at].lower;
  if (w == "\u00B1" || w == "+/-" || w == "+-" || w == "-/+") return 1;
  if (w != "plus" || at + 1 >= words.size()) return 0;
  if (words[at + 1].lower == "minus" || words[at + 1].lower == "-") return 2;
  if (at + 2 < words.size() && words[at + 1].lower == "or" && words[at + 2].lower == "minus") return 3;
  return 0;
}

} // namespace

ReaderOutcome refuse_tolerance(Words words) {
  for (std::size_t start = 0; start < words.size(); ++start) {
    const std::optional<SpokenNumber> before = signed_number(words, start);
    if (!before) continue;
    const std::size_t at = start + before->words;
    const std::size_t said = at < words.size() ? tolerance_words(words, at) : 0;
    if (said == 0) {
      start = at - 1;
      continue;
    }
    const std::optional<SpokenNumber> after = spoken_number(words, at + said);
    const std::size_t end = after ? at + said + after->words : at + said;
    return message_outcome(fmt::format("\"{}\" is a tolerance, not one value: say the value itself (the page computes "
                                       "with one value for each input); nothing was changed",
                                       join_typed(words.subspan(start, end - start))));
  }
  return std::nullopt;
}

std::string json_to_text(const JsonValue& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return value.as_string();
  return json_write(value);
}

} // namespace zu::desktop::intent

//===- list_values.cpp - Values of an input that takes one number per item --===//

#include "intent/list_values.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "intent/reader_word_sets.h"
#include "intent/words.h"
#include "zu/base/text.h"

namespace zu::desktop::intent {

using namespace std::string_view_literals;

namespace {

constexpr std::array kEachWords{"each"sv, "all"sv, "every"sv};

// Words after which a list of numbers is a value given.
constexpr std::array kListLinks{"to"sv, "="sv, "were"sv, "was"sv, "is"sv, "are"sv, "be"sv, "as"sv, "becomes"sv};

// The items of a list on screen.
std::vector<std::string> items_of(std::string_view text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item = trim_white_space(text.substr(start, comma - start));
    if (!item.empty()) items.emplace_back(item);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return items;
}

// A node pair of a network ("1-2").
bool node_pair(std::string_view w) {
  const std::size_t dash = w.find('-');
  return dash != std::string_view::npos && dash > 0 && all_digits(w.substr(0, dash)) &&
         dash + 1 < w.size() && all_digits(w.substr(dash + 1));
}

// What an item of the list is: "a number", "a pipe's node pair".
std::string_view item_kind(const InputView& input) { return input.type == "edges" ? "a node pair such as 1-2" : "a number"; }

} // namespace

bool takes_number_list(const InputView& input) { return input.type == "vector" || input.type == "edges"; }

EachSaid without_each(Words words) {
  EachSaid out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    // "for each pipe", "for all the layers": the words up to the item's noun.
    if (words[i].lower == "for" && i + 1 < words.size() && is_one_of(kEachWords, words[i + 1].lower)) {
      out.each = true;
      i += 2;
      while (i < words.size() && (words[i].lower == "the" || words[i].lower == "of")) ++i;
      continue;
    }
    if (is_one_of(kEachWords, words[i].lower)) {
      out.each = true;
      continue;
    }
    out.rest.push_back(words[i]);
  }
  return out;
}

bool comma_in_number_list(Words words, std::size_t i) {
  if (i == 0 || i + 1 >= words.size() || words[i].lower != ",") return false;
  const auto number = [&](std::size_t at) {
    return is_plain_number(words[at].lower) || (words[at].lower.size() > 1 && words[at].lower.front() == '-' &&
                                                is_plain_number(std::string_view(words[at].lower).substr(1)));
  };
  if (!number(i + 1)) return false;
  // Back over "20 , 40 ," to the word before the list's first number.
  std::size_t at = i;
  while (at > 0 && number(at - 1)) {
    --at;
    if (at > 0 && words[at - 1].lower == ",") --at;
    else break;
  }
  return at > 0 && is_one_of(kListLinks, words[at - 1].lower);
}

std::variant<std::string, SentenceMessage> list_value(const InputView& input, Words value, bool each) {
  std::size_t end = value.size();
  while (end > 0 && is_one_of(kClosingWords, value[end - 1].lower)) --end;
  std::vector<std::string> items;
  bool separated = true;
  for (std::size_t i = 0; i < end; ++i) {
    const SentenceWord& w = value[i];
    if (w.lower == "," || w.lower == "and") {
      separated = true;
      continue;
    }
    const bool item = input.type == "edges" ? node_pair(w.lower) : is_plain_number(w.lower) ||
                                                                      (w.lower.size() > 1 && w.lower.front() == '-' &&
                                                                       is_plain_number(std::string_view(w.lower).substr(1)));
    if (!item || !separated) {
      const std::string said = join_typed(value.subspan(i, end - i));
      return SentenceMessage{fmt::format("\"{}\" is no value for {} ({}): it takes a list, each item {}; nothing "
                                         "was changed",
                                         said, input.symbol, input.meaning, item_kind(input))};
    }
    items.push_back(w.typed);
    separated = false;
  }
  if (items.empty())
    return SentenceMessage{fmt::format("{} ({}) takes a list, each item {}; nothing was changed", input.symbol,
                                       input.meaning, item_kind(input))};
  const std::vector<std::string> now = items_of(input.value);
  if (items.size() == 1 && each) {
    const std::size_t n = std::max<std::size_t>(now.size(), 1);
    return join(std::vector<std::string>(n, items.front()), ", ");
  }
  if (items.size() == 1 && now.size() > 1)
    return SentenceMessage{fmt::format("{} ({}) takes one value for each of its {} items ({}): say the whole list, or "
                                       "\"{} for each\"; nothing was changed",
                                       input.symbol, input.meaning, now.size(), input.value, items.front())};
  return join(items, ", ");
}

} // namespace zu::desktop::intent

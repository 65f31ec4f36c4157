//===- list_values.cpp - Values of an input that takes one number per item --===//

#include "intent/list_values.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "intent/interpret.h"
#include "intent/reader_word_sets.h"
#include "intent/unit_words.h"
#include "intent/words.h"
#include "zu/base/num.h"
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

// A signed plain number: "20", "-3.5", "1e-5".
std::optional<double> item_number(std::string_view lower) {
  const std::string_view digits = lower.size() > 1 && lower.front() == '-' ? lower.substr(1) : lower;
  if (!is_plain_number(digits)) return std::nullopt;
  return parse_float_text(lower);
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
  if (i == 0 || i + 1 >= words.size() || (words[i].lower != "," && words[i].lower != "and")) return false;
  const auto number = [&](std::size_t at) { return item_number(words[at].lower).has_value(); };
  // The item before a separator: a number, or a number and its unit of one
  // word ("3 km , 8 km"). Where it starts; nothing when none ends there.
  const auto item_start = [&](std::size_t end) -> std::optional<std::size_t> {
    if (end == 0) return std::nullopt;
    if (number(end - 1)) return end - 1;
    if (end >= 2 && number(end - 2))
      if (const std::optional<UnitReading> u = unit_word(words.first(end), end - 1); u && u->words == 1) return end - 2;
    return std::nullopt;
  };
  if (!number(i + 1)) return false;
  // Back over "20 , 40 ," to the word before the list's first number. An
  // "and" joins a list only after a comma of it ("20, 40 and 100"): "b to 3
  // and 4" stays two clauses.
  std::size_t at = i;
  bool comma = words[i].lower == ",";
  for (std::optional<std::size_t> start = item_start(at); start; start = item_start(at)) {
    at = *start;
    if (at > 0 && words[at - 1].lower == ",") {
      comma = true;
      --at;
    } else {
      break;
    }
  }
  return comma && at > 0 && at < i && is_one_of(kListLinks, words[at - 1].lower);
}

std::optional<std::string> list_item_unit(const InputView& input) {
  // "rainfall at each gauge in mm", "pipe lengths in m (one per pipe)",
  // "times since pumping began, in minutes": the unit after the last " in ".
  const std::string meaning = unicode_lower(input.meaning);
  for (std::size_t at = meaning.rfind(" in "); at != std::string::npos;
       at = at == 0 ? std::string::npos : meaning.rfind(" in ", at - 1)) {
    const std::vector<SentenceWord> words = sentence_words(std::string_view(input.meaning).substr(at + 4));
    if (words.empty()) continue;
    if (const std::optional<UnitReading> unit = unit_word(words, 0); unit && unit_of(unit->symbol)) return unit->symbol;
  }
  return std::nullopt;
}

namespace {

// One item of a list as said: its number, and the unit said after it.
struct ListItem {
  std::string text;
  double value = 0.0;
  std::optional<std::string> unit;
};

// The item in the list's own unit: as said in it, converted from another
// unit of its quantity, else the refusal.
std::variant<std::string, SentenceMessage> item_in_list_unit(const InputView& input, const ListItem& item,
                                                             const std::optional<std::string>& own) {
  if (!item.unit) return item.text;
  const std::string said = fmt::format("{} {}", item.text, *item.unit);
  if (!own)
    return SentenceMessage{fmt::format("\"{}\" is no value for {} ({}): its items are plain numbers, with no unit; "
                                       "nothing was changed",
                                       said, input.symbol, input.meaning)};
  const std::optional<Unit> from = unit_of(*item.unit);
  const std::optional<Unit> to = unit_of(*own);
  if (!from || !to || !same_quantity(*from, *to))
    return SentenceMessage{fmt::format("\"{}\" is no value for {} ({}): its items are in {}; {} is another "
                                       "quantity; nothing was changed",
                                       said, input.symbol, input.meaning, *own, *item.unit)};
  if (from->scale == to->scale) return item.text;
  return format_spoken_number(item.value * from->scale / to->scale);
}

} // namespace

std::variant<std::string, SentenceMessage> list_value(const InputView& input, Words value, bool each) {
  std::size_t end = value.size();
  while (end > 0 && is_one_of(kClosingWords, value[end - 1].lower)) --end;
  const bool edges = input.type == "edges";
  std::vector<ListItem> items;
  bool separated = true;
  for (std::size_t i = 0; i < end; ++i) {
    const SentenceWord& w = value[i];
    if (w.lower == "," || w.lower == "and") {
      separated = true;
      continue;
    }
    const std::optional<double> number = edges ? std::nullopt : item_number(w.lower);
    // A unit right after a number is that item's ("50 mm", "2 km").
    if (!separated && !edges && !items.empty() && !items.back().unit)
      if (const std::optional<UnitReading> unit = unit_word(value.first(end), i); unit && !number) {
        items.back().unit = unit->symbol;
        i += unit->words - 1;
        continue;
      }
    const bool item = edges ? node_pair(w.lower) : number.has_value();
    if (!item || !separated) {
      const std::string said = join_typed(value.subspan(i, end - i));
      return SentenceMessage{fmt::format("\"{}\" is no value for {} ({}): it takes a list, each item {}; nothing "
                                         "was changed",
                                         said, input.symbol, input.meaning, item_kind(input))};
    }
    items.push_back(ListItem{w.typed, number.value_or(0.0), std::nullopt});
    separated = false;
  }
  if (items.empty())
    return SentenceMessage{fmt::format("{} ({}) takes a list, each item {}; nothing was changed", input.symbol,
                                       input.meaning, item_kind(input))};
  // A unit said after the last item alone is the whole list's: "50, 62 and
  // 41 mm".
  const bool list_unit = items.size() > 1 && items.back().unit &&
                         std::none_of(items.begin(), items.end() - 1, [](const ListItem& it) { return it.unit.has_value(); });
  if (list_unit)
    for (ListItem& it : items) it.unit = items.back().unit;
  const std::optional<std::string> own = list_item_unit(input);
  std::vector<std::string> texts;
  for (const ListItem& it : items) {
    auto text = item_in_list_unit(input, it, own);
    if (auto* m = std::get_if<SentenceMessage>(&text)) return std::move(*m);
    texts.push_back(std::get<std::string>(std::move(text)));
  }
  const std::vector<std::string> now = items_of(input.value);
  if (texts.size() == 1 && each) {
    const std::size_t n = std::max<std::size_t>(now.size(), 1);
    return join(std::vector<std::string>(n, texts.front()), ", ");
  }
  if (texts.size() == 1 && now.size() > 1)
    return SentenceMessage{fmt::format("{} ({}) takes one value for each of its {} items ({}): say the whole list, or "
                                       "\"{} for each\"; nothing was changed",
                                       input.symbol, input.meaning, now.size(), input.value, texts.front())};
  return join(texts, ", ");
}

} // namespace zu::desktop::intent

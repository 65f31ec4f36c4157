//===- number_words.cpp - The English words for numbers, with their values -===//

#include "zu/base/number_words.h"

#include <algorithm>
#include <array>

namespace zu {

namespace {

struct NumberWord {
  std::string_view word;
  double value;
};

constexpr std::array kCardinals{
    NumberWord{"zero", 0},      NumberWord{"one", 1},        NumberWord{"two", 2},       NumberWord{"three", 3},
    NumberWord{"four", 4},      NumberWord{"five", 5},       NumberWord{"six", 6},       NumberWord{"seven", 7},
    NumberWord{"eight", 8},     NumberWord{"nine", 9},       NumberWord{"ten", 10},      NumberWord{"eleven", 11},
    NumberWord{"twelve", 12},   NumberWord{"thirteen", 13},  NumberWord{"fourteen", 14}, NumberWord{"fifteen", 15},
    NumberWord{"sixteen", 16},  NumberWord{"seventeen", 17}, NumberWord{"eighteen", 18}, NumberWord{"nineteen", 19},
    NumberWord{"twenty", 20},   NumberWord{"thirty", 30},    NumberWord{"forty", 40},    NumberWord{"fifty", 50},
    NumberWord{"sixty", 60},    NumberWord{"seventy", 70},   NumberWord{"eighty", 80},   NumberWord{"ninety", 90},
};

constexpr std::array kScales{
    NumberWord{"hundred", 100},
    NumberWord{"thousand", 1000},
    NumberWord{"million", 1e6},
};

// Every word of both lists is 3 to 9 bytes long: the readers ask about
// every word of a sentence, and most are turned away by their length.
constexpr std::size_t kShortest = 3;
constexpr std::size_t kLongest = 9;

template <std::size_t N>
std::optional<double> look_up(const std::array<NumberWord, N>& words, std::string_view lower) {
  if (lower.size() < kShortest || lower.size() > kLongest) return std::nullopt;
  const auto found = std::find_if(words.begin(), words.end(), [&](const NumberWord& n) { return n.word == lower; });
  if (found == words.end()) return std::nullopt;
  return found->value;
}

} // namespace

std::optional<double> cardinal_word(std::string_view lower) { return look_up(kCardinals, lower); }

std::optional<double> scale_word(std::string_view lower) { return look_up(kScales, lower); }

} // namespace zu

//===- measure_words.h - Words of one measure: wide, wider, narrower, deep ----===//
//
// "a 3.5 m wide channel", "make b 50 cm wider", "if the pipe were 500 m
// longer", "twice as deep", "widen the channel", "move the well further
// out", "6 hours later": a word that says which measure of a thing is meant
// (its width, depth, length, height, thickness, steepness, distance or the
// time since something began), and for a
// comparative or a verb of the measure the direction of the change. The readers name the input by
// the measure's noun beside the words said ("the pipe" and "longer" name
// the pipe length).
//
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zu::desktop::intent {

// A measure and the words of an input's meaning that name it, its noun first.
struct Measure {
  std::array<std::string_view, 3> names;
};

// A word of a measure: the measure, and +1 for a comparative up ("wider"),
// -1 for one down ("narrower"), 0 for the plain adjective ("wide").
struct MeasureWord {
  const Measure* measure = nullptr;
  int direction = 0;
};

// The measure word `lower` is; nothing for any other word.
std::optional<MeasureWord> measure_word(std::string_view lower);

} // namespace zu::desktop::intent

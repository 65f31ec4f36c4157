//===- measure_words.cpp - Words of one measure: wide, wider, narrower, deep -===//

#include "intent/measure_words.h"

namespace zu::desktop::intent {

namespace {

constexpr Measure kWidth{{"width", "breadth", "wide"}};
constexpr Measure kDepth{{"depth", "deep", "depth"}};
constexpr Measure kLength{{"length", "long", "length"}};
constexpr Measure kHeight{{"height", "high", "tall"}};
constexpr Measure kThickness{{"thickness", "thick", "thickness"}};
constexpr Measure kSteepness{{"angle", "slope", "steep"}};
constexpr Measure kDistance{{"distance", "offset", "far"}};
constexpr Measure kTime{{"time", "duration", "time"}};

struct Entry {
  std::string_view word;
  const Measure* measure;
  int direction;
};

constexpr std::array kWords{
    Entry{"wide", &kWidth, 0},       Entry{"broad", &kWidth, 0},        Entry{"wider", &kWidth, 1},
    Entry{"broader", &kWidth, 1},    Entry{"narrower", &kWidth, -1},    Entry{"deep", &kDepth, 0},
    Entry{"deeper", &kDepth, 1},     Entry{"shallower", &kDepth, -1},   Entry{"long", &kLength, 0},
    Entry{"longer", &kLength, 1},    Entry{"shorter", &kLength, -1},    Entry{"high", &kHeight, 0},
    Entry{"tall", &kHeight, 0},      Entry{"higher", &kHeight, 1},      Entry{"taller", &kHeight, 1},
    Entry{"lower", &kHeight, -1},    Entry{"thick", &kThickness, 0},    Entry{"thicker", &kThickness, 1},
    Entry{"thinner", &kThickness, -1},   Entry{"steep", &kSteepness, 0},    Entry{"steeper", &kSteepness, 1},
    Entry{"flatter", &kSteepness, -1},   Entry{"gentler", &kSteepness, -1},
    // A distance from a thing: "move the well 50 m further out".
    Entry{"far", &kDistance, 0},         Entry{"further", &kDistance, 1},   Entry{"farther", &kDistance, 1},
    Entry{"closer", &kDistance, -1},     Entry{"nearer", &kDistance, -1},
    // A time from when something began: "6 hours later".
    Entry{"later", &kTime, 1},           Entry{"earlier", &kTime, -1},      Entry{"sooner", &kTime, -1},
    // The verbs of one measure say its comparative: "widen the channel" is
    // "make the channel wider", "shorten the pipe" the pipe's length less.
    Entry{"widen", &kWidth, 1},          Entry{"broaden", &kWidth, 1},      Entry{"narrow", &kWidth, -1},
    Entry{"deepen", &kDepth, 1},         Entry{"lengthen", &kLength, 1},    Entry{"extend", &kLength, 1},
    Entry{"shorten", &kLength, -1},      Entry{"heighten", &kHeight, 1},    Entry{"thicken", &kThickness, 1},
    Entry{"steepen", &kSteepness, 1},    Entry{"flatten", &kSteepness, -1},
};

} // namespace

std::optional<MeasureWord> measure_word(std::string_view lower) {
  for (const Entry& e : kWords)
    if (e.word == lower) return MeasureWord{e.measure, e.direction};
  return std::nullopt;
}

} // namespace zu::desktop::intent

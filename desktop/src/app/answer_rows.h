//===- answer_rows.h - Where the answer card's texts go, line by line -------===//
//
// The answer card never cuts a value, a symbol or a meaning: what does not
// fit its row wraps. These functions place every text of a row as lines,
// relative to the row's top-left corner, from the widths the caller
// measures; the card paints them as placed. A symbol wider than its
// 70-point cell widens the cell, or stands on a line of its own when that
// would leave the value too little room; a meaning goes on one line beside
// its value when it fits there, wrapped in the column beside it when that
// column is wide enough, else wrapped under the value.
//
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "app/text_fit.h"

namespace zu::desktop {

// One line of a text, placed: its top-left corner and width.
struct PlacedLine {
  std::string_view text;
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
};

// How one kind of text of a row measures: widths and the line height.
struct TextMeasure {
  TextWidth width;
  float line_height = 0.0f;
};

// The value's lines broken between items at `wrap` (an item wider than
// that whole while it fits `room`, cut between characters only beyond), its
// unit after the last line when it fits within `wrap`, else on lines of its
// own without its leading blanks. Lines are `value.line_height` apart.
struct ValueBlock {
  std::vector<PlacedLine> value;
  std::vector<PlacedLine> unit;
  float width = 0.0f;
  float height = 0.0f;
};
ValueBlock lay_out_value(std::string_view value, std::string_view unit, const TextMeasure& value_measure,
                         const TextMeasure& unit_measure, float wrap, float room);

// A text after a lead that ends at `x` on a row starting at `y`, in a row
// `row_width` wide: on one line there when it fits; wrapped in the column
// from `x` when that column is at least `least_column` wide; else wrapped
// across the row's width from `below_x`, starting at `below_y`.
std::vector<PlacedLine> beside_or_below(std::string_view text, const TextMeasure& m, float x, float y,
                                        float row_width, float least_column, float below_x, float below_y);

// The texts of one value row: the symbol, the value with its unit, the
// meaning; and the row's height.
struct ValueRow {
  std::vector<PlacedLine> name;
  ValueBlock value;
  float value_x = 0.0f;
  float value_y = 0.0f;
  std::vector<PlacedLine> meaning;
  float height = 0.0f;
};

struct RowTexts {
  std::string_view name;
  std::string_view value;  // the display text
  std::string_view unit;   // with the blanks that join it to the value
  std::string_view meaning;
};

struct RowMeasures {
  TextMeasure name, value, unit, meaning;
};

// A value after the first: the symbol in a cell of 70 points, the value
// wrapped at max(V / 2, 120) beside it, the meaning after the value.
ValueRow lay_out_further_value(const RowTexts& texts, const RowMeasures& m, float row_width);

// The first value in a low answer card: the symbol, the value wrapped at
// V - 150 in a row 30 points high, the copy button (`button_width` wide) at
// the row's right end with the meaning to its left when it fits there,
// else under the row. `button_left` receives the button's left edge.
ValueRow lay_out_compact_first(const RowTexts& texts, const RowMeasures& m, float row_width, float button_width,
                               float& button_left);

// The first line of the large first value: the symbol and its meaning, in
// a row at least 18 points high.
ValueRow lay_out_name_and_meaning(const RowTexts& texts, const RowMeasures& m, float row_width);

} // namespace zu::desktop

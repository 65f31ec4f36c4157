//===- answer_rows.cpp - Where the answer card's texts go, line by line -----===//

#include "app/answer_rows.h"

#include <algorithm>

#include "app/capability_page.h"
#include "zu/base/text.h"

namespace zu::desktop {

namespace {

constexpr float kNameCell = 70.0f;          // the symbol's cell of a further value
constexpr float kNameGap = 6.0f;            // between that cell and the value
constexpr float kLeastValueRoom = 120.0f;   // what a widened symbol cell leaves the value at least
constexpr float kLeastMeaningColumn = 120.0f;
constexpr float kMeaningGap = 10.0f;        // between a value and its meaning
constexpr float kCompactRow = 30.0f;
constexpr float kLeastCompactValue = 60.0f;  // what the symbol leaves the compact value before the button
constexpr float kNameRow = 18.0f;

// `text` broken to lines of at most `width` (between words, a word wider
// than that between characters), from (x, y), `m.line_height` apart.
std::vector<PlacedLine> wrapped(std::string_view text, const TextMeasure& m, float width, float x, float y) {
  std::vector<PlacedLine> out;
  if (text.empty()) return out;
  for (const std::string_view line : value_lines(text, m.width, width, width)) {
    out.push_back(PlacedLine{line, x, y, m.width(line)});
    y += m.line_height;
  }
  return out;
}

float bottom_of(const std::vector<PlacedLine>& lines, float line_height) {
  return lines.empty() ? 0.0f : lines.back().y + line_height;
}

void move(ValueBlock& b, float dx, float dy) {
  for (PlacedLine& l : b.value) l.x += dx, l.y += dy;
  for (PlacedLine& l : b.unit) l.x += dx, l.y += dy;
}

} // namespace

ValueBlock lay_out_value(std::string_view value, std::string_view unit, const TextMeasure& value_measure,
                         const TextMeasure& unit_measure, float wrap, float room) {
  ValueBlock b;
  wrap = std::max(wrap, 10.0f);
  room = std::max(room, wrap);
  float y = 0.0f;
  for (const std::string_view line : value_lines(value, value_measure.width, wrap, room)) {
    b.value.push_back(PlacedLine{line, 0.0f, y, value_measure.width(line)});
    b.width = std::max(b.width, b.value.back().width);
    y += value_measure.line_height;
  }
  if (b.value.empty()) b.value.push_back(PlacedLine{value, 0.0f, 0.0f, 0.0f});
  if (!unit.empty()) {
    const PlacedLine& last = b.value.back();
    const float uw = unit_measure.width(unit);
    if (last.width + uw <= wrap) {
      b.unit.push_back(PlacedLine{unit, last.width, last.y, uw});
      b.width = std::max(b.width, last.width + uw);
    } else {
      // On lines of its own, without the blanks that joined it to the number.
      const std::string_view bare = zu::trim_white_space(unit);
      for (const std::string_view line : value_lines(bare, unit_measure.width, room, room)) {
        b.unit.push_back(PlacedLine{line, 0.0f, y, unit_measure.width(line)});
        b.width = std::max(b.width, b.unit.back().width);
        y += value_measure.line_height;
      }
    }
  }
  b.height = std::max(y, value_measure.line_height);
  return b;
}

std::vector<PlacedLine> beside_or_below(std::string_view text, const TextMeasure& m, float x, float y,
                                        float row_width, float least_column, float below_x, float below_y) {
  if (text.empty()) return {};
  const float column = row_width - x;
  if (m.width(text) <= column) return {PlacedLine{text, x, y, m.width(text)}};
  if (column >= least_column) return wrapped(text, m, column, x, y);
  return wrapped(text, m, row_width - below_x, below_x, below_y);
}

ValueRow lay_out_further_value(const RowTexts& t, const RowMeasures& m, float V) {
  ValueRow row;
  // The symbol: its cell of 70 points, widened for a longer one while the
  // value keeps its room beside it, else on lines of its own above.
  const float name_w = m.name.width(t.name);
  if (name_w <= kNameCell || name_w + kNameGap + kLeastValueRoom <= V) {
    if (!t.name.empty()) row.name.push_back(PlacedLine{t.name, 0.0f, 0.0f, name_w});
    row.value_x = std::max(name_w, kNameCell) + kNameGap;
  } else {
    row.name = wrapped(t.name, m.name, V, 0.0f, 0.0f);
    row.value_y = bottom_of(row.name, m.name.line_height);
  }
  const float room = std::max(V - row.value_x, 10.0f);
  row.value = lay_out_value(t.value, t.unit, m.value, m.unit, std::min(std::max(0.5f * V, 120.0f), room), room);
  move(row.value, row.value_x, row.value_y);
  // The meaning after the value, in what the row has left.
  const float value_bottom = row.value_y + row.value.height;
  row.meaning = beside_or_below(t.meaning, m.meaning, row.value_x + row.value.width + kMeaningGap, row.value_y + 2.0f,
                                V, kLeastMeaningColumn, row.value_x, value_bottom + 2.0f);
  row.height = std::max({20.0f, bottom_of(row.name, m.name.line_height), value_bottom,
                         bottom_of(row.meaning, m.meaning.line_height)});
  return row;
}

ValueRow lay_out_compact_first(const RowTexts& t, const RowMeasures& m, float V, float button_width,
                               float& button_left) {
  ValueRow row;
  button_left = V - button_width;
  const float before_button = button_left - 8.0f;
  // The symbol, and the value beside it while that leaves the value some
  // room before the button; else the value under the symbol.
  const float name_w = m.name.width(t.name);
  row.name = wrapped(t.name, m.name, before_button, 0.0f, (kCompactRow - m.name.line_height) * 0.5f);
  float name_right = 0.0f;
  for (const PlacedLine& l : row.name) name_right = std::max(name_right, l.x + l.width);
  if (row.name.size() <= 1 && name_w + 10.0f + kLeastCompactValue <= before_button) {
    row.value_x = name_w + (name_w > 0.0f ? 10.0f : 0.0f);
    row.value_y = (kCompactRow - m.value.line_height) * 0.5f;
  } else {
    row.value_y = std::max(kCompactRow, bottom_of(row.name, m.name.line_height)) + 2.0f;
  }
  // Wrapped at V - 150, and never under the copy button.
  const float wrap = std::max(std::min(V - 150.0f, before_button - row.value_x), 10.0f);
  row.value = lay_out_value(t.value, t.unit, m.value, m.unit, wrap, wrap);
  move(row.value, row.value_x, row.value_y);
  const float value_bottom = row.value_y + row.value.height;
  const float texts_bottom = std::max({kCompactRow, value_bottom, bottom_of(row.name, m.name.line_height)});
  // The meaning just left of the button when it fits there, else under the row.
  if (!t.meaning.empty()) {
    const float mw = m.meaning.width(t.meaning);
    const float free_left = std::max(name_right, row.value_x + row.value.width) + 8.0f;
    if (free_left + mw <= before_button) {
      row.meaning.push_back(PlacedLine{t.meaning, before_button - mw, (kCompactRow - m.meaning.line_height) * 0.5f, mw});
    } else {
      row.meaning = wrapped(t.meaning, m.meaning, V, 0.0f, texts_bottom + 2.0f);
    }
  }
  row.height = std::max(texts_bottom, bottom_of(row.meaning, m.meaning.line_height));
  return row;
}

ValueRow lay_out_name_and_meaning(const RowTexts& t, const RowMeasures& m, float V) {
  ValueRow row;
  row.name = wrapped(t.name, m.name, V, 0.0f, (kNameRow - m.name.line_height) * 0.5f);
  const float name_w = row.name.size() == 1 ? row.name.front().width : 0.0f;
  const float name_bottom = row.name.size() > 1 ? bottom_of(row.name, m.name.line_height) : 0.0f;
  const float x = name_w + (name_w > 0.0f ? 8.0f : 0.0f);
  const float y = name_bottom + (kNameRow - m.meaning.line_height) * 0.5f;
  row.meaning = beside_or_below(t.meaning, m.meaning, x, y, V, kLeastMeaningColumn, 0.0f,
                                std::max(kNameRow, name_bottom));
  row.height = std::max({kNameRow, bottom_of(row.name, m.name.line_height), bottom_of(row.meaning, m.meaning.line_height)});
  return row;
}

} // namespace zu::desktop

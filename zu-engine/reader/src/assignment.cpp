//===- assignment.cpp - Placing stated values on inputs by their scores ---===//

#include "zu/reader/assignment.h"

#include <algorithm>

namespace zu {

// Pairs rows with columns greedily, highest positive score first, and each is used at most once. A
// pair must reach margin times the best other score in its row and column; otherwise the row, or
// failing that the column, is refused. Every row of scores must be at least as long as the first.
Assignment assign_values(const std::vector<std::vector<float>>& scores, float margin) {
  Assignment out;
  const std::size_t rows = scores.size();
  const std::size_t columns = rows == 0 ? 0 : scores[0].size();
  std::vector<bool> row_open(rows, true), row_refused(rows, false);
  std::vector<bool> column_open(columns, true), column_refused(columns, false);
  if (rows > 0 && columns > 0) {
    // Each pass places a pair or refuses a row or a column.
    for (std::size_t pass = 0; pass < rows + columns; ++pass) {
      bool found = false;
      std::size_t j = 0, k = 0;
      float best = 0.0f;
      for (std::size_t r = 0; r < rows; ++r) {
        if (!row_open[r] || row_refused[r]) continue;
        for (std::size_t c = 0; c < columns; ++c) {
          if (!column_open[c] || column_refused[c]) continue;
          const float s = scores[r][c];
          if (s > best) {  // false for NaN
            best = s;
            j = r;
            k = c;
            found = true;
          }
        }
      }
      if (!found) break;
      // Rivals include rows and columns already placed or refused. With margin 1.5 and scores {3,
      // 1}, {0, 1.2}, the 3 is placed, then 1.2 fails against the placed row's 1.
      float row_rival = 0.0f, column_rival = 0.0f;
      for (std::size_t c = 0; c < columns; ++c)
        if (c != k && scores[j][c] > row_rival) row_rival = scores[j][c];
      for (std::size_t r = 0; r < rows; ++r)
        if (r != j && scores[r][k] > column_rival) column_rival = scores[r][k];
      if (best < margin * row_rival) {
        row_refused[j] = true;
      } else if (best < margin * column_rival) {
        column_refused[k] = true;
      } else {
        row_open[j] = false;
        column_open[k] = false;
        out.pairs.emplace_back(j, k);
      }
    }
  }
  // Refused rows and columns were never closed, so they are reported as free too.
  for (std::size_t r = 0; r < rows; ++r)
    if (row_open[r]) out.free_rows.push_back(r);
  for (std::size_t c = 0; c < columns; ++c)
    if (column_open[c]) out.free_columns.push_back(c);
  return out;
}

} // namespace zu

//===- assignment.h - Placing stated values on inputs by their scores ---------===//
//
// A greedy one-to-one assignment: the best-scoring (value, input) pair is
// taken first, but only when it beats every other choice open to its value
// and to its input by the caller's margin. A value or an input whose best
// pair is not clear enough is left out rather than guessed: a reading that
// asks for a value is better than one that silently swaps two.
//
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace zu {

struct Assignment {
  std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (row, column), in the order accepted
  std::vector<std::size_t> free_rows;                      // ascending
  std::vector<std::size_t> free_columns;                   // ascending
  bool operator==(const Assignment&) const = default;
};

// Rows are the stated values, columns the inputs; every row has as many
// entries as the first. Only cells above 0 are ever paired, NaN never; a
// pair is accepted when its score is at least `margin` times the best other
// score of its row and of its column (refused rows and columns, and cells
// already paired, still count as rivals).
Assignment assign_values(const std::vector<std::vector<float>>& scores, float margin);

} // namespace zu

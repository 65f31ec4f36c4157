//===- plain_sort.h - Stable ascending order by plain less-than ---------------===//
//
// Sweeps order their samples and points by a 64-bit float with the plain
// less-than. An insertion sort for short lists, the library's stable sort
// for longer ones: both are stable, and neither reads outside the list when
// a NaN makes the comparison inconsistent.
//
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace zu::figures::detail {

template <class T, class Key>
void plain_stable_sort(std::vector<T>& items, Key key) {
  if (items.size() <= 20) {
    for (std::size_t i = 1; i < items.size(); ++i) {
      std::size_t j = i;
      while (j > 0 && key(items[j]) < key(items[j - 1])) {
        std::swap(items[j], items[j - 1]);
        --j;
      }
    }
    return;
  }
  std::stable_sort(items.begin(), items.end(), [&](const T& a, const T& b) { return key(a) < key(b); });
}

inline void plain_stable_sort(std::vector<double>& values) {
  plain_stable_sort(values, [](double x) { return x; });
}

} // namespace zu::figures::detail

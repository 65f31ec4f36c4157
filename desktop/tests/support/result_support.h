//===- result_support.h - Comparing fallible results in tests ----------------===//
#pragma once

#include <string>

#include "zu/base/text_result.h"

namespace zu::desktop::testing {

// The message of a failed result, empty for a success: one text to compare,
// and no access to the error of a result that has none.
template <class T>
std::string failure_of(const TextResult<T>& result) {
  return result.ok() ? std::string() : result.message();
}

} // namespace zu::desktop::testing

//===- text_result.h - Value-or-message results of readers --------------------===//
//
// Readers of outside text (the model loader, the formula reader, input
// coercion) fail with a plain message that ends up in front of a person (or
// stops the program for broken built-in data). TextResult<T> holds a T or
// that message; TRY works on it as on any Expected, because an ErrorText
// converts back into any TextResult.
//
#pragma once

#include <string>
#include <utility>

#include "zu/base/result.h"

namespace zu {

struct ErrorText {
  std::string text;
  bool operator==(const ErrorText&) const = default;
};

inline ErrorText error_text(std::string text) { return ErrorText{std::move(text)}; }

template <class T>
class [[nodiscard]] TextResult : public Expected<T, ErrorText> {
 public:
  using Expected<T, ErrorText>::Expected;

  // The message of a failed result.
  const std::string& message() const { return this->error().text; }
};

} // namespace zu

//===- text_result.h - Value-or-message results of the engine's readers -------===//
//
// The model loader and the formula reader fail with a plain message text that
// ends up in front of a person (or stops the program for broken built-in
// data). TextResult<T> holds a T or that message; TRY (zu/result.h) works on
// it as on the runtime's Result, because an ErrorText converts back into any
// TextResult.
//
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace zu {

struct ErrorText {
  std::string text;
  bool operator==(const ErrorText&) const = default;
};

inline ErrorText error_text(std::string text) { return ErrorText{std::move(text)}; }

template <class T>
class [[nodiscard]] TextResult {
 public:
  TextResult(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  TextResult(ErrorText error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }

  T& value() & { assert(ok()); return std::get<0>(v_); }
  const T& value() const& { assert(ok()); return std::get<0>(v_); }
  T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }

  const ErrorText& error() const& { assert(!ok()); return std::get<1>(v_); }
  ErrorText&& error() && { assert(!ok()); return std::get<1>(std::move(v_)); }
  // The message of a failed result.
  const std::string& message() const { return error().text; }

 private:
  std::variant<T, ErrorText> v_;
};

} // namespace zu

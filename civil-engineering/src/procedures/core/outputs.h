//===- outputs.h - The result dict of a procedure, built key by key -----------===//
//
// A procedure answers with a dict from output symbol to value in the order
// the capability declares its outputs. Every number is rounded by
// clean_outputs on its own as it goes in, so outputs derived from others are
// always computed from the unrounded values the procedure still holds.
//
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "procedures/core/common.h"
#include "procedures/core/formula.h"
#include "zu/runtime/value.h"
#include "zu/runtime/error.h"

namespace zu::civil {

class Outputs {
 public:
  // Appends key: clean_outputs(value); fails with the cleaning's error.
  Status put(std::string_view key, const Num& value) {
    PyValue cleaned = TRY(clean_outputs(value));
    pairs_.emplace_back(make_str(key), std::move(cleaned));
    return Ok{};
  }

  // Appends a value as it is (a text such as a flow regime).
  void put_text(std::string_view key, PyValue text) { pairs_.emplace_back(make_str(key), std::move(text)); }

  // The dict; the procedure never puts a key twice.
  PyValue dict() && { return make_dict(std::move(pairs_)); }

 private:
  std::vector<PyPair> pairs_;
};

// The dict of (key, value) pairs in order, every value cleaned on its own.
inline PyResult cleaned_dict(std::initializer_list<std::pair<std::string_view, Num>> entries) {
  Outputs out;
  for (const auto& [key, value] : entries) TRY(out.put(key, value));
  return std::move(out).dict();
}

} // namespace zu::civil

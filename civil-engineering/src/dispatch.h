//===- dispatch.h - The native dispatcher: capability key to procedure --------===//
//
// One fixed row per civil capability: its procedure, the input symbols in
// the procedure's parameter order with the defaults of optional inputs, and
// the finish step.
//
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "procedures/core/finish.h"
#include "zu/engine/model.h"
#include "zu/runtime/value.h"

namespace zu::civil {

// A procedure takes one runtime value per parameter, in order, and owns them.
using Procedure = PyResult (*)(std::vector<PyValue>& args);

enum class Finish : std::uint8_t { Plain, CheckedNormalDepth, CheckedCriticalDepth };

// What an absent input becomes; Required means the solve cannot run.
enum class Default : std::uint8_t { Required, Float, Int, None, Str };

struct Param {
  std::string_view symbol;
  Default fallback = Default::Required;
  double float_value = 0.0;
  std::int64_t int_value = 0;
  std::string_view str_value;
};

inline constexpr std::size_t kMaxParams = 9;

struct DispatchRow {
  std::string_view key;
  Procedure procedure;  // never null: every capability has its procedure
  Finish finish;
  std::array<Param, kMaxParams> params;  // unused slots have an empty symbol
  MethodRange range = nullptr;           // the method's range, for a method fitted to one

  std::size_t param_count() const;
};

// Every row, in the order of the table.
std::span<const DispatchRow> dispatch_rows();

// The row whose key equals `key` byte for byte (case matters, nothing is
// trimmed), or null.
const DispatchRow* find_dispatch_row(std::string_view key);

// Gathers the row's inputs in parameter order (a given input through
// input_to_value, an absent optional one as its default), calls `procedure`
// and hands its result to the row's finish step, with the warning of the
// row's method range when its inputs lie outside. A required input that is
// missing gives Failed before anything runs.
NativeResult run_dispatch_row(const DispatchRow& row, Procedure procedure, const InputMap& inputs);

// The compute hook of the civil model. A key without a row fails (the engine
// asks only for its own capabilities, so that is a defect).
NativeResult solve_native(std::string_view key, const InputMap& inputs);

// [SECTION] Adapting a procedure with named parameters

namespace detail {
template <class F>
struct Arity;
template <class... A>
struct Arity<PyResult (*)(A...)> : std::integral_constant<std::size_t, sizeof...(A)> {};

template <auto F, std::size_t... I>
PyResult call_unpacked(std::vector<PyValue>& args, std::index_sequence<I...>) {
  return F(std::move(args[I])...);
}
} // namespace detail

// procedure_of<&f> turns f(PyValue a, PyValue b, ...) into a Procedure.
template <auto F>
PyResult procedure_of(std::vector<PyValue>& args) {
  constexpr std::size_t n = detail::Arity<decltype(F)>::value;
  if (args.size() != n) return other_error("the procedure takes another number of arguments");
  return detail::call_unpacked<F>(args, std::make_index_sequence<n>{});
}

} // namespace zu::civil

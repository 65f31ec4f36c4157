//===- expr_read_functions.h - The function names of typed formulas ----------===//
//
// One table for the reader's rewrites and its compiler. The order is the
// order in which the function-power rewrite tries the names: longest first,
// so that sinh is not read as sin followed by h.
//
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "zu/symbolic/expr.h"

namespace zu {

struct FormulaFunction {
  std::string_view name;
  std::optional<FunctionKind> kind;  // none for sqrt, a power
};

inline constexpr std::array<FormulaFunction, 19> kFormulaFunctions = {{
    {"arcsin", FunctionKind::Asin}, {"arccos", FunctionKind::Acos}, {"arctan", FunctionKind::Atan},
    {"sinh", FunctionKind::Sinh},   {"cosh", FunctionKind::Cosh},   {"tanh", FunctionKind::Tanh},
    {"asin", FunctionKind::Asin},   {"acos", FunctionKind::Acos},   {"atan", FunctionKind::Atan},
    {"sqrt", std::nullopt},         {"sin", FunctionKind::Sin},     {"cos", FunctionKind::Cos},
    {"tan", FunctionKind::Tan},     {"sec", FunctionKind::Sec},     {"csc", FunctionKind::Csc},
    {"cot", FunctionKind::Cot},     {"exp", FunctionKind::Exp},     {"log", FunctionKind::Log},
    {"ln", FunctionKind::Log},
}};

inline const FormulaFunction* find_formula_function(std::string_view name) {
  for (const FormulaFunction& f : kFormulaFunctions)
    if (f.name == name) return &f;
  return nullptr;
}

} // namespace zu

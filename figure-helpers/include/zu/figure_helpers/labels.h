//===- labels.h - Units, meanings and axis labels of a capability's symbols ---===//
//
// Figure text made from the model's own description of a capability: a
// symbol's SI unit and meaning, a short axis label and "symbol = value unit".
// The symbol is looked up in the relation with the context's key when the
// model has one, else among the capability's inputs, then its outputs.
// Characters are counted as Unicode scalar values.
//
#pragma once

#include <string>
#include <string_view>

#include "zu/figures/figure.h"

namespace zu::figure_helpers {

// The SI unit of the symbol's quantity kind (of a kind the model names
// without declaring, figures::undeclared_kind_unit of its input); empty for
// "1", another unknown kind or an unknown symbol.
std::string quantity_unit(const figures::FigureContext& ctx, std::string_view symbol);

// The symbol's meaning as a figure writes it (figures::figure_words); the
// symbol itself when that is empty or unknown.
std::string quantity_meaning(const figures::FigureContext& ctx, std::string_view symbol);

// "{symbol}, {meaning} ({unit})" when it has at most 34 characters; else the
// meaning is cut to the words that fit (no trailing small word such as "of"
// or "the"), and to nothing when even its first word does not.
std::string axis_label(const figures::FigureContext& ctx, std::string_view symbol);

// "{symbol} = {value with unit}".
std::string name_equals_value(const figures::FigureContext& ctx, std::string_view symbol, double value);

} // namespace zu::figure_helpers

//===- pack_read.h - The model data reader without the evaluation check -------===//
//
// load_model refuses a model that would need formula evaluation; this reader
// is everything before that check, so that the readers of relations,
// conditions and equations can be tested on their own.
//
#pragma once

#include <string_view>

#include "zu/engine/model.h"

namespace zu {

TextResult<Model> read_model_data(std::string_view text);

} // namespace zu

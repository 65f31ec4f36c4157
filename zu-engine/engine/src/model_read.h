//===- model_read.h - The model data reader behind load_model -----------------===//
//
// load_model is exactly this reader; the name is kept for the tests that
// read model texts field by field.
//
#pragma once

#include <string_view>

#include "zu/engine/model.h"

namespace zu {

TextResult<Model> read_model_data(std::string_view text);

} // namespace zu

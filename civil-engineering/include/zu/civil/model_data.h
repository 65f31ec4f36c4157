//===- model_data.h - The built-in civil model data text --------------------===//
#pragma once

#include <string_view>

namespace zu::civil {

// The whole civil model declaration as one line of JSON (keys sorted at every
// level, separators ", " and ": "), compiled into the program. Its only reader
// is the model loader; the text lives as long as the process.
std::string_view civil_model_json();

} // namespace zu::civil

//===- model_data.cpp - The built-in civil model data text ----------------===//

#include "zu/civil/model_data.h"

namespace zu::embedded {
std::string_view civil_model_json();
} // namespace zu::embedded

namespace zu::civil {

std::string_view civil_model_json() { return zu::embedded::civil_model_json(); }

} // namespace zu::civil

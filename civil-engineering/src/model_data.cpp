#include "zu/civil/model_data.h"

namespace zu::embedded {
std::string_view civil_model_json();
} // namespace zu::embedded

namespace zu::civil {

std::string_view civil_model_json() { return zu::embedded::civil_model_json(); }

} // namespace zu::civil

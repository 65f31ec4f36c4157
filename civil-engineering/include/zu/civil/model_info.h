//===- model_info.h - Identity of the built-in civil model -------------------===//
#pragma once

namespace zu::civil {

inline constexpr const char* kModelId = "civil_engineering";
inline constexpr const char* kModelVersion = "1.5.0";

} // namespace zu::civil

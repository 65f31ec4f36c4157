//===- app_info.h - The program's name, id and version line ------------------===//
#pragma once
#include <string>

namespace zu::desktop {

inline constexpr const char* kAppId = "zumira-civil-engineering";
inline constexpr const char* kAppName = "ZUMIRA Civil Engineering";
// The model's display name, as the model index names it.
inline constexpr const char* kModelDisplayName = "Civil Engineering";

// "ZUMIRA Civil Engineering 1.5.0 (model civil_engineering)"
std::string version_line();

} // namespace zu::desktop

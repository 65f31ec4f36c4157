//===- app_info.cpp - The program's name, id and version line -------------===//

#include "window/app_info.h"

#include "zu/civil/model_info.h"

namespace zu::desktop {

std::string version_line() {
  return std::string(kAppName) + " " + civil::kModelVersion + " (model " + civil::kModelId + ")";
}

} // namespace zu::desktop

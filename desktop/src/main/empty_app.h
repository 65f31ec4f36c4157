//===- empty_app.h - The window's application until the panels exist -------===//
#pragma once

#include <memory>

#include "main/launcher.h"

namespace zu::desktop {

// Opens on an empty frame in the theme's background: "light" gives the light
// theme, anything else the toolkit's own (dark).
std::unique_ptr<ShellApp> create_app(const StartOptions& start);

} // namespace zu::desktop

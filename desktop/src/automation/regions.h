//===- regions.h - Which named screen region an action acts on -------------===//
//
// The panels record where their controls lie under fixed names while they
// are laid out (ScreenReport::regions); automation reads the map of the
// frame before, the one the user sees. region_id names the region an action
// is aimed at, so that a recording can move the pointer there and a "set"
// can scroll its input into view.
//
#pragma once

#include <optional>
#include <string>

#include "action/action.h"
#include "app/app_state.h"

namespace zu::desktop {

// The on-screen region the action acts on: its name when the previous
// frame recorded exactly that name, else nothing (an action without a
// target, a figure or capability that cannot be found, a control that was
// not laid out). A "set" finds its input's region with the symbol's ASCII
// case ignored; "reading" N prefers the closest capabilities' entry N to the
// other readings' entry N. Reads the state only.
std::optional<std::string> region_id(const DesktopApp& app, const action::Action& action);

} // namespace zu::desktop
